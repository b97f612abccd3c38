#pragma once

#include "framework/core/YObject.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YSignalWindow.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>

// Whether the frames are windowed eight floats a step (AVX); set once at
// load, tests may clear it to force the SSE2 loops (the same results).
extern bool YAudioFFTReaderHasAVX;

// Writes the squared magnitude of each of the n / 2 values of a packed
// spectrum, with the spectrum floor (1e-15) added to every float, to power
// (value 0 pairs the first two floats); low and high are the extremes of the squares
// from value 0 on, largest the highest of them and 0 (NaNs passed over, as
// the magnitudes' own extremes do). The square roots of the three are the
// extremes of the magnitudes.
struct YSpectrumPower
{
    float low = 0.0f;
    float high = 0.0f;
    float largest = 0.0f;
};
YSpectrumPower YFloorAndPower(const float* spectrum, float* power, int32_t n);

// Cuts a mono stream into overlapping Hann-windowed frames and hands each
// frame's spectrum (packed real layout, unscaled, 1e-15 added) to
// OnSpectrum. All buffers are embedded; Push allocates only when N changed.
class YAudioFFTReader : public YObject
{
public:
    static constexpr int32_t kMaximumFrame = 32768;

    YAudioFFTReader();
    ~YAudioFFTReader() override;

    // Appends count samples; may call OnSpectrum several times.
    void Push(const float* samples, int32_t count);
    // After N or the overlap changed: clamps the fill and rebuilds the window.
    virtual void Reconfigure();
    virtual void OnSpectrum(int32_t n, float* spectrum);

    // Samples that stay in the buffer from one frame to the next; the hop
    // is at least one sample.
    int32_t KeepCount() const;

    int32_t frameLength = 4096;  // N, 1 .. kMaximumFrame
    double overlap = 0.0;        // 0 <= overlap < 1
    int32_t fill = 0;
    // The buffer is a ring of ring samples whose oldest is at head.
    int32_t head = 0;
    int32_t ring = 0;

protected:
    // Cleared by a reader that adds the floor itself to what it reads of
    // the spectrum: OnSpectrum then gets the transform as it came.
    bool mAddFloor = true;
    YSignalWindow mWindow;
    YFFT mFFT;
    // On cache lines, so that no eight-lane access of the frame and its
    // spectrum straddles two.
    alignas(64) float mSamples[kMaximumFrame] = {};
    alignas(64) float mWork[kMaximumFrame] = {};
};

// Turns one spectrum into the bin of the fundamental: phase-vocoder bin
// frequencies, flattened peak flanks, a harmonic product and a sub-octave
// check over the fixed search band 50 .. 2000 Hz. MaxN is the largest
// frame; every per-bin array holds MaxN / 2 entries.
template <int32_t MaxN>
class YPitchFFTBase
{
public:
    static constexpr int32_t kBins = MaxN / 2;

    void Setup(double factor, double rate, int32_t n);
    // Phases, bin frequencies of bins lo .. hi - 1 and magnitudes of the
    // N/2 complex values of spectrum.
    void Analyse(int32_t n, const float* spectrum, int32_t lo, int32_t hi);
    // Analyse in parts, for a caller that needs few bins' frequencies:
    // the phases and magnitudes; the frequency of bin k (also stored in
    // binFrequency) from the phase advance since the last KeepPhases; the
    // phases of bins lo .. hi - 1 kept for the next frame.
    void Phases(int32_t n, const float* spectrum);
    double MeasureBin(int32_t k);
    void KeepPhases(int32_t lo, int32_t hi);
    // The magnitudes alone.
    void Magnitudes(int32_t n, const float* spectrum);
    // The frequency of bin k from its phase advance over one hop.
    double BinFrequency(int32_t k, double advance) const;
    // The fundamental's bin, or -1.
    int32_t FindPeakBin(int32_t n, double rate);
    // The same search for count bins given the extremes of their magnitudes:
    // bins below ready hold their magnitudes in magnitude and work, those
    // from ready on their squared magnitudes in work (made magnitudes, in
    // both arrays, only as far as the search reads).
    int32_t SearchPeak(int32_t count, int32_t ready, float minimum, float maximum);

