#!/usr/bin/env bash
# CPack's Debian package holds the installed files under /usr, depends on the Qt 6 and ICU
# runtime packages (found by dpkg-shlibdeps), and unpacked into a scratch folder gives a
# menu entry and an icon that validate.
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
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins 'libicu[0-9]+'; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends names no $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/velmora ./usr/bin/velmora-cli \
    ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/icons/hicolor/48x48/apps/$id.png \
    ./usr/share/icons/hicolor/128x128/apps/$id.png \
    ./usr/share/icons/hicolor/256x256/apps/$id.png \
    ./usr/share/doc/velmora/copyright; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "$version"
echo "package $deb checked"
