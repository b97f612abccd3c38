#!/usr/bin/env python3
"""Compares our plug-in with a peer LV2 effect on the same file.

A stereo 48 kHz float file of tones (the band's centre and two octaves either
side) is rendered by the peer through lv2file with its own controls, and by
our plug-in through our host with its parameters. Passes when both gains at
the centre equal the expected gain, and each other, within --tolerance-db.
Only the centre is compared: the two define a band's width differently; the
other tones are logged. Exit code 77 means that lv2file, lv2info or the peer
is not installed.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from lv2peer import LV2FILE, LV2INFO, add_pair_arguments, need_peer, render_pair  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import response  # noqa: E402
import wavfile  # noqa: E402

RATE = 48000
SECONDS = 2
# Measured over one second after half a second of settling.
FIRST = RATE // 2


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--expect-centre", required=True, metavar="HZ:GAIN_DB")
    parser.add_argument("--tolerance-db", type=float, default=0.1)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


def centre_gains(name, out, source, tones, centre):
    """The centre gain of each channel; every tone's gain is logged."""
    if out.channels != source.channels or out.rate != RATE or out.frames < FIRST + RATE:
        raise Failure("%s: %d channels at %d Hz, %d frames" % (name, out.channels, out.rate, out.frames))
    gains = []
    for c in range(source.channels):
        measured = response.gains_db(out.channel(c), source.channel(c), tones, RATE, FIRST, RATE)
        log("  %s channel %d: %s" % (name, c, ", ".join("%g Hz %+.3f dB" % (f, g) for f, g in sorted(measured.items()))))
        gains.append(measured[centre])
    return gains


def main():
    args = parse_args()
    hostutil.need_programs(LV2FILE, LV2INFO)
    need_peer(args.uri)
    try:
        centre, expected = (float(v) for v in args.expect_centre.split(":"))
    except ValueError:
        raise Failure("bad --expect-centre %r (want HZ:GAIN_DB)" % args.expect_centre)
    tones = tuple(sorted(set(response.DEFAULT_TONES) | {centre}))

    scratch = hostutil.fresh_dir(args.scratch)
    source_path = os.path.join(scratch, "in.wav")
    wavfile.write(source_path, RATE, [response.tones(tones, RATE, SECONDS * RATE, p) for p in (0.0, 1.0)])
    source = wavfile.read(source_path)

    peer, ours = render_pair(args, source_path, scratch)

    try:
        peer_gains = centre_gains("peer", peer, source, tones, centre)
        our_gains = centre_gains("ours", ours, source, tones, centre)
    except response.ResponseError as error:
        raise Failure(str(error))
    for c, (p, o) in enumerate(zip(peer_gains, our_gains)):
        log("  channel %d at %g Hz: peer %+.3f dB, ours %+.3f dB, expected %+.3f dB" % (c, centre, p, o, expected))
        for name, value in (("the peer", p), ("our plug-in", o)):
            if not abs(value - expected) <= args.tolerance_db:
                raise Failure("channel %d: %s gives %+.3f dB at %g Hz, %+.3f dB expected"
                              % (c, name, value, centre, expected))
        if not abs(p - o) <= args.tolerance_db:
            raise Failure("channel %d: ours %+.3f dB and the peer's %+.3f dB differ at %g Hz" % (c, o, p, centre))
    log("PASS: %g Hz gain of our plug-in and of %s agree within %g dB" % (centre, args.uri, args.tolerance_db))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
