#include "framework/dsp/YIIRStage.h"

namespace {

constexpr int kTaps = 6;

// Taps in biquad order b0, b1, b2, a0, a1, a2 with a0 = 1; the design's
// 1e-15 offsets stay in them.
template <typename T>
void BuildTaps(const YAudioFilters::Filter<T>& s, T (&taps)[kTaps])
{
    taps[0] = s.b0;
    taps[1] = s.b1;
    taps[2] = s.b2;
    taps[3] = T(1);
    taps[4] = -s.minusA1;
    taps[5] = -s.minusA2;
}

}  // namespace

void YIIRStage::Prepare(const YAudioFilters::Filter<double>& section)
{
    if (stateMixed == nullptr) {
        double taps[kTaps];
        BuildTaps(section, taps);
        ippsIIRInitAlloc64f_BiQuad_32f(&stateMixed, taps, 1, nullptr);
        versionMixed = section.version;
    } else if (versionMixed != section.version) {
        double taps[kTaps];
        BuildTaps(section, taps);
        ippsIIRSetTaps64f_32f(taps, stateMixed);
        versionMixed = section.version;
    }
}

void YIIRStageFloat::Prepare(const YAudioFilters::Filter<float>& section)
{
    if (stateSingle == nullptr) {
        float taps[kTaps];
        BuildTaps(section, taps);
        ippsIIRInitAlloc_BiQuad_32f(&stateSingle, taps, 1, nullptr);
        versionSingle = section.version;
    } else if (versionSingle != section.version) {
        float taps[kTaps];
        BuildTaps(section, taps);
        ippsIIRSetTaps_32f(taps, stateSingle);
        versionSingle = section.version;
    }
}

namespace YIppContexts {

void Release(YIIRStage& stage)
{
    if (stage.stateMixed != nullptr)
        ippsIIRFree64f_32f(stage.stateMixed);
    stage.stateMixed = nullptr;
}

void Release(YIIRStageFloat& stage)
{
    if (stage.stateSingle != nullptr)
        ippsIIRFree_32f(stage.stateSingle);
    stage.stateSingle = nullptr;
}

}  // namespace YIppContexts
