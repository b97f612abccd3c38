#!/usr/bin/env python3
"""Checks our analyser's curves against a spectrum computed here.

No peer analyser reports its curve where a test can read it, so the
reference is an FFT computed in this driver from the analysis the settings
describe: blocks of N samples every N - K samples from the start (K = N x
(1 - 1 / OVERLAP), rounded down to a multiple of 4), each multiplied by the
Hann window 0.5 (1 - cos(2 pi i / (N - 1))), transformed, its magnitudes
divided by the window's sum and taken as natural logarithms (at least
ln 1e-10); the moving average is the mean of the last LENGTH = trunc(average
x R x OVERLAP / N) blocks (at least 1), beside the mean and the maximum of
all blocks and the maximum that falls by N / (R x OVERLAP) per block.

Each --case SIGNAL:SECONDS[:SETTING=VALUE...] is a 48 kHz mono signal, one of
"tones" (two sines on bin centres: 996.09 Hz at amplitude 0.5 and 5003.9 Hz
at 0.05) or "pink" (seeded Gaussian noise through a pinking filter), run
through our analyser's effect by --reader with the settings (average,
smooth, fft, overlap as the reader takes them). Passes when the reader's
set-up is the one described, every bin of every curve within 80 dB of the
curve's peak lies within --tolerance-db of the reference, and for the tones
the bins and the display both peak at the two frequencies with half the
amplitude (the display within a grid point and, where its points are closer
than the bins, 3 dB).
"""

import argparse
import array
import cmath
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from hostutil import Failure, log  # noqa: E402

RATE = 48000
BLOCK = 512
TIMEOUT = 60
FLOOR = math.log(1e-10)
FFT_SIZES = (1024, 2048, 4096, 8192, 16384)
# Bin-centred at N = 4096 and 8192 (bins 85 and 427 of 4096).
TONES = ((85 * RATE / 4096, 0.5), (427 * RATE / 4096, 0.05))
LN_PER_DB = math.log(10.0) / 20.0


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reader", required=True, help="our analyser's reader")
    parser.add_argument("--case", action="append", required=True, metavar="SIGNAL:SECONDS[:SETTING=VALUE...]")
    parser.add_argument("--tolerance-db", type=float, default=0.02)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args()
    cases = []
    for text in args.case:
        parts = text.split(":")
        settings = dict(p.split("=", 1) for p in parts[2:] if "=" in p)
        if len(parts) < 2 or parts[0] not in ("tones", "pink") or len(settings) != len(parts) - 2:
            parser.error("--case takes tones|pink:SECONDS[:SETTING=VALUE...]: %r" % text)
        cases.append((parts[0], float(parts[1]), settings))
    return args, cases


def signal(kind, seconds):
    n = int(seconds * RATE)
    if kind == "tones":
        return [sum(a * math.sin(2.0 * math.pi * f * i / RATE) for f, a in TONES) for i in range(n)]
    # Paul Kellet's economy pinking filter over seeded white noise.
    g = random.Random(5)
    b0 = b1 = b2 = 0.0
    out = []
    for _ in range(n):
        w = g.gauss(0.0, 0.05)
        b0 = 0.99765 * b0 + w * 0.0990460
        b1 = 0.96300 * b1 + w * 0.2965164
        b2 = 0.57000 * b2 + w * 1.0526913
        out.append(b0 + b1 + b2 + w * 0.1848)
    return out


def fft(values):
    """Radix-2 decimation-in-time FFT of a list of complex values."""
    n = len(values)
    bits = n.bit_length() - 1
    x = [values[int(format(i, "0%db" % bits)[::-1], 2)] for i in range(n)]
    size = 2
    while size <= n:
        half = size // 2
        twiddles = [cmath.exp(-2j * math.pi * k / size) for k in range(half)]
        for start in range(0, n, size):
            for k in range(half):
                a, b = x[start + k], x[start + k + half] * twiddles[k]
                x[start + k], x[start + k + half] = a + b, a - b
        size *= 2
    return x


