"""Tone by tone gains of rendered audio, and the analytic response of a
peak band they are compared with.

The test signals are sums of sines whose frequencies all complete whole
periods in the measured window, so that a single-frequency DFT over that
window reads each tone's amplitude without leakage from the others."""

import cmath
import math

import hostutil

# The tones: the centre of the band and two octaves either side.
DEFAULT_TONES = (250.0, 1000.0, 4000.0)
# Per tone; three tones boosted by 12 dB stay below full scale.
TONE_AMPLITUDE = 0.05


class ResponseError(Exception):
    pass


def add_arguments(parser, gain_help):
    """The drivers' choice of check: --expect-gain (a plain factor) or
    --expect-peak (a peak band, measured at --tones within --tolerance-db)."""
    expect = parser.add_mutually_exclusive_group(required=True)
    expect.add_argument("--expect-gain", type=float, help=gain_help)
    expect.add_argument("--expect-peak", metavar="CENTRE:GAIN_DB:Q",
                        help="the set plug-in is one peak band with this design")
    expect.add_argument("--expect-mix", metavar="SELF:OTHER[:RIGHT_SELF:RIGHT_OTHER]",
                        help="each output channel is SELF x its own input plus OTHER x the other channel's (with "
                             "four values, the first two are the left output's and the last two the right's)")
    expect.add_argument("--expect-flanger", metavar="DEPTH:FEEDBACK:RANGE_S",
                        help="the set plug-in is the flanger of flanger_model with these settings, its LFO "
                             "synchronised to the host")
    expect.add_argument("--expect-vibrato", metavar="DEPTH",
                        help="the set plug-in is the vibrato of flanger_model at this depth, its LFO synchronised "
                             "to the host")
    expect.add_argument("--expect-phaser", metavar="MIX:HZ:STAGES:FEEDBACK",
                        help="the set plug-in is the phaser of phaser_model, its all-pass chain held at HZ")
    expect.add_argument("--expect-ringmod", metavar="HZ:DEPTH",
                        help="each output channel is its input x (1 - DEPTH + DEPTH x a sine of HZ), at any phase")
    expect.add_argument("--expect-shift", metavar="HZ",
                        help="each output channel is its input tone moved up by HZ, at any phase")
    expect.add_argument("--expect-delay", type=int, metavar="FRAMES",
                        help="the output is the input delayed by FRAMES (LMMS driver)")
    expect.add_argument("--expect-unchanged", action="store_true",
                        help="the plug-in passes its input unchanged (an analyser); a bypass would read the same, "
                             "so this checks loading, latency, state and reopening only")
    expect.add_argument("--expect-tone", metavar="HZ:AMPLITUDE",
                        help="each output channel is a sine of this frequency and amplitude, whatever the input")
    expect.add_argument("--expect-notes", metavar="NOTE,NOTE,...:AMPLITUDE",
                        help="a MIDI track plays these notes in turn (Ardour driver); while each sounds, every "
                             "output channel is a sine of its equal-tempered pitch (A 440 Hz = 69) and this amplitude")
    parser.add_argument("--tones", default=",".join("%g" % f for f in DEFAULT_TONES),
                        help="Hz,Hz,...: the tones measured with --expect-peak")
    parser.add_argument("--tolerance-db", type=float, default=0.1, help="of each tone's gain with --expect-peak")


def expectation(args):
    """(peak, tones) from the arguments of add_arguments; (None, ()) for a
    plain gain, which must tell processing from a bypass. Raises Failure on
    bad arguments."""
    if any(getattr(args, name, None) is not None
           for name in ("expect_flanger", "expect_vibrato", "expect_phaser", "expect_ringmod", "expect_shift", "expect_delay",
                       "expect_tone", "expect_notes")):
        return None, ()
    if args.expect_peak is None:
        for own, other in mix(args):
            if other == 0.0 and not getattr(args, "expect_unchanged", False):
                hostutil.check_gain_argument(own)
        return None, ()
    try:
        return parse_peak(args.expect_peak), tuple(float(f) for f in args.tones.split(","))
    except ResponseError as error:
        raise hostutil.Failure(str(error))
    except ValueError as error:
        raise hostutil.Failure("bad --tones %r: %s" % (args.tones, error))


