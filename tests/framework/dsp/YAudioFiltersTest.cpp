/*
 * Holds the filter designs and Butterworth cascades to responses worked out independently of them.
 * Response() evaluates a section's transfer function from its stored coefficients, and
 * ExpectResponse() compares it with a reference from Prototype(), FirstOrder() or
 * ButterworthPrototype() at the same frequency. Further tests cover exact coefficients, rejected
 * types, stability and the lookup tables. The references switch on plain type numbers, so
 * renumbering the filter types means changing them and the table arrays too.
 */
#include "framework/core/YException.h"
#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YFilterCascade.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using YAudioFilters::Filter;

constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kResponsePoints = 60;

// Log-spaced test frequencies from 10 Hz to 0.45 of the rate.
std::vector<double> TestFrequencies(double rate)
{
    std::vector<double> f;
    const double lo = std::log(10.0), hi = std::log(0.45 * rate);
    // Dividing by kResponsePoints - 1 puts the last point on the upper limit, 19845 Hz at 44100.
    // Below half the rate, tan(pi * f / rate) stays finite in the references.
    for (int i = 0; i < kResponsePoints; ++i)
        f.push_back(std::exp(lo + (hi - lo) * i / (kResponsePoints - 1)));
    return f;
}

// Response of the stored coefficients at f.
template <typename T>
Complex Response(const Filter<T>& s, double f)
{
    const Complex z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / static_cast<double>(s.sampleRate));
    const Complex num = double(s.b0) + double(s.b1) * z1 + double(s.b2) * z1 * z1;
    // The feedback coefficients are stored negated, ready to be added in the recursion, so the
    // denominator subtracts them.
    const Complex den = 1.0 - double(s.minusA1) * z1 - double(s.minusA2) * z1 * z1;
    return num / den;
}

// The analog prototypes of the cookbook, mapped by the bilinear transform
// prewarped at f0: s = j * tan(w/2) / tan(w0/2).
Complex Prototype(int type, double f, double f0, double rate, double gainDb, double q)
{
    // A is the square root of the linear gain. At f0, where s is j, the peak case reduces to (A /
    // q) / (1 / (A * q)) = A * A, so -12 dB gives A = 0.501 and a response of 0.251.
    const double A = std::pow(10.0, gainDb / 40.0);
    const Complex s(0.0, std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * f0 / rate));
    const Complex s2 = s * s;
    const double rootA = std::sqrt(A);
    switch (type) {
    case 0: return (s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0);
    case 1: return A * (s2 + (rootA / q) * s + A) / (A * s2 + (rootA / q) * s + 1.0);
    case 2: return A * (A * s2 + (rootA / q) * s + 1.0) / (s2 + (rootA / q) * s + A);
    case 3: return 1.0 / (s2 + s / q + 1.0);
    case 4: return s2 / (s2 + s / q + 1.0);
    case 7: return (s / q) / (s2 + s / q + 1.0);
    case 8: return (s2 + 1.0) / (s2 + s / q + 1.0);
    // On the imaginary axis the numerator is the conjugate of the denominator, so the magnitude is
    // 1 and the phase check does the real work.
    case 9: return (s2 - s / q + 1.0) / (s2 + s / q + 1.0);
    default: ADD_FAILURE() << "no prototype for " << type; return 0.0;
    }
}

// The one-pole sections with pole o = exp(-w0).
Complex FirstOrder(int type, double f, double f0, double rate)
{
    const double o = std::exp(-2.0 * std::numbers::pi * f0 / rate);
    const Complex z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
    switch (type) {
    // The factor 1 - o makes the gain 1 at DC, where z1 is 1; in the high-pass below, (1 + o) / 2
    // does the same at half the rate, where z1 is -1.
    case 5: return (1.0 - o) / (1.0 - o * z1);
    case 6: return (1.0 + o) / 2.0 * (1.0 - z1) / (1.0 - o * z1);
    case 10: return (o - z1) / (1.0 - o * z1);
    default: ADD_FAILURE() << "not first order: " << type; return 0.0;
    }
}

// Taking the argument of the quotient avoids the jump at pi: phases of 3.1 and -3.1 differ by
// 0.083 here, not 6.2. b must not be 0.
double PhaseDifference(Complex a, Complex b) { return std::abs(std::arg(a / b)); }

