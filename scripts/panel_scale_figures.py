#!/usr/bin/env python3
"""Figures of a panel painted at 200 % against the same panel at 100 %.

    panel_scale_figures.py PANEL_100.png PANEL_200.png

Box average: the 200 % picture averaged over 2 x 2 blocks, against the 100 %
picture, pixel by pixel: the mean difference per channel (signed: does the
larger panel come out lighter or darker; and absolute: how far apart).

Edge width: across sharp edges of the panel (the title's letters, a key's
label, the frame of a value readout, a screw's slot), the number of pixels
an edge takes to rise from 10 % to 90 % of its step, at each scale. A panel
drawn at the size shown keeps its edges about as narrow as at 100 %; one
stretched from 100 % would have them twice as wide.

Reads the pictures through ImageMagick's `convert` (RGB bytes), so it needs
nothing but Python and ImageMagick.
"""

import statistics
import subprocess
import sys


def read_rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = (int(v) for v in size.stdout.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    if len(data) != width * height * 3:
        sys.exit(f"{path}: unexpected pixel data")
    return width, height, data


def box_average(small, large):
    w, h, a = small
    w2, h2, b = large
    if (w2, h2) != (2 * w, 2 * h):
        sys.exit("the second picture must be twice the first's size")
    signed = [0, 0, 0]
    absolute = [0, 0, 0]
    for y in range(h):
        for x in range(w):
            for c in range(3):
                total = 0
                for dy in (0, 1):
                    row = (2 * y + dy) * w2
                    for dx in (0, 1):
                        total += b[(row + 2 * x + dx) * 3 + c]
                d = total / 4.0 - a[(y * w + x) * 3 + c]
                signed[c] += d
                absolute[c] += abs(d)
    n = w * h
    return [s / n for s in signed], [s / n for s in absolute]


def luminance(picture, x, y):
    w, _, data = picture
    i = (y * w + x) * 3
    return 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2]


def edge_widths(picture, scale, rows, x0, x1, step=60.0):
    """10-90 % widths of the edges along panel rows `rows` from panel x0 to x1.

    An edge is a run of pixels that rises (or falls) steadily by at least
    `step` levels of luminance between two flat stretches.
    """
    widths = []
    for row in rows:
        y = int(row * scale + scale / 2)
        line = [luminance(picture, x, y) for x in range(int(x0 * scale), int(x1 * scale))]
        i = 1
        while i < len(line) - 1:
            sign = 1 if line[i] > line[i - 1] else -1 if line[i] < line[i - 1] else 0
            if sign == 0:
                i += 1
                continue
            start = i - 1
            j = i
            while j < len(line) and (line[j] - line[j - 1]) * sign > 0:
                j += 1
            low, high = line[start], line[j - 1]
            if abs(high - low) >= step:
                ten = low + 0.1 * (high - low)
                ninety = low + 0.9 * (high - low)
                inside = sum(1 for v in line[start:j] if min(ten, ninety) < v < max(ten, ninety))
                widths.append(max(inside, 1))
            i = j
    return widths


# Panel rows and spans with sharp edges: the title "SUNDRAX", the key labels,
# the readout windows and their digits, the legend line in Consolas.
EDGE_PLACES = [
    ("title lettering", [38, 44, 50], 58, 378),
    ("key labels", [140, 143], 40, 860),
    ("readout windows and digits", [350, 355], 40, 840),
    ("legend, monospaced", [408, 412], 47, 447),
]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    small = read_rgb(sys.argv[1])
    large = read_rgb(sys.argv[2])
    signed, absolute = box_average(small, large)
    names = ("red", "green", "blue")
    print("2 x 2 box average of the 200 % picture against the 100 % picture, mean difference per channel:")
    for c in range(3):
        print(f"  {names[c]:5}  signed {signed[c]:+.3f}  absolute {absolute[c]:.3f}  (levels of 255)")
    print("edge width, 10 % to 90 % of the step, median (mean) in pixels of each picture:")
    for name, rows, x0, x1 in EDGE_PLACES:
        at1 = edge_widths(small, 1.0, rows, x0, x1)
        at2 = edge_widths(large, 2.0, rows, x0, x1)
        if not at1 or not at2:
            print(f"  {name}: no edges found")
            continue
        print(f"  {name:28} 100 %: {statistics.median(at1):.1f} ({statistics.mean(at1):.2f}) over {len(at1)} edges;"
              f"  200 %: {statistics.median(at2):.1f} ({statistics.mean(at2):.2f}) over {len(at2)} edges")


if __name__ == "__main__":
    main()
