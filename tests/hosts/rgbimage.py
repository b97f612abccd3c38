"""RGB pictures for the window tests: an X display's dump (xwd) and our
host's PPM pictures read, PNG files written with zlib alone, regions cut
out and compared."""

import math
import re
import struct
import zlib


class ImageError(Exception):
    pass


class Image:
    """Width x height pixels of 8-bit red, green and blue, row by row."""

    def __init__(self, width, height, pixels):
        if width <= 0 or height <= 0 or len(pixels) != width * height * 3:
            raise ImageError("a picture of %dx%d needs %d bytes, not %d" % (width, height, width * height * 3,
                                                                             len(pixels)))
        self.width, self.height, self.pixels = width, height, bytes(pixels)

    def crop(self, x, y, width, height):
        """The part at (x, y) of the given size, which must lie inside."""
        if x < 0 or y < 0 or width <= 0 or height <= 0 or x + width > self.width or y + height > self.height:
            raise ImageError("the area %dx%d+%d+%d is not inside the %dx%d picture"
                             % (width, height, x, y, self.width, self.height))
        rows = [self.pixels[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Image(width, height, b"".join(rows))

    def gray(self):
        """Luminance per pixel (ITU-R BT.601 weights), as floats."""
        p = self.pixels
        return [0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2] for i in range(0, len(p), 3)]


def read_xwd(path):
    """A TrueColor dump of 24 or 32 bits per pixel, as xwd -root writes it."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 100:
        raise ImageError("%s is too short for a window dump" % path)
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, depth, width, height, _, byte_order, _, _, _, bits_per_pixel,
     bytes_per_line, visual_class, red_mask, green_mask, blue_mask, _, _, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2:
        raise ImageError("%s: dump version %d, format %d (want 7, ZPixmap)" % (path, version, pixmap_format))
    if bits_per_pixel not in (24, 32) or visual_class not in (4, 5):
        raise ImageError("%s: %d bits per pixel of visual class %d (want a 24 or 32-bit true colour)"
                         % (path, bits_per_pixel, visual_class))
    start = header_size + ncolors * 12
    if len(data) < start + bytes_per_line * height:
        raise ImageError("%s: %d bytes of pixels, %d expected" % (path, len(data) - start, bytes_per_line * height))
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    shifts = [(mask, shift(mask)) for mask in (red_mask, green_mask, blue_mask)]
    out = bytearray(width * height * 3)
    # Each channel a whole byte of the pixel (as in Xvfb's true colour): the
    # channels are taken by slices.
    if all(mask == 0xFF << s and s % 8 == 0 and s // 8 < step for mask, s in shifts):
        rows = data[start:start + bytes_per_line * height]
        if bytes_per_line != width * step:
            rows = b"".join(rows[y * bytes_per_line:y * bytes_per_line + width * step] for y in range(height))
        for channel, (_, s) in enumerate(shifts):
            byte = s // 8 if order == "little" else step - 1 - s // 8
            out[channel::3] = rows[byte::step]
        return Image(width, height, out)
    o = 0
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        for x in range(0, width * step, step):
            value = int.from_bytes(row[x:x + step], order)
            for mask, s in shifts:
                out[o] = (value & mask) >> s
                o += 1
    return Image(width, height, out)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, image):
    rows = b"".join(b"\x00" + image.pixels[y * image.width * 3:(y + 1) * image.width * 3] for y in range(image.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)))
        f.write(_chunk(b"IDAT", zlib.compress(rows, 6)))
        f.write(_chunk(b"IEND", b""))


def _same_size(a, b):
    if (a.width, a.height) != (b.width, b.height):
        raise ImageError("pictures of %dx%d and %dx%d cannot be compared" % (a.width, a.height, b.width, b.height))


def correlation(a, b):
    """Pearson correlation of two equally sized pictures' luminance (0 when
    either is uniform)."""
    _same_size(a, b)
    x, y = a.gray(), b.gray()
    n = len(x)
    mx, my = sum(x) / n, sum(y) / n
    sxy = sum((p - mx) * (q - my) for p, q in zip(x, y))
    sxx = sum((p - mx) ** 2 for p in x)
    syy = sum((q - my) ** 2 for q in y)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else 0.0


_NONZERO = re.compile(rb"[^\x00]")


def _beyond(p, q, tolerance):
    """The indexes of the pixels of two equally long RGB strings where a
    channel differs by more than tolerance. Only the pixels not exactly
    equal (found by whole-string operations; few in two pictures of the
    same window) are looked at one by one."""
    count = len(p) // 3
    xor = (int.from_bytes(p, "big") ^ int.from_bytes(q, "big")).to_bytes(len(p), "big")
    channels = [int.from_bytes(xor[c::3], "big") for c in range(3)]
    unequal = (channels[0] | channels[1] | channels[2]).to_bytes(count, "big")
    found = []
    for m in _NONZERO.finditer(unequal):
        i = 3 * m.start()
        if abs(p[i] - q[i]) > tolerance or abs(p[i + 1] - q[i + 1]) > tolerance \
                or abs(p[i + 2] - q[i + 2]) > tolerance:
            found.append(m.start())
    return found


def _every(pixels, step):
    """Every step-th pixel of an RGB string."""
    if step == 1:
        return pixels
    out = bytearray(3 * len(range(0, len(pixels), 3 * step)))
    for c in range(3):
        out[c::3] = pixels[c::3 * step]
    return bytes(out)


def equal_share(a, b, tolerance=8, step=1, at=None):
    """The share of pixels whose channels all differ by at most tolerance
    (of every step-th pixel, for a quick estimate, or of the pixels at the
    given indexes; 1 when there are none)."""
    _same_size(a, b)
    if at is None:
        p, q = _every(a.pixels, step), _every(b.pixels, step)
    else:
        p = b"".join(a.pixels[3 * i:3 * i + 3] for i in at)
        q = b"".join(b.pixels[3 * i:3 * i + 3] for i in at)
    count = len(p) // 3
    return 1.0 if count == 0 else (count - len(_beyond(p, q, tolerance))) / count


def differing(a, b, tolerance=8):
    """The indexes of the pixels where a channel differs by more than
    tolerance."""
    _same_size(a, b)
    return _beyond(a.pixels, b.pixels, tolerance)


def distinct_colours(image):
    return len(set(image.pixels[i:i + 3] for i in range(0, len(image.pixels), 3)))


def read_ppm(path):
    """A binary PPM (P6) of 8 bits per channel, as the host writes it."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while pos < len(data) and data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        if start == pos:
            raise ImageError("%s: the header ends early" % path)
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ImageError("%s is not an 8-bit binary PPM" % path)
    try:
        width, height = int(fields[1]), int(fields[2])
    except ValueError:
        raise ImageError("%s: a bad size in the header" % path)
    return Image(width, height, data[pos:pos + width * height * 3])
