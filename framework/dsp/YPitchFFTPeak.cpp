#include "framework/dsp/YPitchFFTPeak.h"

#include "framework/dsp/YSinCos.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds to the nearest integer, ties to even, as std::nearbyint does in the
// default rounding mode (x + kRound - kRound, exact below 2^51), without its
// library call.
constexpr double kRound = 0x1.8p52;
constexpr double kRoundLimit = 0x1p51;

double Wrapped(double phi)
{
    const double turns = phi / kTwoPi;
    const double whole = std::fabs(turns) < kRoundLimit ? (turns + kRound) - kRound : std::nearbyint(turns);
    return phi - kTwoPi * whole;
}

// Where m is above *target: m goes to *target and phase to *written; else
// both stay. Masks rather than a branch that noise makes unpredictable.
inline void KeepHigher(double m, double phase, double* target, double* written)
{
    const __m128d value = _mm_set_sd(m), old = _mm_load_sd(target);
    const __m128d higher = _mm_cmpgt_sd(value, old);
    _mm_store_sd(target, _mm_or_pd(_mm_and_pd(higher, value), _mm_andnot_pd(higher, old)));
    const __m128d oldPhase = _mm_load_sd(written);
    _mm_store_sd(written, _mm_or_pd(_mm_and_pd(higher, _mm_set_sd(phase)), _mm_andnot_pd(higher, oldPhase)));
}

// The same for two neighbouring bins.
inline void KeepHigherTwo(__m128d m, __m128d phase, double* target, double* written)
{
    const __m128d old = _mm_loadu_pd(target);
    const __m128d higher = _mm_cmpgt_pd(m, old);
    _mm_storeu_pd(target, _mm_or_pd(_mm_and_pd(higher, m), _mm_andnot_pd(higher, old)));
    const __m128d oldPhase = _mm_loadu_pd(written);
    _mm_storeu_pd(written, _mm_or_pd(_mm_and_pd(higher, phase), _mm_andnot_pd(higher, oldPhase)));
}

// For each four-bit mask, the offsets of its set bits first.
alignas(16) constexpr int32_t kPackedOffsets[16][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {1, 2, 0, 0}, {0, 1, 2, 0},
    {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0}, {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3},
};

// Two floats as doubles.
inline __m128d LoadTwo(const float* p)
{
    return _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)));
}

// The number of set bits of each four-bit mask.
constexpr int32_t kFlagCounts[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

}  // namespace

template <int32_t MaxN>
void YPitchFFTPeak<MaxN>::FindPeaks(int32_t n)
{
    const int32_t half = std::min(n / 2, kBins);
    const float* m = this->magnitude;
    // Without branches on the data (noise makes them unpredictable): every
    // bin is written as the next peak, and counts when it is one.
    int32_t count = 0;
    int32_t k = 2;
    // Four bins' comparisons at a time, then their flags one by one.
    for (; k + 3 <= half - 3; k += 4) {
        const __m128 v = _mm_loadu_ps(m + k);
        const __m128 above = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(v, _mm_loadu_ps(m + k - 2)),
                                                   _mm_cmpgt_ps(v, _mm_loadu_ps(m + k - 1))),
                                        _mm_and_ps(_mm_cmpgt_ps(v, _mm_loadu_ps(m + k + 1)),
                                                   _mm_cmpgt_ps(v, _mm_loadu_ps(m + k + 2))));
        // The flagged bins' offsets packed to the front, stored in one step
        // (the slots past the count are scratch, as above).
        const int flags = _mm_movemask_ps(above);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(peaks + count),
                         _mm_add_epi32(_mm_set1_epi32(k), _mm_load_si128(reinterpret_cast<const __m128i*>(kPackedOffsets[flags]))));
        count += kFlagCounts[flags];
    }
    for (; k <= half - 3; ++k) {
        const bool peak = (m[k] > m[k - 2]) & (m[k] > m[k - 1]) & (m[k] > m[k + 1]) & (m[k] > m[k + 2]);
        peaks[count] = k;
        count += peak ? 1 : 0;
    }
    peakCount = count;
    if (count > 0)
        regionStart[0] = 1;
    // A region starts at the first lowest bin between its peak and the one
    // before (at its peak when they are neighbours).
    for (int32_t i = 1; i < count; ++i) {
        const int32_t a = peaks[i - 1];
        const int32_t b = peaks[i];
        int32_t start = b;
        if (a + 1 < b) {
            start = a + 1;
            float lowest = m[start];
            for (int32_t j = a + 2; j < b; ++j) {
                const bool lower = m[j] < lowest;
                start = lower ? j : start;
                lowest = lower ? m[j] : lowest;
            }
        }
        regionStart[i] = start;
    }
    // Magnitudes are not negative: their largest absolute value is their largest.
    frameLevel = YVectorPeak(m, half);

    std::copy(m, m + half, envelope);
    for (const float a : {0.7f, 0.5f, 0.3f}) {
        YVectorOnePole(envelope, half, 1.0f - a, a, true);
        YVectorOnePole(envelope, half, a, a, false);
    }
}

