#pragma once

#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YIppIIR.h"

#include <cstddef>
#include <cstdint>

// The per-channel memory of one filter section: an IIR state built in the
// stage's own storage at the first Prepare and kept while the section
// changes (only its taps are replaced, so the delay line survives). Neither
// Prepare nor Release allocates or frees, so both may run on the audio
// thread. The owner releases the stage (YIppContexts / YIppContextArray)
// when it re-plans; a released stage starts from silence at its next
// Prepare. Copies carry the state into their own storage. Not thread-safe:
// one processing path at a time.
struct YIIRStage
{
    int32_t versionMixed = -1;
    IppsIIRState64f_32f* stateMixed = nullptr;

    YIIRStage() = default;
    YIIRStage(const YIIRStage& other);
    YIIRStage& operator=(const YIIRStage& other);

    // Brings the state up to date with the section: builds it on first use,
    // replaces its taps when the section's version changed, else nothing.
    void Prepare(const YAudioFilters::Filter<double>& section);

    alignas(kYIIRStateAlignment) Ipp8u storageMixed[YIIRStateBytes64f_32f(1)];
};

struct YIIRStageFloat
{
    int32_t versionSingle = -1;
    IppsIIRState_32f* stateSingle = nullptr;

    YIIRStageFloat() = default;
    YIIRStageFloat(const YIIRStageFloat& other);
    YIIRStageFloat& operator=(const YIIRStageFloat& other);

    void Prepare(const YAudioFilters::Filter<float>& section);

    alignas(kYIIRStateAlignment) Ipp8u storageSingle[YIIRStateBytes_32f(1)];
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
