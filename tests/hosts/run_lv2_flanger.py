#!/usr/bin/env python3
"""Compares our flanger with a peer LV2 flanger on the same noise.

Stereo 48 kHz float white noise is rendered by the peer through lv2file and
by our plug-in through our host, both set to the same sweep, rate and
feedback 0 with wet and dry at full level. The objective measure is the
output level over the input level: a full-level dry signal plus a delayed
copy whose delay keeps moving adds power by a factor between 1 (nothing
added) and 4 (the copy in phase), near 2 when the copy is uncorrelated with
the input. Passes when both ratios lie inside --range and agree within
--tolerance (relative).

With --rate-hz, both also render a train of impulses 10 ms apart with the
same settings: each impulse comes back after the delay the LFO sets at that
moment, and the upward crossings of that delay through the middle of its
sweep give each flanger's LFO frequency, which must lie within
--rate-tolerance (relative) of --rate-hz. Exit code 77 means that lv2file,
lv2info or the peer is not installed.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from lv2peer import LV2FILE, LV2INFO, add_pair_arguments, need_peer, render_pair  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import wavfile  # noqa: E402

RATE = 48000
SECONDS = 4
# Measured after one second, so that the sweeps and filters have settled.
FIRST = RATE
NOISE = 0.25
# The impulse train: one impulse every SPACING samples; the delay
# trajectory is read after the peers' start-up (the first second).
SPACING = 480
IMPULSE_SECONDS = 8


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--range", default="1.15:1.45", metavar="LOW:HIGH", help="of the rms ratio out / in")
    parser.add_argument("--tolerance", type=float, default=0.05)
    parser.add_argument("--rate-hz", type=float, help="the LFO frequency both are set to")
    parser.add_argument("--rate-tolerance", type=float, default=0.01)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


def arrival_delays(samples):
    """Per impulse, the samples after it at which the largest output
    arrives, refined by a parabola through its neighbours (the undelayed
    dry impulse itself is left out)."""
    delays = []
    for n in range(0, len(samples) - SPACING + 1, SPACING):
        k = max(range(n + 1, n + SPACING - 1), key=lambda i: abs(samples[i]))
        a, b, c = samples[k - 1], samples[k], samples[k + 1]
        bend = a - 2.0 * b + c
        delays.append(k - n + (0.5 * (a - c) / bend if bend else 0.0))
    return delays


def lfo_frequency(samples):
    """The frequency of the delay trajectory's upward crossings through the
    middle of its sweep, after the first second; the sweep in samples."""
    delays = arrival_delays(samples)[RATE // SPACING:]
    low, high = min(delays), max(delays)
    middle = (low + high) / 2.0
    crossings = [(k - 1 + (middle - delays[k - 1]) / (delays[k] - delays[k - 1])) * SPACING / RATE
                 for k in range(1, len(delays)) if delays[k - 1] < middle <= delays[k]]
    if len(crossings) < 2:
        raise Failure("the delay swept %.1f .. %.1f samples but crossed its middle %d times"
                      % (low, high, len(crossings)))
    return (len(crossings) - 1) / (crossings[-1] - crossings[0]), high - low


def check_rate(args, scratch):
    scratch = hostutil.fresh_dir(os.path.join(scratch, "impulses"))
    source_path = os.path.join(scratch, "in.wav")
    train = [0.5 if n % SPACING == 0 else 0.0 for n in range(IMPULSE_SECONDS * RATE)]
    wavfile.write(source_path, RATE, [train, train])
    peer, ours = render_pair(args, source_path, scratch)
    for c in range(2):
        for name, wav in (("the peer", peer), ("our plug-in", ours)):
            hz, sweep = lfo_frequency(wav.channel(c))
            log("  channel %d: %s's LFO runs at %.4f Hz (set %g Hz), its delay sweeping %.1f samples"
                % (c, name, hz, args.rate_hz, sweep))
            if abs(hz - args.rate_hz) > args.rate_tolerance * args.rate_hz:
                raise Failure("channel %d: %s's LFO runs at %.4f Hz, not %g Hz within %g"
                              % (c, name, hz, args.rate_hz, args.rate_tolerance))


def main():
    args = parse_args()
    hostutil.need_programs(LV2FILE, LV2INFO)
    need_peer(args.uri)
    low, high = (float(v) for v in args.range.split(":"))
    scratch = hostutil.fresh_dir(args.scratch)
    source_path = os.path.join(scratch, "in.wav")
    noise = random.Random(3)
    wavfile.write(source_path, RATE,
                  [[noise.uniform(-NOISE, NOISE) for _ in range(SECONDS * RATE)] for _ in range(2)])
    source = wavfile.read(source_path)

    peer, ours = render_pair(args, source_path, scratch)

    for c in range(2):
        level = hostutil.rms(source.channel(c)[FIRST:])
        ratios = [hostutil.rms(w.channel(c)[FIRST:]) / level for w in (peer, ours)]
        log("  channel %d: rms out / in: peer %.4f, ours %.4f" % (c, ratios[0], ratios[1]))
        for name, ratio in zip(("the peer", "our plug-in"), ratios):
            if not low <= ratio <= high:
                raise Failure("channel %d: %s raises the level by %.4f, outside %g .. %g" % (c, name, ratio, low, high))
        if abs(ratios[1] - ratios[0]) > args.tolerance * ratios[0]:
            raise Failure("channel %d: ours %.4f and the peer's %.4f differ by more than %g"
                          % (c, ratios[1], ratios[0], args.tolerance))
    if args.rate_hz:
        check_rate(args, scratch)
    log("PASS: the level our flanger adds and that of %s agree within %g%s" % (
        args.uri, args.tolerance, ", both LFOs at %g Hz" % args.rate_hz if args.rate_hz else ""))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
