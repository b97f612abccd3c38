#!/usr/bin/env python3
"""Corrects one detuned tone with a peer LV2 pitch corrector and with our
plug-in, and compares the pitches they end on.

The input is 48 kHz float stereo, the same harmonic tone on both sides (a
fundamental at --input-hz with its second and third harmonics). The peer
runs through lv2file with its own controls, our plug-in through our host
with its parameters (by index, normalized). Each output's fundamental is
read over consecutive windows after --settle seconds: the frequency that
maximises a Hann-windowed DFT between --low-hz and --high-hz. Passes when
the input reads --input-hz, every window of both outputs reads --target-hz
within --tolerance-cents, and each output's level is the input's within
--level-db. As a second, independent reading, the median of aubiopitch's
per-hop pitch over the same span must be the target within
--aubio-tolerance-cents (its YIN-FFT estimate reads a clean tone about
1.5 cents sharp). Exit code 77 means that lv2file, lv2info, aubiopitch or
the peer is not installed.
"""

import argparse
import cmath
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from lv2peer import LV2FILE, LV2INFO, add_pair_arguments, need_peer, render_pair  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import wavfile  # noqa: E402

AUBIOPITCH = "aubiopitch"
RATE = 48000
SECONDS = 3
WINDOW = RATE // 4
WINDOWS = 4
# Relative amplitudes of the fundamental and its harmonics.
PARTIALS = (1.0, 0.5, 0.25)
AMPLITUDE = 0.2


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--input-hz", type=float, required=True)
    parser.add_argument("--target-hz", type=float, required=True)
    parser.add_argument("--low-hz", type=float, required=True, help="lower bound of the fundamental's search")
    parser.add_argument("--high-hz", type=float, required=True, help="upper bound of the fundamental's search")
    parser.add_argument("--settle", type=float, default=1.5, help="seconds before the first window")
    parser.add_argument("--tolerance-cents", type=float, default=3.0)
    parser.add_argument("--aubio-tolerance-cents", type=float, default=3.0)
    parser.add_argument("--level-db", type=float, default=1.0)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args()
    if not 0 < args.low_hz < args.input_hz < args.high_hz < 2 * args.low_hz:
        parser.error("want 0 < --low-hz < --input-hz < --high-hz < 2 x --low-hz (one fundamental, no harmonic)")
    if not args.low_hz < args.target_hz < args.high_hz:
        parser.error("--target-hz must lie between --low-hz and --high-hz")
    if int(args.settle * RATE) + WINDOWS * WINDOW > SECONDS * RATE:
        parser.error("--settle leaves no room for %d windows of %d frames" % (WINDOWS, WINDOW))
    return args


def harmonic_tone(f0, frames):
    steps = [2.0 * math.pi * f0 * (k + 1) / RATE for k in range(len(PARTIALS))]
    return [AMPLITUDE * sum(a * math.sin(s * n) for a, s in zip(PARTIALS, steps)) for n in range(frames)]


def magnitude(windowed, frequency):
    """|DFT| of the windowed samples at one frequency."""
    rotation = cmath.exp(-2j * math.pi * frequency / RATE)
    z, total = 1.0 + 0j, 0j
    for x in windowed:
        total += x * z
        z *= rotation
    return abs(total)


def fundamental(samples, first, low, high):
    """The frequency in [low, high] with the largest Hann-windowed DFT
    magnitude over samples[first:first + WINDOW]: a grid finer than the
    window's main lobe, then a golden-section search around its best
    point."""
    if first + WINDOW > len(samples):
        raise Failure("window %d+%d outside %d samples" % (first, WINDOW, len(samples)))
    windowed = [samples[first + n] * (0.5 - 0.5 * math.cos(2.0 * math.pi * n / WINDOW)) for n in range(WINDOW)]
    step = RATE / WINDOW / 2.0
    grid = [low + i * step for i in range(int((high - low) / step) + 1)]
    best = max(grid, key=lambda f: magnitude(windowed, f))
    a, b = max(low, best - step), min(high, best + step)
    ratio = (math.sqrt(5.0) - 1.0) / 2.0
    c, d = b - ratio * (b - a), a + ratio * (b - a)
    mc, md = magnitude(windowed, c), magnitude(windowed, d)
    while b - a > 1e-4:
        if mc > md:
            b, d, md = d, c, mc
            c = b - ratio * (b - a)
            mc = magnitude(windowed, c)
        else:
            a, c, mc = c, d, md
            d = a + ratio * (b - a)
            md = magnitude(windowed, d)
    return (a + b) / 2.0


def cents(f, reference):
    return 1200.0 * math.log2(f / reference)


