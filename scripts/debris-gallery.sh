#!/usr/bin/env bash
# Renders the same moment of the built-in performer once per debris material
# and puts the ten pictures side by side, each labelled, in
# docs/debris-gallery.png (or the file given as the first argument).
# Builds what it runs; Debian's python3 with python3-pil makes the sheet
# (installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/pictures.sh
prepare_picture_tools

sheet="${1:-docs/debris-gallery.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

materials=("Fragment" "Solid" "Leaf Paper" "Water" "Viscous" "Gas Fire" "Light" "Sparks" "Sand Dust" "Digital")
for index in "${!materials[@]}"; do
  material="${materials[$index]}"
  echo "debris gallery: ${material}" >&2
  # Two seconds in, the performer has been moving long enough to
  # have shed pieces of every age; one large stage copy shows them best.
  build/vyxhost render -o "$work/$index.png" --size 320x180 --frames 60 \
    --set Cols=1 --set Rows=1 --set Scale=1 --set Debris=1 --set "Material=${material}" >/dev/null
done

entries=()
for index in "${!materials[@]}"; do entries+=("${materials[$index]}=$work/$index.png"); done
/usr/bin/python3 scripts/lib/labelled_sheet.py "$sheet" 5 "${entries[@]}"
