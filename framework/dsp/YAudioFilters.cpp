/*
 * Designs single IIR sections and holds the tables and names that describe filter types. Set
 * stores the caller's parameters, limits the frequency, then either writes a first-order section
 * directly or computes cosW0 and alpha and passes the amplitude to Design. Design takes the raw
 * coefficients, divides them by a0 and negates the a terms, so that a kernel only adds products.
 * The double and float versions share the angle and the raw formulas and differ in rounding and in
 * the lowest frequency allowed. The Butterworth table gives the Qs for cascading sections into
 * steeper slopes.
 */
#include "framework/dsp/YAudioFilters.h"

#include "framework/core/YException.h"

#include <cmath>

namespace YAudioFilters {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Offset of the double design: the single-precision 1e-15 widened.
constexpr double kDesignOffsetDouble = 1.0000000036274937e-15;
constexpr float kDesignOffsetFloat = 1e-15f;
// Offset of the first-order double sections written by Set.
constexpr double kFirstOrderOffset = 1e-15;
// b1 of the first-order double all-pass.
constexpr double kAllPass1B1Double = -0.999999999999999;

// Limits of the design frequency as a fraction of the rate: at or beyond
// Nyquist (and at or below 0 Hz) the second-order formulas put poles on or
// outside the unit circle.
constexpr double kMaximumFrequencyRatio = 0.499;
// At 48 kHz this floor is 0.48 Hz; the single-precision one below is 9.6 Hz.
constexpr double kMinimumFrequencyRatio = 1e-5;
// Single-precision coefficients lose the margin of poles near z = 1 sooner:
// 1 + a1 + a2 ~ w0^2 must stay well above the rounding of a1.
constexpr double kMinimumFrequencyRatioFloat = 2e-4;
// Q of 0 makes alpha infinite.
constexpr double kMinimumQ = 1e-3;

// Returns w0 in radians per sample. 30 kHz at a 48 kHz rate is a ratio of 0.625, held to 0.499, so
// w0 is about 3.135 and stays below pi.
double DesignAngle(double frequency, double sampleRate, double minimumRatio)
{
    double ratio = frequency / sampleRate;
    if (!(ratio >= minimumRatio))  // also NaN
        ratio = minimumRatio;
    if (ratio > kMaximumFrequencyRatio)
        ratio = kMaximumFrequencyRatio;
    return kTwoPi * ratio;
}

// Written so that a NaN fails the comparison and gives the minimum too.
double DesignQ(double q) { return q >= kMinimumQ ? q : kMinimumQ; }

struct Raw
{
    double b0, b1, b2, a0, a1, a2;
};

// The cookbook coefficients before normalisation; false for a type that
// is not designed here.
bool Coefficients(int32_t type, double c, double alpha, double A, Raw& r)
{
    switch (type) {
    case Peak:
        // A is the square root of the peak's linear gain: alpha * A over alpha / A makes A squared
        // at the centre. Negating the gain in dB turns A into 1 / A and swaps numerator and
        // denominator, so a cut exactly undoes the same boost.
        r = {1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A};
        return true;
    case LowShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        // At 0 Hz the coefficient sums are 4 A^2 (1 - c) over 4 (1 - c), a gain of A^2; at Nyquist
        // both sums are equal and the gain is 1.
        r = {A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c),
             A * ((A + 1) - (A - 1) * c - s), (A + 1) + (A - 1) * c + s,
             -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s};
        return true;
    }
    case HighShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        // The low shelf mirrored in frequency: c changes sign, and so do b1 and a1. A change to
        // one shelf needs its counterpart in the other.
        r = {A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c),
             A * ((A + 1) + (A - 1) * c - s), (A + 1) - (A - 1) * c + s,
             2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s};
        return true;
    }
    case LowPass:
        // The numerator sums to 2 (1 - c), as does the denominator, for unit gain at 0 Hz; its
        // double zero lies at Nyquist. The high-pass below is the mirror image.
        r = {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        return true;
    case HighPass:
        r = {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        return true;
    case BandPass:
        r = {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
        return true;
    case Notch:
        r = {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha};
        return true;
    case AllPass:
        // The numerator is the denominator in reverse order, which keeps the magnitude at 1 and
        // changes only the phase.
        r = {1 - alpha, -2 * c, 1 + alpha, 1 + alpha, -2 * c, 1 - alpha};
        return true;
    default:
        // First-order types end here as well; Set handles them before it would call Design.
        return false;
    }
}

bool IsFirstOrder(int32_t type) { return type == LowPass6 || type == HighPass6 || type == AllPass1; }

// Half the decibels, because the formulas apply A twice: 12 dB gives 10^0.3, about 1.995, whose
// square is about 3.98.
double AmplitudeOf(double gainDb) { return std::pow(10.0, gainDb * 0.5 * 0.05); }

}  // namespace

