"""The flanger's and the vibrato's output computed from their formulas, for
the host tests: the flanger's default mode and both with the cubic read, the
LFO (the default sine) locked to the host's tempo and song position, so that
the result does not depend on what the host processed before the render. Only what the hosts' checks set is a
parameter; everything else is the plug-in's default."""

import math
import struct

TABLE_SIZE = 8192


def _float(x):
    """x rounded to single precision, as the plug-in stores samples."""
    return struct.unpack("f", struct.pack("f", x))[0]


def _sine_table():
    table = [_float(math.sin(2.0 * math.pi * k / TABLE_SIZE)) for k in range(TABLE_SIZE)]
    return table + [table[0]]


def _lfo(table, phase):
    a = phase * TABLE_SIZE
    i = int(a)
    f = _float(a - i)
    k = i % TABLE_SIZE
    return table[k] * (1.0 - f) + f * table[k + 1]


def _cubic(ring, pos, a):
    """The Catmull-Rom read of the ring (oldest sample at pos) between
    indices int(a) and int(a) + 1 counted from pos."""
    size = len(ring)
    i = int(a)
    t = _float(a - i)
    pm, p0, p1, p2 = (ring[(pos + i + k) % size] for k in (-1, 0, 1, 2))
    c1 = _float((p1 - pm) * 0.5)
    c2 = _float(2.0 * p1 + pm - (5.0 * p0 + p2) * 0.5)
    c3 = _float((p2 + 3.0 * (p0 - p1) - pm) * 0.5)
    return _float(p0 + t * c1 + t * t * c2 + t * t * t * c3)


def _biquad(low_pass, frequency, rate):
    """Cookbook low-pass or high-pass with Q 0.7: (b0, b1, b2, a1, a2)."""
    w = 2.0 * math.pi * min(frequency / rate, 0.499)
    c, alpha = math.cos(w), math.sin(w) / 1.4
    a0 = 1.0 + alpha
    b0 = ((1.0 - c) / 2.0 if low_pass else (1.0 + c) / 2.0) / a0
    b1 = ((1.0 - c) if low_pass else -(1.0 + c)) / a0
    return b0, b1, b0, -2.0 * c / a0, (1.0 - alpha) / a0


def parse(text):
    """"DEPTH:FEEDBACK:RANGE_SECONDS" -> (depth, feedback, range)."""
    depth, feedback, range_s = (float(v) for v in text.split(":"))
    return depth, feedback, range_s


def render(source, rate, depth, feedback, range_s, tempo=120.0, cycles_per_whole_note=4.0, sync_phase=0.25):
    """One channel: the output for the input list source."""
    table = _sine_table()
    r = max(1.0, min(rate * range_s, rate * 0.01))
    span = int(rate * 0.01) + 1
    size = 5 + 2 * span
    ring = [0.0] * size
    pos = 0
    pre = 0.0  # the one-sample pre-delay
    lp = _biquad(True, 20000.0, rate)
    hp = _biquad(False, 40.0, rate)
    lps = [0.0] * 4
    hps = [0.0] * 4
    wet, dry = max(-1.0, min(1.0, depth)), min(1.0, 2.0 - abs(depth))
    increment = tempo / (240.0 * rate) * cycles_per_whole_note
    out = []
    for n, x in enumerate(source):
        phase = sync_phase + n * increment
        m = (_lfo(table, phase) - 1.0) * r
        w = _cubic(ring, pos, 2 + 2 * span + m)
        delayed, pre = pre, _float(x)
        y = lp[0] * delayed + lp[1] * lps[0] + lp[2] * lps[1] - lp[3] * lps[2] - lp[4] * lps[3] + 1e-15
        lps = [delayed, lps[0], y, lps[2]]
        z = hp[0] * y + hp[1] * hps[0] + hp[2] * hps[1] - hp[3] * hps[2] - hp[4] * hps[3] + 1e-15
        hps = [y, hps[0], z, hps[2]]
        ring[pos] = _float(_float(z) + _float(feedback * w))
        pos = (pos + 1) % size
        out.append(wet * w + dry * x)
    return out


def _vibrato_span(rate, depth):
    largest = int(rate * 0.0045351473922902496)
    target = rate * 0.0045351473922902496 * depth
    return largest, (1.0 if min(largest, target) < 1 else min(target, largest))


def vibrato_latency(rate, depth):
    """What the vibrato reports: the middle of its sweep, 20 + span."""
    return int(20 + _vibrato_span(rate, depth)[1])


def render_vibrato(source, rate, depth, tempo=120.0, cycles_per_whole_note=4.0, sync_phase=0.25, lag=0):
    """One channel of the vibrato (cubic read, no tremolo): each input sample
    read from a 39-point ring at 20 - m samples, m = (lfo - 1) x span. lag:
    frames by which the song position trails the input (a host that
    compensates the latency gives the position of the output)."""
    table = _sine_table()
    largest, span = _vibrato_span(rate, depth)
    ring = [0.0] * (2 * largest + 39)
    pos = 0
    increment = tempo / (240.0 * rate) * cycles_per_whole_note
    out = []
    for n, x in enumerate(source):
        m = (_lfo(table, sync_phase + (n - lag) * increment) - 1.0) * span
        out.append(_cubic(ring, pos, 19 + 2 * largest + m))
        ring[pos] = _float(x)
        pos = (pos + 1) % len(ring)
    return out

