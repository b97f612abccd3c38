#!/usr/bin/env python3
"""Compares a modulation effect of ours with a peer on the same tone.

The input is 48 kHz float, a sine at --tone-hz at amplitude 0.25 (mono for
a one-input peer, else stereo). The peer runs through lv2file (--uri with
--peer-param) or, with --sox-ladspa, as a LADSPA plug-in through sox; our
plug-in runs through our host with its normalized --param settings. Each
output is measured after --settle seconds, by --measure:

- shift: the spectral peak between --low-hz and --high-hz (a Hann-windowed
  DFT over consecutive quarter-second windows) must sit at tone + --shift-hz
  within --tolerance-hz on every window, and the mirror image at
  tone - --shift-hz must lie --rejection-db below the peak.
- envelope: the amplitude per cycle of the tone; its depth 1 - min / max
  must be --depth within --tolerance, and the strongest frequency of the
  envelope (between 0.2 and 25 Hz) --rate-hz within --tolerance-hz.
- sidebands: the levels at tone +- --mod-hz relative to the input tone must
  be --sideband-db within --tolerance-db, and the tone itself must be
  --rejection-db below the input.
- pan: the envelope of each of the first two channels as for envelope, and
  the two envelopes must move in opposition: their correlation must be
  -1 within --tolerance-correlation.
- vibrato: the instantaneous frequency of the tone, one value per cycle
  (between rising zero crossings, the median of each nine to pass over a
  stray click), must swing at --rate-hz within --tolerance-hz; its
  deviation (sqrt 2 times its standard deviation, the peak of a sine
  swing) is printed in Hz and cents and must be --deviation-hz within
  --tolerance (a fraction); the peer's only --peer-deviation-hz where given.
- notches: the input is an impulse of AMPLITUDE at --settle instead of the
  tone (for an effect whose sweep is held, so it acts as a fixed filter);
  the notches of the response over IMPULSE frames (its local minima between
  --low-hz and --high-hz at least --rejection-db below the response's
  largest value there) are printed; there must be --notch-count of them,
  and where --allpass-hz and --stages are given (a dry/wet mix, 1 : 1, of
  --stages first-order all-passes y = m - a u, m = u + a y with
  a = (1 - w) / (1 + w), w = 2 x --allpass-hz / rate) each must sit where
  that chain's phase is an odd multiple of pi, within --tolerance-hz, for
  our plug-in (the peer's are printed beside them).

For envelope and pan, --peer-depth is the depth the peer's settings give
(default --depth). Which peer channels to measure is given by
--peer-channels (default all).
Exit code 77 means that a tool or the peer is not installed.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
import lv2peer  # noqa: E402
from lv2peer import LV2FILE, LV2INFO, add_pair_arguments, need_peer  # noqa: E402
from hostutil import Failure, log  # noqa: E402
from run_lv2_pitch import RATE, WINDOW, fundamental, magnitude  # noqa: E402
import wavfile  # noqa: E402

SOX = "sox"
SECONDS = 3
AMPLITUDE = 0.25
WINDOWS = 4


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_pair_arguments(parser)
    parser.add_argument("--sox-ladspa", metavar="MODULE:LABEL", help="run the peer through sox's ladspa effect")
    parser.add_argument("--peer-value", action="append", default=[], help="a LADSPA control value, in port order")
    parser.add_argument("--peer-inputs", type=int, default=2, choices=(1, 2))
    parser.add_argument("--peer-channels", help="comma-separated peer output channels to measure")
    parser.add_argument("--measure", required=True, choices=("shift", "envelope", "sidebands", "pan", "vibrato", "notches"))
    parser.add_argument("--tone-hz", type=float, default=1000.0)
    parser.add_argument("--settle", type=float, default=0.5, help="seconds before the first window")
    parser.add_argument("--shift-hz", type=float)
    parser.add_argument("--low-hz", type=float)
    parser.add_argument("--high-hz", type=float)
    parser.add_argument("--depth", type=float)
    parser.add_argument("--peer-depth", type=float)
    parser.add_argument("--rate-hz", type=float)
    parser.add_argument("--deviation-hz", type=float)
    parser.add_argument("--peer-deviation-hz", type=float)
    parser.add_argument("--notch-count", type=int)
    parser.add_argument("--allpass-hz", type=float)
    parser.add_argument("--stages", type=int)
    parser.add_argument("--mod-hz", type=float)
    parser.add_argument("--sideband-db", type=float)
    parser.add_argument("--tolerance", type=float, default=0.02, help="of the envelope depth")
    parser.add_argument("--tolerance-hz", type=float, default=0.5)
    parser.add_argument("--tolerance-db", type=float, default=0.5)
    parser.add_argument("--tolerance-correlation", type=float, default=0.05)
    parser.add_argument("--rejection-db", type=float, default=30.0)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args()
    needed = {"shift": ("shift_hz", "low_hz", "high_hz"), "envelope": ("depth", "rate_hz"),
              "pan": ("depth", "rate_hz"),
              "vibrato": ("rate_hz", "deviation_hz"),
              "notches": ("low_hz", "high_hz", "notch_count"),
              "sidebands": ("mod_hz", "sideband_db")}[args.measure]
    for name in needed:
        if getattr(args, name) is None:
            parser.error("--measure %s needs --%s" % (args.measure, name.replace("_", "-")))
    if int(args.settle * RATE) + WINDOWS * WINDOW > SECONDS * RATE:
        parser.error("--settle leaves no room for %d windows of %d frames" % (WINDOWS, WINDOW))
    return args


def render_peer(args, source_path, scratch):
    out_path = os.path.join(scratch, "peer.wav")
    if args.sox_ladspa:
        module, label = args.sox_ladspa.split(":", 1)
        os.environ.setdefault("LADSPA_PATH", "/usr/lib/ladspa")
        command = [SOX, source_path, out_path, "ladspa", "-r", module, label] + args.peer_value
    else:
        command = [LV2FILE, "-i", source_path, "-o", out_path]
        for setting in args.peer_param:
            command += ["-p", setting]
        if args.peer_inputs == 1:
            command += ["-c", "1:input"]
        command.append(args.uri)
    return lv2peer.render(command, out_path, scratch, "peer")


def hann(samples, first):
    return [samples[first + n] * (0.5 - 0.5 * math.cos(2.0 * math.pi * n / WINDOW)) for n in range(WINDOW)]


def amplitude(samples, first, frequency):
    """A sine's amplitude at frequency over one Hann window (the window's
    gain is a quarter of its length)."""
    return magnitude(hann(samples, first), frequency) * 4.0 / WINDOW


def db(ratio):
    return 20.0 * math.log10(ratio) if ratio > 0.0 else float("-inf")


def check_shift(name, samples, args):
    first = int(args.settle * RATE)
    target = args.tone_hz + args.shift_hz
    image = args.tone_hz - args.shift_hz
    for w in range(WINDOWS):
        start = first + w * WINDOW
        peak = fundamental(samples, start, args.low_hz, args.high_hz)
        rejection = db(amplitude(samples, start, target) / max(amplitude(samples, start, image), 1e-30))
        log("  %s window %d: peak %.3f Hz (moved %+.3f Hz, set %+g Hz), image at %g Hz %.1f dB below"
            % (name, w, peak, peak - args.tone_hz, args.shift_hz, image, rejection))
        if not abs(peak - target) <= args.tolerance_hz:
            raise Failure("%s window %d: the peak is at %.3f Hz, not %g Hz (tolerance %g Hz)"
                          % (name, w, peak, target, args.tolerance_hz))
        if not rejection >= args.rejection_db:
            raise Failure("%s window %d: the image at %g Hz is only %.1f dB below the shifted tone (want %g dB)"
                          % (name, w, image, rejection, args.rejection_db))


def envelope(samples, first, tone_hz):
    """The amplitude of each whole cycle of the tone from first on (the rms
    of one period times sqrt(2)) and how many of them there are per second."""
    period = int(round(RATE / tone_hz))
    result = []
    for start in range(first, len(samples) - period + 1, period):
        result.append(math.sqrt(2.0) * hostutil.rms(samples[start:start + period]))
    return result, RATE / period


def strongest(values, step_rate, low, high):
    """The frequency in [low, high] with the largest DFT magnitude of values
    less their mean: a grid of 0.05 Hz, then one of 0.001 Hz around it."""
    mean = sum(values) / len(values)
    centred = [v - mean for v in values]

    def power(f):
        w = 2.0 * math.pi * f / step_rate
        re = sum(v * math.cos(w * n) for n, v in enumerate(centred))
        im = sum(v * math.sin(w * n) for n, v in enumerate(centred))
        return re * re + im * im

    best = max((low + 0.05 * i for i in range(int((high - low) / 0.05) + 1)), key=power)
    return max((best - 0.05 + 0.001 * i for i in range(101)), key=power)


def check_envelope(name, samples, args, want_depth=None):
    """Checks the envelope's depth and rate and returns the envelope."""
    want_depth = args.depth if want_depth is None else want_depth
    env, env_rate = envelope(samples, int(args.settle * RATE), args.tone_hz)
    top, bottom = max(env), min(env)
    depth = 1.0 - bottom / top if top > 0.0 else 0.0
    rate = strongest(env, env_rate, 0.2, 25.0)
    log("  %s: envelope %.4f .. %.4f, depth %.4f (want %g), rate %.3f Hz (set %g Hz)"
        % (name, bottom, top, depth, want_depth, rate, args.rate_hz))
    if not abs(depth - want_depth) <= args.tolerance:
        raise Failure("%s: envelope depth %.4f, not %g (tolerance %g)" % (name, depth, want_depth, args.tolerance))
    if not abs(rate - args.rate_hz) <= args.tolerance_hz:
        raise Failure("%s: envelope rate %.3f Hz, not %g Hz (tolerance %g Hz)"
                      % (name, rate, args.rate_hz, args.tolerance_hz))
    return env