template <int32_t MaxN>
void YPitchFFTPeak<MaxN>::Shift(int32_t n, int32_t overlap, double r, double gain, double keep, double formant,
                                double* phases, bool& resetFlag, float* spectrum)
{
    const int32_t b = std::min(n / 2, kBins);
    // Only bins below N/2 are read or written for this frame.
    std::fill(target, target + b, 0.0);
    const bool plain = std::fabs(keep) < 1e-50 && std::fabs(formant - 1.0) < 1e-50;
    const bool atTarget = keep == 1.0 && formant == 1.0;
    if (frameLevel < 1.0f) {
        resetFlag = true;
    } else if (resetFlag) {
        resetFlag = false;
        std::fill(phases, phases + b, 0.0);
    }
    // Each region is locked to the phase at its peak's target as the frame
    // began, so every region's phase is found before any is written: one
    // loop of independent divisions, up to the first region that would
    // reach past the top.
    double* written = phases;
    const double step = kTwoPi / overlap;
    const double spacing = this->binWidth;
    int32_t regions = 0;
    for (; regions < peakCount; ++regions) {
        const int32_t l = peaks[regions];
        const int32_t e = regions + 1 < peakCount ? regionStart[regions + 1] : b;
        const int32_t tl = static_cast<int32_t>(std::floor(l * r + 0.5));
        if (e + tl - l > b)
            break;
        const double deviation = spacing > 0.0 ? (r * this->binFrequency[l] - tl * spacing) / spacing : 0.0;
        regionTarget[regions] = tl;
        regionPhase[regions] = Wrapped(deviation * step + tl * step + phases[std::max(tl, 0)]);
    }
    for (int32_t i = 0; i < regions; ++i) {
        const int32_t l = peaks[i];
        int32_t s = regionStart[i];
        const int32_t e = i + 1 < peakCount ? regionStart[i + 1] : b;
        const int32_t d = regionTarget[i] - l;
        if (e + d <= 0)
            continue;
        if (s + d < 1)
            s = 1 - d;
        const double phi = regionPhase[i];
        int32_t j = s;
        // Two bins a step (their targets are neighbours too), the rest one
        // by one; the same operations in the same order.
        const __m128d peakPhase = _mm_set1_pd(this->phase[l]);
        for (; j + 2 <= e; j += 2) {
            const int32_t t = j + d;
            __m128d m = _mm_mul_pd(_mm_set1_pd(gain), LoadTwo(this->magnitude + j));
            if (!plain) {
                // Formants kept whole and unshifted read the envelope at the
                // target itself (formant (1 t + 0 j) is t exactly).
                int32_t u0 = t, u1 = t + 1;
                if (!atTarget) {
                    const __m128d at = _mm_mul_pd(
                        _mm_set1_pd(formant), _mm_add_pd(_mm_mul_pd(_mm_set1_pd(keep), _mm_set_pd(t + 1, t)),
                                                         _mm_mul_pd(_mm_set1_pd(1.0 - keep), _mm_set_pd(j + 1, j))));
                    u0 = _mm_cvttsd_si32(at);
                    u1 = _mm_cvttsd_si32(_mm_unpackhi_pd(at, at));
                }
                u0 = std::max(std::min(b - 1, u0), 0);
                u1 = std::max(std::min(b - 1, u1), 0);
                const __m128d ratio = _mm_div_pd(_mm_set_pd(envelope[u1], envelope[u0]), LoadTwo(envelope + j));
                m = _mm_mul_pd(m, _mm_min_pd(ratio, _mm_set1_pd(4.0)));
            }
            const __m128d phase = _mm_sub_pd(_mm_add_pd(_mm_set1_pd(phi), LoadTwo(this->phase + j)), peakPhase);
            KeepHigherTwo(m, phase, target + t, written + t);
        }
        for (; j < e; ++j) {
            const int32_t t = j + d;
            double m = gain * this->magnitude[j];
            if (!plain) {
                const int32_t u =
                    std::min(b - 1, atTarget ? t : static_cast<int32_t>(formant * (keep * t + (1.0 - keep) * j)));
                m *= std::min(4.0, static_cast<double>(envelope[std::max(u, 0)]) / envelope[j]);
            }
            KeepHigher(m, phi + this->phase[j] - this->phase[l], target + t, written + t);
        }
    }
    YSinCos(phases + 1, sines + 1, cosines + 1, b - 1);
    // Bins with a target add it at their phase; the others stay (a mask per
    // bin rather than a branch). Two bins a step: a target's all-ones mask
    // as two floats covers its bin's pair.
    int32_t k = 1;
    for (; k + 2 <= b; k += 2) {
        float* pairs = spectrum + 2 * k;
        const __m128d amount = _mm_loadu_pd(target + k);
        const __m128d re = _mm_mul_pd(amount, _mm_loadu_pd(cosines + k));
        const __m128d im = _mm_mul_pd(amount, _mm_loadu_pd(sines + k));
        const __m128 moved = _mm_movelh_ps(_mm_cvtpd_ps(_mm_unpacklo_pd(re, im)), _mm_cvtpd_ps(_mm_unpackhi_pd(re, im)));
        const __m128 old = _mm_loadu_ps(pairs);
        const __m128 sum = _mm_add_ps(old, moved);
        const __m128 mask = _mm_castpd_ps(_mm_cmpneq_pd(amount, _mm_setzero_pd()));
        _mm_storeu_ps(pairs, _mm_or_ps(_mm_and_ps(mask, sum), _mm_andnot_ps(mask, old)));
    }
    for (; k < b; ++k) {
        __m64* pair = reinterpret_cast<__m64*>(spectrum + 2 * k);
        const __m128d amount = _mm_set1_pd(target[k]);
        const __m128 old = _mm_loadl_pi(_mm_setzero_ps(), pair);
        const __m128 sum = _mm_add_ps(old, _mm_cvtpd_ps(_mm_mul_pd(amount, _mm_set_pd(sines[k], cosines[k]))));
        const __m128 moved = _mm_castpd_ps(_mm_cmpneq_pd(amount, _mm_setzero_pd()));
        _mm_storel_pi(pair, _mm_or_ps(_mm_and_ps(moved, sum), _mm_andnot_ps(moved, old)));
    }
}

template class YPitchFFTPeak<4096>;
