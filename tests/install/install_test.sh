#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix gives a menu entry, metainfo and an
# icon that the desktop's validators accept, and a working velmora.
#   install_test.sh <build dir> <version>
set -euo pipefail
source "$(dirname "$0")/installed_files.sh"

cmake --install "$build" --prefix "$scratch" >/dev/null
check_installed_tree "$scratch" "$version"
for doc in copyright README.md.gz changelog.gz; do
  [ -f "$scratch/share/doc/velmora/$doc" ] || fail "no $doc under share/doc/velmora"
done
echo "installed tree under $scratch checked"
