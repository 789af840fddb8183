#!/usr/bin/env bash
# CPack's Debian package holds the installed files under /usr, depends on the Qt 6 and ICU
# runtime packages (found by dpkg-shlibdeps), Qt's Korean texts and a Korean font, passes
# lintian without an error or a warning, and unpacked into a scratch folder gives a menu
# entry, an icon, manual pages and a completion that work.
#   deb_test.sh <build dir> <version>
set -euo pipefail
source "$(dirname "$0")/installed_files.sh"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  fail "cpack failed"
}
debs=("$scratch"/out/velmora_"$version"*.deb)
[ -f "${debs[0]}" ] || fail "no velmora_$version .deb in $(ls "$scratch/out")"
deb=${debs[0]}

info=$(dpkg-deb -I "$deb")
echo "$info"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n \
    'libicu[0-9]+' 'fonts-nanum \| fonts-noto-cjk \| fonts-unfonts-core'; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends names no $package: $depends"
done
grep -Eq '^[^<>]+ <[^@ ]+@[^@ ]+>$' <<<"$(dpkg-deb -f "$deb" Maintainer)" ||
  fail "the Maintainer has no e-mail address: $(dpkg-deb -f "$deb" Maintainer)"
gzip -dc "$build/packaging/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "packaging/changelog's newest entry is $changelog_version, the project is $version"

# Errors and warnings fail; lintian's pedantic and informational notes do not.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log"
  fail "lintian reports errors or warnings"
}
cat "$scratch/lintian.log"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/velmora ./usr/bin/velmora-cli \
    ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/icons/hicolor/48x48/apps/$id.png \
    ./usr/share/icons/hicolor/128x128/apps/$id.png \
    ./usr/share/icons/hicolor/256x256/apps/$id.png \
    ./usr/share/doc/velmora/copyright \
    ./usr/share/doc/velmora/changelog.gz \
    ./usr/share/doc/velmora/README.md.gz \
    ./usr/share/man/man1/velmora.1.gz \
    ./usr/share/man/man1/velmora-cli.1.gz \
    ./usr/share/bash-completion/completions/velmora-cli; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "$version"
echo "package $deb checked"
