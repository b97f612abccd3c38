"""Reads the sample data of 32-bit float WAV files (plain or extensible) and
writes plain ones."""

import struct

WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE


class WavError(Exception):
    pass


class Wav:
    def __init__(self, rate, channels, frames, data):
        self.rate = rate
        self.channels = channels
        self.frames = frames
        self.data = data  # the raw bytes of the "data" chunk

    def channel(self, index):
        """The samples of one channel as a list of floats."""
        values = struct.unpack("<%df" % (self.frames * self.channels), self.data)
        return list(values[index::self.channels])


def read(path):
    with open(path, "rb") as f:
        blob = f.read()
    if len(blob) < 12 or blob[0:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise WavError("%s: not a RIFF WAVE file" % path)
    fmt = None
    data = None
    pos = 12
    while pos + 8 <= len(blob):
        tag = blob[pos:pos + 4]
        size = struct.unpack_from("<I", blob, pos + 4)[0]
        body = blob[pos + 8:pos + 8 + size]
        if len(body) != size:
            raise WavError("%s: chunk %r is truncated" % (path, tag))
        if tag == b"fmt ":
            fmt = body
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None or len(fmt) < 16:
        raise WavError("%s: no fmt or data chunk" % path)
    tag, channels, rate, _, block, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag == WAVE_FORMAT_EXTENSIBLE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if tag != WAVE_FORMAT_IEEE_FLOAT or bits != 32 or channels < 1 or block != 4 * channels:
        raise WavError("%s: not 32-bit float (format %d, %d bits)" % (path, tag, bits))
    if len(data) % block:
        raise WavError("%s: data is not a whole number of frames" % path)
    return Wav(rate, channels, len(data) // block, data)


def write(path, rate, channels):
    """Writes equally long channels (lists of floats) as a 32-bit float WAV."""
    count = len(channels)
    frames = len(channels[0]) if channels else 0
    if count < 1 or any(len(c) != frames for c in channels):
        raise WavError("%s: no channels, or channels of different lengths" % path)
    interleaved = [c[i] for i in range(frames) for c in channels]
    data = struct.pack("<%df" % len(interleaved), *interleaved)
    block = 4 * count
    fmt = struct.pack("<HHIIHH", WAVE_FORMAT_IEEE_FLOAT, count, rate, rate * block, block, 32)
    fact = struct.pack("<I", frames)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", len(fact)) + fact
            + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
