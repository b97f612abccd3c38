/*
 * Multiplies audio by two waveform oscillators, either one after the other or as a sum. SetFormat
 * stores the sample rate and Update turns each Frequency setting into a phase increment, so Update
 * has to follow a rate change before the pitch is right. Process copies the input to the output
 * buffers and works there in place. The processing methods and Skip share the phases, which are
 * counted in periods, so 1 is one full turn.
 */
#include "plugins/pennick/PennickAudioEffectPlugin.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizer.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/effects/YLFOAudioEffectPlugin.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Self = PennickAudioEffectPlugin;

constexpr double kGuard = 1e-15;
// Flag byte 0 of the second oscillator's caption.
constexpr uint32_t kLaterGroupFlag = 0x80;
// The small caption of each shape editor and of its group.
constexpr int32_t kShapeCaptionType = 1;

// These names go into saved states and are the keys LoadParameters looks up, so renaming one would
// lose stored waveforms.
const char* const kShapeKeys[Self::OscillatorCount] = {"Shape0", "Shape1"};

// Uses floor rather than truncation, so negative phases wrap upwards too: 2.75 gives 0.75 and
// -0.25 also gives 0.75.
double Wrapped(double phase) { return phase - std::floor(phase); }

YString Numbered(const char* pattern, int32_t number)
{
    YString text(pattern);
    YString::ReplaceAll(text, "{0}", YString::FromInt64(number));
    return text;
}

} // namespace

PennickAudioEffectPlugin::PennickAudioEffectPlugin()
{
    const uint32_t kept = YParameterFlag::Initial & 0xFF00u;
    YParameterDescriptor& modulate = parameters[Modulate];
    modulate.type = YParameterType::Boolean;
    modulate.name = "Modulate oscillators";
    modulate.identifier = "modulate";
    modulate.help = "When <name>Modulate checkbox</name> is enabled, source signal is modulated by signal compounding "
                    "from all enabled oscillators. Otherwise each oscillator modifies the signal separately.";
    modulate.flags = kept | 0x61;
    for (int32_t k = 0; k < OscillatorCount; ++k) {
        YParameterDescriptor& caption = parameters[Index(k, Caption)];
        caption.type = YParameterType::Group;
        caption.name = Numbered("Oscillator {0}", k + 1);
        caption.help = YString("<name>") + caption.name +
                       YString(" panel</name> provides parameters of an oscillator used by ring modulator.");
        caption.flags = kept | 0x61 | (k > 0 ? kLaterGroupFlag : 0);
        YParameterDescriptor& enable = parameters[Index(k, Enable)];
        enable.type = YParameterType::Boolean;
        enable.name = "Enable";
        enable.identifier = Numbered("enable{0}", k);
        enable.help = "<name>Enable checkbox</name> enables or disables the oscillator.";
        enable.flags = kept | 0x41;
        // With the second oscillator off, a new instance takes the separate path whatever Modulate
        // says.
        enable.boolean.defaultValue = enable.boolean.value = k == 0 ? 1 : 0;
        const YString depthId = Numbered("depth{0}", k), frequencyId = Numbered("frequency{0}", k);
        const YString phaseId = Numbered("phase{0}", k);
        parameters[Index(k, Depth)].Assign(
            "Depth", depthId,
            "<name>Depth</name> defines how powerful the oscillator is, thus this is the ratio between dry and wet "
            "signals.",
            0, 1, 1, YString(), &YTextConverter<YPercentTextValue>);
        parameters[Index(k, Depth)].flags = kept | 0x41;
        // The value is the base 10 logarithm of the frequency: 2 to 4 covers 100 Hz to 10000 Hz,
        // and the default 3 is 1000 Hz.
        parameters[Index(k, Frequency)].Assign(
            "Frequency", frequencyId, "<name>Frequency</name> defines speed of the tremolo low frequency oscilltor.", 2,
            4, 3, YString(), &YLogFrequencyConverter);
        parameters[Index(k, Frequency)].flags = kept | 0x61;
        // Stored as a fraction of a period: the default 0.1 is 36 degrees between neighbouring
        // channels.
        parameters[Index(k, Phase)].Assign(
            "Phase", phaseId,
            "<name>Phase</name> defines phase difference between channels, so this is quite a cool way to accomplish "
            "some kind of stereo expansion.",
            0, 1, 0.1, YString(), &YDegreesConverter);
        parameters[Index(k, Phase)].flags = kept | 0x49;

        YSpecialParameterDescriptor& shape = shapeParameters[k];
        shape.kind = YSpecialParameterDescriptor::SignalGenerator;
        shape.name = Numbered("Oscillator {0} shape", k + 1);
        shape.values[0] = reinterpret_cast<intptr_t>(&generators[k]);
        // The address of the slot is stored, not the editor in it, so the entry stays valid while
        // CreateEditor fills the slot and DestroyEditor empties it.
        shape.values[1] = reinterpret_cast<intptr_t>(&editors[k]);
        generators[k].Render();
    }
    // A switched-off oscillator's settings show disabled (no host yet).
    UpdateOscillatorStates();
    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.specialParameters = shapeParameters;
    info.specialParameterCount = OscillatorCount;
}

