#!/usr/bin/env bash
# Writes sample clips of the built-in performer into samples/ (git-ignored),
# to try vyxhost's inputs and its --vf filter graphs on (README, "Keying your
# footage"):
#   samples/dancer.mov   the performer with alpha (ProRes 4444)
#   samples/stage.mp4    the performer on a dim stage under a spotlight, no alpha
#   samples/green.mp4    the performer before a green screen, lit unevenly and grainy
#   samples/blue.mp4     the same before a blue screen, lit more evenly
#   samples/frames/      a short PNG sequence of the performer (0001.png, ...)
# The grounds are filter graphs that vyxhost runs itself (scripts/lib/grounds.sh),
# the plug-in at Mix=0 passing the picture through. Builds vyxhost and the
# plug-in if needed; safe to run again (the samples are made anew).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
install_deps
source scripts/lib/build.sh
configure_and_build vyxhost VyxGlowFigures
source scripts/lib/grounds.sh

size=640x360
mkdir -p samples/frames
plain=(-y --size "$size" --set Mix=0)
clip=("${plain[@]}" --frames 90)
# What vyxhost says about the key means nothing at Mix=0: shown only when a render fails.
render() {
  local said
  if said="$(build/vyxhost render "$@" 2>&1)"; then grep '^rendered' <<<"$said"; else echo "$said" >&2; return 1; fi
}

render "${clip[@]}" -o samples/dancer.mov
render "${plain[@]}" --frames 24 -o samples/frames/%04d.png
render "${clip[@]}" -o samples/stage.mp4 --vf "$(stage_ground "$size")"
render "${clip[@]}" -o samples/green.mp4 --vf "$(green_screen "$size")"
render "${clip[@]}" -o samples/blue.mp4 --vf "$(blue_screen "$size")"
