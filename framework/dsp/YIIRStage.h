#pragma once

#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YIppIIR.h"

#include <cstddef>
#include <cstdint>

// The per-channel memory of one filter section: an IIR state created at the
// first Prepare and kept while the section changes (only its taps are
// replaced, so the delay line survives). Plain data: the owner releases it
// (YIppContexts / YIppContextArray) when it re-plans or is destroyed; a
// released stage starts from silence at its next Prepare. Not thread-safe:
// one processing path at a time.
struct YIIRStage
{
    int32_t versionMixed = -1;
    IppsIIRState64f_32f* stateMixed = nullptr;

    // Brings the state up to date with the section: creates it on first use,
    // replaces its taps when the section's version changed, else nothing.
    void Prepare(const YAudioFilters::Filter<double>& section);
};

struct YIIRStageFloat
{
    int32_t versionSingle = -1;
    IppsIIRState_32f* stateSingle = nullptr;

    void Prepare(const YAudioFilters::Filter<float>& section);
};

namespace YIppContexts {

void Release(YIIRStage& stage);
void Release(YIIRStageFloat& stage);

}  // namespace YIppContexts

namespace YIppContextArray {

template <typename Stage, size_t N>
void Release(Stage (&stages)[N])
{
    for (Stage& stage : stages)
        YIppContexts::Release(stage);
}

}  // namespace YIppContextArray