void ExpectResponse(Complex got, Complex want, double relative, const std::string& what)
{
    // The tolerance scales with the expected magnitude, and the added 1e-12 keeps it above zero
    // where a notch or a steep stop band takes that magnitude to nearly 0.
    const double magnitude = std::abs(want);
    EXPECT_NEAR(std::abs(got), magnitude, relative * magnitude + 1e-12) << what;
    // Near a zero the phase is governed by rounding, so it is compared only above this level, with
    // ten times the relative tolerance.
    if (magnitude > 1e-6) {
        EXPECT_LT(PhaseDifference(got, want), relative * 10 + 1e-9) << what;
    }
}

TEST(YAudioFilters, SecondOrderDesignsMatchTheCookbookPrototypes)
{
    const int types[] = {0, 1, 2, 3, 4, 7, 8, 9};
    const double centres[] = {30.0, 200.0, 1000.0, 5000.0, 15000.0};
    const double gains[] = {-12.0, 0.0, 6.5};
    const double qs[] = {0.3, 0.7071, 2.5};
    for (double rate : kRates)
        for (int type : types)
            for (double f0 : centres)
                for (double gain : gains)
                    for (double q : qs) {
                        Filter<double> s;
                        s.Set(type, gain, f0, rate, q);
                        for (double f : TestFrequencies(rate)) {
                            const std::string what = "type " + std::to_string(type) + " f0 " + std::to_string(f0) +
                                                     " rate " + std::to_string(rate) + " f " + std::to_string(f);
                            ExpectResponse(Response(s, f), Prototype(type, f, f0, rate, gain, q), 1e-7, what);
                        }
                    }
}

// Rounding to float costs most at low centres, where the denominator near DC is a small remainder
// of values near 2 and 1. For 30 Hz at 96000 it is about 4e-6, so a rounding of 6e-8 is already
// over 1 percent; the centres here start at 500 Hz.
TEST(YAudioFilters, SinglePrecisionDesignsFollowTheSameResponse)
{
    const int types[] = {0, 1, 2, 3, 4, 7, 8, 9};
    for (double rate : kRates)
        for (int type : types)
            for (double f0 : {500.0, 3000.0, 12000.0}) {
                Filter<float> s;
                s.Set(type, 4.0f, static_cast<float>(f0), static_cast<float>(rate), 0.9f);
                for (double f : TestFrequencies(rate))
                    ExpectResponse(Response(s, f), Prototype(type, f, f0, rate, 4.0, 0.9), 2e-3,
                                   "float type " + std::to_string(type) + " f " + std::to_string(f));
            }
}

// FirstOrder() takes neither gain nor Q, so the 0.7 passed to Set() must have no effect on these
// three types.
TEST(YAudioFiltersFirstOrder, DesignsMatchTheOnePoleFormulas)
{
    for (double rate : kRates)
        for (int type : {5, 6, 10})
            for (double f0 : {40.0, 800.0, 6000.0, 18000.0}) {
                Filter<double> s;
                s.Set(type, 0.0, f0, rate, 0.7);
                Filter<float> sf;
                sf.Set(type, 0.0f, static_cast<float>(f0), static_cast<float>(rate), 0.7f);
                for (double f : TestFrequencies(rate)) {
                    const Complex want = FirstOrder(type, f, f0, rate);
                    ExpectResponse(Response(s, f), want, 1e-9, "type " + std::to_string(type));
                    ExpectResponse(Response(sf, f), want, 1e-4, "float type " + std::to_string(type));
                }
            }
}

// Butterworth magnitude of order n under the bilinear transform.
double ButterworthMagnitude(double f, double f0, double rate, int order, bool highPass)
{
    // The ratio is 1 at f0, so the magnitude there is 1 / sqrt(2) for any order; inverting the
    // ratio turns the low-pass into a high-pass.
    double ratio = std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * f0 / rate);
    if (highPass)
        ratio = 1.0 / ratio;
    return 1.0 / std::sqrt(1.0 + std::pow(ratio, 2.0 * order));
}

