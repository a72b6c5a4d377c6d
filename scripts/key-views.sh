#!/usr/bin/env bash
# Shows how vyxhost keys a plain clip (no alpha): the built-in performer is
# first written as an H.264 clip over a dark stage, as a camera would give
# it, then rendered four ways: the clip itself, --view mask, --view fields and
# the effect with the automatic (luma) key. The four, labelled, go to
# docs/key-views.png (or the file given as the first argument).
# Builds what it runs; Debian's python3 with python3-pil makes the sheet
# (installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/pictures.sh
prepare_picture_tools

sheet="${1:-docs/key-views.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

one_stage=(--set Cols=1 --set Rows=1 --set Scale=1)
build/vyxhost render -o "$work/plain.mp4" --size 320x180 --frames 45 --set Mix=0 --background "#0a0c0e" >/dev/null
render() {
  # The 45th frame: the performer is in mid-stride.
  build/vyxhost render -i "$work/plain.mp4" -o "$work/$1.png" "${@:2}" >/dev/null 2>&1
}
render clip --set Mix=0
render mask --view mask
render fields --view fields
render effect "${one_stage[@]}"

/usr/bin/python3 scripts/lib/labelled_sheet.py "$sheet" 2 "the plain clip=$work/clip.png" \
  "--view mask=$work/mask.png" "--view fields=$work/fields.png" "the effect, luma key=$work/effect.png"