def reference(samples, n, overlap, average):
    """The four curves (moving average, mean, decaying and total maximum)
    and the set-up (K, LENGTH) as the description above defines them."""
    keep = int(n * (1.0 - 1.0 / overlap)) & ~3
    blocks_per_second = RATE * overlap / n
    length = max(1, int(average * blocks_per_second))
    window = [0.5 * (1.0 - math.cos(2.0 * math.pi * i / (n - 1))) for i in range(n)]
    scale = 1.0 / sum(window)
    spectra = []
    for start in range(0, len(samples) - n + 1, n - keep):
        x = fft([samples[start + i] * window[i] for i in range(n)])
        spectra.append([math.log(max(1e-10, abs(x[k]) * scale)) for k in range(n // 2)])
    if not spectra:
        raise Failure("the signal is shorter than one block of %d" % n)
    bins = range(n // 2)
    last = spectra[-length:]
    moving = [sum(s[k] for s in last) / len(last) for k in bins]
    mean = [sum(s[k] for s in spectra) / len(spectra) for k in bins]
    total = [max(s[k] for s in spectra) for k in bins]
    decay = 1.0 / blocks_per_second
    held = [-400.0] * (n // 2)
    for s in spectra:
        held = [max(h - decay, v) for h, v in zip(held, s)]
    return (moving, mean, held, total), keep, length, len(spectra)


def read_ours(reader, raw_path, settings):
    command = [os.path.abspath(reader), str(RATE), str(BLOCK), raw_path]
    command += ["%s=%s" % item for item in sorted(settings.items())]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the reader did not finish")
    if done.returncode != 0:
        raise Failure("the reader exited with %d: %s" % (done.returncode, done.stderr.decode("utf-8", "replace")))
    setup, curves, display = None, {}, []
    for line in done.stdout.decode("utf-8").splitlines():
        fields = line.split()
        if fields[0] == "setup":
            setup = (int(fields[1]), int(fields[2]), float(fields[3]), int(fields[4]))
        elif fields[0] == "bins":
            curves[int(fields[1])] = [float(v) for v in fields[2:]]
        elif fields[0] == "display":
            display = [tuple(float(v) for v in item.split(":")) for item in fields[1:]]
    if setup is None or sorted(curves) != [0, 1, 2, 3] or len(display) != 1024:
        raise Failure("the reader printed no set-up, not four curves or not 1024 display points")
    return setup, curves, display


def check_case(index, kind, seconds, settings, args, scratch):
    label = "%s, %g s, %s" % (kind, seconds, " ".join("%s=%s" % s for s in sorted(settings.items())) or "defaults")
    samples = signal(kind, seconds)
    raw_path = os.path.join(scratch, "case%d.f32" % index)
    with open(raw_path, "wb") as raw:
        array.array("f", samples).tofile(raw)
    # The reader's own defaults where a setting is not given: 4096 points,
    # "Overlap" 4, averaging 0.1 s.
    n = FFT_SIZES[int(settings.get("fft", 2))]
    overlap = int(settings.get("overlap", 4))
    average = float(settings.get("average", 0.1))
    # What the analyser reads are the float samples.
    floats = list(array.array("f", samples))
    want, keep, length, blocks = reference(floats, n, overlap, average)
    (our_n, our_keep, our_rate, our_length), curves, display = read_ours(args.reader, raw_path, settings)
    log("  %s: %d blocks of %d, keep %d, moving average over %d (ours: %d, keep %d, %d at %g Hz)"
        % (label, blocks, n, keep, length, our_n, our_keep, our_length, our_rate))
    if (our_n, our_keep, our_length, our_rate) != (n, keep, length, RATE):
        raise Failure("%s: the analyser runs N %d, keep %d, length %d at %g Hz, not N %d, keep %d, length %d at %d Hz"
                      % (label, our_n, our_keep, our_length, our_rate, n, keep, length, RATE))
    names = ("moving average", "mean", "decaying maximum", "maximum")
    for curve in range(4):
        ours, ref = curves[curve], want[curve]
        if len(ours) != len(ref):
            raise Failure("%s: the %s has %d bins, not %d" % (label, names[curve], len(ours), len(ref)))
        top = max(ref)
        compared = [k for k in range(len(ref)) if ref[k] >= top - 80.0 * LN_PER_DB]
        worst = max(compared, key=lambda k: abs(ours[k] - ref[k]))
        off = abs(ours[worst] - ref[worst]) / LN_PER_DB
        log("    %s: %d bins within 80 dB of its peak, largest difference %.5f dB (bin %d, %.2f dB)"
            % (names[curve], len(compared), off, worst, ref[worst] / LN_PER_DB))
        if off > args.tolerance_db:
            raise Failure("%s: the %s's bin %d reads %.4f dB, the reference %.4f dB"
                          % (label, names[curve], worst, ours[worst] / LN_PER_DB, ref[worst] / LN_PER_DB))
    if kind == "tones":
        check_tones(label, n, curves[0], display)


def check_tones(label, n, moving, display):
    width = RATE / n
    for f, amplitude in TONES:
        k = int(round(f / width))
        near = range(k - 3, k + 4)
        peak = max(near, key=lambda b: moving[b])
        level = math.exp(moving[peak])
        # The display: the largest point within a grid step of the tone.
        points = [p for p in display if abs(math.log10(p[0] / f)) <= 3.0 / 1024]
        shown = max(points, key=lambda p: p[1])
        grid_wider = f * (10.0 ** (3.0 / 1024) - 1.0) > width
        shown_db = 20.0 * math.log10(shown[1] / (amplitude / 2.0))
        log("    %.2f Hz: bin %d at %.4f (want %.4f); display %.2f Hz at %+.3f dB of half the amplitude"
            % (f, peak, level, amplitude / 2.0, shown[0], shown_db))
        if peak != k or abs(20.0 * math.log10(level / (amplitude / 2.0))) > 0.01:
            raise Failure("%s: the tone at %.2f Hz peaks in bin %d at %.5f, not bin %d at %g"
                          % (label, f, peak, level, k, amplitude / 2.0))
        low = -0.05 if grid_wider else -3.0
        if not low <= shown_db <= 0.05:
            raise Failure("%s: the display shows the tone at %.2f Hz %+.3f dB from half its amplitude (%g .. 0.05)"
                          % (label, f, shown_db, low))
        # Nothing else on the display stands as high as the quieter tone.
        others = [p for p in display if min(abs(math.log10(p[0] / g)) for g, _ in TONES) > 0.05]
        loudest = max(others, key=lambda p: p[1])
        if loudest[1] >= TONES[1][1] / 2.0 * 0.5:
            raise Failure("%s: the display shows %.4f at %.1f Hz, away from both tones" % (label, loudest[1], loudest[0]))


def main():
    args, cases = parse_args()
    hostutil.need_files(args.reader)
    scratch = hostutil.fresh_dir(args.scratch)
    for index, (kind, seconds, settings) in enumerate(cases):
        check_case(index, kind, seconds, settings, args, scratch)
    log("PASS: %d cases: every curve within %g dB of the reference" % (len(cases), args.tolerance_db))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main)
