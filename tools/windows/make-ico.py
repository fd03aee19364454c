#!/usr/bin/env python3
"""Packs the program's icon pictures (resources/icons/ostrel-reporter-N.png,
drawn by tools/imagegen) into one Windows icon file, each size stored as PNG.

    python3 tools/windows/make-ico.py [REPO] [OUT]

Run it after the pictures were drawn anew; the result is kept in
resources/icons/ostrel-reporter.ico and built into the program's .exe.
"""

import os
import struct
import sys

SIZES = [16, 24, 32, 48, 64, 128, 256]


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    icons = os.path.join(repo, "resources", "icons")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(icons, "ostrel-reporter.ico")
    images = []
    for size in SIZES:
        with open(os.path.join(icons, "ostrel-reporter-%d.png" % size), "rb") as f:
            data = f.read()
        if png_size(data) != (size, size):
            raise ValueError("ostrel-reporter-%d.png is not %dx%d" % (size, size, size))
        images.append((size, data))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        # 0 stands for 256 in the one-byte width and height.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(data for _, data in images))


if __name__ == "__main__":
    main()