// Reuses the stored cosW0 and alpha, so a change of gain alone can skip the trigonometry; gainDb
// is not updated here. Set must have designed a second-order type first, since an alpha of 0 puts
// the poles on the unit circle.
template <>
void Filter<double>::Design(double A)
{
    ++version;
    Raw r{};
    if (!Coefficients(type, cosW0, alpha, A, r))
        YThrowUntranslated("Invalid filter type.", YException::InvalidArgument);
    const double d = 1.0 / r.a0;
    b0 = r.b0 * d + kDesignOffsetDouble;
    b2 = r.b2 * d + kDesignOffsetDouble;
    minusA2 = -r.a2 * d + kDesignOffsetDouble;
    b1 = r.b1 * d + kDesignOffsetDouble;
    minusA1 = -r.a1 * d + kDesignOffsetDouble;
}

template <>
void Filter<float>::Design(double A)
{
    ++version;
    Raw r{};
    if (!Coefficients(type, cosW0, alpha, A, r))
        YThrowUntranslated("Invalid filter type.", YException::InvalidArgument);
    const double d = 1.0 / r.a0;
    // The division is done in double and rounded once. Adding the offset changes nothing in
    // coefficients of ordinary size; it shows in those at or near zero, such as the band-pass b1.
    b0 = static_cast<float>(r.b0 * d) + kDesignOffsetFloat;
    b2 = static_cast<float>(r.b2 * d) + kDesignOffsetFloat;
    minusA2 = static_cast<float>(-r.a2 * d) + kDesignOffsetFloat;
    b1 = static_cast<float>(r.b1 * d) + kDesignOffsetFloat;
    minusA1 = static_cast<float>(-r.a1 * d) + kDesignOffsetFloat;
}

template <>
void Filter<double>::Set(int32_t filterType, double gain, double frequencyHz, double rateHz,
                         double quality)
{
    frequency = frequencyHz;
    type = filterType;
    sampleRate = rateHz;
    q = quality;
    const double w0 = DesignAngle(frequencyHz, rateHz, kMinimumFrequencyRatio);
    if (IsFirstOrder(filterType)) {
        // Design is not reached on this path, so the change is counted here; either path counts
        // once per Set.
        ++version;
        // The pole. 1 kHz at 48 kHz gives w0 of about 0.1309 and o of about 0.8773, so the
        // low-pass b0 is about 0.1227 and its gain at 0 Hz is 0.1227 / (1 - 0.8773) = 1.
        const double o = std::exp(-w0);
        b2 = 0.0;
        minusA2 = 0.0;
        minusA1 = o + kFirstOrderOffset;
        if (filterType == LowPass6) {
            b0 = (1.0 - o) + kFirstOrderOffset;
            b1 = 0.0;
        } else if (filterType == HighPass6) {
            // b0 and b1 cancel at 0 Hz and add up to 1 + o at Nyquist, where the denominator is
            // also 1 + o, for unit gain.
            const double g = (1.0 + o) / 2.0;
            b0 = g + kFirstOrderOffset;
            b1 = kFirstOrderOffset - g;
        } else {
            b0 = o + kFirstOrderOffset;
            b1 = kAllPass1B1Double;
        }
        return;
    }
    cosW0 = std::cos(w0);
    alpha = std::sin(w0) / (2.0 * DesignQ(quality));
    gainDb = gain;
    Design(AmplitudeOf(gain));
}

template <>
void Filter<float>::Set(int32_t filterType, float gain, float frequencyHz, float rateHz,
                        float quality)
{
    frequency = frequencyHz;
    type = filterType;
    sampleRate = rateHz;
    q = quality;
    const double w0 = DesignAngle(frequencyHz, rateHz, kMinimumFrequencyRatioFloat);
    if (IsFirstOrder(filterType)) {
        ++version;
        const float k = static_cast<float>(std::exp(-w0));
        b2 = 0.0f;
        minusA2 = 0.0f;
        minusA1 = k + kDesignOffsetFloat;
        if (filterType == LowPass6) {
            b0 = (1.0f - k) + kDesignOffsetFloat;
            b1 = 0.0f;
        } else if (filterType == HighPass6) {
            const float g = (k + 1.0f) * 0.5f;
            b0 = g + kDesignOffsetFloat;
            b1 = kDesignOffsetFloat - g;
        } else {
            b0 = k + kDesignOffsetFloat;
            // Adding 1e-15 to -1 would round back to -1 in single precision, so the plain value is
            // enough.
            b1 = -1.0f;
        }
        return;
    }
    cosW0 = std::cos(w0);
    alpha = std::sin(w0) / (2.0 * DesignQ(quality));
    gainDb = gain;
    Design(AmplitudeOf(gain));
}

}  // namespace YAudioFilters

