#pragma once

#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YIIRStage.h"

#include <cstdint>

// Up to ten double-precision sections run one after another; the stages
// (one per section, per channel) belong to the caller.
struct YFilterCascade
{
    static constexpr int32_t kMaximumSections = 10;

    YAudioFilters::Filter<double> sections[kMaximumSections];
    int32_t count = 0;

    // Sections of Butterworth row r (order 2r), gain 0; r is limited to
    // 1 .. 10.
    void SetCascade(int32_t type, double frequency, double sampleRate, int32_t orderIndex);
    // Order index 0: one first-order section; r >= 1: SetCascade of the
    // second-order pass type.
    void SetLowPass(double frequency, double sampleRate, int32_t orderIndex);
    void SetHighPass(double frequency, double sampleRate, int32_t orderIndex);

    // Runs the sections from source into destination (later sections in
    // place), adding 1e-15 after each. With count 0 nothing is written.
    // A section whose state could not be created is passed over.
    void Process(YIIRStage* stages, const float* source, float* destination, int32_t n) const;
};

// The single-precision cascade of three sections (rows 1 .. 3 fit).
struct YFilterCascadeFloat
{
    static constexpr int32_t kMaximumSections = 3;

    YAudioFilters::Filter<float> sections[kMaximumSections];
    int32_t count = 0;

    // r is limited to 1 .. 3; each Q is rounded to single precision.
    void SetCascade(int32_t type, float frequency, float sampleRate, int32_t orderIndex);
    void Process(YIIRStageFloat* stages, const float* source, float* destination, int32_t n) const;
};
