#pragma once

#include "framework/dsp/YDSPUtilities.h"

// A direct-form I second-order section over coefficients with the members
// b0, b1, b2, minusA1 and minusA2 (the denominator's signs folded in, as
// YAudioFilters::Filter holds them):
// y = b0 x + b1 x1 + b2 x2 + minusA1 y1 + minusA2 y2.

// The section's history: the last two inputs and outputs.
struct YBiquadState
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Reset() { *this = YBiquadState(); }
    // Shifts the input x and the output y in.
    void Push(double x, double y)
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
};

// The section's sum, added up in the order of the formula (every caller's
// output depends on that order, to the last bit).
template <typename Coefficients>
inline double YBiquadSum(const Coefficients& c, const YBiquadState& s, double x)
{
    return c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 + c.minusA1 * s.y1 + c.minusA2 * s.y2;
}

// One step: the sum plus the denormal guard. A lost result (YStateLost)
// clears the history and gives 0; otherwise keptInput (the input, or the
// input as the caller wants it remembered) and the result are shifted in.
template <typename Coefficients>
inline double YBiquadStep(const Coefficients& c, YBiquadState& s, double x, double guard, double keptInput)
{
    const double y = YBiquadSum(c, s, x) + guard;
    if (YStateLost(y)) {
        s.Reset();
        return 0.0;
    }
    s.Push(keptInput, y);
    return y;
}

template <typename Coefficients>
inline double YBiquadStep(const Coefficients& c, YBiquadState& s, double x, double guard)
{
    return YBiquadStep(c, s, x, guard, x);
}
