/*
 * Turns a cutoff frequency and an order index into a chain of filter sections, one Q per section
 * from a Butterworth table row, and runs blocks of samples through them. The setters write only
 * the sections and their count; Process is const and keeps the running state in the stages the
 * caller passes, so each signal needs its own stages array. Every block hands the current sections
 * to the stages, gathers the states that exist, runs them and checks the last output. A
 * double-precision and a single-precision cascade follow the same path.
 */
#include "framework/dsp/YFilterCascade.h"

#include "framework/dsp/YDSPUtilities.h"

#include <algorithm>

namespace {

constexpr float kSectionGuard = 1e-15f;

const YButterworthRow& Row(int32_t orderIndex, int32_t maximumRow)
{
    // Rows are counted from 1, the table from 0: an index of 0 or below gives entry 0, one above
    // maximumRow gives entry maximumRow - 1.
    const int32_t r = std::clamp<int32_t>(orderIndex, 1, maximumRow);
    return YButterworthQTable[r - 1];
}

// A state driven to NaN or past the float range shows in the block's last
// output: its stages start again from silence at the next block.
template <typename Stage>
void RestartLostStages(Stage* stages, int32_t count, float last)
{
    if (!YStateLost(last))
        return;
    // The one output value cannot tell which stage was lost, so all of them are released.
    for (int32_t i = 0; i < count; ++i)
        YIppContexts::Release(stages[i]);
}

}  // namespace

void YFilterCascade::SetCascade(int32_t type, double frequency, double sampleRate,
                                int32_t orderIndex)
{
    const YButterworthRow& row = Row(orderIndex, kYButterworthRows);
    for (int32_t k = 0; k < row.count; ++k)
        sections[k].Set(type, 0.0, frequency, sampleRate, row.q[k]);
    count = row.count;
}

void YFilterCascade::SetLowPass(double frequency, double sampleRate, int32_t orderIndex)
{
    // Caught before SetCascade, where Row would clamp 0 to 1 and pick the first table row instead
    // of the single section.
    if (orderIndex <= 0) {
        sections[0].Set(YAudioFilters::LowPass6, 0.0, frequency, sampleRate, kYFirstOrderQ);
        count = 1;
    } else {
        SetCascade(YAudioFilters::LowPass, frequency, sampleRate, orderIndex);
    }
}

void YFilterCascade::SetHighPass(double frequency, double sampleRate, int32_t orderIndex)
{
    if (orderIndex <= 0) {
        sections[0].Set(YAudioFilters::HighPass6, 0.0, frequency, sampleRate, kYFirstOrderQ);
        count = 1;
    } else {
        SetCascade(YAudioFilters::HighPass, frequency, sampleRate, orderIndex);
    }
}

void YFilterCascade::Process(YIIRStage* stages, const float* source, float* destination,
                             int32_t n) const
{
    // Returns with destination unwritten; the check on n also keeps destination[n - 1] below
    // inside the block.
    if (count <= 0 || n <= 0)
        return;
    IppsIIRState64f_32f* states[kMaximumSections];
    int used = 0;
    for (int32_t i = 0; i < count && i < kMaximumSections; ++i) {
        stages[i].Prepare(sections[i]);
        // Stages without a state are left out and the rest packed in order: with the middle of
        // three null, states holds stages 0 and 2 and used is 2.
        if (stages[i].stateMixed != nullptr)
            states[used++] = stages[i].stateMixed;
    }
    if (used == 0) {
        // Every section passed over: the source with the offsets they add.
        for (int32_t i = 0; i < n; ++i) {
            float v = source[i];
            for (int32_t k = 0; k < count; ++k)
                v += kSectionGuard;
            destination[i] = v;
        }
        return;
    }
    YIIRRunSections64f_32f(states, used, source, destination, n, kSectionGuard);
    RestartLostStages(stages, count, destination[n - 1]);
}

void YFilterCascadeFloat::SetCascade(int32_t type, float frequency, float sampleRate,
                                     int32_t orderIndex)
{
    // The row index is capped by this cascade's section capacity, not by the table's row count as
    // in the double form.
    const YButterworthRow& row = Row(orderIndex, kMaximumSections);
    for (int32_t k = 0; k < row.count; ++k)
        sections[k].Set(type, 0.0f, frequency, sampleRate, static_cast<float>(row.q[k]));
    count = row.count;
}

void YFilterCascadeFloat::Process(YIIRStageFloat* stages, const float* source, float* destination,
                                  int32_t n) const
{
    if (count <= 0 || n <= 0)
        return;
    IppsIIRState_32f* states[kMaximumSections];
    int used = 0;
    for (int32_t i = 0; i < count && i < kMaximumSections; ++i) {
        stages[i].Prepare(sections[i]);
        if (stages[i].stateSingle != nullptr)
            states[used++] = stages[i].stateSingle;
    }
    if (used == 0) {
        for (int32_t i = 0; i < n; ++i) {
            float v = source[i];
            for (int32_t k = 0; k < count; ++k)
                v += kSectionGuard;
            // Written only after source[i] was read, so this path also works with source and
            // destination the same buffer.
            destination[i] = v;
        }
        return;
    }
    YIIRRunSections_32f(states, used, source, destination, n, kSectionGuard);
    RestartLostStages(stages, count, destination[n - 1]);
}