// The analog Butterworth prototype of order 2r from its pole angles.
Complex ButterworthPrototype(double f, double f0, double rate, int r, bool highPass)
{
    Complex s(0.0, std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * f0 / rate));
    if (highPass)
        s = 1.0 / s;
    Complex h = 1.0;
    for (int k = 0; k < r; ++k) {
        // Each pass adds one conjugate pole pair. For r = 3 the angles are 15, 45 and 75 degrees,
        // giving Q values of 0.518, 0.707 and 1.932.
        const double q = 1.0 / (2.0 * std::cos(std::numbers::pi * (2 * k + 1) / (4.0 * r)));
        h /= s * s + s / q + 1.0;
    }
    return h;
}

TEST(YFilterCascadeDesign, EverySlopeIsAButterworthResponse)
{
    for (double rate : kRates)
        for (bool highPass : {false, true})
            for (double f0 : {100.0, 2000.0, 10000.0})
                for (int index = 0; index <= 10; ++index) {
                    YFilterCascade cascade;
                    if (highPass)
                        cascade.SetHighPass(f0, rate, index);
                    else
                        cascade.SetLowPass(f0, rate, index);
                    // Index 0 is a single first-order section, index n is n second-order ones. A
                    // mismatch ends the test, because the loop below indexes sections up to count.
                    ASSERT_EQ(cascade.count, index == 0 ? 1 : index);
                    for (double f : TestFrequencies(rate)) {
                        Complex got = 1.0;
                        for (int k = 0; k < cascade.count; ++k)
                            got *= Response(cascade.sections[k], f);
                        const std::string what = std::string(highPass ? "HP" : "LP") + " index " +
                                                 std::to_string(index) + " f0 " + std::to_string(f0) +
                                                 " f " + std::to_string(f);
                        if (index == 0) {
                            ExpectResponse(got, FirstOrder(highPass ? 6 : 5, f, f0, rate), 1e-9, what);
                            continue;
                        }
                        const double want = ButterworthMagnitude(f, f0, rate, 2 * index, highPass);
                        // A 10 kHz high-pass of order 20 is below 1e-50 at 10 Hz, so there the
                        // absolute 1e-12 decides; for larger responses the relative part does.
                        EXPECT_NEAR(std::abs(got), want, 1e-6 * want + 1e-12) << what;
                        ExpectResponse(got, ButterworthPrototype(f, f0, rate, index, highPass), 1e-6, what);
                    }
                }
}

TEST(YFilterCascadeDesign, LowPassOfOrderThreeUsesRowThree)
{
    YFilterCascade cascade;
    cascade.SetLowPass(1000.0, 44100.0, 3);
    ASSERT_EQ(cascade.count, 3);
    EXPECT_NEAR(cascade.sections[0].q, 1.931852, 1e-6);
    EXPECT_NEAR(cascade.sections[1].q, 0.707107, 1e-6);
    EXPECT_NEAR(cascade.sections[2].q, 0.517638, 1e-6);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(cascade.sections[k].type, YAudioFilters::LowPass);
    // The same cascade is reused, so going from three sections to one must also lower count.
    cascade.SetHighPass(1000.0, 44100.0, 0);
    EXPECT_EQ(cascade.count, 1);
    EXPECT_EQ(cascade.sections[0].type, YAudioFilters::HighPass6);
    EXPECT_EQ(cascade.sections[0].q, kYFirstOrderQ);

    YFilterCascadeFloat prefilter;
    prefilter.SetCascade(YAudioFilters::LowPass, 24900.0f, 192000.0f, 3);
    ASSERT_EQ(prefilter.count, 3);
    EXPECT_EQ(prefilter.sections[0].q, static_cast<float>(1.9318516526));
}

TEST(YAudioFilters, ButterworthTableHoldsTheSectionQs)
{
    for (int r = 1; r <= kYButterworthRows; ++r) {
        const YButterworthRow& row = YButterworthQTable[r - 1];
        ASSERT_EQ(row.count, r);
        // A row has ten slots, and those past its count must hold 0.
        for (int k = 0; k < 10; ++k) {
            if (k >= r) {
                EXPECT_EQ(row.q[k], 0.0);
                continue;
            }
            // Largest first: the pole pair nearest the axis comes first.
            const double want = 1.0 / (2.0 * std::cos(std::numbers::pi * (2 * (r - 1 - k) + 1) / (4.0 * r)));
            // The index r - 1 - k reverses the angles: row 3 starts with 5 * 15 = 75 degrees, Q
            // 1.932. The tolerance admits values rounded to ten decimals, which are off by at most
            // 5e-11.
            EXPECT_NEAR(row.q[k], want, 6e-11) << "row " << r << " k " << k;
        }
    }
}

