#!/usr/bin/env python3
"""Renders a second of silence (48 kHz float stereo) through a peer test-tone
LV2 plug-in and through our oscillator, and compares the tones' frequency and
level.

The peer runs through lv2file with its own controls, our plug-in through our
host with its parameters (by name, normalized). On every channel the
frequency is counted from the positive-going zero crossings of the second
half (interpolated between samples) and the level is the peak there. Passes
when our frequency is within --frequency-tolerance (relative) of the peer's
and our peak within --level-tolerance dB of it. Exit code 77 means that
lv2file, lv2info or the peer is not installed.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from lv2peer import LV2FILE, LV2INFO, add_pair_arguments, need_peer, render  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import wavfile  # noqa: E402

RATE = 48000
FRAMES = RATE


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--frequency-tolerance", type=float, default=5e-4)
    parser.add_argument("--level-tolerance", type=float, default=0.05)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


def tone(values):
    """(frequency in Hz, peak in dBFS) of the second half."""
    half = values[len(values) // 2:]
    crossings = []
    for n in range(1, len(half)):
        a, b = half[n - 1], half[n]
        if a < 0 <= b:
            crossings.append(n - 1 + (-a) / (b - a))
    if len(crossings) < 3:
        raise Failure("no tone: %d zero crossings" % len(crossings))
    frequency = (len(crossings) - 1) * RATE / (crossings[-1] - crossings[0])
    peak = max(abs(v) for v in half)
    return frequency, 20 * math.log10(peak)


def main():
    args = parse_args()
    hostutil.need_programs(LV2FILE, LV2INFO)
    need_peer(args.uri)
    scratch = hostutil.fresh_dir(args.scratch)
    source_path = os.path.join(scratch, "in.wav")
    wavfile.write(source_path, RATE, [[0.0] * FRAMES, [0.0] * FRAMES])

    peer_path = os.path.join(scratch, "peer.wav")
    command = [LV2FILE, "-i", source_path, "-o", peer_path]
    for setting in args.peer_param:
        command += ["-p", setting]
    peer = render(command + [args.uri], peer_path, scratch, "peer")

    ours_path = os.path.join(scratch, "ours.wav")
    command = [os.path.abspath(args.host), os.path.abspath(args.plugin), "--in", source_path, "--out", ours_path,
               "--out-bits", "32"]
    for setting in args.param:
        command += ["--param", setting]
    ours = render(command, ours_path, scratch, "ours")

    reference = tone(peer.channel(0))
    for c in range(ours.channels):
        frequency, level = tone(ours.channel(c))
        log("  channel %d: %.4f Hz at %.3f dBFS (peer %.4f Hz at %.3f dBFS)"
            % (c, frequency, level, reference[0], reference[1]))
        if not abs(frequency / reference[0] - 1) <= args.frequency_tolerance:
            raise Failure("channel %d: %.4f Hz, the peer %.4f Hz" % (c, frequency, reference[0]))
        if not abs(level - reference[1]) <= args.level_tolerance:
            raise Failure("channel %d: %.3f dBFS, the peer %.3f dBFS" % (c, level, reference[1]))
    log("PASS: our tone matches %s in frequency and level" % args.uri)
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
