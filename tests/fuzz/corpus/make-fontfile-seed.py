#!/usr/bin/env python3
# Writes fontfile/tiny.ttf (the font target's seed) beside this script: a TrueType font of three glyphs
# (.notdef, a square for "A", an empty space), a family name and nothing else,
# as a seed small enough for the fuzzer to change meaningfully.
import os
import struct

def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF

def simple_glyph(points):
    # One closed contour of on-curve points (x, y), coordinates as words.
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
    data += struct.pack(">H", len(points) - 1) + struct.pack(">H", 0)
    data += bytes([0x01] * len(points))
    prev = 0
    for x in xs:
        data += struct.pack(">h", x - prev)
        prev = x
    prev = 0
    for y in ys:
        data += struct.pack(">h", y - prev)
        prev = y
    return data + b"\0" * (-len(data) % 2)

glyphs = [simple_glyph([(50, 0), (50, 700), (450, 700), (450, 0)]),
          simple_glyph([(100, 0), (100, 600), (400, 600), (400, 0)]),
          b""]
glyf = b"".join(glyphs)
offsets = [0]
for g in glyphs:
    offsets.append(offsets[-1] + len(g))
loca = b"".join(struct.pack(">H", o // 2) for o in offsets)
head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0,
                   0, 0, 500, 700, 0, 8, 2, 0, 0)
hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 500, 0, 0, 450, 1, 0, 0, 0, 0, 0, 0, 0, 3)
maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 3, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
hmtx = struct.pack(">HhHhHh", 500, 50, 500, 100, 250, 0)
# cmap format 4: "A" (65) to glyph 1, space (32) to glyph 2.
segments = [(32, 32, 2 - 32), (65, 65, 1 - 65), (0xFFFF, 0xFFFF, 1)]
count = len(segments)
sub = struct.pack(">HHHHHHH", 4, 16 + 8 * count, 0, 2 * count, 4, 1, 2 * count - 4)
sub += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
sub += b"".join(struct.pack(">H", s[0]) for s in segments)
sub += b"".join(struct.pack(">h", s[2]) for s in segments)
sub += b"\0\0" * count
cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
family = "Tiny".encode("utf-16-be")
name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(family), 0) + family
post = struct.pack(">IihhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
          b"loca": loca, b"maxp": maxp, b"name": name, b"post": post}
tags = sorted(tables)
out = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128)
offset = 12 + 16 * len(tags)
body = b""
for tag in tags:
    data = tables[tag]
    out += struct.pack(">4sIII", tag, table_checksum(data), offset + len(body), len(data))
    body += data + b"\0" * (-len(data) % 4)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fontfile", "tiny.ttf"), "wb") as f:
    f.write(out + body)