int32_t PennickAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = std::max(channels, 0);
    sampleRate = rate;
    return 0;
}

void PennickAudioEffectPlugin::Update()
{
    if (sampleRate < 1)
        return;
    // Periods per sample are frequency / rate: a setting of 3 is 1000 Hz, which at 48000 Hz gives
    // 1/48, so one period takes 48 samples.
    for (int32_t k = 0; k < OscillatorCount; ++k)
        increments[k] = std::pow(10.0, YLoadRelaxed(parameters[Index(k, Frequency)].real.value)) / sampleRate;
}

bool PennickAudioEffectPlugin::Enabled(int32_t k)
{
    return YLoadRelaxed(parameters[Index(k, Enable)].boolean.value) != 0;
}

void PennickAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    // Both processing paths read and write outputs, so the input has to be there first. With no
    // oscillator enabled this copy is the whole effect.
    for (int32_t c = 0; c < channelCount; ++c)
        if (inputs[c] != outputs[c])
            std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
    // The combined path averages the two depths, so it needs both oscillators on; a single enabled
    // one gets its full depth from the separate path.
    if (YLoadRelaxed(parameters[Modulate].boolean.value) != 0 && Enabled(0) && Enabled(1)) {
        ProcessCombined(outputs, frames);
        return;
    }
    // In series: the second oscillator multiplies what the first left in outputs. A disabled one
    // is passed over and its phase stands still.
    for (int32_t k = 0; k < OscillatorCount; ++k)
        if (Enabled(k))
            ProcessSeparate(k, outputs, frames);
}

void PennickAudioEffectPlugin::ProcessCombined(float** outputs, int32_t frames)
{
    // The depths move by a step per frame across the block instead of jumping. mix is their
    // average: depths 1 and 0.5 give 0.75.
    const YParameterRamp first = YParameterRamp::Next(parameters[Index(0, Depth)], frames);
    const YParameterRamp second = YParameterRamp::Next(parameters[Index(1, Depth)], frames);
    double mix = (first.start + second.start) / 2;
    const double step = (first.step + second.step) / 2;
    const double offset1 = YLoadRelaxed(parameters[Index(0, Phase)].real.value);
    const double offset2 = YLoadRelaxed(parameters[Index(1, Phase)].real.value);
    for (int32_t i = 0; i < frames; ++i) {
        // Read before advancing, so the channels of a frame share one base phase. Phases may run
        // past 1 within a block: at 1/48 per sample, 512 frames add about 10.67.
        const double p1 = phases[0], p2 = phases[1];
        phases[0] += increments[0];
        phases[1] += increments[1];
        for (int32_t j = 0; j < channelCount; ++j) {
            const double a = generators[0].GetPhaseValue(p1 + j * offset1);
            const double b = generators[1].GetPhaseValue(p2 + j * offset2);
            const double x = outputs[j][i] + kGuard;
            // The sum is not halved: with a = b = 1 and mix 0.75 the result is 1.5x + 0.25x =
            // 1.75x.
            outputs[j][i] = static_cast<float>((a + b) * x * mix + x * (1 - mix));
        }
        mix += step;
    }
    // One wrap per block keeps the phases from growing and losing precision; the fraction carries
    // on into the next block.
    phases[0] = Wrapped(phases[0]);
    phases[1] = Wrapped(phases[1]);
}

void PennickAudioEffectPlugin::ProcessSeparate(int32_t k, float** outputs, int32_t frames)
{
    const YParameterRamp ramp = YParameterRamp::Next(parameters[Index(k, Depth)], frames);
    double depth = ramp.start;
    const double offset = YLoadRelaxed(parameters[Index(k, Phase)].real.value);
    const YSignalGenerator& generator = generators[k];
    for (int32_t i = 0; i < frames; ++i) {
        const double p = phases[k];
        phases[k] += increments[k];
        for (int32_t j = 0; j < channelCount; ++j) {
            const double f = generator.GetPhaseValue(p + j * offset);
            const double x = outputs[j][i] + kGuard;
            // Depth fades between the dry and the multiplied signal: x = 0.8, f = -0.5 and depth
            // 0.5 give 0.4 - 0.2 = 0.2.
            outputs[j][i] = static_cast<float>(x * (1 - depth) + f * depth * x);
        }
        depth += ramp.step;
    }
    phases[k] = Wrapped(phases[k]);
}