def mix(args):
    """[(own factor, other channel's factor)] of each output channel, from
    --expect-gain or --expect-mix."""
    if getattr(args, "expect_unchanged", False):
        return [(1.0, 0.0)] * 2
    if getattr(args, "expect_mix", None) is None:
        return [(args.expect_gain, 0.0)] * 2
    try:
        values = [float(v) for v in args.expect_mix.split(":")]
    except ValueError:
        values = []
    if len(values) == 2:
        return [tuple(values)] * 2
    if len(values) == 4:
        return [tuple(values[:2]), tuple(values[2:])]
    raise hostutil.Failure("bad --expect-mix %r (want SELF:OTHER or LEFT_SELF:LEFT_OTHER:RIGHT_SELF:RIGHT_OTHER)"
                           % args.expect_mix)


def compare_model(name, output, expected, first, last, tolerance):
    """Sample by sample over [first, last): the largest difference between
    output and expected, which must stay within tolerance."""
    if len(output) < last or len(expected) < last:
        raise hostutil.Failure("%s: %d frames rendered, %d needed" % (name, len(output), last))
    worst, where = 0.0, first
    for i in range(first, last):
        d = abs(output[i] - expected[i])
        if d > worst:
            worst, where = d, i
    hostutil.log("  %s: rms out %.6f, want %.6f; max |out - model| = %.3g at frame %d"
                 % (name, hostutil.rms(output[first:last]), hostutil.rms(expected[first:last]), worst, where))
    if worst > tolerance:
        raise hostutil.Failure("%s: output differs from the model by %.3g (tolerance %.3g) at frame %d"
                               % (name, worst, tolerance, where))


def parse_peak(text):
    """"CENTRE:GAIN_DB:Q" -> (centre Hz, gain dB, Q)."""
    try:
        centre, gain, q = (float(v) for v in text.split(":"))
    except ValueError:
        raise ResponseError("bad peak %r (want CENTRE_HZ:GAIN_DB:Q)" % text)
    if not (centre > 0 and q > 0):
        raise ResponseError("bad peak %r: centre and Q must be positive" % text)
    return centre, gain, q


def peak_db(frequency, centre, gain_db, q, rate):
    """Magnitude in dB at frequency of the audio-EQ cookbook peaking biquad."""
    a = 10.0 ** (gain_db / 40.0)
    w0 = 2.0 * math.pi * centre / rate
    alpha = math.sin(w0) / (2.0 * q)
    c = math.cos(w0)
    b = (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a)
    d = (1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a)
    z = cmath.exp(-2j * math.pi * frequency / rate)
    h = (b[0] + b[1] * z + b[2] * z * z) / (d[0] + d[1] * z + d[2] * z * z)
    return 20.0 * math.log10(abs(h))


def whole_periods(frequencies, rate, count):
    """True when every frequency completes a whole number of periods in count
    samples."""
    return all(abs(f * count / rate - round(f * count / rate)) < 1e-9 for f in frequencies)


def tones(frequencies, rate, frames, phase=0.0, amplitude=TONE_AMPLITUDE):
    """A sum of sines, the k-th starting at phase * (k + 1)."""
    steps = [2.0 * math.pi * f / rate for f in frequencies]
    return [sum(amplitude * math.sin(s * n + phase * (k + 1)) for k, s in enumerate(steps))
            for n in range(frames)]


def amplitude(samples, frequency, rate, first, count):
    """The amplitude of one tone over samples[first:first + count]."""
    if first < 0 or first + count > len(samples):
        raise ResponseError("window %d+%d outside %d samples" % (first, count, len(samples)))
    step = 2.0 * math.pi * frequency / rate
    re = im = 0.0
    for n in range(count):
        x = samples[first + n]
        re += x * math.cos(step * n)
        im -= x * math.sin(step * n)
    return 2.0 * math.hypot(re, im) / count


def gains_db(output, source, frequencies, rate, first, count):
    """{frequency: output / input in dB} over the window."""
    if not whole_periods(frequencies, rate, count):
        raise ResponseError("the tones %s do not fit %d samples at %d Hz" % (list(frequencies), count, rate))
    result = {}
    for f in frequencies:
        a_in = amplitude(source, f, rate, first, count)
        a_out = amplitude(output, f, rate, first, count)
        if a_in <= 0.0:
            raise ResponseError("no %g Hz tone in the input" % f)
        result[f] = 20.0 * math.log10(a_out / a_in) if a_out > 0.0 else float("-inf")
    return result


