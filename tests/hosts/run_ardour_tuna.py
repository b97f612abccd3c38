#!/usr/bin/env python3
"""Reads the same tones with our tuner and with x42 tuna inside Ardour.

tuna reports its reading only on output controls, which lv2file does not
write; a headless Ardour 7 session runs it instead. The take of a session is
overwritten with the tones of --tone, one after the other for
--seconds-per-tone each (sines of amplitude 0.3 at 48 kHz), tuna is inserted
on the track, and each tone's span is exported in turn; after each export
the session reads tuna's controls: its detected frequency and its cents.
Our tuner's effect reads a raw copy of the same samples through --reader.
Passes when, for each tone, tuna's frequency and ours at the end of the
tone's span, and our median over its second half, lie within
--tolerance-cents of the tone and of each other, and tuna's cents and ours
agree within a cent. Exit code 77 means that Ardour or tuna is not
installed.
"""

import argparse
import array
import glob
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import run_ardour  # noqa: E402
import wavfile  # noqa: E402

TUNA = "http://gareus.org/oss/lv2/tuna#one"
RATE = 48000
AMPLITUDE = 0.3
BLOCK = 512
TIMEOUT = 60


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reader", required=True, help="our tuner's reader")
    parser.add_argument("--tone", type=float, action="append", required=True, metavar="HZ")
    parser.add_argument("--seconds-per-tone", type=float, default=1.5)
    parser.add_argument("--tolerance-cents", type=float, default=0.5)
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args()
    if any(not 50.0 < f < 2000.0 for f in args.tone) or not 1.0 <= args.seconds_per_tone <= 5.0:
        parser.error("tones lie between 50 and 2000 Hz, each played for 1 to 5 seconds")
    return args


def cents(f, reference):
    return 1200.0 * math.log2(f / reference) if f > 0 and reference > 0 else float("inf")


