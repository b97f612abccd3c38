#!/usr/bin/env python3
"""Renders a 32-bit Windows VST 2.4 effect DLL through LMMS (which hosts it
under Wine) and checks that the effect really processed the audio.

A one-bar project plays a stereo test signal through the effect, with the
effect's state given either as a chunk (LMMS hands it to the effect when it
loads) or as parameter values. LMMS bypasses an effect it cannot load and
still exits 0, so the test requires the log to show the effect loaded with
the expected unique id and each output channel to be the input channel
times the expected gain. With --expect-peak the clip is a sum of tones (the
band's centre and two octaves either side by default) and each tone's gain
must match the analytic response of that peak band within --tolerance-db.
Exit code 77 means that LMMS, its VST server,
Wine, Xvfb or sox is not installed.
"""

import argparse
import base64
import binascii
import os
import re
import sys
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import response  # noqa: E402
import wavfile  # noqa: E402

LMMS = "lmms"
VST_SERVER = "/usr/lib/i386-linux-gnu/lmms/RemoteVstPlugin.exe.so"
RATE = 44100
# One 4/4 bar at 120 bpm is 2 s and 192 ticks; the clip is one bar long.
CLIP_SECONDS = 2
CLIP_TICKS = 192
# Input and output are compared inside the clip, away from its edges.
WINDOW = (0.25, 1.75)
# A generated tone against its expected sine; the render carries a residue of
# about 1.6e-3 besides the tone (a tone off by a hertz or an audible input
# reads far outside this).
TONE_TOLERANCE = 5e-3
SIGNALS = (("sine", "220", 0.4), ("sine", "331", 0.3))
# LMMS plays the clip through its resampler, which leaves a residue of 1.5
# to 2.5 % of the level beside the scaled input; anything else stays far above.
RESIDUE_LIMIT = 0.05

PROJECT = """<?xml version="1.0"?>
<!DOCTYPE lmms-project>
<lmms-project version="1.0" creator="LMMS" creatorversion="1.2.2" type="song">
 <head timesig_numerator="4" mastervol="100" timesig_denominator="4" bpm="120" masterpitch="0"/>
 <song>
  <trackcontainer type="song" width="600" x="5" y="5" maximized="0" height="300" visible="1" minimized="0">
   <track muted="0" type="2" name="Sample track" solo="0">
    <sampletrack pan="0" vol="100">
     <fxchain numofeffects="1" enabled="1">
      <effect name="vsteffect" on="1" wet="1" gate="0" autoquit="1">
       <vsteffectcontrols plugin=%(plugin)s %(state)s/>
       <key><attribute name="file" value=%(plugin)s/></key>
      </effect>
     </fxchain>
    </sampletrack>
    <sampletco muted="0" pos="0" len="%(ticks)d" src=%(source)s/>
   </track>
  </trackcontainer>
  <fxmixer>
   <fxchannel num="0" muted="0" volume="1" name="Master" soloed="0"><fxchain numofeffects="0" enabled="0"/></fxchannel>
  </fxmixer>
 </song>
</lmms-project>
"""


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--plugin", required=True, help="the 32-bit Windows VST 2.4 DLL")
    parser.add_argument("--unique-id", required=True, help="the effect's four-character unique id")
    state = parser.add_mutually_exclusive_group(required=True)
    state.add_argument("--chunk-hex", help="the effect's state chunk, in hexadecimal")
    state.add_argument("--param", action="append", metavar="INDEX:NAME:VALUE",
                       help="a parameter value (normalized) for LMMS to set")
    response.add_arguments(parser, "output / input of the set effect")
    parser.add_argument("--tolerance", type=float, default=1e-3, help="relative tolerance of the gain")
    parser.add_argument("--wineprefix", help="an existing Wine prefix (default: a new one in the scratch folder)")
    parser.add_argument("--timeout", type=int, default=200, help="bound of the render, in seconds")
    parser.add_argument("--oversampling", type=int, choices=(1, 2, 4, 8),
                        help="the render's oversampling (LMMS's default is 2: the effect then runs at 88.2 kHz)")
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


def state_attributes(args):
    if args.chunk_hex is not None:
        try:
            chunk = binascii.unhexlify(args.chunk_hex)
        except binascii.Error as error:
            raise Failure("bad --chunk-hex: %s" % error)
        return "chunk=%s" % quoteattr(base64.b64encode(chunk).decode("ascii"))
    parts = ['numparams="%d"' % len(args.param)]
    for i, setting in enumerate(args.param):
        if not re.fullmatch(r"\d+:[^:]+:[-+0-9.eE]+", setting):
            raise Failure("bad --param %r (want INDEX:NAME:VALUE)" % setting)
        parts.append("param%d=%s" % (i, quoteattr(setting)))
    return " ".join(parts)


