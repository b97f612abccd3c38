#!/usr/bin/env python3
"""Our dynamics effect beside a peer LV2 effect over a level sweep.

A stereo 48 kHz float file of a 1 kHz tone in steps of rising level is
rendered by the peer through lv2file with its own controls and by our
plug-in through our host with its parameters; each step is measured once it
has settled.

--mode compressor: the steps are RMS levels from -40 to +4 dBFS. Our gain at
every step must be that of the static curve (the line through (T, T) and
(1, T^(1 - 1/ratio)) in the amplitude plane, T the threshold amplitude) within
--tolerance-db. The peer, a decibel-domain compressor, must show the same
ratio above the threshold (its slope between the two top steps), no gain
reduction 12 dB and more below the threshold, and at 0 dBFS, where both
curves meet by design, the same gain reduction as ours within
--meet-tolerance-db (the peers' detectors and knees differ). The table of both
curves is logged.

--mode limiter: the steps are peak levels from -24 to +12 dBFS. Our output's
peak at every step must be the saturation curve's value at the input peak
(--limiter-mode and --threshold), so that it never exceeds 1; the peer's peak
must stay at or below its ceiling (--ceiling-db, with 0.01 dB for its attack)
once the level reaches it, and below the ceiling follow the input within 0.1
dB. Exit code 77 means that lv2file, lv2info or the peer is not installed.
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
TONE = 1000.0
COMPRESSOR_STEPS = list(range(-40, 5, 4))  # RMS dBFS, half a second each
LIMITER_STEPS = list(range(-24, 13, 3))    # peak dBFS, a quarter second each


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mode", choices=["compressor", "limiter"], required=True)
    add_pair_arguments(parser)
    parser.add_argument("--threshold", type=float, required=True,
                        help="our threshold parameter (the knee amplitude is its square)")
    parser.add_argument("--ratio", type=float, help="compressor: our ratio and the peer's")
    parser.add_argument("--tolerance-db", type=float, default=0.1)
    parser.add_argument("--meet-tolerance-db", type=float, default=3.0)
    parser.add_argument("--limiter-mode", type=int, default=0, help="limiter: our curve type 0..6")
    parser.add_argument("--ceiling-db", type=float, default=0.0, help="limiter: the peer's ceiling")
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


def sweep(steps, step_frames, peak_of):
    samples = []
    for db in steps:
        amplitude = peak_of(db)
        for _ in range(step_frames):
            samples.append(amplitude * math.sin(2.0 * math.pi * TONE * len(samples) / RATE))
    return samples


def settled(samples, k, step_frames):
    """The last fifth of step k (the detectors have settled there)."""
    return samples[(k + 1) * step_frames - step_frames // 5:(k + 1) * step_frames]


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values))


def db(value):
    return 20.0 * math.log10(max(value, 1e-30))


def static_curve(x, t, ratio):
    """Output amplitude of our curve for the detector amplitude x."""
    f = t ** (1.0 - 1.0 / ratio)
    s = 1.0 if t == 1.0 else (f - t) / (1.0 - t)
    o = t - s * t
    return x if x <= t else (f - o) * x + o


def saturate(a, mode, t):
    """The limiter's curve for a (Part-independent closed forms of the seven types)."""
    factors = [(math.pi / 2, 2 / math.pi), (1.1941918983186133, 0.837386354243376), (1.0, 0.5), (1.0, 1.0),
               (math.pi, 1 / math.pi), (3.0, 1.0 / 3.0), (2 * math.pi, 1 / (2 * math.pi))]
    k = (1.0 if t == 1.0 else 1.0 / (1.0 - t)) * factors[mode][0]
    g = (1.0 - t) * factors[mode][1]

    def curve(d):
        u = k * d
        return [math.sin(u) * g, (u - 0.15 * u * u - 0.15 * u ** 3) * g, (1 - (u - 1) ** 2) * g, d / (u * u + 1),
                math.tanh(u) * g, u * (u * u + 27) / (9 * u * u + 27) * g, math.atan(u) * g][mode]

    m = abs(a)
    top = 1.0 / (curve(1.0 - t) + t)
    v = 1.0 if m >= 1.0 else m * top if m < t else (curve(m - t) + t) * top
    return math.copysign(v, a)


def render_both(args, source, scratch):
    source_path = os.path.join(scratch, "in.wav")
    wavfile.write(source_path, RATE, [source, source])
    peer_path = os.path.join(scratch, "peer.wav")
    command = [LV2FILE, "-i", source_path, "-o", peer_path]
    for setting in args.peer_param:
        command += ["-p", setting]
    peer = render(command + [args.uri], peer_path, scratch, "peer").channel(0)
    ours_path = os.path.join(scratch, "ours.wav")
    command = [os.path.abspath(args.host), os.path.abspath(args.plugin), "--in", source_path, "--out", ours_path]
    for setting in args.param:
        command += ["--param", setting]
    ours = render(command, ours_path, scratch, "ours").channel(0)
    for name, out in (("peer", peer), ("ours", ours)):
        if len(out) < len(source) or not all(math.isfinite(v) for v in out):
            raise Failure("%s: %d frames or values that are no numbers" % (name, len(out)))
    return ours, peer


