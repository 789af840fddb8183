# Checks of an installed tree, shared by the install and the package tests (sourced).
# check_installed_tree <prefix> <version>: the programs, the menu entry, the metainfo and the
# icon are where a desktop looks for them, and the desktop's validators accept them.
# Each test takes <build dir> <version> and works in a scratch folder that goes at its end.

id=org.velmora.Editor
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Width and height of a PNG, from its IHDR chunk.
png_size() {
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

check_installed_tree() {
  local prefix=$1 version=$2
  local share=$prefix/share
  local program
  for program in velmora velmora-cli; do
    [ -x "$prefix/bin/$program" ] || fail "no executable $prefix/bin/$program"
  done
  local answered
  answered=$(QT_QPA_PLATFORM= DISPLAY= "$prefix/bin/velmora" --version) ||
    fail "velmora --version failed"
  [ "$answered" = "velmora $version" ] || fail "velmora --version said '$answered'"

  local desktop=$share/applications/$id.desktop
  [ -f "$desktop" ] || fail "no menu entry $desktop"
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
  grep -qx "Exec=velmora" "$desktop" || fail "the menu entry does not start velmora"
  grep -qx "Icon=$id" "$desktop" || fail "the menu entry names another icon"
  grep -q '^Name\[ko\]=' "$desktop" || fail "the menu entry has no Korean name"
  grep -q '^Comment\[ko\]=' "$desktop" || fail "the menu entry has no Korean comment"

  local metainfo=$share/metainfo/$id.metainfo.xml
  [ -f "$metainfo" ] || fail "no metainfo $metainfo"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
  # appstreamcli only mentions these as information when they are missing.
  grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metainfo has no content rating"
  grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no licence"
  grep -q '<summary xml:lang="ko">' "$metainfo" || fail "the metainfo has no Korean summary"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "the metainfo names no release $version with its date"

  local icons=$share/icons/hicolor
  [ -f "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
  local size
  for size in 48 128 256; do
    local png=$icons/${size}x${size}/apps/$id.png
    [ -f "$png" ] || fail "no ${size} px icon"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
  done
}
