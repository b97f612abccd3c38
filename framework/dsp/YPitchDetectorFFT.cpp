#include "framework/dsp/YPitchDetectorFFT.h"

#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YIppVector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <emmintrin.h>
#include <immintrin.h>
#include <iterator>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSearchLowHz = 50.0;
constexpr double kSearchHighHz = 2000.0;

// Index of the first maximum of v[lo .. hi - 1] counted from lo (a value
// above all before it; NaNs never are); 0 when the range is empty. That
// maximum is the largest value from v[lo] on, found four lanes at a time
// (maxps keeps its second operand unless the first is higher, so a NaN at
// lo stays, one elsewhere is passed over), and its index the first that
// holds it: none holds a NaN, and then it is lo.
int32_t FirstMaximumOffset(const float* v, int32_t lo, int32_t hi)
{
    if (hi - lo <= 0)
        return 0;
    __m128 lanes = _mm_set1_ps(v[lo]);
    int32_t k = lo;
    for (; k + 4 <= hi; k += 4)
        lanes = _mm_max_ps(_mm_loadu_ps(v + k), lanes);
    lanes = _mm_max_ps(lanes, _mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(1, 0, 3, 2)));
    lanes = _mm_max_ps(lanes, _mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    float top = _mm_cvtss_f32(lanes);
    for (; k < hi; ++k)
        top = v[k] > top ? v[k] : top;
    const __m128 wanted = _mm_set1_ps(top);
    k = lo;
    for (; k + 4 <= hi; k += 4)
        if (const int found = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(v + k), wanted)))
            return k - lo + std::countr_zero(static_cast<unsigned>(found));
    for (; k < hi; ++k)
        if (v[k] == top)
            return k - lo;
    return 0;
}

// Whether the decisions v >= max(mean, t) of every v of candidates come out
// the same for the mean of a sum taken in any order as for mean: each v
// lies farther from mean than two such sums of count non-negative terms can
// differ (2 count 2^-53 of the sum, taken with a wide margin) and mean is
// finite.
bool ClearOfTheMean(double mean, int32_t count, std::initializer_list<float> candidates)
{
    if (!std::isfinite(mean))
        return false;
    const double margin = 1e-15 * (count + 1) * mean;
    for (const float v : candidates)
        if (std::fabs(v - mean) <= margin)
            return false;
    return true;
}