def make_source(path, tones):
    """A stereo 32-bit float clip: a different tone on each channel, or (tones
    given) the same sum of tones on both with other phases on the right."""
    if tones:
        frames = CLIP_SECONDS * RATE
        wavfile.write(path, RATE, [response.tones(tones, RATE, frames, phase) for phase in (0.0, 1.0)])
        return wavfile.read(path)
    command = ["sox", "-n", "-r", str(RATE), "-b", "32", "-e", "floating-point", "-c", "2", path,
               "synth", str(CLIP_SECONDS)]
    for shape, frequency, _ in SIGNALS:
        command += [shape, frequency]
    command += ["remix", "1v%g" % SIGNALS[0][2], "2v%g" % SIGNALS[1][2]]
    code, output = hostutil.run(command, os.environ, 60)
    if code != 0:
        raise Failure("sox failed: %s" % output)
    return wavfile.read(path)


# LMMS's scan of the system's LADSPA folder reports each library it cannot
# load (the 64-bit ones in this 32-bit LMMS); those lines are not about the
# effect.
OTHER_LIBRARY = re.compile(r'^"?Cannot load library /usr/lib/ladspa/[^:]*:.*$', re.I | re.M)


def check_log(output, unique_id):
    output = OTHER_LIBRARY.sub("", output)
    if re.search(r"could not be loaded|failed to load|cannot load", output, re.I):
        raise Failure("LMMS reports that the effect did not load")
    # (?!\S) rather than \b: an id may end in a character such as "&".
    if not re.search(r"unique ID:\s*%s(?!\S)" % re.escape(unique_id), output):
        raise Failure("the LMMS log does not show the effect %r loaded" % unique_id)


def check_levels(out, source, gains, tolerance):
    """Per channel c, the least-squares factors between the inputs and the
    output (which keep the sign, unlike a level ratio) must be the expected
    ones of gains[c] = (gain, other_gain): gain of the channel's own input
    and, when other_gain is not 0, other_gain of the other channel's."""
    if out.channels != 2 or out.rate != RATE:
        raise Failure("the render has %d channels at %d Hz" % (out.channels, out.rate))
    first, last = (int(t * RATE) for t in WINDOW)
    if out.frames < last:
        raise Failure("the render is %d frames long, shorter than the clip" % out.frames)
    for c in range(2):
        gain, other_gain = gains[c]
        x = source.channel(c)[first:last]
        o = source.channel(1 - c)[first:last]
        y = out.channel(c)[first:last]
        xx, xy = sum(a * a for a in x), sum(a * b for a, b in zip(x, y))
        if other_gain == 0.0:
            factor, other = xy / xx, 0.0
        else:
            oo, xo, oy = sum(a * a for a in o), sum(a * b for a, b in zip(x, o)), sum(a * b for a, b in zip(o, y))
            det = xx * oo - xo * xo
            factor, other = (xy * oo - oy * xo) / det, (oy * xx - xy * xo) / det
        residue = hostutil.rms([b - factor * a - other * p for a, p, b in zip(x, o, y)])
        log("  channel %d: factor %.6f (want %g), other channel %.6f (want %g), rms %.6f, residue %.2g"
            % (c, factor, gain, other, other_gain, hostutil.rms(y), residue))
        if (abs(factor - gain) > tolerance * abs(gain) or abs(other - other_gain) > tolerance * max(abs(other_gain), 1)
                or residue > RESIDUE_LIMIT * hostutil.rms(y)):
            raise Failure("channel %d: output is %.6f x input %+.6f x other (residue %.2g) instead of %g x %+g x"
                          % (c, factor, other, residue, gain, other_gain))


def check_response(out, source, peak, tones, tolerance_db):
    """Each tone's gain, over one second inside the clip, must be the peak
    band's design. The host's resampler residue stays far below 0.1 dB at the
    tones' own frequencies."""
    if out.channels != 2 or out.rate != RATE:
        raise Failure("the render has %d channels at %d Hz" % (out.channels, out.rate))
    first, count = int(WINDOW[0] * RATE), RATE
    if out.frames < first + count:
        raise Failure("the render is %d frames long, shorter than the clip" % out.frames)
    for c in range(2):
        try:
            measured = response.gains_db(out.channel(c), source.channel(c), tones, RATE, first, count)
            for line in response.compare_peak("channel %d" % c, measured, peak, RATE, tolerance_db):
                log(line)
        except response.ResponseError as error:
            raise Failure(str(error))