def frequency_track(samples, first):
    """The frequency of each cycle from first on, between rising zero
    crossings placed by linear interpolation, as medians of nine cycles;
    and how many cycles there are per second."""
    ups = []
    for n in range(first, len(samples) - 1):
        if samples[n] <= 0.0 < samples[n + 1]:
            ups.append(n + samples[n] / (samples[n] - samples[n + 1]))
    if len(ups) < 20:
        raise Failure("the output holds no tone (%d rising zero crossings)" % len(ups))
    cycles = [RATE / (b - a) for a, b in zip(ups, ups[1:])]
    return [sorted(cycles[i:i + 9])[4] for i in range(len(cycles) - 8)], (len(ups) - 1) * RATE / (ups[-1] - ups[0])


def check_vibrato(name, samples, args, want_deviation):
    track, track_rate = frequency_track(samples, int(args.settle * RATE))
    mean = sum(track) / len(track)
    deviation = math.sqrt(2.0 * sum((f - mean) ** 2 for f in track) / len(track))
    cents = 1200.0 * math.log2(1.0 + deviation / args.tone_hz)
    rate = strongest(track, track_rate, 0.2, 25.0)
    wanted = "want %.3f Hz" % want_deviation if want_deviation is not None else "not checked"
    log("  %s: frequency %.3f Hz on average per cycle, %.3f .. %.3f Hz, deviation %.3f Hz = %.2f cents (%s), rate %.3f Hz (set %g Hz)"
        % (name, mean, min(track), max(track), deviation, cents, wanted, rate, args.rate_hz))
    if not abs(rate - args.rate_hz) <= args.tolerance_hz:
        raise Failure("%s: the frequency swings at %.3f Hz, not %g Hz (tolerance %g Hz)"
                      % (name, rate, args.rate_hz, args.tolerance_hz))
    if want_deviation is not None and not abs(deviation - want_deviation) <= args.tolerance * want_deviation:
        raise Failure("%s: frequency deviation %.3f Hz, not %.3f Hz (tolerance %g of it)"
                      % (name, deviation, want_deviation, args.tolerance))