// A section's gain at the cutoff is its Q, and the Qs of a row multiply to about 0.7071, so every
// order is 3 dB down there: 1.3066 * 0.5412 = 0.7071. Places past count are zero and must not be
// used as a Q.
const YButterworthRow YButterworthQTable[kYButterworthRows] = {
    {1, {0.7071067812}},
    {2, {1.3065629649, 0.5411961001}},
    {3, {1.9318516526, 0.7071067812, 0.5176380902}},
    {4, {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791}},
    {5, {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629}},
    {6, {3.8306487878, 1.3065629649, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803}},
    {7, {4.4657021352, 1.5138713215, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863,
         0.5031637883}},
    {8, {5.1011486187, 1.7224470982, 1.0606776860, 0.7881546235, 0.6468217834, 0.5669440348,
         0.5224986149, 0.5024192862}},
    {9, {5.7368566228, 1.9318516526, 1.1831007916, 0.8717233978, 0.7071067812, 0.6103872944,
         0.5516889595, 0.5176380902, 0.5019099188}},
    {10, {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216, 0.6575434999,
          0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992}},
};

namespace {

// The tables are indexed by FilterType value. The enum ends at 10, so index 11 is spare, and a new
// type needs its entry in each table.
constexpr int32_t kFilterTypeTableSize = 12;
constexpr unsigned char kHasGain[kFilterTypeTableSize] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr unsigned char kHasOrder[kFilterTypeTableSize] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr unsigned char kHasWidth[kFilterTypeTableSize] = {1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0};
constexpr unsigned char kWidthInPercent[kFilterTypeTableSize] = {};
constexpr unsigned char kStartsRow[kFilterTypeTableSize] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0};

int Lookup(const unsigned char (&table)[kFilterTypeTableSize], int32_t type)
{
    return (type >= 0 && type < kFilterTypeTableSize) ? table[type] : 0;
}

// The order must follow the enum. The list stops at Notch, so AllPass and AllPass1 have no name
// here.
constexpr const char* kFilterTypeNames[] = {"Peak",     "LowShelf",  "HighShelf",
                                            "LowPass",  "HighPass",  "LowPass6",
                                            "HighPass6", "BandPass", "Notch"};
// Index 0 is the single first-order section; index n from 1 on is n second-order sections of 12 dB
// each. "LP 36" at index 3 therefore goes with the Butterworth row of count 3.
constexpr const char* kLowPassSlopeNames[] = {"LP 6",  "LP 12", "LP 24", "LP 36",
                                              "LP 48", "LP 60", "LP 72", "LP 84",
                                              "LP 96", "LP 108", "LP 120"};
constexpr const char* kHighPassSlopeNames[] = {"HP 6",  "HP 12", "HP 24", "HP 36",
                                               "HP 48", "HP 60", "HP 72", "HP 84",
                                               "HP 96", "HP 108", "HP 120"};

template <size_t N>
void AssignName(YString& result, const char* const (&names)[N], int32_t index)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    result.AssignLiteral(index >= 0 && static_cast<size_t>(index) < N ? names[index] : "");
}

}  // namespace

int YFilterTypeHasGain(int32_t type) { return Lookup(kHasGain, type); }
int YFilterTypeHasOrder(int32_t type) { return Lookup(kHasOrder, type); }
int YFilterTypeHasWidth(int32_t type) { return Lookup(kHasWidth, type); }
int YFilterTypeWidthInPercent(int32_t type) { return Lookup(kWidthInPercent, type); }
int YFilterTypeStartsRow(int32_t type) { return Lookup(kStartsRow, type); }

void YGetFilterTypeName(YString& result, int32_t type) { AssignName(result, kFilterTypeNames, type); }
void YGetLowPassSlopeName(YString& result, int32_t orderIndex)
{
    AssignName(result, kLowPassSlopeNames, orderIndex);
}
void YGetHighPassSlopeName(YString& result, int32_t orderIndex)
{
    AssignName(result, kHighPassSlopeNames, orderIndex);
}
