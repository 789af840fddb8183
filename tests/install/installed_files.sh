# Checks of an installed tree, shared by the install and the package tests (sourced).
# check_installed_tree <prefix> <version>: the programs, the menu entry, the metainfo and the
# icon are where a desktop looks for them, and the desktop's validators accept them; the
# manual pages render without a warning and name every option of the programs' help; the
# bash completion offers velmora-cli's commands and every option of each.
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

  grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
  grep -q '<url type="homepage">' "$metainfo" || fail "the metainfo names no homepage"
  grep -q '<developer_name>' "$metainfo" || fail "the metainfo names no developer"

  check_manual_pages "$prefix"
  check_completion "$prefix"

  local icons=$share/icons/hicolor
  [ -f "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
  local size
  for size in 48 128 256; do
    local png=$icons/${size}x${size}/apps/$id.png
    [ -f "$png" ] || fail "no ${size} px icon"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
  done
}

# The options a program's help names, one a line.
options_in() {
  grep -o -- '--[a-z][a-z-]*' | sort -u
}

check_manual_pages() {
  local prefix=$1
  local program manual warnings text option
  for program in velmora velmora-cli; do
    manual=$prefix/share/man/man1/$program.1.gz
    [ -f "$manual" ] || fail "no manual page $manual"
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null) ||
      fail "man cannot show $manual"
    [ -z "$warnings" ] || fail "man warns about $manual: $warnings"
    text=$(MANWIDTH=80 man -E UTF-8 -l "$manual" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g')
    for option in $(help_of "$prefix" "$program" | options_in); do
      grep -q -- "$option" <<<"$text" || fail "the manual page of $program lacks $option"
    done
  done
}

# Everything the program's help says: velmora's, and velmora-cli's for every command.
help_of() {
  local prefix=$1 program=$2 command
  if [ "$program" = velmora ]; then
    QT_QPA_PLATFORM= DISPLAY= "$prefix/bin/velmora" --help
    return
  fi
  "$prefix/bin/velmora-cli" --help
  for command in info export import history undo; do
    "$prefix/bin/velmora-cli" help "$command"
  done
}

# What the completion offers for the command line `words...` (the last one being completed).
complete_line() {
  local script=$1
  shift
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velmora_cli
           printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$@"
}

check_completion() {
  local prefix=$1
  local script=$prefix/share/bash-completion/completions/velmora-cli
  [ -f "$script" ] || fail "no bash completion $script"
  [ "$(complete_line "$script" velmora-cli im)" = import ] || fail "the completion misses import"
  [ "$(complete_line "$script" velmora-cli info a.exe M.DX --start-offset 19)" = \
    "$(printf '1949984\n1959712')" ] || fail "the completion misses the start offsets"
  local command offered option
  for command in info export import history undo; do
    offered=$(complete_line "$script" velmora-cli "$command" --)
    for option in $("$prefix/bin/velmora-cli" help "$command" | options_in); do
      grep -qx -- "$option" <<<"$offered" || fail "the completion of $command lacks $option"
    done
  done
}
