#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YBiquad.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Coefficients = YAudioFilters::Filter<double>;

constexpr double Guard = 1e-15;
constexpr float GuardFloat = 1e-15f;

// The separate sections the effects ran before they shared YBiquadStep,
// kept here as they were written so every bit can be compared.
struct Former
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Shift(double x, double y)
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    // The flanger's: guard in the sum, a lost result resets.
    double Flanger(const Coefficients& f, double in)
    {
        const double out = f.b0 * in + f.b1 * x1 + f.b2 * x2 + f.minusA1 * y1 + f.minusA2 * y2 + Guard;
        if (YStateLost(out)) {
            *this = Former();
            return 0.0;
        }
        Shift(in, out);
        return out;
    }
    // The stereo expander's: a float guard, also kept with the input.
    double Expander(const Coefficients& f, double in)
    {
        const double y = f.b0 * in + f.b1 * x1 + f.b2 * x2 + f.minusA1 * y1 + f.minusA2 * y2 + GuardFloat;
        if (YStateLost(y)) {
            *this = Former();
            return 0.0;
        }
        Shift(in + GuardFloat, y);
        return y;
    }
    // The frequency shifter's: the guard only on the float result.
    float Shifter(const Coefficients& f, float x)
    {
        const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 + f.minusA1 * y1 + f.minusA2 * y2;
        if (YStateLost(y)) {
            *this = Former();
            return 0.0f;
        }
        Shift(x, y);
        return static_cast<float>(y + Guard);
    }
    // The modulator's follower: guard in the sum, no reset.
    double Follower(const Coefficients& f, double x)
    {
        const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 + f.minusA1 * y1 + f.minusA2 * y2 + Guard;
        Shift(x, y);
        return y;
    }
};

// The frequency shifter's step on the shared state, as the effect runs it.
float ShifterStep(const Coefficients& f, YBiquadState& s, float x)
{
    const double y = YBiquadSum(f, s, x);
    if (YStateLost(y)) {
        s.Reset();
        return 0.0f;
    }
    s.Push(x, y);
    return static_cast<float>(y + Guard);
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

void ExpectSameState(const Former& a, const YBiquadState& b)
{
    EXPECT_EQ(Bits(a.x1), Bits(b.x1));
    EXPECT_EQ(Bits(a.x2), Bits(b.x2));
    EXPECT_EQ(Bits(a.y1), Bits(b.y1));
    EXPECT_EQ(Bits(a.y2), Bits(b.y2));
}

std::vector<Coefficients> Designs()
{
    std::vector<Coefficients> designs(4);
    designs[0].Set(YAudioFilters::LowPass, 0.0, 1000.0, 44100.0, 0.707);
    designs[1].Set(YAudioFilters::HighPass, 0.0, 20.0, 48000.0, 12.0);
    designs[2].Set(YAudioFilters::AllPass, 0.0, 5000.0, 96000.0, 0.3);
    designs[3].Set(YAudioFilters::Peak, 18.0, 15000.0, 32000.0, 40.0);
    return designs;
}

// Zeros of both signs, the smallest subnormals, the float range's edges and
// a stretch of a loud sine, then a NaN, an infinity and ordinary input again.
std::vector<double> EdgeInputs()
{
    std::vector<double> in = {0.0,
                              -0.0,
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<float>::denorm_min(),
                              1.0,
                              -1.0,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              1e-300,
                              0.0,
                              -0.0};
    for (int32_t i = 0; i < 64; ++i)
        in.push_back(8.0 * std::sin(0.37 * i));
    for (int32_t i = 0; i < 8; ++i)
        in.push_back(0.0);
    in.push_back(std::numeric_limits<double>::quiet_NaN());
    in.push_back(0.25);
    in.push_back(std::numeric_limits<double>::infinity());
    for (int32_t i = 0; i < 16; ++i)
        in.push_back(std::cos(0.11 * i));
    return in;
}

} // namespace

// Each former section against the shared one over the same inputs: the
// results and the histories agree to the bit.
TEST(YBiquad, EveryFormerSectionBitForBit)
{
    for (const Coefficients& f : Designs()) {
        Former flanger, expander, shifter;
        YBiquadState flangerState, expanderState, shifterState;
        for (double x : EdgeInputs()) {
            SCOPED_TRACE(x);
            EXPECT_EQ(Bits(flanger.Flanger(f, x)), Bits(YBiquadStep(f, flangerState, x, Guard)));
            ExpectSameState(flanger, flangerState);
            EXPECT_EQ(Bits(expander.Expander(f, x)),
                      Bits(YBiquadStep(f, expanderState, x, GuardFloat, x + GuardFloat)));
            ExpectSameState(expander, expanderState);
            const float xf = static_cast<float>(x);
            EXPECT_EQ(std::bit_cast<uint32_t>(shifter.Shifter(f, xf)),
                      std::bit_cast<uint32_t>(ShifterStep(f, shifterState, xf)));
            ExpectSameState(shifter, shifterState);
        }
    }
}

// The modulator's follower had no reset: it agrees wherever the former one
// stayed finite, and after a NaN it recovers where the former one stuck.
TEST(YBiquad, FollowerAgreesUntilLostThenRecovers)
{
    std::vector<double> inputs;
    for (double x : EdgeInputs())
        if (!(std::fabs(x) > 1e30) || std::isinf(x))
            inputs.push_back(x);
    for (const Coefficients& f : Designs()) {
        Former former;
        YBiquadState state;
        bool formerLost = false;
        for (double x : inputs) {
            const double old = former.Follower(f, x);
            const double now = YBiquadStep(f, state, x, Guard);
            formerLost = formerLost || YStateLost(old);
            if (!formerLost) {
                EXPECT_EQ(Bits(old), Bits(now)) << x;
                ExpectSameState(former, state);
            }
        }
        EXPECT_TRUE(formerLost);
        EXPECT_TRUE(std::isnan(former.y1));
        EXPECT_FALSE(YStateLost(state.x1, state.x2, state.y1, state.y2));
        EXPECT_NE(0.0, state.y1);
    }
}