def compare_peak(name, measured, peak, rate, tolerance_db):
    """Each measured tone gain must be the peak band's design within
    tolerance_db. Returns the lines of a table; raises on a mismatch."""
    centre, gain, q = peak
    lines, worst = [], None
    for f in sorted(measured):
        want = peak_db(f, centre, gain, q, rate)
        got = measured[f]
        lines.append("  %s: %8.1f Hz  measured %+8.3f dB  design %+8.3f dB  (difference %+.3f)"
                     % (name, f, got, want, got - want))
        if not (abs(got - want) <= tolerance_db) and worst is None:
            worst = (f, got, want)
    if worst is not None:
        raise ResponseError("%s: %g Hz measured %+.3f dB, the design gives %+.3f dB (tolerance %g dB)"
                            % (name, worst[0], worst[1], worst[2], tolerance_db))
    return lines


def parse_tone(text):
    """"HZ:AMPLITUDE" -> (frequency, amplitude)."""
    try:
        frequency, level = (float(v) for v in text.split(":"))
    except ValueError:
        raise hostutil.Failure("bad tone %r (want HZ:AMPLITUDE)" % text)
    if not (frequency > 0 and level > 0):
        raise hostutil.Failure("bad tone %r: frequency and amplitude must be positive" % text)
    return frequency, level


def parse_notes(text):
    """"NOTE,NOTE,...:AMPLITUDE" -> ([MIDI note numbers], amplitude)."""
    try:
        notes, level = text.split(":")
        numbers, level = [int(n) for n in notes.split(",")], float(level)
    except ValueError:
        raise hostutil.Failure("bad notes %r (want NOTE,NOTE,...:AMPLITUDE)" % text)
    if not numbers or not all(0 <= n <= 127 for n in numbers) or not level > 0:
        raise hostutil.Failure("bad notes %r: notes 0..127 and a positive amplitude" % text)
    return numbers, level


def note_frequency(note):
    """The equal-tempered frequency of a MIDI note, A 440 Hz being 69."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def measure_frequency(samples, rate, first, last):
    """The frequency of a tone in samples[first:last], from the first and the
    last of its upward zero crossings (each placed between its two samples)
    and the number of whole periods between them; None without two."""
    crossings = []
    for n in range(first + 1, last):
        a, b = samples[n - 1], samples[n]
        if a < 0.0 <= b:
            crossings.append(n - 1 + a / (a - b))
    if len(crossings) < 2 or crossings[-1] <= crossings[0]:
        return None
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def compare_tone(name, output, frequency, level, rate, first, last, tolerance):
    """output[first:last] must be a sine of frequency and level: its
    amplitude read at that frequency over whole periods within tolerance (a
    tone off by a fraction of a hertz reads far less over a second), and
    nothing else in it (the residual RMS once that sine is taken out).
    Returns the measured amplitude and phase (radians, of a cosine at first)."""
    periods = math.floor((last - first) * frequency / rate)
    count = int(round(periods * rate / frequency))
    if periods < 1 or first + count > len(output):
        raise hostutil.Failure("%s: %d frames rendered, too few to measure %g Hz" % (name, len(output), frequency))
    step = 2.0 * math.pi * frequency / rate
    re = im = 0.0
    for n in range(count):
        x = output[first + n]
        re += x * math.cos(step * n)
        im -= x * math.sin(step * n)
    measured = 2.0 * math.hypot(re, im) / count
    phase = math.atan2(im, re)
    residual = math.sqrt(sum((output[first + n] - measured * math.cos(step * n + phase)) ** 2
                             for n in range(count)) / count)
    hostutil.log("  %s: %.6f at %g Hz (want %.6f), residual rms %.3g" % (name, measured, frequency, level, residual))
    if abs(measured - level) > tolerance or residual > tolerance:
        raise hostutil.Failure("%s: amplitude %.6f at %g Hz with residual %.3g; want %.6f (tolerance %g)"
                               % (name, measured, frequency, residual, level, tolerance))
    return measured, phase
