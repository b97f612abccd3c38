/*
 * Turns a stream of samples into magnitude spectra and reads them back as a display curve. Prepare
 * sets the shared rate, transform and maps; SetupChannelState must then size a state before Feed
 * takes anything for it. Samples gather in level 0, and each full buffer goes to AnalyseBlock,
 * which may pass samples on to slower levels and gives the spectrum to the processors. GetSpectrum
 * collects the processors' results and maps them to the grid. All states and levels share the
 * block and spectrum arrays, so only one analysis can run at a time.
 */
#include "framework/dsp/YSpectralAnalyzer.h"

#include "framework/dsp/YIppFFT.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to every transformed value before the magnitudes (denormal guard).
constexpr float kTransformGuard = 1e-15f;
// Floor of the magnitudes before their logarithm.
constexpr float kMagnitudeFloor = 1e-10f;
constexpr float kLogMagnitudeFloor = -23.02585f;  // ln 1e-10
// Longest averaging ring a set-up makes, whatever time and rate it gets.
constexpr double kMaximumAverageBlocks = 65536.0;
constexpr int32_t kSmoothingMinimumWidth = 2;

// IsSetUpFor compares such counts with the transform size, so they have to be exactly n; with
// GrowCount they may be larger.
void SetCount(YArray<float>& array, int32_t n)
{
    if (array.Count() < n)
        array.AppendRepeated(n - array.Count(), 0.0f);
    else
        array.SetCapacity(n);
}

void GrowCount(YArray<float>& array, int32_t n)
{
    if (array.Count() < n)
        array.AppendRepeated(n - array.Count(), 0.0f);
}

int32_t NextPowerOfTwo(int32_t n)
{
    int32_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}

void ExpInPlace(float* values, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        values[i] = std::exp(values[i]);
}

} // namespace

void YSpectralAnalyzerListener::OnSpectrum(YSpectralChannelState&) {}

YSpectralChannelState::~YSpectralChannelState()
{
    YIppContextArray::Release(prefilterState);
    listeners.Clear();
    for (auto& level : processors)
        for (YSpectralBlockProcessor*& processor : level) {
            delete processor;
            processor = nullptr;
        }
    for (Level& level : levels)
        level.samples.Clear();
}

void YSpectralChannelState::SetupLevel(int32_t level, int32_t length, int32_t n, const double* blocksPerSecond)
{
    // SetupChannelState already holds this lock when it calls here, so the lock has to be
    // re-entrant.
    YScopedLock hold(&lock);
    SetCount(levels[level].samples, n);
    levels[level].filled = 0;
    for (YSpectralBlockProcessor* processor : processors[level])
        if (processor != nullptr)
            processor->Setup(length, n, blocksPerSecond);
}

void YSpectralChannelState::FreeLevel(int32_t level)
{
    YScopedLock hold(&lock);
    levels[level].samples.Clear();
    levels[level].filled = 0;
    for (YSpectralBlockProcessor*& processor : processors[level]) {
        delete processor;
        processor = nullptr;
    }
}

template <typename T, int32_t Points>
YSpectralAnalyzerT<T, Points>::YSpectralAnalyzerT()
{
    window.type = YSignalWindowHann;
    window.parameter = 170.0;
    static constexpr uint32_t kSonogramColours[5] = {0x00000000u, 0x80000000u, 0xFF0000FFu, 0xFF00FF00u,
                                                     0xFFFF0000u};
    for (int32_t i = 0; i < 5; ++i)
        sonogramColourMap.colors[i] = YColor(kSonogramColours[i]);
}

template <typename T, int32_t Points>
YSpectralAnalyzerT<T, Points>::~YSpectralAnalyzerT() = default;

template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::PostProcessDisplay(float*)
{
}