// Bins k + 1 .. k + 3 and next[0]: the right neighbours of the block v.
inline __m128 RightNeighbours(__m128 v, __m128 next)
{
    const __m128 t = _mm_shuffle_ps(v, next, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm_shuffle_ps(v, t, _MM_SHUFFLE(2, 0, 2, 1));
}

// previous[3] and bins k .. k + 2: the left neighbours of the block v.
inline __m128 LeftNeighbours(__m128 previous, __m128 v)
{
    const __m128 t = _mm_shuffle_ps(previous, v, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm_shuffle_ps(t, v, _MM_SHUFFLE(2, 1, 2, 0));
}

// The flattening of the peak search for bins 1 .. hi - 1 where, from bin 0
// to just past the first peak at hi or above, no two neighbours are equal,
// none is NaN and none lies below the floor. Then every bin rises strictly
// to a peak or falls strictly from one, and the scan's walks lower all but
// the peaks, save the run that falls from bin 0 (no walk passes bin 1 going
// left, and bin 0 is no peak); the lowered bin the scan compares again (left
// of where a right walk stopped) decides as before, the floor lying below
// it. The peaks come from four lanes of comparisons with no branch on the
// data; the bins are read in the blocks of four they were written in, their
// neighbours shuffled from the blocks beside them (a load across two
// recent stores would wait for both). Returns false, work untouched, where
// the scan itself must decide (a tie, a NaN, no peak soon above hi).
// reach(k) makes bin k a magnitude.
template <typename Reach>
bool FlattenDistinctBins(float* work, int32_t count, int32_t hi, float minimum, Reach&& reach)
{
    constexpr int32_t kSearchAbove = 64;  // bins above hi looked at for its first peak
    if (hi < 2)
        return false;
    int32_t first = -1;
    for (int32_t i = hi; i <= count - 2 && i < hi + kSearchAbove; ++i) {
        reach(i + 1);
        if (work[i] > work[i - 1] && work[i] > work[i + 1]) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return false;
    // Every pair k, k + 1 up to first strictly ordered and at the floor or
    // above (a NaN floor or bin fails both).
    const __m128 floor = _mm_set1_ps(minimum);
    __m128 ordered = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int32_t k = 0;
    for (; k + 4 <= first + 1; k += 4) {
        const __m128 v = _mm_loadu_ps(work + k);
        const __m128 right = RightNeighbours(v, _mm_load_ss(work + k + 4));
        ordered = _mm_and_ps(ordered, _mm_and_ps(_mm_or_ps(_mm_cmplt_ps(v, right), _mm_cmpgt_ps(v, right)),
                                                 _mm_and_ps(_mm_cmpge_ps(v, floor), _mm_cmpge_ps(right, floor))));
    }
    if (_mm_movemask_ps(ordered) != 0xF)
        return false;
    for (; k <= first; ++k)
        if (!((work[k] < work[k + 1] || work[k] > work[k + 1]) && work[k] >= minimum && work[k + 1] >= minimum))
            return false;
    // The run falling from bin 0 ends below its right neighbour (first is a
    // peak, so it ends before it); bins from start on are lowered or peaks.
    int32_t fall = 0;
    while (work[fall] > work[fall + 1])
        ++fall;
    const int32_t start = std::max(fall, 1);
    // Each block is stored once computed: later blocks take their left
    // neighbours from the register, not from the stored block.
    __m128 previous = _mm_setzero_ps();
    k = 0;
    for (; k + 4 <= hi; k += 4) {
        const __m128 v = _mm_loadu_ps(work + k);
        const __m128 peak = _mm_and_ps(_mm_cmpgt_ps(v, LeftNeighbours(previous, v)),
                                       _mm_cmpgt_ps(v, RightNeighbours(v, _mm_load_ss(work + k + 4))));
        previous = v;
        if (k + 4 <= start)
            continue;
        _mm_storeu_ps(work + k, _mm_or_ps(_mm_and_ps(peak, v), _mm_andnot_ps(peak, floor)));
        if (k < start) {
            // The falling run from bin 0 ends in this block: it keeps its values.
            float kept[4];
            _mm_storeu_ps(kept, v);
            std::copy(kept, kept + (start - k), work + k);
        }
    }
    // The last bins below hi, from their neighbours as they stood.
    float left = _mm_cvtss_f32(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 3, 3, 3)));
    for (; k < hi; ++k) {
        const float v = work[k];
        if (k >= start)
            work[k] = v > left && v > work[k + 1] ? v : minimum;
        left = v;
    }
    return true;
}

// work[k] times magnitude[2k], then times magnitude[3k], for every k below
// hi whose bin lies below count: four bins at a time where both do (each
// product in the order of a pass for 2 and then one for 3).
void HarmonicProduct(float* work, const float* magnitude, int32_t hi, int32_t count)
{
    const int32_t twice = std::min(hi, (count + 1) / 2);
    const int32_t thrice = std::min(hi, (count + 2) / 3);
    int32_t k = 0;
    for (; k + 4 <= thrice && 2 * k + 8 <= count; k += 4) {
        const __m128 even = _mm_shuffle_ps(_mm_loadu_ps(magnitude + 2 * k), _mm_loadu_ps(magnitude + 2 * k + 4),
                                           _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 third = _mm_set_ps(magnitude[3 * k + 9], magnitude[3 * k + 6], magnitude[3 * k + 3],
                                        magnitude[3 * k]);
        _mm_storeu_ps(work + k, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(work + k), even), third));
    }
    for (; k < twice; ++k) {
        work[k] *= magnitude[2 * k];
        if (k < thrice)
            work[k] *= magnitude[3 * k];
    }
}

// The frame: the ring's n samples from head on times the window.
inline void WindowFrame(float* frame, const float* ring, int32_t head, int32_t n, const float* w)
{
    const int32_t tail = n - head;
    for (int32_t i = 0; i < tail; ++i)
        frame[i] = ring[head + i] * w[i];
    for (int32_t i = tail; i < n; ++i)
        frame[i] = ring[i - tail] * w[i];
}

// The spectrum's floor, so that no bin is exactly zero.
inline void AddFloor(float* x, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        x[i] += 1e-15f;
}

