#!/usr/bin/env bash
# Installs a built tree under a scratch prefix (as `--prefix ~/.local` would)
# and runs the installed vyxhost probe, which must find the installed plug-in
# on its own.
# Usage: install-prefix.sh BUILD_DIR PLUGIN_DIR
set -euo pipefail
build="$1" plugin_dir="$2"
# shellcheck source=tests/package/checks.sh
source "$(dirname "$0")/checks.sh"
# An absolute folder would be installed outside the scratch prefix.
[[ "$plugin_dir" = /* ]] && { echo "plug-in folder $plugin_dir is absolute: nothing to relocate"; exit 77; }
make_scratch

cmake --install "$build" --prefix "$scratch/local" >"$scratch/install.log" 2>&1 ||
  fail "cmake --install failed:"$'\n'"$(cat "$scratch/install.log")"
[ -f "$scratch/local/share/vyx-glowfigures/looks/demo.json" ] || fail "no looks installed"
probe_finds "$scratch/local/bin/vyxhost" "$scratch/local/$plugin_dir/VyxGlowFigures.so"
# A look by name, from a folder without looks/: the installed one.
(cd "$scratch" && "$scratch/local/bin/vyxhost" render --frames 1 --size 32x18 --preset neon -o neon.png \
  >"$scratch/preset.log" 2>&1) || fail "--preset neon did not find the installed look:"$'\n'"$(cat "$scratch/preset.log")"
echo "ok"