TEST(YAudioFilters, DesignEdgeCases)
{
    Filter<double> peak;
    peak.Set(YAudioFilters::Peak, 0.0, 1000.0, 44100.0, 1.0);
    // At 0 dB numerator and denominator coincide, so b1 and b2 match the feedback coefficients
    // with their sign turned.
    EXPECT_NEAR(peak.b0, 1.0, 1e-14);
    EXPECT_NEAR(peak.b2, -peak.minusA2, 1e-14);
    EXPECT_NEAR(peak.b1, -peak.minusA1, 1e-14);

    Filter<double> lp;
    lp.Set(YAudioFilters::LowPass, 0.0, 1000.0, 44100.0, 0.7071);
    EXPECT_NEAR((lp.b0 + lp.b1 + lp.b2) / (1.0 - lp.minusA1 - lp.minusA2), 1.0, 1e-10);

    Filter<double> one;
    one.Set(YAudioFilters::LowPass6, 0.0, 3000.0, 48000.0, 0.7);
    // b0 is 1 - o and minusA1 is o, each raised by 1e-15. The sum is about nine double steps above
    // 1, beyond the four that EXPECT_DOUBLE_EQ accepts, so losing both offsets fails.
    EXPECT_DOUBLE_EQ(one.b0 + one.minusA1, 1.0 + 2e-15);

    Filter<double> allPass;
    allPass.Set(YAudioFilters::AllPass1, 0.0, 3000.0, 48000.0, 0.7);
    EXPECT_EQ(allPass.b1, -0.999999999999999);
    Filter<float> allPassFloat;
    allPassFloat.Set(YAudioFilters::AllPass1, 0.0f, 3000.0f, 48000.0f, 0.7f);
    EXPECT_EQ(allPassFloat.b1, -1.0f);

    Filter<double> designed;
    designed.Set(YAudioFilters::Notch, 0.0, 500.0, 44100.0, 2.0);
    // Every coefficient carries the offset: none is exactly 0.
    Filter<double> band;
    band.Set(YAudioFilters::BandPass, 0.0, 500.0, 44100.0, 2.0);
    EXPECT_NE(band.b1, 0.0);
    // The band-pass has b1 = 0 by formula, leaving just the offset. The expected digits differ
    // from 1e-15 by 3.6e-24, more than the 1e-25 allowed.
    EXPECT_NEAR(band.b1, 1.0000000036274937e-15, 1e-25);
}

// Design() refuses 5, 6 and 10 although Set() accepts them, as the first-order test shows, and
// refuses the out-of-range 11 and -1 too.
TEST(YAudioFilters, InvalidTypesThrowAfterCountingTheVersion)
{
    for (int type : {5, 6, 10, 11, -1}) {
        Filter<double> s;
        s.Set(YAudioFilters::Peak, 3.0, 1000.0, 44100.0, 1.0);
        const double b0 = s.b0;
        const int32_t version = s.version;
        s.type = type;
        try {
            s.Design(1.0);
            ADD_FAILURE() << "no exception for type " << type;
        } catch (const YException& e) {
            EXPECT_EQ(YTestText(e.Message()), "Invalid filter type.");
            EXPECT_EQ(e.Code(), 2u);
            EXPECT_TRUE(e.Context().IsEmpty());
        }
        // The version moves before the type is rejected while b0 stays as it was, so a changed
        // version does not prove a new design.
        EXPECT_EQ(s.version, version + 1);
        EXPECT_EQ(s.b0, b0);

        Filter<float> f;
        f.type = type;
        EXPECT_THROW(f.Design(1.0), YException);
    }
    Filter<double> s;
    EXPECT_THROW(s.Set(11, 0.0, 1000.0, 44100.0, 1.0), YException);
}