def check_delay(out, source, frames):
    """Per channel inside the clip: the output is the input of frames earlier,
    as the least-squares factor 1 with a small residue (the host's sample
    player leaves a little interpolation residue, see check_levels), and it
    fits the undelayed input far worse."""
    if out.channels != 2 or out.rate != RATE:
        raise Failure("the render has %d channels at %d Hz" % (out.channels, out.rate))
    first, last = (int(t * RATE) for t in WINDOW)
    for c in range(2):
        y = out.channel(c)[first:last]
        fits = []
        for lag in (frames, 0):
            x = source.channel(c)[first - lag:last - lag]
            factor = sum(a * b for a, b in zip(x, y)) / sum(a * a for a in x)
            fits.append((factor, hostutil.rms([b - factor * a for a, b in zip(x, y)]) / hostutil.rms(y)))
        (factor, residue), (_, undelayed) = fits
        log("  channel %d: out = %.6f x in[n - %d], residue %.2g (undelayed: %.2g)"
            % (c, factor, frames, residue, undelayed))
        if abs(factor - 1) > 1e-3 or residue > RESIDUE_LIMIT or undelayed < 4 * RESIDUE_LIMIT:
            raise Failure("channel %d: output is not the input delayed by %d frames" % (c, frames))


def main():
    args = parse_args()
    hostutil.need_programs(LMMS, "xvfb-run", "wine", "sox")
    hostutil.need_files(VST_SERVER)
    peak, tones = response.expectation(args)
    models = [name for name in ("flanger", "vibrato", "phaser", "ringmod", "shift", "notes") if getattr(args, "expect_" + name) is not None]
    if models:
        raise Failure("--expect-%s is a check of the Ardour driver" % models[0])
    plugin = os.path.abspath(args.plugin)
    if not os.path.isfile(plugin):
        raise Failure("no plug-in at %s" % plugin)

    scratch = hostutil.fresh_dir(args.scratch)
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    prefix = os.path.abspath(args.wineprefix) if args.wineprefix else os.path.join(scratch, "wineprefix")
    source_path = os.path.join(scratch, "in.wav")
    source = make_source(source_path, tones)

    project = os.path.join(scratch, "project.mmp")
    with open(project, "w") as f:
        f.write(PROJECT % {"plugin": quoteattr(plugin), "state": state_attributes(args),
                           "source": quoteattr(source_path), "ticks": CLIP_TICKS})
    out_path = os.path.join(scratch, "out.wav")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LD_PRELOAD")}
    # LMMS writes its settings to HOME; Wine keeps to the given prefix.
    env.update({"HOME": home, "WINEPREFIX": prefix, "WINEDEBUG": "-all",
                "WINEDLLOVERRIDES": env.get("WINEDLLOVERRIDES", "mscoree,mshtml=")})
    # The VST render hangs without an X server, hence Xvfb.
    oversampling = ["-x", str(args.oversampling)] if args.oversampling else []
    code, output = hostutil.run(["xvfb-run", "-a", LMMS, "--allowroot", "render", project,
                                 "-f", "wav", "-a"] + oversampling + ["-o", out_path], env, args.timeout, cwd=scratch,
                                log_path=os.path.join(scratch, "lmms.log"))
    log(output)
    if code != 0:
        raise Failure("lmms exited with %d" % code)
    check_log(output, args.unique_id)
    if not os.path.exists(out_path):
        raise Failure("LMMS wrote no output")
    if args.expect_tone is not None:
        out = wavfile.read(out_path)
        frequency, level = response.parse_tone(args.expect_tone)
        first, count = int(WINDOW[0] * RATE), RATE
        for c in range(2):
            response.compare_tone("channel %d" % c, out.channel(c), frequency, level, RATE, first, first + count,
                                  TONE_TOLERANCE)
        log("PASS: %s rendered by LMMS as the tone %s" % (os.path.basename(plugin), args.expect_tone))
    elif peak:
        check_response(wavfile.read(out_path), source, peak, tones, args.tolerance_db)
        log("PASS: %s rendered by LMMS as the peak band %s" % (os.path.basename(plugin), args.expect_peak))
    elif args.expect_delay is not None:
        check_delay(wavfile.read(out_path), source, args.expect_delay)
        log("PASS: %s rendered by LMMS as a delay of %d frames" % (os.path.basename(plugin), args.expect_delay))
    else:
        gains = response.mix(args)
        check_levels(wavfile.read(out_path), source, gains, args.tolerance)
        log("PASS: %s rendered by LMMS with gains %s of each output's own and the other channel"
            % (os.path.basename(plugin), gains))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