IMPULSE = 4096


def response(impulse, frequency):
    w = 2.0 * math.pi * frequency / RATE
    re = sum(v * math.cos(w * n) for n, v in enumerate(impulse))
    im = sum(v * math.sin(w * n) for n, v in enumerate(impulse))
    return math.sqrt(re * re + im * im) / AMPLITUDE


def find_notches(impulse, low, high):
    """The local minima of the magnitude response between low and high
    (a grid of 1/48 octave, each refined by a ternary search) and the
    response's largest value on that grid."""
    steps = int(math.log2(high / low) * 48)
    grid = [low * 2.0 ** (i / 48.0) for i in range(steps + 1)]
    levels = [response(impulse, f) for f in grid]
    notches = []
    for i in range(1, len(grid) - 1):
        if levels[i] < levels[i - 1] and levels[i] <= levels[i + 1]:
            a, b = grid[i - 1], grid[i + 1]
            for _ in range(40):
                m1, m2 = a + (b - a) / 3.0, b - (b - a) / 3.0
                if response(impulse, m1) < response(impulse, m2):
                    b = m2
                else:
                    a = m1
            f = (a + b) / 2.0
            notches.append((f, response(impulse, f)))
    return notches, max(levels)


def allpass_notches(corner_hz, stages, low, high):
    """Where the 1 : 1 mix of the dry signal with a chain of stages
    first-order all-passes of corner coefficient w = 2 corner / rate is
    silent: the chain's phase an odd multiple of pi."""
    w = 2.0 * corner_hz / RATE
    a = (1.0 - w) / (1.0 + w)

    def chain_phase(omega):  # of (z^-1 - a) / (1 - a z^-1), falling from 0 to -pi per stage
        return stages * (-omega - 2.0 * math.atan2(a * math.sin(omega), 1.0 - a * math.cos(omega)))

    result = []
    for k in range(stages):
        target = -(2 * k + 1) * math.pi
        if target <= -stages * math.pi:
            break
        lo, hi = 1e-9, math.pi - 1e-9
        for _ in range(100):
            mid = (lo + hi) / 2.0
            if chain_phase(mid) > target:
                lo = mid
            else:
                hi = mid
        f = lo * RATE / (2.0 * math.pi)
        if low <= f <= high:
            result.append(f)
    return result


