"""Puts labelled pictures side by side in one sheet, each over black.

usage: labelled_sheet.py SHEET COLUMNS LABEL=PICTURE...
"""
import sys

from PIL import Image, ImageDraw, ImageFont


def main(sheet, columns, entries):
    labels = [entry.split("=", 1)[0] for entry in entries]
    tiles = [Image.open(entry.split("=", 1)[1]).convert("RGBA") for entry in entries]
    gap, label = 4, 18
    width, height = tiles[0].size
    rows = (len(tiles) + columns - 1) // columns
    out = Image.new("RGB", (columns * width + (columns + 1) * gap, rows * (height + label) + (rows + 1) * gap),
                    (48, 48, 48))
    font = ImageFont.load_default()
    draw = ImageDraw.Draw(out)
    for i, (tile, name) in enumerate(zip(tiles, labels)):
        x = gap + (i % columns) * (width + gap)
        y = gap + (i // columns) * (height + label + gap)
        backdrop = Image.new("RGBA", tile.size, (0, 0, 0, 255))
        out.paste(Image.alpha_composite(backdrop, tile).convert("RGB"), (x, y + label))
        draw.text((x + 4, y + 4), name, fill=(230, 230, 230), font=font)
    out.save(sheet)
    print(sheet)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