// The same loops eight floats a step (the same products and sums).
__attribute__((target("avx"))) void WindowFrameAVX(float* frame, const float* ring, int32_t head, int32_t n,
                                                    const float* w)
{
    WindowFrame(frame, ring, head, n, w);
}
__attribute__((target("avx"))) void AddFloorAVX(float* x, int32_t n) { AddFloor(x, n); }

// The running extremes of YFloorAndPower, one per lane: minps and maxps keep
// their second operand unless the first is lower (higher), as
// v < low ? v : low does, so a NaN is passed over.
struct PowerLanes
{
    __m128 low, largest;
    // The square of value 0: the highest is that one where it is NaN (every
    // lane starts from it and keeps it), else the largest (no square is
    // below 0, and value 0 is among them).
    float first;
};

// Values k .. k + 3.
inline void PowerStep(const float* s, float* power, int32_t k, PowerLanes& lanes)
{
    const __m128 floor = _mm_set1_ps(1e-15f);
    const __m128 x = _mm_add_ps(_mm_loadu_ps(s + 2 * k), floor);
    const __m128 y = _mm_add_ps(_mm_loadu_ps(s + 2 * k + 4), floor);
    const __m128 re = _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 p = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
    _mm_storeu_ps(power + k, p);
    lanes.low = _mm_min_ps(p, lanes.low);
    lanes.largest = _mm_max_ps(p, lanes.largest);
}

// The four-lane steps from k on, then the rest one by one into lane 0.
YSpectrumPower FinishPower(const float* s, float* power, int32_t k, int32_t n, PowerLanes& lanes)
{
    const int32_t count = n / 2;
    for (; k + 4 <= count; k += 4)
        PowerStep(s, power, k, lanes);
    float low[4], largest[4];
    _mm_storeu_ps(low, lanes.low);
    _mm_storeu_ps(largest, lanes.largest);
    for (; k < count; ++k) {
        const float re = s[2 * k] + 1e-15f;
        const float im = s[2 * k + 1] + 1e-15f;
        const float p = power[k] = re * re + im * im;
        low[0] = p < low[0] ? p : low[0];
        largest[0] = p > largest[0] ? p : largest[0];
    }
    YSpectrumPower result;
    result.low = std::min({low[0], low[1], low[2], low[3]});
    result.largest = std::max({largest[0], largest[1], largest[2], largest[3]});
    result.high = lanes.first != lanes.first ? lanes.first : result.largest;
    return result;
}

// The lanes' start: every extreme from value 0 on, largest from 0.
PowerLanes StartPower(const float* s)
{
    const __m128 re = _mm_add_ss(_mm_load_ss(s), _mm_set_ss(1e-15f));
    const __m128 im = _mm_add_ss(_mm_load_ss(s + 1), _mm_set_ss(1e-15f));
    const __m128 p = _mm_add_ss(_mm_mul_ss(re, re), _mm_mul_ss(im, im));
    const __m128 first = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0));
    return {first, _mm_setzero_ps(), _mm_cvtss_f32(p)};
}

YSpectrumPower FloorAndPowerSSE2(const float* s, float* power, int32_t n)
{
    if (n < 2)
        return {};
    PowerLanes lanes = StartPower(s);
    return FinishPower(s, power, 0, n, lanes);
}

// Eight values a step, their squares in order (the halves of the two loads
// swapped so that one shuffle gives the real and one the imaginary parts).
__attribute__((target("avx"))) YSpectrumPower FloorAndPowerAVX(const float* s, float* power, int32_t n)
{
    if (n < 2)
        return FloorAndPowerSSE2(s, power, n);
    PowerLanes lanes = StartPower(s);
    const int32_t count = n / 2;
    const __m256 floor = _mm256_set1_ps(1e-15f);
    __m256 low = _mm256_set_m128(lanes.low, lanes.low), largest = _mm256_setzero_ps();
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256 x = _mm256_add_ps(_mm256_loadu_ps(s + 2 * k), floor);
        const __m256 y = _mm256_add_ps(_mm256_loadu_ps(s + 2 * k + 8), floor);
        const __m256 a = _mm256_permute2f128_ps(x, y, 0x20);
        const __m256 b = _mm256_permute2f128_ps(x, y, 0x31);
        const __m256 re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 p = _mm256_add_ps(_mm256_mul_ps(re, re), _mm256_mul_ps(im, im));
        _mm256_storeu_ps(power + k, p);
        low = _mm256_min_ps(p, low);
        largest = _mm256_max_ps(p, largest);
    }
    // Lane j + 4 folds into lane j; a lane is NaN only where all are.
    lanes.low = _mm_min_ps(_mm256_extractf128_ps(low, 1), _mm256_castps256_ps128(low));
    lanes.largest = _mm_max_ps(_mm256_extractf128_ps(largest, 1), _mm256_castps256_ps128(largest));
    // The SSE2 code that follows (the tail here, the search after) would
    // run every instruction against the stale upper halves of the eight-lane
    // registers, which the compiler does not clear before this call: on
    // some processors that doubles the time of the search.
    _mm256_zeroupper();
    return FinishPower(s, power, k, n, lanes);
}

}  // namespace

