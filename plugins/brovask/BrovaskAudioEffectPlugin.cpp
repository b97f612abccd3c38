/*
 * Passes audio through unchanged while the same samples feed the spectrum analyser and the meter
 * group. The audio calls, the settings and the closing of the editor take the effect lock, so none
 * of them meets the analyser half changed. SetFormat has to come first: until it stores a sample
 * rate, ApplySettings does nothing. Parameter changes, a new format and a newly built editor all
 * reach the analyser through ApplySettings.
 */
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "plugins/brovask/BrovaskEditor.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <cstring>

namespace {

constexpr const char* kAverageHelp =
    "<name>Averaging</name> makes the analyser show mean values over a specified period of time, which makes the "
    "values \"jump\" less and display more user-friendly value, which is however not so accurate in the "
    "time-domain.";
constexpr const char* kSmoothHelp =
    "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less buming. It approximates "
    "energy in each frequency and resulting graph may be easier to understand.";

}  // namespace

BrovaskAudioEffectPlugin::BrovaskAudioEffectPlugin()
{
    YParameterDescriptor& basic = parameters[Basic];
    basic.type = YParameterType::Group;
    basic.name = "Basic settings";
    basic.flags = YParameterFlag::Initial | 0x1000u;
    parameters[Average].Assign("Average length", "average", kAverageHelp, 0.0, 5.0, 0.1, YString(),
                               &YTextConverter<YMillisecondsTextValue>);
    parameters[Smooth].Assign("Smoothness", "smooth", kSmoothHelp, 0.0, 0.2, 0.01, YString(),
                              &YTextConverter<YPercentTextValue>);
    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x04);
}

BrovaskAudioEffectPlugin::~BrovaskAudioEffectPlugin() = default;

double BrovaskAudioEffectPlugin::Value(int32_t index) const
{
    return YParameterRamp::Current(parameters[index]);
}

void BrovaskAudioEffectPlugin::ApplySettings(bool reset)
{
    // Without a rate there is nothing to set the analyser up for; SetFormat applies the parameters
    // once it has stored one.
    if (YLoadRelaxed(sampleRate) <= 0)
        return;
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    analyzer.settings.averageLength = Value(Average);
    analyzer.SetSmoothness(Value(Smooth));
    analyzer.ApplySettings(sampleRate, reset);
    // Setting the processors up again keeps what they hold when their sizes
    // stay; a reset starts the analysis afresh.
    if (reset)
        analyzer.ResetAll();
}

void BrovaskAudioEffectPlugin::OnParameterChanged(int32_t index)
{
    // Only a new averaging length discards the accumulated analysis; a change of Smooth passes
    // false and keeps it.
    ApplySettings(index == Average);
}

void BrovaskAudioEffectPlugin::CreateEditor(void* areas)
{
    // Either the area list or its first entry may be null, and then no editor is built.
    if (YControl* area = areas != nullptr ? *static_cast<YControl* const*>(areas) : nullptr)
        BrovaskBuildEditor(*area, *this);
}

void BrovaskAudioEffectPlugin::DestroyEditor(void*)
{
    // Held throughout, so Process and Skip cannot feed the graph or the meters while they are
    // being taken away. The group is detached before its items are forgotten, because both audio
    // calls test the attachment before they use it.
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    analyzer.SetGraphEditor(nullptr);
    meters.Detach();
    meters.ForgetItems();
    metersPanel = nullptr;
}

void BrovaskAudioEffectPlugin::Idle()
{
    YEntryGuard("BrovaskAudioEffectPlugin::Idle", 0, [&] {
        // The panel clears metersPanel in its destructor, so the pointer is tested as well as the
        // attachment.
        if (meters.IsAttached() && metersPanel != nullptr)
            metersPanel->Relayout();
        return 0;
    });
}

bool BrovaskAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    // The analyser's settings share the item with the parameters, and the result is the base
    // class's alone. The flag true writes; LoadParameters passes false to read.
    const bool result = YPlugin::StoreParameters(item);
    analyzer.Serialize(item, true);
    return result;
}

bool BrovaskAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    const bool result = YPlugin::LoadParameters(item);
    analyzer.Serialize(item, false);
    return result;
}

int32_t BrovaskAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    YStoreRelaxed(channelCount, channels);
    // Must precede ApplySettings, which reads the stored rate and returns early when it is not
    // positive.
    YStoreRelaxed(sampleRate, rate);
    analyzer.lock = GetLockPointer();
    ApplySettings(true);
    meters.SetFormat(channels, rate);
    return 0;
}

void BrovaskAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // A host may process in place, with equal pointers, and then no copy is needed; memmove also
    // allows buffers that partly overlap.
    for (int32_t i = 0; i < channelCount; ++i)
        if (outputs[i] != inputs[i])
            std::memmove(outputs[i], inputs[i], sizeof(float) * static_cast<size_t>(frames));
    analyzer.Input(inputs, frames, channelCount);
    if (meters.IsAttached())
        for (int32_t i = 0; i < channelCount; ++i)
            meters.ProcessSamples(i, outputs[i], frames);
}

void BrovaskAudioEffectPlugin::Skip(int32_t frames)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // Silence stands in for the skipped frames, so the analyser and the meters keep pace with time
    // instead of holding their last values.
    analyzer.InputSilence(frames);
    if (meters.IsAttached())
        for (int32_t i = 0; i < channelCount; ++i)
            meters.AddLevel(i, 0.0, frames);
}

void BrovaskAudioEffectPlugin::ProcessUpdate()
{
    YEntryGuard("BrovaskAudioEffectPlugin::ProcessUpdate", 0, [&] {
        {
            // Under the lock the editor cannot go while it is asked to repaint.
            YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
            // The cast yields null when no graph editor is set, so a closed editor asks for no
            // repaint.
            if (auto* editor = dynamic_cast<YSpectralAnalyzerGraphEditor*>(analyzer.graphEditor))
                if (analyzer.enabledApplied || analyzer.sonogramApplied)
                    editor->RequestRepaint();
        }
        // Runs after the inner block has released the effect lock.
        meters.Update();
        return 0;
    });
}
