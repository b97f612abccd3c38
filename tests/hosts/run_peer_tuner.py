#!/usr/bin/env python3
"""Reads the pitch of the same tones with our tuner and with aubiopitch.

Each --tone HZ[:NOISE] is a 48 kHz sine of amplitude 0.3 for three seconds,
with Gaussian noise of standard deviation NOISE added (seeded, so every run
hears the same noise). It is written as a WAV file for aubiopitch and as raw
32-bit floats for our reader (--reader: our tuner's effect over the file,
printing its detected frequency after every block and its display text at
the end). After --settle seconds, passes when aubiopitch's median and our
median lie within --tolerance-cents of the tone, our median within
--tolerance-cents of aubiopitch's, and the display shows the tone's note and
cents with only that note in its in-tune history; on a clean tone every one
of our readings must lie within --tolerance-cents too, with noise within
--wild-cents (the readings beyond --tolerance-cents are counted and shown).
Exit code 77 means that aubiopitch is not installed.
"""

import argparse
import array
import math
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import wavfile  # noqa: E402

AUBIOPITCH = "aubiopitch"
RATE = 48000
SECONDS = 3
AMPLITUDE = 0.3
BLOCK = 512
TIMEOUT = 60
NAMES = ("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reader", required=True, help="our tuner's reader")
    parser.add_argument("--tone", action="append", required=True, metavar="HZ[:NOISE]")
    parser.add_argument("--settle", type=float, default=1.0, help="seconds before the readings count")
    parser.add_argument("--tolerance-cents", type=float, default=0.5)
    parser.add_argument("--wild-cents", type=float, default=50.0,
                        help="how far any of our readings of a noisy tone may lie off")
    parser.add_argument("--aubio-method", default="mcomb", help="aubiopitch's -p method")
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args()
    tones = []
    for text in args.tone:
        parts = text.split(":")
        try:
            f, noise = float(parts[0]), float(parts[1]) if len(parts) > 1 else 0.0
        except ValueError:
            f = noise = -1.0
        if len(parts) > 2 or not 50.0 < f < 2000.0 or noise < 0.0:
            parser.error("--tone takes HZ[:NOISE], 50 < HZ < 2000, NOISE 0 or more: %r" % text)
        tones.append((f, noise))
    if not 0.0 < args.settle < SECONDS - 0.5:
        parser.error("--settle must leave half a second to read")
    return args, tones


def cents(f, reference):
    return 1200.0 * math.log2(f / reference)


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def expected_display(f):
    """The note name and whole cents the tuner must show for f (A 440 Hz
    is note 57; halves round up)."""
    n = math.floor(12.0 * math.log2(f / 440.0) + 57.5)
    return NAMES[n % 12], math.floor(cents(f, 440.0 * 2.0 ** ((n - 57) / 12.0)) + 0.5)


def run(command, label):
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not finish" % label)
    text = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        raise Failure("%s exited with %d: %s" % (label, done.returncode, text.strip()[-500:]))
    return text


def aubio_readings(path, args):
    readings = []
    for line in run([AUBIOPITCH, "-i", path, "-p", args.aubio_method, "-B", "4096", "-H", "512"],
                    "aubiopitch").splitlines():
        fields = line.split()
        try:
            t, f = float(fields[0]), float(fields[1])
        except (IndexError, ValueError):
            continue
        if args.settle <= t < SECONDS:
            readings.append(f)
    if not readings:
        raise Failure("aubiopitch gave no reading of %s after %g s" % (path, args.settle))
    return readings


def our_readings(raw_path, args):
    """Our detected frequencies after the settling time, and the display."""
    readings, display = [], None
    for line in run([os.path.abspath(args.reader), str(RATE), str(BLOCK), raw_path], "the reader").splitlines():
        fields = line.split(" ", 1)
        if fields[0] == "frequency":
            t, f = (float(v) for v in fields[1].split())
            if t >= args.settle:
                readings.append(f)
        elif fields[0] == "display":
            display = fields[1] if len(fields) > 1 else ""
    if not readings or display is None:
        raise Failure("the reader gave no reading after %g s or no display" % args.settle)
    return readings, display


def check_tone(f, noise, index, scratch, args):
    g = random.Random(index + 1)
    steps = 2.0 * math.pi * f / RATE
    samples = [AMPLITUDE * math.sin(steps * n) + (g.gauss(0.0, noise) if noise else 0.0)
               for n in range(SECONDS * RATE)]
    name = "tone%d" % index
    wav_path, raw_path = os.path.join(scratch, name + ".wav"), os.path.join(scratch, name + ".f32")
    wavfile.write(wav_path, RATE, [samples])
    with open(raw_path, "wb") as raw:
        array.array("f", samples).tofile(raw)
    label = "%g Hz%s" % (f, " with noise %g" % noise if noise else "")

    peer = median(aubio_readings(wav_path, args))
    ours, display = our_readings(raw_path, args)
    ours_median = median(ours)
    worst = max(ours, key=lambda r: abs(cents(r, f)) if r > 0 else float("inf"))
    log("  %s: aubiopitch median %.4f Hz (%+.3f cents); ours median %.4f Hz (%+.3f cents), worst of %d "
        "readings %.4f Hz, %+.3f cents from aubiopitch" % (
            label, peer, cents(peer, f), ours_median, cents(ours_median, f), len(ours), worst,
            cents(ours_median, peer)))
    tolerance = args.tolerance_cents
    if not abs(cents(peer, f)) <= tolerance:
        raise Failure("%s: aubiopitch reads %.4f Hz, %+.3f cents off (tolerance %g)"
                      % (label, peer, cents(peer, f), tolerance))
    off = sum(1 for r in ours if not (r > 0 and abs(cents(r, f)) <= tolerance))
    if off:
        log("    %d of our %d readings more than %g cents off" % (off, len(ours), tolerance))
    bound = args.wild_cents if noise else tolerance
    if not (worst > 0 and abs(cents(worst, f)) <= bound):
        raise Failure("%s: our tuner read %.4f Hz after %g s, %+.3f cents off (bound %g)"
                      % (label, worst, args.settle, cents(worst, f) if worst > 0 else float("nan"), bound))
    if not abs(cents(ours_median, peer)) <= tolerance:
        raise Failure("%s: our median %.4f Hz is %+.3f cents from aubiopitch's %.4f Hz (tolerance %g)"
                      % (label, ours_median, cents(ours_median, peer), peer, tolerance))
    note, whole = expected_display(f)
    shown_note = re.search(r"<l4>([^<]*)</l4>", display)
    shown_cents = re.search(r"<l1> ([+-]?\d+) cents</l1>", display)
    history = display.rsplit("... ", 1)[-1] if "... " in display else "?"
    log("    display: note %s, %s cents, history %r (want %s, %+d)" % (
        shown_note.group(1) if shown_note else "?", shown_cents.group(1) if shown_cents else "?", history, note,
        whole))
    if not shown_note or shown_note.group(1) != note or not shown_cents or int(shown_cents.group(1)) != whole:
        raise Failure("%s: the display shows %r, not %s at %+d cents" % (label, display, note, whole))
    if history != note:
        raise Failure("%s: the in-tune history is %r, not the one note %s" % (label, history, note))


def main():
    args, tones = parse_args()
    hostutil.need_programs(AUBIOPITCH)
    hostutil.need_files(args.reader)
    scratch = hostutil.fresh_dir(args.scratch)
    for index, (f, noise) in enumerate(tones):
        check_tone(f, noise, index, scratch, args)
    log("PASS: %d tones read within %g cents by our tuner and by aubiopitch" % (len(tones), args.tolerance_cents))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