// Stable exactly when both poles of 1 - minusA1 z^-1 - minusA2 z^-2 lie
// inside the unit circle.
template <typename T>
bool Stable(const Filter<T>& s)
{
    // Turning the signs back gives the form z^2 + a1 z + a2. Two poles at 0.9 give a1 = -1.8 and
    // a2 = 0.81, and 1.8 < 1.81 passes; two poles at 1 give 2 < 2 and fail.
    const double a1 = -double(s.minusA1), a2 = -double(s.minusA2);
    return std::isfinite(a1) && std::isfinite(a2) && std::isfinite(double(s.b0)) &&
           std::isfinite(double(s.b1)) && std::isfinite(double(s.b2)) && std::fabs(a2) < 1.0 &&
           std::fabs(a1) < 1.0 + a2;
}

TEST(YAudioFilters, DesignsAtOrBeyondNyquistStayStable)
{
    const double rate = 44100.0;
    for (int type = 0; type <= 10; ++type)
        for (double f : {0.5 * rate, 0.5 * rate + 1.0, 0.6 * rate, rate, 3.0 * rate, 0.0, -100.0})
            for (double q : {0.7071, 0.0, -1.0, 8.0}) {
                Filter<double> s;
                s.Set(type, 6.0, f, rate, q);
                EXPECT_TRUE(Stable(s)) << "type " << type << " f " << f << " q " << q;
                // The field reads back as requested, including 0, negative values and those past
                // half the rate.
                EXPECT_EQ(s.frequency, f);
                Filter<float> sf;
                sf.Set(type, 6.0f, static_cast<float>(f), static_cast<float>(rate), static_cast<float>(q));
                EXPECT_TRUE(Stable(sf)) << "float type " << type << " f " << f << " q " << q;
            }
    // A rate of 0 gives a stable section too.
    Filter<double> s;
    s.Set(YAudioFilters::LowPass, 0.0, 1000.0, 0.0, 0.7);
    EXPECT_TRUE(Stable(s));
    // The analyser's prefilter at a rate too low for it.
    YFilterCascadeFloat prefilter;
    // 24900 Hz lies above 22050, half of this rate.
    prefilter.SetCascade(YAudioFilters::LowPass, 24900.0f, 44100.0f, 3);
    for (int k = 0; k < prefilter.count; ++k)
        EXPECT_TRUE(Stable(prefilter.sections[k]));
}

TEST(YAudioFilters, TablesAndNames)
{
    // Each column is a type number; the last, 11, is no valid type and reads 0 in the four tables.
    const int gain[] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int order[] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    const int width[] = {1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0};
    const int row[] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0};
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(YFilterTypeHasGain(t), gain[t]) << t;
        EXPECT_EQ(YFilterTypeHasOrder(t), order[t]) << t;
        EXPECT_EQ(YFilterTypeHasWidth(t), width[t]) << t;
        EXPECT_EQ(YFilterTypeStartsRow(t), row[t]) << t;
        EXPECT_EQ(YFilterTypeWidthInPercent(t), 0) << t;
    }
    EXPECT_EQ(YFilterTypeHasGain(99), 0);
    EXPECT_EQ(YFilterTypeHasOrder(-1), 0);

    YString name;
    YGetHighPassSlopeName(name, 0);
    // Slope index 0 is named 6 and index n is named 12 * n, so 2 gives 24 and 10 gives 120.
    EXPECT_EQ(YTestText(name), "HP 6");
    YGetHighPassSlopeName(name, 10);
    EXPECT_EQ(YTestText(name), "HP 120");
    YGetLowPassSlopeName(name, 2);
    EXPECT_EQ(YTestText(name), "LP 24");
    YGetFilterTypeName(name, 5);
    EXPECT_EQ(YTestText(name), "LowPass6");
    EXPECT_TRUE(name.IsLiteral());
    YGetFilterTypeName(name, 0);
    EXPECT_EQ(YTestText(name), "Peak");
    YGetFilterTypeName(name, 8);
    EXPECT_EQ(YTestText(name), "Notch");
    YGetFilterTypeName(name, 9);
    // Type 9 gets no name, and the call must clear the Notch left in the string from before.
    EXPECT_TRUE(name.IsEmpty());
    YGetLowPassSlopeName(name, 11);
    EXPECT_TRUE(name.IsEmpty());
}

}  // namespace
