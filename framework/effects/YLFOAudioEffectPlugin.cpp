/*
 * Carries what an oscillator effect needs around its own sound processing: rate, phase, waveform
 * editor and storage. BindLFO comes first and remembers the rate descriptor; UpdateLFO then turns
 * the rate into a phase step per sample, StartBlock hands phase and step to the host
 * synchronisation, and EndBlock or Skip moves the phase on. The generator is shared with its
 * editor, so creating the editor and loading a state take the effect lock.
 */
#include "framework/effects/YLFOAudioEffectPlugin.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizer.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/effects/YEffectEditor.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// The host call after the effect changed the enabled state of parameters.
constexpr int32_t kParametersEnabledChanged = YPluginHostCall::Call2;
// The host call after one of the effect's own editor controls changed a setting.
constexpr int32_t kEditorChanged = YPluginHostCall::Call1;

}  // namespace

YLFOAudioEffectPlugin::YLFOAudioEffectPlugin(const char* key, const char* name, const char* help)
    : generator(EffectLock()), shapeKey(key), editorName(name), editorHelp(help)
{
    shapeParameter.kind = YSpecialParameterDescriptor::SignalGenerator;
    shapeParameter.name = "Shape";
    // Both values are addresses of members, so the object must stay where it was built. The second
    // is the address of the editor pointer, not its value: a reader sees it change when the editor
    // opens or closes.
    shapeParameter.values[0] = reinterpret_cast<intptr_t>(&generator);
    shapeParameter.values[1] = reinterpret_cast<intptr_t>(&editor);
    generator.Render();
}

void YLFOAudioEffectPlugin::BindLFO(YParameterDescriptor* descriptors, int32_t count, int32_t rateIndex)
{
    // With count 12 the synchronisation gets descriptors 8 to 11; count must therefore be at least
    // 4.
    hostSync.CreateParameters(descriptors + count - SyncDescriptorCount);
    rateDescriptor = &descriptors[rateIndex];
    info.parameters = descriptors;
    info.parameterCount = count;
    info.specialParameters = &shapeParameter;
    info.specialParameterCount = 1;
}

void YLFOAudioEffectPlugin::UpdateLFO(double rateExponent)
{
    // Example: exponent 1 is 10 Hz, which at 48000 samples per second gives about 0.000208 cycles
    // per sample. Until a sample rate is set, the old step stays, which avoids a division by zero.
    if (sampleRate > 0)
        increment = std::pow(10.0, rateExponent) / sampleRate;
    hostSync.UpdateFactor();
    if (rateDescriptor == nullptr)
        return;
    const bool enabled = !hostSync.IsEnabled();
    // Update may run often; the host is called only when the enabled state really changes.
    if (YParameterEnabled(*rateDescriptor) != enabled) {
        YSetParameterEnabled(*rateDescriptor, enabled);
        YPluginCallRecord record;
        CallHost(kParametersEnabledChanged, &record);
    }
}

void YLFOAudioEffectPlugin::StartBlock(void* timeInfo)
{
    hostSync.Apply(static_cast<const YEffectTimeInfo*>(timeInfo), phase, increment, sampleRate);
}

void YLFOAudioEffectPlugin::Skip(int32_t frames)
{
    // Advances by the current step without a call of StartBlock, so skipped frames do not consult
    // the host's time. Zero or negative counts leave the phase alone.
    if (frames > 0)
        EndBlock(frames);
}

YControl* YLFOAudioEffectPlugin::UserArea(void* areas)
{
    return YEditorParent(areas);
}

YSignalGeneratorEditor* YLFOAudioEffectPlugin::AddShapeEditor(YControl& area, const YString& name,
                                                              YSignalGenerator& generator, const YString& help)
{
    auto* shapeEditor = new YSignalGeneratorEditor(&area, name, &generator);
    shapeEditor->SetHelp(help);
    (new YLayoutTop(&area))->AddControl(shapeEditor);
    return shapeEditor;
}

void YLFOAudioEffectPlugin::CreateEditor(void* areas)
{
    // Beside the parameters when the table asks for a side area.
    YControl* area = YEditorSideArea(areas);
    if (area == nullptr)
        area = UserArea(areas);
    if (area == nullptr)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    YSignalGeneratorEditor* shapeEditor = AddShapeEditor(*area, editorName, generator, editorHelp);
    editor = shapeEditor;
    shapeEditor->OnNotify.Connect(this, &YLFOAudioEffectPlugin::OnShapeEdited);
}

void YLFOAudioEffectPlugin::OnShapeEdited(const YOnNotifyParams&)
{
    ShapeChanged();
    YPluginCallRecord record;
    CallHost(kEditorChanged, &record);
    Update();
}

void YLFOAudioEffectPlugin::DestroyEditor(void*)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // Only the pointer is dropped here; the control itself is not deleted.
    editor = nullptr;
}

bool YLFOAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    // The waveform is stored even if this answers false, and the result speaks for the descriptors
    // alone.
    const bool stored = YAudioEffectPlugin::StoreParameters(item);
    generator.Store(*item.GetOrAddSubItem(shapeKey));
    return stored;
}

bool YLFOAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    generator.LoadChildOrLegacy(item, shapeKey);
    const bool loaded = YAudioEffectPlugin::LoadParameters(item);
    // Comes after the descriptors so that they do not overwrite what the old keys set; Update then
    // brings the derived values into line.
    if (hostSync.LoadLegacy(item))
        Update();
    return loaded;
}
