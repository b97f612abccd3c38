#include "framework/dsp/YIIRStage.h"

#include <cstring>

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

// Builds the state in storage on first use, replaces its taps when the
// section's version changed, else does nothing.
template <typename T, typename State, typename Init, typename SetTaps>
void PrepareState(const YAudioFilters::Filter<T>& section, State*& state, int32_t& version, Ipp8u* storage,
                  Init init, SetTaps setTaps)
{
    if (state != nullptr && version == section.version)
        return;
    T taps[kTaps];
    BuildTaps(section, taps);
    if (state == nullptr)
        init(&state, taps, 1, nullptr, storage);
    else
        setTaps(taps, state);
    version = section.version;
}

// A state block holds no pointers: its bytes are the state.
template <typename State, size_t N>
void CopyStage(State* from, const Ipp8u (&fromStorage)[N], State*& to, Ipp8u (&toStorage)[N])
{
    if (&fromStorage == &toStorage)
        return;
    std::memcpy(toStorage, fromStorage, N);
    to = from != nullptr ? reinterpret_cast<State*>(toStorage) : nullptr;
}

}  // namespace

void YIIRStage::Prepare(const YAudioFilters::Filter<double>& section)
{
    PrepareState(section, stateMixed, versionMixed, storageMixed, ippsIIRInit64f_BiQuad_32f, ippsIIRSetTaps64f_32f);
}

void YIIRStageFloat::Prepare(const YAudioFilters::Filter<float>& section)
{
    PrepareState(section, stateSingle, versionSingle, storageSingle, ippsIIRInit_BiQuad_32f, ippsIIRSetTaps_32f);
}

YIIRStage::YIIRStage(const YIIRStage& other) { *this = other; }

YIIRStage& YIIRStage::operator=(const YIIRStage& other)
{
    CopyStage(other.stateMixed, other.storageMixed, stateMixed, storageMixed);
    versionMixed = other.versionMixed;
    return *this;
}

YIIRStageFloat::YIIRStageFloat(const YIIRStageFloat& other) { *this = other; }

YIIRStageFloat& YIIRStageFloat::operator=(const YIIRStageFloat& other)
{
    CopyStage(other.stateSingle, other.storageSingle, stateSingle, storageSingle);
    versionSingle = other.versionSingle;
    return *this;
}

namespace YIppContexts {

// The states live in the stages: releasing forgets them.
void Release(YIIRStage& stage) { stage.stateMixed = nullptr; }

void Release(YIIRStageFloat& stage) { stage.stateSingle = nullptr; }

}  // namespace YIppContexts
