#pragma once

#include "framework/core/YString.h"

#include <cstdint>

namespace YAudioFilters {

enum FilterType : int32_t
{
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,      // 12 dB/octave
    HighPass = 4,     // 12 dB/octave
    LowPass6 = 5,     // first order
    HighPass6 = 6,    // first order
    BandPass = 7,     // 0 dB peak gain
    Notch = 8,
    AllPass = 9,      // second order
    AllPass1 = 10,    // first order
};

// One IIR section designed with the bilinear-transform formulas of the
// audio-EQ cookbook. Coefficients are normalised by a0 and kept in the order
// b0, b2, -a2, b1, -a1, the coefficient block of the biquad kernels; the
// design adds 1e-15 to each so the recursion never reaches denormals.
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - minusA1 z^-1 - minusA2 z^-2).
// T is double or float; cosW0 and alpha are double in both.
template <typename T>
struct Filter
{
    double cosW0 = 0.0;
    double alpha = 0.0;
    int32_t version = 0;  // incremented on every change of the coefficients
    int32_t type = Peak;
    T gainDb = 0;
    T frequency = 0;
    T sampleRate = 0;
    T q = 0;
    T b0 = 1;
    T b2 = 0;
    T minusA2 = 0;
    T b1 = 0;
    T minusA1 = 0;

    // Stores the parameters and designs the section. The design frequency
    // is kept strictly inside (0, Nyquist) and Q above a small minimum, so
    // out-of-range parameters still give a stable section; the stored
    // frequency and q are the caller's values.
    void Set(int32_t filterType, T gain, T frequencyHz, T rateHz, T quality);
    // Designs the second-order types from cosW0, alpha and the amplitude A.
    // Other types throw "Invalid filter type." (code 2) after version was
    // incremented, leaving the coefficients as they were.
    void Design(double amplitude);
};

template <> void Filter<double>::Set(int32_t, double, double, double, double);
template <> void Filter<float>::Set(int32_t, float, float, float, float);
template <> void Filter<double>::Design(double);
template <> void Filter<float>::Design(double);

}  // namespace YAudioFilters

// Butterworth low-pass or high-pass of order 2r as r second-order sections:
// row r-1 holds count r and the section Qs, largest first.
struct YButterworthRow
{
    int32_t count;
    double q[10];
};
inline constexpr int32_t kYButterworthRows = 10;
extern const YButterworthRow YButterworthQTable[kYButterworthRows];

// Q of the single first-order section of order index 0.
inline constexpr double kYFirstOrderQ = 0.7071067811865476;

// Per-type flags (0 or 1); types outside 0..11 give 0.
int YFilterTypeHasGain(int32_t type);
int YFilterTypeHasOrder(int32_t type);
int YFilterTypeHasWidth(int32_t type);
int YFilterTypeWidthInPercent(int32_t type);
int YFilterTypeStartsRow(int32_t type);

// Names referring to static literals; entries outside the lists give the
// empty string.
void YGetFilterTypeName(YString& result, int32_t type);
void YGetLowPassSlopeName(YString& result, int32_t orderIndex);
void YGetHighPassSlopeName(YString& result, int32_t orderIndex);