def compressor(args, scratch):
    step_frames = RATE // 2
    source = sweep(COMPRESSOR_STEPS, step_frames, lambda level: math.sqrt(2.0) * 10 ** (level / 20.0))
    ours, peer = render_both(args, source, scratch)
    t = args.threshold ** 2
    threshold_db = db(t)
    gains = []
    for k, level in enumerate(COMPRESSOR_STEPS):
        x = rms(settled(source, k, step_frames))
        gains.append((level, db(rms(settled(ours, k, step_frames)) / x), db(rms(settled(peer, k, step_frames)) / x),
                      db(static_curve(x, t, args.ratio) / x)))
    makeup = gains[0][2]  # the peer's gain where neither compresses
    log("  level dB | ours dB | curve dB | peer dB (less its gain at %d dB: %+.2f)" % (gains[0][0], makeup))
    for level, mine, theirs, curve in gains:
        log("  %+8d | %+7.2f | %+8.2f | %+7.2f" % (level, mine, curve, theirs - makeup))
    problems = []
    for level, mine, _, curve in gains:
        if abs(mine - curve) > args.tolerance_db:
            problems.append("ours at %d dB: %+.3f dB, the curve gives %+.3f dB" % (level, mine, curve))
    (l1, _, p1, _), (l2, _, p2, _) = gains[-2], gains[-1]
    slope = 1.0 + (p2 - p1) / (l2 - l1)
    if abs(slope - 1.0 / args.ratio) > 0.05:
        problems.append("the peer's slope above the threshold is %.3f, not 1/%g" % (slope, args.ratio))
    for level, mine, theirs, _ in gains:
        if level <= threshold_db - 12 and (abs(mine) > 0.05 or abs(theirs - makeup) > 0.5):
            problems.append("gain reduction at %d dB, 12 dB below the threshold: ours %+.2f, peer %+.2f"
                            % (level, mine, theirs - makeup))
    meet = [g for g in gains if g[0] == 0][0]
    if abs(meet[1] - (meet[2] - makeup)) > args.meet_tolerance_db:
        problems.append("at 0 dBFS ours reduces by %.2f dB, the peer by %.2f dB" % (-meet[1], makeup - meet[2]))
    for (la, ma, pa, _), (lb, mb, pb, _) in zip(gains, gains[1:]):
        if mb > ma + 0.01 or pb > pa + 0.05:
            problems.append("the gain rises from %d to %d dB" % (la, lb))
    if problems:
        raise Failure("; ".join(problems))
    log("PASS: our curve within %g dB at every level; the peer's ratio %.2f; at 0 dBFS ours %+.2f dB, peer %+.2f dB"
        % (args.tolerance_db, 1.0 / (1.0 - slope) if slope < 1 else float("inf"), meet[1], meet[2] - makeup))


def limiter(args, scratch):
    step_frames = RATE // 4
    source = sweep(LIMITER_STEPS, step_frames, lambda level: 10 ** (level / 20.0))
    ours, peer = render_both(args, source, scratch)
    t = args.threshold ** 2
    ceiling = 10 ** (args.ceiling_db / 20.0)
    problems = []
    log("  level dB | ours peak dB | curve dB | peer peak dB")
    for k, level in enumerate(LIMITER_STEPS):
        a = max(abs(v) for v in settled(source, k, step_frames))
        mine = max(abs(v) for v in settled(ours, k, step_frames))
        theirs = max(abs(v) for v in settled(peer, k, step_frames))
        expected = abs(saturate(a, args.limiter_mode, t))
        log("  %+8d | %+12.3f | %+8.3f | %+12.3f" % (level, db(mine), db(expected), db(theirs)))
        if abs(mine - expected) > 1e-5 * max(expected, 1e-3) + 1e-6 or mine > 1.0:
            problems.append("ours at %d dB: peak %.6f, the curve gives %.6f" % (level, mine, expected))
        if theirs > ceiling * 10 ** (0.01 / 20.0):
            problems.append("the peer at %d dB: peak %.6f above its ceiling %.6f" % (level, theirs, ceiling))
        if a < ceiling * 0.7 and abs(db(theirs / a)) > 0.1:
            problems.append("the peer changes the level at %d dB below its ceiling" % level)
    if max(abs(v) for v in ours) > 1.0:
        problems.append("our output exceeds 1")
    if problems:
        raise Failure("; ".join(problems))
    log("PASS: our peaks follow the curve and stay within 1; the peer's stay within %+.2f dB" % args.ceiling_db)


def main():
    args = parse_args()
    hostutil.need_programs(LV2FILE, LV2INFO)
    need_peer(args.uri)
    scratch = hostutil.fresh_dir(args.scratch)
    if args.mode == "compressor":
        if args.ratio is None:
            raise Failure("--mode compressor needs --ratio")
        compressor(args, scratch)
    else:
        limiter(args, scratch)


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
