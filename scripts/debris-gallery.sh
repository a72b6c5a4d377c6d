#!/usr/bin/env bash
# Renders the same moment of the built-in performer once per debris material
# and puts the ten pictures side by side, each labelled, in
# docs/debris-gallery.png (or the file given as the first argument).
# Builds what it runs; Debian's python3 with python3-pil makes the sheet
# (installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
install_deps
install_packages python3-pil
source scripts/lib/build.sh
configure_and_build vyxhost VyxGlowFigures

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

/usr/bin/python3 - "$work" "$sheet" "${materials[@]}" <<'PYTHON'
import sys
from PIL import Image, ImageDraw, ImageFont

work, sheet, names = sys.argv[1], sys.argv[2], sys.argv[3:]
tiles = [Image.open(f"{work}/{i}.png").convert("RGBA") for i in range(len(names))]
columns, gap, label = 5, 4, 18
width, height = tiles[0].size
rows = (len(tiles) + columns - 1) // columns
out = Image.new("RGB", (columns * width + (columns + 1) * gap, rows * (height + label) + (rows + 1) * gap), (48, 48, 48))
font = ImageFont.load_default()
draw = ImageDraw.Draw(out)
for i, (tile, name) in enumerate(zip(tiles, names)):
    x = gap + (i % columns) * (width + gap)
    y = gap + (i // columns) * (height + label + gap)
    backdrop = Image.new("RGBA", tile.size, (0, 0, 0, 255))
    out.paste(Image.alpha_composite(backdrop, tile).convert("RGB"), (x, y + label))
    draw.text((x + 4, y + 4), name, fill=(230, 230, 230), font=font)
out.save(sheet)
print(sheet)
PYTHON
