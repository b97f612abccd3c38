#pragma once

#include "framework/dsp/YPitchDetectorFFT.h"

#include <cstdint>

// Peak-based pitch shifting of one spectrum at a time: the analysis of
// YPitchFFTBase, the frame's peaks with the regions around them and a
// smoothed spectral envelope; Shift moves every peak region by the ratio,
// locking the phases of a region to its peak, optionally keeping the
// envelope (formants) in place, and adds the result to the spectrum.
template <int32_t MaxN>
class YPitchFFTPeak : public YPitchFFTBase<MaxN>
{
    using Base = YPitchFFTBase<MaxN>;

public:
    static constexpr int32_t kBins = Base::kBins;

    // Peaks, regions, frame level and envelope of the analysed frame.
    void FindPeaks(int32_t n);
    // r: pitch ratio; gain: of the moved spectrum; keep and formant: the
    // formant keeping (0 and 1: plain shift); phases: the channel's
    // synthesis phases (kBins) with its reset flag; overlap: frames per N.
    // Of binFrequency only the peaks' entries are read.
    void Shift(int32_t n, int32_t overlap, double r, double gain, double keep, double formant, double* phases,
               bool& resetFlag, float* spectrum);

    float envelope[kBins] = {};
    int32_t peaks[kBins] = {};
    int32_t regionStart[kBins] = {};
    int32_t peakCount = 0;
    float frameLevel = 0.0f;
    double target[kBins] = {};
    // Each region's target bin for its peak and the phase it is locked to.
    int32_t regionTarget[kBins] = {};
    double regionPhase[kBins] = {};
    // The synthesis phases' sines and cosines.
    double sines[kBins] = {};
    double cosines[kBins] = {};
};

extern template class YPitchFFTPeak<4096>;
