#!/usr/bin/env python3
"""Renders one stereo file through a peer LV2 effect and through our plug-in
and compares the two outputs sample by sample.

The input is 48 kHz float stereo: a different sum of tones on each side plus
a little of the other side, so that the sides correlate only in part. The
peer runs through lv2file with its own controls, our plug-in through our
host with its parameters (by name, normalized). Passes when, after --skip
frames, no output sample of ours differs from the peer's by more than
--tolerance (absolute, full scale 1). With --mono-sum, our left plus right
must also equal the input's left plus right within the tolerance. Exit code
77 means that lv2file, lv2info or the peer is not installed.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from lv2peer import LV2FILE, LV2INFO, add_pair_arguments, need_peer, render  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import response  # noqa: E402
import wavfile  # noqa: E402

RATE = 48000
FRAMES = RATE // 2
LEFT_TONES = (110.0, 1250.0, 5300.0)
RIGHT_TONES = (230.0, 1900.0, 7700.0)


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--skip", type=int, default=0, help="frames left out of the comparison (settling)")
    parser.add_argument("--tolerance", type=float, default=1e-5)
    parser.add_argument("--mono-sum", action="store_true", help="our L + R must equal the input's L + R")
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


def render_stereo(command, out_path, scratch, label):
    wav = render(command, out_path, scratch, label)
    if wav.channels != 2 or wav.rate != RATE or wav.frames < FRAMES:
        raise Failure("%s: %d channels at %d Hz, %d frames" % (label, wav.channels, wav.rate, wav.frames))
    return wav


def largest_difference(a, b, first):
    worst, where = 0.0, first
    for n in range(first, FRAMES):
        d = abs(a[n] - b[n])
        if d > worst:
            worst, where = d, n
    return worst, where


def main():
    args = parse_args()
    hostutil.need_programs(LV2FILE, LV2INFO)
    need_peer(args.uri)
    scratch = hostutil.fresh_dir(args.scratch)
    left = response.tones(LEFT_TONES, RATE, FRAMES, 0.0, 0.2)
    right = response.tones(RIGHT_TONES, RATE, FRAMES, 1.0, 0.2)
    source = [[l + 0.3 * r for l, r in zip(left, right)], [r + 0.3 * l for l, r in zip(left, right)]]
    source_path = os.path.join(scratch, "in.wav")
    wavfile.write(source_path, RATE, source)
    source = wavfile.read(source_path)

    peer_path = os.path.join(scratch, "peer.wav")
    command = [LV2FILE, "-i", source_path, "-o", peer_path]
    for setting in args.peer_param:
        command += ["-p", setting]
    peer = render_stereo(command + [args.uri], peer_path, scratch, "peer")

    ours_path = os.path.join(scratch, "ours.wav")
    command = [os.path.abspath(args.host), os.path.abspath(args.plugin), "--in", source_path, "--out", ours_path,
               "--out-bits", "32"]
    for setting in args.param:
        command += ["--param", setting]
    ours = render_stereo(command, ours_path, scratch, "ours")

    for c in range(2):
        worst, where = largest_difference(ours.channel(c), peer.channel(c), args.skip)
        log("  channel %d: largest difference from the peer %.3g at frame %d (rms in %.4f, peer %.4f, ours %.4f)"
            % (c, worst, where, hostutil.rms(source.channel(c)[args.skip:FRAMES]),
               hostutil.rms(peer.channel(c)[args.skip:FRAMES]), hostutil.rms(ours.channel(c)[args.skip:FRAMES])))
        if not worst <= args.tolerance:
            raise Failure("channel %d: ours differs from %s by %.3g at frame %d (tolerance %g)"
                          % (c, args.uri, worst, where, args.tolerance))
    if args.mono_sum:
        ins = [a + b for a, b in zip(source.channel(0), source.channel(1))]
        outs = [a + b for a, b in zip(ours.channel(0), ours.channel(1))]
        worst, where = largest_difference(outs, ins, 0)
        log("  mono sum: largest difference from the input's %.3g at frame %d" % (worst, where))
        if not worst <= args.tolerance:
            raise Failure("our mono sum differs from the input's by %.3g at frame %d" % (worst, where))
    log("PASS: our output matches %s within %g" % (args.uri, args.tolerance))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
