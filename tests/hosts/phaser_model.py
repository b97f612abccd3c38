"""The phaser's output computed from its formulas, for the host tests, with
its lowest and highest frequency equal: the all-pass chain then stands at one
frequency whatever the LFO's phase, so the result does not depend on what the
host processed before the render."""

import struct


def _float(x):
    """x rounded to single precision, as the plug-in stores samples."""
    return struct.unpack("f", struct.pack("f", x))[0]


def parse(text):
    """"MIX:HZ:STAGES:FEEDBACK" -> (mix, frequency, stages, feedback)."""
    mix, frequency, stages, feedback = text.split(":")
    return float(mix), float(frequency), int(stages), float(feedback)


def coefficient(frequency, rate):
    """The first-order all-pass coefficient a = (1 - w) / (1 + w) of
    w = 2 f / rate (not tan-warped), f held below Nyquist."""
    w = 2.0 * min(frequency, 0.49 * rate) / rate
    return (1.0 - w) / (1.0 + w)


def render(source, rate, mix, frequency, stages, feedback):
    """One channel: stages all-passes y = s - a u, s' = u + a y in a chain
    whose output, times feedback squared, returns to its input; the output
    x (1 - mix) + chain x mix."""
    a = coefficient(frequency, rate)
    gain = feedback * feedback
    state = [0.0] * stages
    last = 0.0
    out = []
    for sample in source:
        x = sample + 1e-15
        u = last * gain + x
        for j in range(stages):
            y = state[j] - a * u
            state[j] = u + a * y
            u = y
        last = u
        out.append(_float(x * (1.0 - mix) + u * mix))
    return out
