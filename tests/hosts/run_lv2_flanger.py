#!/usr/bin/env python3
"""Compares our flanger with a peer LV2 flanger on the same noise.

Stereo 48 kHz float white noise is rendered by the peer through lv2file and
by our plug-in through our host, both set to the same sweep, rate and
feedback 0 with wet and dry at full level. The objective measure is the
output level over the input level: a full-level dry signal plus a delayed
copy whose delay keeps moving adds power by a factor between 1 (nothing
added) and 4 (the copy in phase), near 2 when the copy is uncorrelated with
the input. Passes when both ratios lie inside --range and agree within
--tolerance (relative). Exit code 77 means that lv2file, lv2info or the peer
is not installed.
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


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--range", default="1.15:1.45", metavar="LOW:HIGH", help="of the rms ratio out / in")
    parser.add_argument("--tolerance", type=float, default=0.05)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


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
    log("PASS: the level our flanger adds and that of %s agree within %g" % (args.uri, args.tolerance))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