    double overlapFactor = 1.0;
    int32_t lowestBin = 0;
    int32_t highestBin = 0;
    double phaseStep = 0.0;
    double binWidth = 0.0;
    // With a share above 0, a sub-octave candidate must also reach that
    // share of the peak it stands for; at 0 the band's mean alone decides.
    double subOctaveShare = 0.0;
    // The arrays the spectrum pass and the search stream through start on
    // cache lines.
    alignas(64) float magnitude[kBins] = {};
    float phase[kBins] = {};
    alignas(64) float work[kBins] = {};
    double binFrequency[kBins] = {};
    double previousPhase[kBins] = {};
};

template <int32_t MaxN>
inline double YPitchFFTBase<MaxN>::BinFrequency(int32_t k, double advance) const
{
    constexpr double kInversePi = 1.0 / std::numbers::pi;
    // The nearest whole number of turns comes off. No branch on the sign
    // (noise makes it unpredictable): at delta = 0 no turn is taken, and
    // the sign of a zero changes nothing below.
    double delta = advance - k * phaseStep;
    const int64_t m = (1 + static_cast<int64_t>(std::fabs(delta) * kInversePi)) / 2;
    delta -= std::copysign(1.0, delta) * (2.0 * std::numbers::pi) * static_cast<double>(m);
    return (k + delta * (overlapFactor * (0.5 * kInversePi))) * binWidth;
}

template <int32_t MaxN>
inline double YPitchFFTBase<MaxN>::MeasureBin(int32_t k)
{
    return binFrequency[k] = BinFrequency(k, static_cast<double>(phase[k]) - previousPhase[k]);
}

extern template class YPitchFFTBase<4096>;

// The stream's fundamental frequency in Hz, with a silence gate, a range
// filter and a stability hold. The first frame after a reset only primes
// the phases, so the first estimate follows one hop after the first frame.
// The owner writes the settings directly and reads detectedFrequency after
// each Push. Of magnitude only the bins the peak search read are set.
class YPitchDetectorFFT : public YAudioFFTReader, public YPitchFFTBase<4096>
{
public:
    YPitchDetectorFFT();

    // The reset: clears the output, the hold and every previous phase.
    void SetSampleRate(double rate);
    void Reconfigure() override;
    void UpdateHoldCount();
    void OnSpectrum(int32_t n, float* spectrum) override;

    int32_t sampleRate = 0;
    double detectedFrequency = 0.0;
    double silenceThreshold = -1.0;  // relative to N/2; 0 or below: no gate
    double minimumFrequency = 50.0;
    double maximumFrequency = 2000.0;
    double candidateFrequency = 0.0;
    double holdTime = 0.0;  // seconds
    int32_t holdCount = 0;
    int32_t countdown = 0;
    bool phasesPrimed = false;  // a frame since the reset gave the phases
    // The search band's bins of this frame and the one before (packed pairs).
    float bandSpectrum[2][2 * kBins] = {};
    int32_t current = 0;
};

// Pulls a pitch (note number) towards the nearest allowed pitch class:
// speed sets how fast the correction fades in after a note change, depth
// how much of the slow deviation is removed.
struct YNoteSnapper
{
    void UpdateCoefficients();
    // A note number or -1.
    int32_t NearestAllowedNote(double x) const;
    // Snaps x for a block of frames; the result is in output.
    void Process(double x, double frames);

    double speed = 0.5;
    double depth = 0.5;
    double rate = 44100.0;
    int32_t currentNote = -1;
    double input = -1.0;
    double output = -1.0;
    double amount = 0.0;
    double amountStep = 0.0;
    double smoothedDeviation = 0.0;
    double smoothingLength = 0.0;
    // The pitch classes are host parameters: read and written relaxed.
    bool Allowed(int32_t pitchClass) const
    {
        return std::atomic_ref<bool>(const_cast<bool&>(allowed[pitchClass])).load(std::memory_order_relaxed);
    }
    void SetAllowed(int32_t pitchClass, bool on)
    {
        std::atomic_ref<bool>(allowed[pitchClass]).store(on, std::memory_order_relaxed);
    }
    bool allowed[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
};