def level_db(output, source, first, count):
    a, b = hostutil.rms(output[first:first + count]), hostutil.rms(source[first:first + count])
    return 20.0 * math.log10(a / b) if a > 0.0 else float("-inf")


def aubio_median(path, args):
    """The median of aubiopitch's readings (Hz) of path over the measured
    span."""
    first = args.settle
    last = first + WINDOWS * WINDOW / RATE
    try:
        done = subprocess.run([AUBIOPITCH, "-i", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=60)
    except subprocess.TimeoutExpired:
        raise Failure("aubiopitch did not finish on %s" % path)
    if done.returncode != 0:
        raise Failure("aubiopitch exited with %d on %s" % (done.returncode, path))
    readings = []
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        fields = line.split()
        try:
            t, f = float(fields[0]), float(fields[1])
        except (IndexError, ValueError):
            continue
        if first <= t < last:
            readings.append(f)
    if not readings:
        raise Failure("aubiopitch gave no reading of %s between %g s and %g s" % (path, first, last))
    readings.sort()
    return readings[len(readings) // 2]


def check_aubio(name, path, reference, args):
    f = aubio_median(path, args)
    log("  %s by aubiopitch: median %.3f Hz (%+.2f cents from %g Hz)" % (name, f, cents(f, reference), reference))
    if not abs(cents(f, reference)) <= args.aubio_tolerance_cents:
        raise Failure("%s: aubiopitch reads %.3f Hz, %+.2f cents from %g Hz (tolerance %g cents)"
                      % (name, f, cents(f, reference), reference, args.aubio_tolerance_cents))


def check(name, wav, source, args, channels):
    """Every window's fundamental near the target, the level kept; returns
    the frequencies read, channel by channel."""
    if wav.channels not in channels or wav.rate != RATE or wav.frames < SECONDS * RATE:
        raise Failure("%s: %d channels at %d Hz, %d frames" % (name, wav.channels, wav.rate, wav.frames))
    first = int(args.settle * RATE)
    result = []
    for c in range(wav.channels):
        samples = wav.channel(c)
        read = [fundamental(samples, first + w * WINDOW, args.low_hz, args.high_hz) for w in range(WINDOWS)]
        gain = level_db(samples, source.channel(c), first, WINDOWS * WINDOW)
        log("  %s channel %d: %s Hz (%s cents from %g Hz), level %+.2f dB"
            % (name, c, ", ".join("%.3f" % f for f in read),
               ", ".join("%+.2f" % cents(f, args.target_hz) for f in read), args.target_hz, gain))
        for w, f in enumerate(read):
            if not abs(cents(f, args.target_hz)) <= args.tolerance_cents:
                raise Failure("%s channel %d window %d: %.3f Hz, %+.2f cents from %g Hz (tolerance %g cents)"
                              % (name, c, w, f, cents(f, args.target_hz), args.target_hz, args.tolerance_cents))
        if not abs(gain) <= args.level_db:
            raise Failure("%s channel %d: level %+.2f dB of the input's (tolerance %g dB)"
                          % (name, c, gain, args.level_db))
        result.append(read)
    return result


def main():
    args = parse_args()
    hostutil.need_programs(LV2FILE, LV2INFO, AUBIOPITCH)
    need_peer(args.uri)
    scratch = hostutil.fresh_dir(args.scratch)
    tone = harmonic_tone(args.input_hz, SECONDS * RATE)
    source_path = os.path.join(scratch, "in.wav")
    wavfile.write(source_path, RATE, [tone, tone])
    source = wavfile.read(source_path)

    # The measurement itself: the input must read as the tone it is.
    read = fundamental(source.channel(0), int(args.settle * RATE), args.low_hz, args.high_hz)
    log("  input: %.3f Hz (%+.2f cents from %g Hz)" % (read, cents(read, args.target_hz), args.target_hz))
    if not abs(cents(read, args.input_hz)) <= 0.1:
        raise Failure("the input reads %.3f Hz, not %g Hz: the measurement is off" % (read, args.input_hz))
    check_aubio("input", source_path, args.input_hz, args)

    peer, ours = render_pair(args, source_path, scratch)
    # lv2file runs the mono peer once per channel but may write one channel.
    peer_read = check("peer", peer, source, args, (1, 2))
    our_read = check("ours", ours, source, args, (2,))
    for name in ("peer", "ours"):
        check_aubio(name, os.path.join(scratch, name + ".wav"), args.target_hz, args)
    spread = max(abs(cents(o, p)) for oo in our_read for p, o in zip(peer_read[0], oo))
    log("PASS: %g Hz corrected to %g Hz within %g cents by our plug-in and by %s (largest difference "
        "between the two %.2f cents)" % (args.input_hz, args.target_hz, args.tolerance_cents, args.uri, spread))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
