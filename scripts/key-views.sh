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
source scripts/lib/deps.sh
install_deps
install_packages python3-pil
source scripts/lib/build.sh
configure_and_build vyxhost VyxGlowFigures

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

/usr/bin/python3 - "$work" "$sheet" <<'PYTHON'
import sys
from PIL import Image, ImageDraw, ImageFont

work, sheet = sys.argv[1], sys.argv[2]
tiles = [("the plain clip", "clip"), ("--view mask", "mask"), ("--view fields", "fields"),
         ("the effect, luma key", "effect")]
pictures = [Image.open(f"{work}/{name}.png").convert("RGBA") for _, name in tiles]
gap, label = 4, 18
width, height = pictures[0].size
out = Image.new("RGB", (2 * width + 3 * gap, 2 * (height + label) + 3 * gap), (48, 48, 48))
font = ImageFont.load_default()
draw = ImageDraw.Draw(out)
for i, ((caption, _), picture) in enumerate(zip(tiles, pictures)):
    x = gap + (i % 2) * (width + gap)
    y = gap + (i // 2) * (height + label + gap)
    backdrop = Image.new("RGBA", picture.size, (0, 0, 0, 255))
    out.paste(Image.alpha_composite(backdrop, picture).convert("RGB"), (x, y + label))
    draw.text((x + 4, y + 4), caption, fill=(230, 230, 230), font=font)
out.save(sheet)
print(sheet)
PYTHON