YSpectrumPower YFloorAndPower(const float* spectrum, float* power, int32_t n)
{
    return YAudioFFTReaderHasAVX ? FloorAndPowerAVX(spectrum, power, n) : FloorAndPowerSSE2(spectrum, power, n);
}

bool YAudioFFTReaderHasAVX = YProbeAVX();

YAudioFFTReader::YAudioFFTReader()
{
    mWindow.parameter = 170.0;
    mWindow.Generate(frameLength, YSignalWindowHann, false);
}

YAudioFFTReader::~YAudioFFTReader() = default;

int32_t YAudioFFTReader::KeepCount() const
{
    const int32_t keep = static_cast<int32_t>(frameLength * overlap);
    return std::clamp(keep, 0, frameLength - 1);
}

void YAudioFFTReader::Reconfigure()
{
    // The buffered samples in order from the start again, for the new N.
    if (head != 0 && ring > 0)
        std::rotate(mSamples, mSamples + head, mSamples + ring);
    head = 0;
    frameLength = std::clamp(frameLength, 1, kMaximumFrame);
    fill = std::clamp(fill, 0, frameLength);
    if (mWindow.type != YSignalWindowHann || mWindow.size != frameLength)
        mWindow.Generate(frameLength, YSignalWindowHann, false);
    // The transform is made here, not by the next Push on the audio thread.
    if ((frameLength & (frameLength - 1)) == 0)
        mFFT.SetOrder(frameLength);
}

void YAudioFFTReader::OnSpectrum(int32_t, float*) {}

void YAudioFFTReader::Push(const float* samples, int32_t count)
{
    const int32_t n = frameLength;
    const int32_t keep = KeepCount();
    mFFT.SetOrder(n);
    if (ring != n) {
        // A new N: the buffered samples were kept in order.
        if (head != 0 && ring > 0)
            std::rotate(mSamples, mSamples + head, mSamples + ring);
        head = 0;
        ring = n;
    }
    const float* w = mWindow.values.Items();
    // The frame is the ring of n samples from head on: no sample moves when
    // a frame is taken.
    while (count > 0) {
        const int32_t take = std::min(count, n - fill);
        const int32_t at = (head + fill) % n;
        const int32_t first = std::min(take, n - at);
        std::memcpy(mSamples + at, samples, sizeof(float) * static_cast<size_t>(first));
        std::memcpy(mSamples, samples + first, sizeof(float) * static_cast<size_t>(take - first));
        fill += take;
        samples += take;
        count -= take;
        if (fill < n)
            break;
        if (YAudioFFTReaderHasAVX)
            WindowFrameAVX(mWork, mSamples, head, n, w);
        else
            WindowFrame(mWork, mSamples, head, n, w);
        mFFT.Forward(mWork);
        if (mAddFloor) {
            if (YAudioFFTReaderHasAVX)
                AddFloorAVX(mWork, n);
            else
                AddFloor(mWork, n);
        }
        OnSpectrum(n, mWork);
        head = (head + n - keep) % n;
        fill = keep;
    }
}

template <int32_t MaxN>
void YPitchFFTBase<MaxN>::Setup(double factor, double rate, int32_t n)
{
    overlapFactor = factor;
    phaseStep = kTwoPi / factor;
    if (rate > 0.0 && n > 0) {
        binWidth = rate / n;
        lowestBin = static_cast<int32_t>(n * kSearchLowHz / rate);
        highestBin = std::min(n / 2 - 1, static_cast<int32_t>(n * kSearchHighHz / rate));
    } else {
        // No rate yet: an empty search band, so nothing is detected.
        binWidth = 0.0;
        lowestBin = 0;
        highestBin = 0;
    }
    std::fill(std::begin(previousPhase), std::end(previousPhase), 0.0);
}