template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::Prepare(double rate, int32_t n, int32_t maxFrequency)
{
    if (std::isfinite(rate) && rate > 0.0)
        inputRate = rate;
    const double x = inputRate;
    double analysisRate = x;
    if (x > kDecimationThreshold) {
        // Picks a power of two that leaves 50000 Hz or more: 192000 gives 3, rounded up to 4, but
        // 192000 / 4 = 48000 is too low, so d falls back to 2 and the analysis runs at 96000.
        int32_t d = static_cast<int32_t>(x) / kDecimatedRate;
        if (d > 2)
            d = NextPowerOfTwo(d);
        if (x / d < kDecimatedRate)
            d /= 2;
        decimation = std::max(d, 1);
        prefilter.SetCascade(YAudioFilters::LowPass, static_cast<float>(kPrefilterFrequency), static_cast<float>(x),
                             kPrefilterButterworthRow);
        analysisRate = x / decimation;
    } else {
        decimation = 1;
    }
    sampleRate = analysisRate;
    fft.SetOrder(n);
    if (n != window.size) {
        window.Generate(n, window.type, false);
        normalisation = window.sum != 0.0f ? 1.0f / window.sum : 0.0f;
    }
    SetCount(block, n);
    SetCount(spectrum, n / 2);
    GrowCount(mDisplayWork, n / 2);

    const double nyquist = std::trunc(analysisRate) / 2;
    // Keeps the upper end at 40 Hz or more, so that it stays above the 20 Hz start even for a tiny
    // or negative maxFrequency.
    const double high = std::max(std::min(static_cast<double>(maxFrequency), nyquist), 2.0 * kGridLow);
    mainMap.Set(n, analysisRate, kGridLow, high, kYSpectralGridPoints);
    double levelRate = analysisRate;
    for (int32_t level = 0; level < kYSpectralLevels; ++level) {
        const int32_t first = kYSpectralLevelFirst[level];
        const int32_t last = kYSpectralLevelLast[level];
        // Each level runs at half the rate of the one before and takes its end frequencies from
        // the main map, because GetSpectrum writes its points into the main grid from index first
        // on.
        levelMaps[level].Set(n, levelRate, mainMap.centres[first], mainMap.centres[last], last - first + 1);
        levelRate *= 0.5;
    }
}

// Creates and deletes processors before sizing the levels, since SetupLevel sets up only those
// that exist by then.
template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::SetupChannelState(ChannelState& state, const ChannelSetup& setup)
{
    YScopedLock hold(&state.lock);
    const int32_t n = fft.Size();
    if (n < 4)
        return;
    // An overlap outside [0, 1) would keep every sample (and never finish a
    // block) or divide by zero below.
    double overlap = setup.overlap;
    if (!std::isfinite(overlap) || overlap < 0.0)
        overlap = 0.0;
    // Leaves at least four new samples per block, which also keeps 1 - overlap above 0 for the
    // division below.
    const double maximumOverlap = static_cast<double>(n - 4) / n;
    overlap = std::min(overlap, maximumOverlap);
    const double averageTime = std::isfinite(setup.averageTime) ? std::max(setup.averageTime, 0.0) : 0.0;

    state.averageTime = averageTime;
    // Rounds down to a multiple of 4: n = 1024 with overlap 0.3 gives 307, then 304. An even keep
    // lets the next level take every second sample without a break between blocks.
    state.keep = std::min(static_cast<int32_t>(n * overlap) & ~3, n - 4);
    state.superResolution = setup.superResolution;
    state.logarithmic = setup.logarithmic;
    state.decimationPhase = 0;

    const int32_t levelsInUse = setup.superResolution ? kYSpectralLevels : 1;
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        for (int32_t level = 0; level < levelsInUse; ++level) {
            YSpectralBlockProcessor*& processor = state.processors[level][kind];
            if (setup.enabled[kind]) {
                if (processor == nullptr)
                    processor = CreateBlockProcessor(kind);
            } else {
                delete processor;
                processor = nullptr;
            }
        }
    double rate = sampleRate;
    for (int32_t level = 0; level < levelsInUse; ++level) {
        // Blocks per second: 44100 Hz, n = 4096 and overlap 0.5 give about 21.5, so an average
        // time of 0.1 s makes 2 blocks. The clamp keeps at least 1 for the slower levels.
        double bps = rate / ((1.0 - overlap) * n);
        const double blocks = std::clamp(std::trunc(averageTime * bps), 1.0, kMaximumAverageBlocks);
        state.SetupLevel(level, static_cast<int32_t>(blocks), n, &bps);
        rate *= 0.5;
    }
    for (int32_t level = levelsInUse; level < kYSpectralLevels; ++level)
        state.FreeLevel(level);
}

// After Prepare changes the size, a state still sized for the old transform is refused until
// SetupChannelState has run for it.
template <typename T, int32_t Points>
bool YSpectralAnalyzerT<T, Points>::IsSetUpFor(const ChannelState& state) const
{
    const int32_t n = fft.Size();
    return n >= 4 && state.levels[0].samples.Count() == n && block.Count() == n;
}