void PennickAudioEffectPlugin::Skip(int32_t frames)
{
    if (frames <= 0)
        return;
    // Moves both phases on as if the frames had been played, whether enabled or not. From phase 0,
    // 100 frames at 1/48 reach 2.083, wrapped to 0.083.
    for (int32_t k = 0; k < OscillatorCount; ++k)
        phases[k] = Wrapped(phases[k] + frames * increments[k]);
}

void PennickAudioEffectPlugin::CreateEditor(void* areas)
{
    YControl* area = YLFOAudioEffectPlugin::UserArea(areas);
    if (area == nullptr)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    for (int32_t k = 0; k < OscillatorCount; ++k) {
        // Each editor in a group captioned with its oscillator's name, as
        // the parameters' groups are.
        const YString caption = Numbered("Oscillator {0} shape", k + 1);
        auto* group = new YPanel(area, Numbered("shapegroup{0}", k));
        group->SetCaption(caption, kShapeCaptionType);
        (new YLayoutTop(area))->AddControl(group);
        YSignalGeneratorEditor* editor = YLFOAudioEffectPlugin::AddShapeEditor(
            *group, Numbered("signaleditor{0}", k), generators[k],
            Numbered("<name>Oscillator {0} shape</name> defines shape of an oscillator.", k + 1));
        editor->SetCaption(caption, kShapeCaptionType);
        editors[k] = editor;
        editor->OnNotify.Connect(this, &PennickAudioEffectPlugin::OnShapeEdited);
    }
    UpdateShapeEditorStates();
}

void PennickAudioEffectPlugin::ProcessUpdate()
{
    UpdateShapeEditorStates();
}

void PennickAudioEffectPlugin::UpdateShapeEditorStates()
{
    for (int32_t k = 0; k < OscillatorCount; ++k)
        if (YSignalGeneratorEditor* editor = ShapeEditor(k))
            editor->SetEnabled(Enabled(k));
}

void PennickAudioEffectPlugin::OnShapeEdited(const YOnNotifyParams&)
{
    YPluginCallRecord record;
    CallHost(YPluginHostCall::Call1, &record);
    Update();
}

void PennickAudioEffectPlugin::DestroyEditor(void*)
{
    // Clears the pointers without deleting the controls, which belong to the editor; ShapeEditor
    // returns null from here on.
    for (void*& editor : editors)
        editor = nullptr;
}

bool PennickAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool stored = YAudioEffectPlugin::StoreParameters(item);
    for (int32_t k = 0; k < OscillatorCount; ++k)
        generators[k].Store(*item.GetOrAddSubItem(kShapeKeys[k]));
    return stored;
}

bool PennickAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    for (int32_t k = 0; k < OscillatorCount; ++k)
        generators[k].LoadChildOrLegacy(item, kShapeKeys[k]);
    const bool loaded = YAudioEffectPlugin::LoadParameters(item);
    // Has to come after the descriptors are loaded, since it reads the Enable values they have
    // just received.
    UpdateOscillatorStates();
    return loaded;
}

void PennickAudioEffectPlugin::OnParameterChanged(int32_t index)
{
    // A negative index is handled as if either switch may have changed. The Enable indexes are 1 +
    // 0 x 5 + 1 = 2 and 1 + 1 x 5 + 1 = 7.
    if (index < 0 || index == Index(0, Enable) || index == Index(1, Enable))
        UpdateOscillatorStates();
}

void PennickAudioEffectPlugin::UpdateOscillatorStates()
{
    bool changed = false;
    for (int32_t k = 0; k < OscillatorCount; ++k)
        for (OscillatorParameter p : {Depth, Frequency, Phase}) {
            YParameterDescriptor& d = parameters[Index(k, p)];
            // Comparing first means the host is told once, after the loop, and not at all when
            // nothing changed.
            if (YParameterEnabled(d) != Enabled(k)) {
                YSetParameterEnabled(d, Enabled(k));
                changed = true;
            }
        }
    if (changed) {
        YPluginCallRecord record;
        CallHost(YPluginHostCall::Call2, &record);
    }
}