template <int32_t MaxN>
void YPitchFFTBase<MaxN>::Analyse(int32_t n, const float* spectrum, int32_t lo, int32_t hi)
{
    Phases(n, spectrum);
    hi = std::min(hi, std::min(n / 2, kBins));
    for (int32_t k = std::max(lo, 0); k < hi; ++k)
        MeasureBin(k);
    KeepPhases(lo, hi);
}

template <int32_t MaxN>
void YPitchFFTBase<MaxN>::Phases(int32_t n, const float* spectrum)
{
    const int32_t count = std::min(n / 2, kBins);
    if (count > 0)
        phase[0] = std::atan2(spectrum[1], spectrum[0]);
    if (count > 1)
        ippsPhase_32fc(reinterpret_cast<const Ipp32fc*>(spectrum + 2), phase + 1, count - 1);
    Magnitudes(n, spectrum);
}

template <int32_t MaxN>
void YPitchFFTBase<MaxN>::KeepPhases(int32_t lo, int32_t hi)
{
    for (int32_t k = std::max(lo, 0); k < hi; ++k)
        previousPhase[k] = phase[k];
}

template <int32_t MaxN>
void YPitchFFTBase<MaxN>::Magnitudes(int32_t n, const float* spectrum)
{
    const int32_t count = std::min(n / 2, kBins);
    if (count <= 0)
        return;
    magnitude[0] = std::sqrt(spectrum[0] * spectrum[0] + spectrum[1] * spectrum[1]);
    if (count > 1)
        ippsMagnitude_32fc(reinterpret_cast<const Ipp32fc*>(spectrum + 2), magnitude + 1, count - 1);
}

template <int32_t MaxN>
int32_t YPitchFFTBase<MaxN>::FindPeakBin(int32_t n, double)
{
    const int32_t count = std::min(n / 2, kBins);
    if (count <= 0)
        return -1;
    // The copy and four running extremes at a time: lane j holds bins
    // k + j, the rest goes to lane 0. minps and maxps keep their second
    // operand unless the first is lower (higher), as v < low ? v : low does.
    __m128 lows = _mm_set1_ps(magnitude[0]), highs = lows;
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 v = _mm_loadu_ps(magnitude + k);
        _mm_storeu_ps(work + k, v);
        lows = _mm_min_ps(v, lows);
        highs = _mm_max_ps(v, highs);
    }
    float low[4], high[4];
    _mm_storeu_ps(low, lows);
    _mm_storeu_ps(high, highs);
    std::copy(magnitude + k, magnitude + count, work + k);
    for (; k < count; ++k) {
        low[0] = work[k] < low[0] ? work[k] : low[0];
        high[0] = work[k] > high[0] ? work[k] : high[0];
    }
    return SearchPeak(count, count, std::min({low[0], low[1], low[2], low[3]}),
                      std::max({high[0], high[1], high[2], high[3]}));
}