template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::Feed(ChannelState& state, const float* samples, int32_t n)
{
    if (n <= 0 || samples == nullptr || !IsSetUpFor(state))
        return;
    const int32_t d = decimation;
    // The caller's samples stay untouched: the filter writes to a separate buffer, which Decimate
    // then compacts in place.
    if (d > 1) {
        GrowCount(decimationBuffer, n);
        float* buffer = decimationBuffer.Items();
        prefilter.Process(state.prefilterState, samples, buffer, n);
        n = Decimate(state, buffer, n);
        samples = buffer;
    }
    FeedLevelZero(state, samples, n);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::FeedSilence(ChannelState& state, int32_t n)
{
    if (n <= 0 || !IsSetUpFor(state))
        return;
    // Silence needs no buffer, but the phase must advance as in Decimate so that later samples
    // keep their place in the decimated stream.
    if (decimation > 1)
        n = DecimatedCount(state, n);
    FeedLevelZero(state, nullptr, n);
}

template <typename T, int32_t Points>
int32_t YSpectralAnalyzerT<T, Points>::Decimate(ChannelState& state, float* buffer, int32_t n) const
{
    const int32_t d = decimation;
    int32_t position = state.decimationPhase < d ? state.decimationPhase : 0;
    int32_t kept = 0;
    // With d = 4 and phase 0, a call of 10 samples keeps 0, 4 and 8 and leaves phase 12 - 10 = 2;
    // the next keeps 2 and 6 and leaves 0. kept never passes position, so no overwritten value is
    // read.
    for (; position < n; position += d)
        buffer[kept++] = buffer[position];
    state.decimationPhase = position - n;
    return kept;
}

template <typename T, int32_t Points>
int32_t YSpectralAnalyzerT<T, Points>::DecimatedCount(ChannelState& state, int32_t n) const
{
    const int32_t d = decimation;
    const int32_t phase = state.decimationPhase < d ? state.decimationPhase : 0;
    // Rounds up to match Decimate: n = 10, d = 4 and phase 0 give (10 + 3) / 4 = 3 kept and phase
    // 12 - 10 = 2. A phase of n or more keeps nothing and just drops by n.
    const int32_t kept = phase < n ? (n - phase + d - 1) / d : 0;
    state.decimationPhase = phase + kept * d - n;
    return kept;
}

// samples null feeds zeros.
template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::FeedLevelZero(ChannelState& state, const float* samples, int32_t n)
{
    const int32_t size = fft.Size();
    ChannelState::Level& level = state.levels[0];
    int32_t taken = 0;
    while (taken < n) {
        // AnalyseBlock sets filled back to keep, at most size - 4, so the next round has room.
        // With size 1024, keep 512 and filled 512, 700 samples go in as 512 and then 188.
        const int32_t c = std::min(n - taken, size - level.filled);
        if (samples != nullptr)
            ippsCopy_32f(samples + taken, level.samples.Items() + level.filled, c);
        else
            ippsZero_32f(level.samples.Items() + level.filled, c);
        level.filled += c;
        taken += c;
        if (level.filled >= size)
            AnalyseBlock(state, 0);
    }
}

template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::AnalyseBlock(ChannelState& state, int32_t levelIndex)
{
    YScopedLock hold(&state.lock);
    const int32_t n = fft.Size();
    const int32_t keep = state.keep;
    ChannelState::Level& level = state.levels[levelIndex];
    if (level.samples.Count() != n)
        return;

    // The lower level is fed before this one is transformed, because the recursive call overwrites
    // the shared block and spectrum.
    if (state.superResolution && levelIndex < kYSpectralLevels - 1) {
        ChannelState::Level& lower = state.levels[levelIndex + 1];
        if (lower.samples.Count() == n) {
            const float* source = level.samples.Items();
            int32_t position = keep;
            while (position < n) {
                const int32_t room = n - lower.filled;
                float* target = lower.samples.Items() + lower.filled;
                int32_t copied = 0;
                for (; copied < room && position < n; ++copied, position += 2)
                    target[copied] = source[position];
                lower.filled += copied;
                // The call sets lower.filled back to keep, which makes room for the rest. Without
                // the count check above, a buffer of another size would make it return early and
                // this loop would never end.
                if (lower.filled >= n)
                    AnalyseBlock(state, levelIndex + 1);
            }
        }
    }

    float* data = block.Items();
    YVectorMultiply(data, level.samples.Items(), window.values.Items(), n);
    ippsFFTFwd_RToPerm_32f_I(data, fft.Plan(), fft.WorkBuffer());
    YVectorAddScalar(data, n, kTransformGuard);
    data[1] = 0.0f;  // the Nyquist value is dropped; pair 0 is the real DC bin
    const int32_t half = n / 2;
    ippsMagnitude_32fc(reinterpret_cast<const Ipp32fc*>(data), spectrum.Items(), half);
    YVectorScale(spectrum.Items(), half, normalisation);
    if (state.logarithmic) {
        ippsThreshold_LT_32f_I(spectrum.Items(), half, kMagnitudeFloor);
        ippsLn_32f(spectrum.Items(), spectrum.Items(), half);
    }
    for (YSpectralBlockProcessor* processor : state.processors[levelIndex])
        if (processor != nullptr)
            processor->Process(spectrum);

    // The ranges can overlap: keeping 768 of 1024 moves 256..1023 onto 0..767. This must follow
    // the hand-down, which reads the samples at their old positions.
    if (keep > 0)
        ippsMove_32f(level.samples.Items() + n - keep, level.samples.Items(), keep);
    level.filled = keep;

    // Comes last, so listeners run after the processors and after any lower level that this block
    // filled.
    if (levelIndex == 0)
        for (YSpectralAnalyzerListener* listener : state.listeners)
            listener->OnSpectrum(state);
}

// Resets the processors alone; buffered samples and the decimation phase carry on.
template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::ResetChannelState(ChannelState& state)
{
    YScopedLock hold(&state.lock);
    const int32_t levels = state.superResolution ? kYSpectralLevels : 1;
    for (int32_t level = 0; level < levels; ++level)
        for (YSpectralBlockProcessor* processor : state.processors[level])
            if (processor != nullptr)
                processor->Reset();
}

// Rounds x * 1024 to the nearest integer: 0.01 gives 10.24, so 10. Results of 2 or less become a
// width of 1, and 1024 is the upper limit.
template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::SetSmoothness(double x)
{
    smoothness = x;
    const int32_t points = static_cast<int32_t>(std::floor(x * kYSpectralGridPoints + 0.5));
    smoothingWidth = points <= kSmoothingMinimumWidth ? 1 : std::min(points, kYSpectralGridPoints);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerT<T, Points>::GetSpectrum(ChannelState& state, float* out, int32_t kind, double deharmonize)
{
    YScopedLock hold(&state.lock);
    std::fill(out, out + Points, 0.0f);
    const int32_t half = fft.Size() / 2;
    if (kind < 0 || kind >= kYSpectralProcessorKinds || half < 1)
        return;
    GrowCount(mDisplayWork, half);

    // Reads one level's result as linear magnitudes into the map's scratch.
    auto readLevel = [&](int32_t level, BinMap& map) -> float* {
        YSpectralBlockProcessor* processor = state.processors[level][kind];
        if (processor == nullptr)
            return nullptr;
        GrowCount(map.scratch, half);
        YArray<float>& bins = map.scratch;
        // An entry that GetResult leaves unwritten must read as near silence; in logarithmic mode
        // a 0 would become exp(0) = 1.
        ippsSet_32f(state.logarithmic ? kLogMagnitudeFloor : 0.0f, bins.Items(), bins.Count());
        processor->GetResult(bins);
        if (state.logarithmic)
            ExpInPlace(bins.Items(), half);
        YSpectralDeharmonize(bins.Items(), mDisplayWork.Items(), half, deharmonize);
        return bins.Items();
    };

    if (!state.superResolution) {
        const float* bins = readLevel(0, mainMap);
        if (bins != nullptr)
            YSpectralMapBinsToGrid(mainMap, bins, half, out);
        return;
    }

    // Levels combined as a weighted geometric mean over their overlap zones.
    const int32_t* b = kYSpectralSplitPoints;
    for (int32_t level = 0; level < kYSpectralLevels; ++level) {
        const float* bins = readLevel(level, levelMaps[level]);
        if (bins == nullptr)
            continue;
        const int32_t first = kYSpectralLevelFirst[level];
        const int32_t last = kYSpectralLevelLast[level];
        float* values = mLevelValues;
        YSpectralMapBinsToGrid(levelMaps[level], bins, half, values + first);
        // The levels are blended as logarithms; the floor replaces the minus infinity that a zero
        // magnitude gives.
        for (int32_t i = first; i <= last; ++i)
            values[i] = std::max(std::log(std::max(values[i], 0.0f)), kLogMagnitudeFloor);
        if (level < kYSpectralLevels - 1) {
            // Fades this level in over the zone it shares with the next one, whose falling ramp
            // below covers the same points. Over four points the weights are 0, 0.25, 0.5, 0.75
            // here and 1, 0.75, 0.5, 0.25 there, so each pair sums to 1. Both steps must change
            // together.
            const double step = 1.0 / (b[level + 1] - b[level + 2] + 1);
            double ramp = 0.0;
            for (int32_t i = b[level + 2]; i <= b[level + 1]; ++i, ramp += step)
                values[i] = static_cast<float>(values[i] * ramp);
        }
        if (level >= 1) {
            const double step = 1.0 / (b[level] - b[level + 1] + 1);
            double ramp = 1.0;
            for (int32_t i = b[level + 1]; i <= b[level]; ++i, ramp -= step)
                values[i] = static_cast<float>(values[i] * ramp);
        }
        for (int32_t i = first; i <= last; ++i)
            out[i] += values[i];
    }
    ExpInPlace(out, Points);
}

// The member definitions live in this source file, so the header's extern declaration depends on
// this instantiation to link.
template class YSpectralAnalyzerT<float, 1024>;
