#!/usr/bin/env python3
"""Compares two folders of screenshots (PNG files of the same names) pixel by pixel, with ImageMagick's
convert for the decoding. For each picture it prints the pixels that differ, the largest difference of a
channel in 8-bit levels, the pixels beyond the allowed difference, and the areas (bounding boxes of
64-pixel tiles that touch each other) where the differences lie.

    scripts/compare-screenshots.py BEFORE_DIR AFTER_DIR [--levels 2] [--share 0.5]

Exits with 1 when a picture differs by more than --levels on more than --share percent of its pixels,
or when the sizes differ."""
import argparse
import pathlib
import subprocess
import sys


def rgba(path):
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], check=True, capture_output=True, text=True).stdout.split()
    data = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), data


def areas(tiles):
    """Groups touching tiles into rectangles, in tile units."""
    left = set(tiles)
    groups = []
    while left:
        stack = [left.pop()]
        group = []
        while stack:
            t = stack.pop()
            group.append(t)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (t[0] + dx, t[1] + dy)
                    if n in left:
                        left.remove(n)
                        stack.append(n)
        xs = [t[0] for t in group]
        ys = [t[1] for t in group]
        groups.append((min(xs), min(ys), max(xs) + 1, max(ys) + 1))
    return sorted(groups, key=lambda g: (g[1], g[0]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--levels", type=int, default=2)
    parser.add_argument("--share", type=float, default=0.5)
    args = parser.parse_args()
    tile = 64
    failed = False

    for before in sorted(pathlib.Path(args.before).glob("*.png")):
        after = pathlib.Path(args.after) / before.name
        if not after.exists():
            print(f"{before.name}: missing after")
            failed = True
            continue
        w, h, a = rgba(before)
        w2, h2, b = rgba(after)
        if (w, h) != (w2, h2):
            print(f"{before.name}: size {w}x{h} before, {w2}x{h2} after")
            failed = True
            continue
        differing = beyond = largest = 0
        tiles = set()
        for i in range(0, len(a), 4):
            if a[i:i + 4] == b[i:i + 4]:
                continue
            d = max(abs(a[i + c] - b[i + c]) for c in range(4))
            differing += 1
            largest = max(largest, d)
            if d > args.levels:
                beyond += 1
            p = i // 4
            tiles.add(((p % w) // tile, (p // w) // tile))
        total = w * h
        verdict = "ok"
        if beyond * 100.0 > args.share * total:
            verdict = "TOO DIFFERENT"
            failed = True
        print(f"{before.name} {w}x{h}: {differing} pixels differ ({100.0 * differing / total:.3f} %), "
              f"largest {largest} levels, {beyond} beyond {args.levels} ({100.0 * beyond / total:.3f} %): {verdict}")
        for x0, y0, x1, y1 in areas(tiles):
            print(f"    area x {x0 * tile}..{min(w, x1 * tile)}, y {y0 * tile}..{min(h, y1 * tile)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