template <int32_t MaxN>
int32_t YPitchFFTBase<MaxN>::SearchPeak(int32_t count, int32_t ready, float minimum, float maximum)
{
    count = std::min(count, kBins);
    if (count <= 0 || maximum < 1.0f)
        return -1;
    // The squares from ready on become magnitudes as far as they are read:
    // the flattening to just past the band's top (rarely beyond), the
    // harmonic product below three times the top.
    auto settle = [&](int32_t to) {
        int32_t k = ready;
        for (; k + 4 <= to; k += 4) {
            const __m128 v = _mm_sqrt_ps(_mm_loadu_ps(work + k));
            _mm_storeu_ps(work + k, v);
            _mm_storeu_ps(magnitude + k, v);
        }
        for (; k < to; ++k)
            magnitude[k] = work[k] = std::sqrt(work[k]);
        ready = std::max(ready, to);
    };
    // Bin k read past the settled ones: a few more at a time.
    auto reach = [&](int32_t k) {
        if (k >= ready)
            settle(std::min(count, k + 8));
    };
    const int32_t lo = std::clamp(lowestBin, 0, count);
    const int32_t hi = std::clamp(highestBin, 0, count);
    settle(std::min(count, hi + 2));

    // Lower both flanks of every peak to the floor. Only bins below hi are
    // read afterwards, and a peak's flanks never reach past the next peak:
    // the scan ends with the left flank of the first peak at hi or above.
    int32_t i = FlattenDistinctBins(work, count, hi, minimum, reach) ? count - 1 : 1;
    while (i <= count - 2) {
        reach(i + 1);
        if (!(work[i] > work[i - 1] && work[i] > work[i + 1])) {
            ++i;
            continue;
        }
        float last = work[i];
        for (int32_t j = i - 1; j >= 1 && work[j] < last; --j) {
            last = work[j];
            work[j] = minimum;
        }
        if (i >= hi)
            break;
        last = work[i];
        int32_t j = i + 1;
        for (; j <= count - 1; ++j) {
            reach(j);
            if (!(work[j] < last))
                break;
            last = work[j];
            work[j] = minimum;
        }
        i = j;
    }

    const int32_t p1 = lo + FirstMaximumOffset(work, lo, hi);
    // Only a peak above the silence level in the band itself counts: a tone
    // beyond the band leaves nothing there but the floor's tiny tops.
    if (hi <= lo || work[p1] < 1.0f)
        return -1;
    if (p1 > lo) {
        float below = 0.0f;
        for (int32_t k = lo; k <= p1 - 2; ++k)
            below = std::max(below, work[k]);
        if (below >= 0.1f * work[p1]) {
            settle(std::min(count, 3 * hi));
            HarmonicProduct(work, magnitude, hi, count);
        }
    }
    const int32_t p2 = lo + FirstMaximumOffset(work, lo, hi);
    if (p2 < 2 * lo)
        return p2;

    // The band's mean in eight sums at once; where a candidate lies so near
    // it that the order of the sum might decide, the sum bin by bin.
    const int32_t half = p2 / 2;
    __m128d sums[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
    int32_t k = lo;
    for (; k + 8 <= hi; k += 8) {
        const __m128 v = _mm_loadu_ps(work + k);
        const __m128 u = _mm_loadu_ps(work + k + 4);
        sums[0] = _mm_add_pd(sums[0], _mm_cvtps_pd(v));
        sums[1] = _mm_add_pd(sums[1], _mm_cvtps_pd(_mm_movehl_ps(v, v)));
        sums[2] = _mm_add_pd(sums[2], _mm_cvtps_pd(u));
        sums[3] = _mm_add_pd(sums[3], _mm_cvtps_pd(_mm_movehl_ps(u, u)));
    }
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_add_pd(_mm_add_pd(sums[0], sums[1]), _mm_add_pd(sums[2], sums[3])));
    double sum = lanes[0] + lanes[1];
    for (; k < hi; ++k)
        sum += work[k];
    double mean = sum / (hi - lo);
    if (!ClearOfTheMean(mean, hi - lo,
                        {work[half], half + 1 < count ? work[half + 1] : 0.0f, half >= 1 ? work[half - 1] : 0.0f})) {
        sum = 0.0;
        for (int32_t j = lo; j < hi; ++j)
            sum += work[j];
        mean = sum / (hi - lo);
    }
    const double least = std::max(mean, subOctaveShare * work[p2]);
    if (work[half] >= least)
        return half;
    if (half + 1 < count && work[half + 1] >= least)
        return half + 1;
    // The bin below the band can only be reached at very high rates, where
    // it may be bin -1: that candidate is skipped.
    if (half >= 1 && work[half - 1] >= least)
        return half - 1;
    return p2;
}

template class YPitchFFTBase<4096>;

YPitchDetectorFFT::YPitchDetectorFFT()
{
    mAddFloor = false;
    frameLength = 4096;
    overlap = 0.5;
    Reconfigure();
}

void YPitchDetectorFFT::SetSampleRate(double rate)
{
    sampleRate = rate > 0.0 ? static_cast<int32_t>(rate) : 0;
    detectedFrequency = 0.0;
    candidateFrequency = 0.0;
    countdown = 0;
    UpdateHoldCount();
    // The phase advance is measured over the hop actually taken: with an
    // overlap whose keep count is truncated, 1 / (1 - overlap) would put
    // every frequency off by the ratio of the two hops.
    Setup(double(frameLength) / double(frameLength - KeepCount()), sampleRate, frameLength);
    // A previous frame of angle 0 everywhere, as the phases of the reset.
    for (auto& frame : bandSpectrum)
        for (int32_t k = 0; k < kBins; ++k) {
            frame[2 * k] = 1.0f;
            frame[2 * k + 1] = 0.0f;
        }
    phasesPrimed = false;
}

