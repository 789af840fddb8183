#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix gives a menu entry, metainfo and an
# icon that the desktop's validators accept, and a working velmora.
#   install_test.sh <build dir> <version>
set -euo pipefail
source "$(dirname "$0")/installed_files.sh"

cmake --install "$build" --prefix "$scratch" >/dev/null
check_installed_tree "$scratch" "$version"
[ -f "$scratch/share/doc/velmora/copyright" ] || fail "no licence under share/doc/velmora"
echo "installed tree under $scratch checked"
