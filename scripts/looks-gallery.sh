#!/usr/bin/env bash
# Renders the same moment of the built-in performer with each preset in
# looks/ and puts the pictures side by side, each labelled with its file
# name, in docs/looks.png (or the file given as the first argument).
# Builds what it runs; Debian's python3 with python3-pil makes the sheet
# (installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/pictures.sh
prepare_picture_tools

sheet="${1:-docs/looks.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

entries=()
for preset in looks/*.json; do
  name="$(basename "$preset" .json)"
  echo "looks gallery: ${name}" >&2
  # Two seconds in, the performer is in mid-stride and debris has had time to fall.
  build/vyxhost render -o "$work/$name.png" --size 320x180 --frames 60 --preset "$preset" >/dev/null
  entries+=("$preset=$work/$name.png")
done
/usr/bin/python3 scripts/lib/labelled_sheet.py "$sheet" 3 "${entries[@]}"
