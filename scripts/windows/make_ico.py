#!/usr/bin/env python3
"""Writes res/windows/tessaro.ico from the program's PNG icons (one PNG entry per size).

Run after the icons change: scripts/windows/make_ico.py
"""
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parents[2]
sizes = [16, 24, 32, 48, 64, 128, 256]
images = [(root / f"res/icons/hicolor/{s}x{s}/apps/tessaro.png").read_bytes() for s in sizes]
header = struct.pack("<HHH", 0, 1, len(sizes))
offset = len(header) + 16 * len(sizes)
entries = b""
for size, data in zip(sizes, images):
    side = 0 if size == 256 else size  # 0 means 256 in an icon directory
    entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
(root / "res/windows/tessaro.ico").write_bytes(header + entries + b"".join(images))
