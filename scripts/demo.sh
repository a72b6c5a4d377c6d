#!/usr/bin/env bash
# Installs what it needs (Debian packages, through apt), builds, and renders
# the built-in performer through the plug-in to out/demo.mp4, with a contact
# sheet of the result in out/demo-sheet.png. Extra arguments go to
# `vyxhost render` (e.g. --set Material=Sparks, --size 640x360).
# Safe to run again: installs nothing that is already there and rebuilds
# only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
install_deps
source scripts/lib/build.sh
configure_and_build vyxhost VyxGlowFigures
mkdir -p out
# Nine copies of the whole stage, the hue stepping a full third of the colour
# wheel at every bar (120 bpm: every 2 s), and the figure shedding leaves of
# paper where it moves (looks/demo.json). 640x360 keeps the first run short on
# a machine without a GPU.
build/vyxhost render -y -o out/demo.mp4 --sheet out/demo-sheet.png --size 640x360 --preset looks/demo.json "$@"
# The README shows the demo as it renders here; a test compares the two.
if [ $# -eq 0 ]; then
  cp out/demo-sheet.png docs/demo-sheet.png
fi