def check_notches(name, samples, args, expected):
    first = int(args.settle * RATE)
    notches, top = find_notches(samples[first:first + IMPULSE], args.low_hz, args.high_hz)
    deep = [(f, level) for f, level in notches if db(level / top) <= -args.rejection_db]
    log("  %s: notches %s (response peak %.2f dB)"
        % (name, ", ".join("%.1f Hz at %.1f dB" % (f, db(level / top)) for f, level in deep) or "none", db(top)))
    if expected is not None:
        log("  %s: expected notches %s" % (name, ", ".join("%.1f Hz" % f for f in expected)))
    if len(deep) != args.notch_count:
        raise Failure("%s: %d notches %g dB deep between %g and %g Hz, not %d"
                      % (name, len(deep), args.rejection_db, args.low_hz, args.high_hz, args.notch_count))
    if expected is not None:
        if len(expected) != len(deep):
            raise Failure("%s: the all-pass chain gives %d notches in range, the output %d" % (name, len(expected), len(deep)))
        for (f, _), want in zip(deep, expected):
            if not abs(f - want) <= args.tolerance_hz:
                raise Failure("%s: a notch at %.2f Hz, not %.2f Hz (tolerance %g Hz)" % (name, f, want, args.tolerance_hz))


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    return cov / math.sqrt(va * vb) if va > 0.0 and vb > 0.0 else 0.0


def check_pan(name, wav, args, want_depth):
    """Each of the first two channels swings as an envelope; they must move
    against each other."""
    envs = [check_envelope("%s channel %d" % (name, c), wav.channel(c), args, want_depth) for c in range(2)]
    r = correlation(envs[0], envs[1])
    log("  %s: correlation of the two envelopes %.4f (want -1 within %g)" % (name, r, args.tolerance_correlation))
    if not r <= -1.0 + args.tolerance_correlation:
        raise Failure("%s: the channels do not move in opposition (envelope correlation %.4f)" % (name, r))


