#!/usr/bin/env python3
"""Compares two folders of frames written by vyxcodescheck --frames-out.

Both folders must hold the same .pam files. Per frame it prints the largest
difference of any channel and how many pixels differ at all, and fails when
the largest difference exceeds --max-channel or the share of differing pixels
exceeds --max-share. Exit status: 0 all frames within the tolerance, 1 not.
"""
import argparse
import pathlib
import sys


def read_pam(path):
    """Answers (width, height, depth, pixel bytes) of a binary PAM file."""
    data = path.read_bytes()
    end = data.find(b"ENDHDR\n")
    if not data.startswith(b"P7\n") or end < 0:
        raise ValueError(f"{path}: not a PAM file")
    fields = {}
    for line in data[3:end].decode("ascii").splitlines():
        if line and not line.startswith("#"):
            name, _, value = line.partition(" ")
            fields[name] = value.strip()
    width, height, depth = (int(fields[name]) for name in ("WIDTH", "HEIGHT", "DEPTH"))
    if fields.get("MAXVAL") != "255":
        raise ValueError(f"{path}: only 8-bit channels are read")
    pixels = data[end + len(b"ENDHDR\n"):]
    if len(pixels) != width * height * depth:
        raise ValueError(f"{path}: {len(pixels)} pixel bytes, expected {width * height * depth}")
    return width, height, depth, pixels


def difference(first, second, depth):
    """Answers (largest channel difference, number of pixels that differ)."""
    largest = 0
    differing = 0
    for start in range(0, len(first), depth):
        a = first[start:start + depth]
        b = second[start:start + depth]
        if a != b:
            differing += 1
            largest = max(largest, max(abs(x - y) for x, y in zip(a, b)))
    return largest, differing


def compare(first_dir, second_dir, max_channel, max_share, out=sys.stdout):
    """Prints one line per frame and any fault; answers True when all hold."""
    first_names = {p.name for p in pathlib.Path(first_dir).glob("*.pam")}
    second_names = {p.name for p in pathlib.Path(second_dir).glob("*.pam")}
    faults = []
    if not first_names:
        faults.append(f"no frames in {first_dir}")
    for name in sorted(first_names ^ second_names):
        faults.append(f"{name} only in {first_dir if name in first_names else second_dir}")
    for name in sorted(first_names & second_names):
        w1, h1, d1, p1 = read_pam(pathlib.Path(first_dir, name))
        w2, h2, d2, p2 = read_pam(pathlib.Path(second_dir, name))
        if (w1, h1, d1) != (w2, h2, d2):
            faults.append(f"{name}: {w1}x{h1}x{d1} against {w2}x{h2}x{d2}")
            continue
        largest, differing = difference(p1, p2, d1)
        share = differing / (w1 * h1)
        print(f"{name}: largest channel difference {largest}, {differing} of {w1 * h1} pixels differ", file=out)
        if largest > max_channel or share > max_share:
            faults.append(f"{name}: largest channel difference {largest} (at most {max_channel}), "
                          f"{share:.2%} of the pixels differ (at most {max_share:.2%})")
    for fault in faults:
        print(f"FAIL: {fault}", file=out)
    return not faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--max-channel", type=int, default=0, help="largest channel difference allowed (0-255)")
    parser.add_argument("--max-share", type=float, default=0.0, help="share of differing pixels allowed (0-1)")
    arguments = parser.parse_args()
    try:
        ok = compare(arguments.first, arguments.second, arguments.max_channel, arguments.max_share)
    except (OSError, ValueError, KeyError) as error:
        print(f"FAIL: {error}")
        return 1
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
