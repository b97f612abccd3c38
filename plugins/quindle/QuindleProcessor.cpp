/*
 * Runs the designed filters over each audio block, with one IIR stage per filter and channel.
 * ProcessFilters prepares each stage from its filter, gathers the resulting states and runs them
 * as one chain from input to output. The filters come from DesignFilters, which Update calls under
 * the processing lock; ProcessFilters takes no lock itself and relies on its caller to hold it.
 */
#include "plugins/quindle/QuindleProcessor.h"

#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YIppIIR.h"

#include <cstring>

namespace {

// Added to every stage output so the recursions never reach denormals.
constexpr float kStageGuard = 1e-15f;

}  // namespace

template <int32_t N, int32_t R1, int32_t R2>
QuindleProcessor<N, R1, R2>::~QuindleProcessor()
{
    for (int32_t c = 0; c < Channels; ++c)
        YIppContextArray::Release(channelRecords[c].stages);
}

template <int32_t N, int32_t R1, int32_t R2>
void QuindleProcessor<N, R1, R2>::Update()
{
    auto hold = YScopedLock::YScopedLockOptional(this->ProcessingLock());
    this->DesignFilters();
}

template <int32_t N, int32_t R1, int32_t R2>
void QuindleProcessor<N, R1, R2>::ResetChannel(int32_t channel)
{
    if (channel < 0 || channel >= Channels)
        return;
    ChannelRecord& record = channelRecords[channel];
    YIppContextArray::Release(record.stages);
    for (YIIRStage& stage : record.stages)
        stage.versionMixed = -1;
}

template <int32_t N, int32_t R1, int32_t R2>
void QuindleProcessor<N, R1, R2>::ProcessFilters(float** inputs, float** outputs, int32_t frames, int32_t channels)
{
    const int32_t count = this->filterCount;
    for (int32_t c = 0; c < channels && c < Channels; ++c) {
        const float* in = inputs[c];
        float* out = outputs[c];
        IppsIIRState64f_32f* states[Base::MaximumFilters];
        int used = 0;
        YIIRStage* stages = channelRecords[c].stages;
        for (int32_t i = 0; i < count; ++i) {
            stages[i].Prepare(this->filters[i]);
            // A stage without a state is left out, so used can be below count and the list passed
            // on has no gaps.
            if (stages[i].stateMixed != nullptr)
                states[used++] = stages[i].stateMixed;
        }
        if (used > 0) {
            YIIRRunSections64f_32f(states, used, in, out, frames, kStageGuard);
            // A state driven to NaN or past the float range shows in the
            // last output: the channel starts again from silence.
            if (frames > 0 && YStateLost(out[frames - 1]))
                ResetChannel(c);
        } else if (in != out)
            std::memcpy(out, in, sizeof(float) * static_cast<size_t>(frames));
    }
}

// The header declares this instantiation extern, so it must be emitted here, where the member
// definitions are visible.
template class QuindleProcessor<6, 0, 0>;
