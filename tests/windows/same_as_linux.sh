#!/usr/bin/env bash
# The Windows velmora-cli does byte for byte what the Linux one does: on the same generated
# pairs (PK and Korean edition, in folders with Korean names) `info`, `export` and `import`
# print the same text, write the same catalogue and leave the same game files.
#   same_as_linux.sh LINUX_CLI MAKE_SAMPLES WINE_RUN WINDOWS_CLI
set -euo pipefail
linux_cli="$1"
make_samples="$2"
wine_run="$3"
windows_cli="$4"

work="$(mktemp -d /tmp/velmora-same.XXXXXX)"
# The catalogues' header names the export's time: the same one for both.
export SOURCE_DATE_EPOCH=1765584000
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "DIFFERENT: $*" >&2
  failures=$((failures + 1))
}

# The samples once, then one copy for each system.
"$make_samples" "$work/견본" >"$work/samples.txt"
mkdir -p "$work/linux" "$work/windows"
cp -r "$work/견본" "$work/linux/게임 파일"
cp -r "$work/견본" "$work/windows/게임 파일"

# Both run in their own copy's parent folder with the same relative paths, so that every path
# they print reads the same.
run_linux() { (cd "$work/linux" && "$linux_cli" "$@"); }
run_windows() { (cd "$work/windows" && "$wine_run" "$windows_cli" "$@"); }

# Runs one command on both systems and compares its exit code, what it printed and every file
# the two copies hold afterwards.
same() {
  local what="$1"
  shift
  local linux_status=0 windows_status=0
  run_linux "$@" >"$work/linux.out" 2>"$work/linux.err" || linux_status=$?
  run_windows "$@" >"$work/windows.out" 2>"$work/windows.err" || windows_status=$?
  [ "$linux_status" = "$windows_status" ] ||
    fail "$what: exit code $linux_status on Linux, $windows_status on Windows"
  cmp -s "$work/linux.out" "$work/windows.out" ||
    fail "$what: output$(echo; diff "$work/linux.out" "$work/windows.out" | head -20)"
  cmp -s "$work/linux.err" "$work/windows.err" ||
    fail "$what: errors$(echo; diff "$work/linux.err" "$work/windows.err" | head -20)"
  # The game files, the catalogues and the change history's saved bytes; a step's record
  # names the second it was written in (and its check covers that), so the records are
  # compared without those two lines.
  if ! diff -r --exclude=step "$work/linux" "$work/windows" >"$work/files.diff"; then
    fail "$what: files$(echo; head -20 "$work/files.diff")"
  fi
  local step
  while IFS= read -r -d '' step; do
    diff <(without_time "$work/linux/$step") <(without_time "$work/windows/$step") \
      >"$work/step.diff" || fail "$what: history step $step$(echo; head -20 "$work/step.diff")"
  done < <(cd "$work/linux" && find . -name step -print0)
  echo "same: $what (exit $linux_status, $(wc -l <"$work/linux.out") lines)"
}

without_time() { grep -v -e '^time ' -e '^check ' "$1"; }

# A translator's change to every catalogue entry that holds "다": a same-length edit that
# both editions accept.
translate() {
  sed -E '/^msgstr /s/다/요/' "$1" >"$1.new" && mv "$1.new" "$1"
  cp "$1" "$work/windows/$(basename "$1")"
}

while read -r edition exe msg offset; do
  exe="게임 파일/${exe#"$work/견본/"}"
  msg="게임 파일/${msg#"$work/견본/"}"
  po="번역 $edition.po"
  same "$edition info" info "$exe" "$msg" --start-offset "$offset"
  same "$edition export" export "$exe" "$msg" --start-offset "$offset" --fill -o "$po"
  translate "$work/linux/$po"
  same "$edition import" import "$exe" "$msg" "$po" --start-offset "$offset"
  same "$edition info after the import" info "$exe" "$msg" --start-offset "$offset"
done < <(awk '
  /^PK edition:/ { edition = "PK" }
  /^Korean edition:/ { edition = "Korean" }
  /executable:/ { exe = $2 }
  /message file:/ { msg = $3 }
  /start offset:/ { print edition, exe, msg, $3 }
' "$work/samples.txt")

if ((failures)); then
  echo "$failures differences between Linux and Windows" >&2
  exit 1
fi
