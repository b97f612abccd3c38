"""RGB pictures for the window tests: an X display's dump (xwd) read, PNG
files read and written with zlib alone, regions cut out and compared."""

import math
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

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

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


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """An 8-bit RGB or RGBA PNG (no interlacing), as RGB."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ImageError("%s is not a PNG file" % path)
    pos, header, compressed = 8, None, []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ImageError("%s: a chunk runs past the end of the file" % path)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ImageError("%s has no header" % path)
    width, height, bit_depth, colour, _, _, interlace = header
    if bit_depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ImageError("%s: bit depth %d, colour type %d, interlace %d (want 8-bit RGB or RGBA, not interlaced)"
                         % (path, bit_depth, colour, interlace))
    try:
        raw = zlib.decompress(b"".join(compressed))
    except zlib.error as error:
        raise ImageError("%s: %s" % (path, error))
    channels = 3 if colour == 2 else 4
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise ImageError("%s: %d bytes of pixel data, %d expected" % (path, len(raw), height * (stride + 1)))
    previous = bytearray(stride)
    out = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise ImageError("%s: unknown row filter %d" % (path, kind))
        previous = line
        out += line if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3)
    return Image(width, height, out)


def correlation(a, b):
    """Pearson correlation of two equally sized pictures' luminance (0 when
    either is uniform)."""
    if (a.width, a.height) != (b.width, b.height):
        raise ImageError("pictures of %dx%d and %dx%d cannot be compared" % (a.width, a.height, b.width, b.height))
    x, y = a.gray(), b.gray()
    n = len(x)
    mx, my = sum(x) / n, sum(y) / n
    sxy = sum((p - mx) * (q - my) for p, q in zip(x, y))
    sxx = sum((p - mx) ** 2 for p in x)
    syy = sum((q - my) ** 2 for q in y)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else 0.0


def equal_share(a, b, tolerance=8, step=1):
    """The share of pixels whose channels all differ by at most tolerance
    (of every step-th pixel, for a quick estimate)."""
    if (a.width, a.height) != (b.width, b.height):
        raise ImageError("pictures of %dx%d and %dx%d cannot be compared" % (a.width, a.height, b.width, b.height))
    p, q = a.pixels, b.pixels
    indexes = range(0, len(p), 3 * step)
    same = sum(1 for i in indexes
               if abs(p[i] - q[i]) <= tolerance and abs(p[i + 1] - q[i + 1]) <= tolerance
               and abs(p[i + 2] - q[i + 2]) <= tolerance)
    return same / len(indexes)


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
