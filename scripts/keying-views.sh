#!/usr/bin/env bash
# Shows what --vf chromakey does for a green-screen clip: the performer is
# first written before an unevenly lit, grainy green screen (as
# scripts/sample-media.sh makes samples/green.mp4, smaller), then rendered
# four ways: the clip itself, --view mask without a filter (the automatic
# luma key finds the screen), --view mask through chromakey (the key is the
# graph's alpha) and the effect through chromakey. The four, labelled, go to
# docs/keying-views.png (or the file given as the first argument).
# Builds what it runs; Debian's python3 with python3-pil makes the sheet
# (installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/pictures.sh
prepare_picture_tools
source scripts/lib/grounds.sh

sheet="${1:-docs/keying-views.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

size=320x180
build/vyxhost render -o "$work/green.mp4" --size "$size" --frames 45 --set Mix=0 --vf "$(green_screen "$size")" \
  >/dev/null 2>&1
render() {
  # The 45th frame: the performer is in mid-stride.
  build/vyxhost render -i "$work/green.mp4" -o "$work/$1.png" "${@:2}" >/dev/null 2>&1
}
keyed=(--vf "$GREEN_SCREEN_KEY")
render clip --set Mix=0
render mask --view mask
render keyed-mask --view mask "${keyed[@]}"
render effect "${keyed[@]}" --set Cols=1 --set Rows=1 --set Scale=1

/usr/bin/python3 scripts/lib/labelled_sheet.py "$sheet" 2 "the green-screen clip=$work/clip.png" \
  "--view mask: the luma key finds the screen=$work/mask.png" \
  "--view mask through chromakey=$work/keyed-mask.png" "the effect through chromakey=$work/effect.png"