void YPitchDetectorFFT::Reconfigure()
{
    YAudioFFTReader::Reconfigure();
    SetSampleRate(sampleRate);
}

void YPitchDetectorFFT::UpdateHoldCount()
{
    const int32_t hop = frameLength - KeepCount();
    const int32_t perSecond = sampleRate / hop;
    const double b = perSecond * holdTime;
    const double whole = std::floor(b);
    holdCount = static_cast<int32_t>(b - whole >= 0.5 ? whole + 1.0 : whole);
}

void YPitchDetectorFFT::OnSpectrum(int32_t n, float* spectrum)
{
    if (n > 4096)
        return;  // beyond the per-bin arrays
    // Only the chosen bin's frequency is measured: the band's bins are kept
    // from frame to frame, and the phase advance of one bin is the angle of
    // its value times the conjugate of its previous one.
    current ^= 1;
    const int32_t lo = std::clamp(lowestBin, 0, n / 2);
    const int32_t hi = std::clamp(highestBin, lo, n / 2);
    // The floor and the squared magnitudes in one pass; the search takes
    // the square roots of only the bins it reads.
    const YSpectrumPower power = YFloorAndPower(spectrum, work, n);
    float* band = bandSpectrum[current];
    for (int32_t k = 2 * lo; k < 2 * hi; ++k)
        band[k] = spectrum[k] + 1e-15f;
    // The first frame after a reset has no earlier phases to measure its bin
    // frequencies against: it only primes them.
    if (!phasesPrimed) {
        phasesPrimed = true;
        return;
    }
    const int32_t half = n / 2;
    if (silenceThreshold > 0.0 && half * silenceThreshold > std::sqrt(power.largest))
        return;
    const int32_t index = SearchPeak(half, 0, std::sqrt(power.low), std::sqrt(power.high));
    // A sub-octave candidate below the band has no measured frequency.
    if (index < 1 || index < lo || index >= hi)
        return;
    const float* x = bandSpectrum[current] + 2 * index;
    const float* p = bandSpectrum[current ^ 1] + 2 * index;
    const double re = double(x[0]) * p[0] + double(x[1]) * p[1];
    const double im = double(x[1]) * p[0] - double(x[0]) * p[1];
    const double f = binFrequency[index] = BinFrequency(index, std::atan2(im, re));
    if (!(minimumFrequency <= f && f <= maximumFrequency))
        return;
    if (holdCount <= 0) {
        detectedFrequency = f;
    } else if (0.8 * candidateFrequency <= f && f <= 1.25 * candidateFrequency) {
        if (--countdown > 0) {
            candidateFrequency = f;
        } else {
            detectedFrequency = f;
            candidateFrequency = f;
            countdown = holdCount;
        }
    } else {
        candidateFrequency = f;
        countdown = holdCount;
    }
}

void YNoteSnapper::UpdateCoefficients()
{
    const double s = 1.0 - speed;
    amountStep = 1.0 / (s * s * s * s * rate + 1.0);
    const double d = 1.0 - depth;
    smoothingLength = rate * d * d * d * d;
}

int32_t YNoteSnapper::NearestAllowedNote(double x) const
{
    const double whole = std::floor(x);
    int32_t n = static_cast<int32_t>(x - whole >= 0.5 ? whole + 1.0 : whole);
    if (n < 0)
        return -1;
    if (Allowed(n % 12))
        return n;
    int32_t d = n < x ? 1 : -1;
    for (int32_t i = 1; i <= 11; ++i) {
        n += d * i;
        if (Allowed(((n % 12) + 12) % 12))
            return n;
        d = -d;
    }
    return -1;
}

void YNoteSnapper::Process(double x, double frames)
{
    input = x;
    const int32_t n = NearestAllowedNote(x);
    if (n < 0) {
        currentNote = -1;
        output = x;
        return;
    }
    if (n != currentNote) {
        amount = 0.0;
        smoothedDeviation = 0.0;
    }
    currentNote = n;
    const double dev = x - n;
    const double w = std::fabs(smoothingLength / frames) < 1e-50 ? 0.0 : std::exp(-frames / smoothingLength);
    smoothedDeviation = (1.0 - w) * dev + w * smoothedDeviation;
    output = x - amount * smoothedDeviation;
    amount = std::min(1.0, amount + frames * amountStep);
}