def check_sidebands(name, samples, args):
    first = int(args.settle * RATE)
    for w in range(WINDOWS):
        start = first + w * WINDOW
        levels = [db(amplitude(samples, start, f) / AMPLITUDE)
                  for f in (args.tone_hz - args.mod_hz, args.tone_hz, args.tone_hz + args.mod_hz)]
        log("  %s window %d: %g Hz %.2f dB, %g Hz %.2f dB, %g Hz %.2f dB of the input tone"
            % (name, w, args.tone_hz - args.mod_hz, levels[0], args.tone_hz, levels[1],
               args.tone_hz + args.mod_hz, levels[2]))
        for f, level in ((args.tone_hz - args.mod_hz, levels[0]), (args.tone_hz + args.mod_hz, levels[2])):
            if not abs(level - args.sideband_db) <= args.tolerance_db:
                raise Failure("%s window %d: the sideband at %g Hz is %.2f dB, not %g dB (tolerance %g dB)"
                              % (name, w, f, level, args.sideband_db, args.tolerance_db))
        if not levels[1] <= -args.rejection_db:
            raise Failure("%s window %d: the tone at %g Hz is left at %.2f dB (want %g dB or less)"
                          % (name, w, args.tone_hz, levels[1], -args.rejection_db))


def main():
    args = parse_args()
    if args.sox_ladspa:
        hostutil.need_programs(SOX)
        module = args.sox_ladspa.split(":", 1)[0]
        path = os.path.join(os.environ.get("LADSPA_PATH", "/usr/lib/ladspa"), module)
        if not os.path.exists(path):
            hostutil.skip("the LADSPA module %s is not installed" % path)
    else:
        hostutil.need_programs(LV2FILE, LV2INFO)
        need_peer(args.uri)
    scratch = hostutil.fresh_dir(args.scratch)
    if args.measure == "notches":
        tone = [0.0] * (SECONDS * RATE)
        tone[int(args.settle * RATE)] = AMPLITUDE
    else:
        tone = [AMPLITUDE * math.sin(2.0 * math.pi * args.tone_hz * n / RATE) for n in range(SECONDS * RATE)]
    check = {"shift": check_shift, "envelope": check_envelope, "sidebands": check_sidebands}.get(args.measure)

    peer_source = os.path.join(scratch, "in-peer.wav")
    wavfile.write(peer_source, RATE, [tone] * args.peer_inputs)
    our_source = os.path.join(scratch, "in.wav")
    wavfile.write(our_source, RATE, [tone, tone])
    peer = render_peer(args, peer_source, scratch)
    ours = lv2peer.render_ours(args, our_source, scratch)
    channels = range(peer.channels)
    if args.peer_channels:
        channels = [int(c) for c in args.peer_channels.split(",")]
    for name, wav, which in (("peer", peer, channels), ("ours", ours, range(2))):
        if wav.rate != RATE or wav.frames < SECONDS * RATE or max(which) >= wav.channels:
            raise Failure("%s: %d channels at %d Hz, %d frames" % (name, wav.channels, wav.rate, wav.frames))
        want_depth = args.peer_depth if name == "peer" and args.peer_depth is not None else args.depth
        if args.measure == "pan":
            check_pan(name, wav, args, want_depth)
        elif args.measure == "notches":
            expected = None
            if name == "ours" and args.allpass_hz is not None and args.stages is not None:
                expected = allpass_notches(args.allpass_hz, args.stages, args.low_hz, args.high_hz)
            for c in which:
                check_notches("%s channel %d" % (name, c), wav.channel(c), args, expected)
        elif args.measure == "vibrato":
            want = args.peer_deviation_hz if name == "peer" else args.deviation_hz
            for c in which:
                check_vibrato("%s channel %d" % (name, c), wav.channel(c), args, want)
        elif args.measure == "envelope":
            for c in which:
                check_envelope("%s channel %d" % (name, c), wav.channel(c), args, want_depth)
        else:
            for c in which:
                check("%s channel %d" % (name, c), wav.channel(c), args)
    log("PASS: our plug-in and the peer agree on the %s measure" % args.measure)
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