def tuna_bundle():
    """The folder of tuna's bundle and the symbols of its controls in port
    order (the order in which the session reads them); skips the test when
    tuna is not installed."""
    try:
        done = subprocess.run(["lv2info", TUNA], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
    except (OSError, subprocess.TimeoutExpired):
        done = None
    if done is None or done.returncode != 0:
        hostutil.skip("the LV2 plug-in %s is not installed" % TUNA)
    text = done.stdout.decode("utf-8", "replace")
    bundle = re.search(r"Bundle:\s+file://(\S+)", text)
    symbols, control = [], False
    for line in text.splitlines():
        if re.match(r"\s*Port \d+:", line):
            control = False
        elif "lv2core#ControlPort" in line:
            control = True
        elif control and line.strip().startswith("Symbol:"):
            symbols.append(line.split()[1])
    if not bundle or "freq_out" not in symbols or "cent" not in symbols:
        raise Failure("lv2info shows no bundle or no freq_out and cent controls for %s" % TUNA)
    return bundle.group(1).rstrip("/"), symbols


def tuna_readings(args, scratch, ranges, frames, samples):
    bundle, symbols = tuna_bundle()
    hostutil.need_programs(run_ardour.LUA)
    home, lv2 = os.path.join(scratch, "home"), os.path.join(scratch, "lv2")
    os.makedirs(lv2)
    os.symlink(bundle, os.path.join(lv2, os.path.basename(bundle)))  # only tuna is discovered
    env = run_ardour.environment(home, lv2)
    run_ardour.set_up_home(home, scratch, scratch)
    session_dir = os.path.join(scratch, "session")
    base = {"Y_SESSION_DIR": session_dir, "Y_SESSION_NAME": run_ardour.SESSION}
    run_ardour.make_session(env, base, frames / RATE, scratch, session_dir)
    takes = sorted(glob.glob(os.path.join(session_dir, "interchange", "*", "audiofiles", "*.wav")))
    if len(takes) != 2:
        raise Failure("the recorded take is not a stereo pair: %s" % takes)
    length = wavfile.read(takes[0]).frames
    if length < frames:
        raise Failure("the take holds %d frames, %d needed" % (length, frames))
    for path in takes:
        wavfile.write(path, RATE, [samples[:length] + [0.0] * (length - len(samples))])
    # Read shortly before each span ends (the transport is polled).
    times = [(last - RATE // 20) / RATE for _, last in ranges]
    output = run_ardour.lua("read_tuner.lua", env,
                            dict(base, Y_PLUGIN_NAME=TUNA, Y_READ_SECONDS=",".join("%.3f" % t for t in times)),
                            scratch, "read_tuner")
    readings = {}
    for line in output.splitlines():
        fields = line.split()
        if fields and fields[0] == "Y_READ" and len(fields) >= 3 + len(symbols):
            values = dict(zip(symbols, (float(v) for v in fields[3:])))
            readings[int(fields[1])] = (int(fields[2]), values["freq_out"], values["cent"])
    if sorted(readings) != list(range(len(ranges))):
        raise Failure("the session read tuna %d times, not %d" % (len(readings), len(ranges)))
    return [readings[k] for k in range(len(ranges))]


def our_readings(args, scratch, samples):
    """Our detected frequency after every block, by the block's end frame."""
    raw_path = os.path.join(scratch, "tones.f32")
    with open(raw_path, "wb") as raw:
        array.array("f", samples).tofile(raw)
    done = subprocess.run([os.path.abspath(args.reader), str(RATE), str(BLOCK), raw_path],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
    if done.returncode != 0:
        raise Failure("the reader exited with %d" % done.returncode)
    readings = []
    for line in done.stdout.decode("utf-8").splitlines():
        fields = line.split()
        if fields[0] == "frequency":
            readings.append((round(float(fields[1]) * RATE), float(fields[2])))
    return readings


def main():
    args = parse_args()
    hostutil.need_files(args.reader)
    scratch = hostutil.fresh_dir(args.scratch)
    span = int(args.seconds_per_tone * RATE)
    ranges = [(k * span, (k + 1) * span) for k in range(len(args.tone))]
    samples = []
    for f in args.tone:
        step = 2.0 * math.pi * f / RATE
        samples += [AMPLITUDE * math.sin(step * n) for n in range(span)]
    samples = list(array.array("f", samples))  # as both read them
    ours = our_readings(args, scratch, samples)
    peer = tuna_readings(args, scratch, ranges, len(samples), samples)
    tolerance = args.tolerance_cents
    for f, (first, last), (at, tuna_hz, tuna_cents) in zip(args.tone, ranges, peer):
        if not first < at <= last:
            raise Failure("%g Hz: tuna was read at frame %d, outside the tone's %d .. %d" % (f, at, first, last))
        ours_then = [hz for end, hz in ours if end <= at][-1]
        settled = sorted(hz for end, hz in ours if (first + last) // 2 <= end <= last)
        ours_median = settled[len(settled) // 2]
        n = math.floor(12.0 * math.log2(f / 440.0) + 57.5)
        our_cents = cents(ours_then, 440.0 * 2.0 ** ((n - 57) / 12.0))
        log("  %g Hz at %.3f s: tuna %.4f Hz (%+.3f cents, shows %+.1f cents); ours %.4f Hz (%+.3f cents), "
            "median %.4f Hz over the tone's second half" % (f, at / RATE, tuna_hz, cents(tuna_hz, f), tuna_cents,
                                                            ours_then, cents(ours_then, f), ours_median))
        for name, hz in (("tuna", tuna_hz), ("our tuner", ours_then), ("our median", ours_median)):
            if not abs(cents(hz, f)) <= tolerance:
                raise Failure("%g Hz: %s reads %.4f Hz, %+.3f cents off (tolerance %g)"
                              % (f, name, hz, cents(hz, f), tolerance))
        if not abs(cents(ours_then, tuna_hz)) <= tolerance or not abs(our_cents - tuna_cents) <= 1.0:
            raise Failure("%g Hz: ours %.4f Hz (%+.2f cents) and tuna's %.4f Hz (%+.2f cents) differ"
                          % (f, ours_then, our_cents, tuna_hz, tuna_cents))
    log("PASS: %d tones read within %g cents by our tuner and by tuna" % (len(args.tone), tolerance))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
