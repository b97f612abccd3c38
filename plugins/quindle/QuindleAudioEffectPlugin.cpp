/*
 * Joins a six-band equalizer engine to the host, a spectrum analyser, a set of graphs and an
 * editor. Process hands the audio to the engine, while Update passes it the rate and settings and
 * has the filters redesigned under the processing lock. Edits in the band graph come back through
 * callbacks that notify the host, run Update and refresh the editor. Repaints are requested
 * through two atomic flags, which ProcessUpdate collects. SetFormat has to supply a positive rate
 * before Update does anything.
 */
#include "plugins/quindle/QuindleAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YValueText.h"
#include "framework/controls/YControl.h"
#include "framework/editors/YGraphArea.h"
#include "framework/editors/YGraphEditor.h"
#include "plugins/quindle/QuindleEditor.h"

#include <algorithm>

namespace {

// Flags of the plain parameters: exposed, a change redesigns (0x20),
// randomisable (0x40); bit 0x02 is carried as the table gives it.
constexpr uint32_t kDryWetFlags = 0x63;
constexpr uint32_t kGainFlags = 0x01;
constexpr uint32_t kSoftSaturationFlags = 0x61;
constexpr double kAnalyzerAlpha = 0.5;
constexpr int32_t kGainAxisStep = 6;
// The equalizer's graphs carry the foreground flag: they paint above the
// analyser's curves.
constexpr uint32_t kAttachedFlags = YGraph::Enabled | YGraph::Visible | YGraph::Foreground;

const char* const kDryWetHelp =
    "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no "
    "processing at all. In normal mode only peak and shelf filters are affected correctly, other filters are left "
    "at 100% unless the ratio is set to 0%, in which case the equalizer is bypassed.";
const char* const kGainHelp = "<name>Gain</name> defines output gain applied after the equalization.";
const char* const kSoftSaturationHelp =
    "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers.";

}  // namespace

// Compiles the engine template for this plug-in here; the arguments have to match the Engine alias
// in the class.
template class QuindleProcessorPlugin<QuindleAudioEffectPlugin, 6, 0, 0>;

void QuindleAudioEffectPlugin::PercentConverter(YString& output, YParameterDescriptor& d, const YString& input,
                                                intptr_t)
{
    double value = YLoadRelaxed(d.real.value);
    YPercentTextValue(output, value, input);
    // Empty input only formats the current value. Typed text is parsed into value and limited
    // before it is stored, so 1.5 becomes 1 for a range of 0 to 1.
    if (!input.IsEmpty())
        YStoreRelaxed(d.real.value, std::clamp(value, d.real.minimum, d.real.maximum));
}

// Members are built in the order the class declares them, so engine and areas exist before the
// graphs that are given them.
QuindleAudioEffectPlugin::QuindleAudioEffectPlugin()
    : engine(this), bandGraph(engine), previewGraph(engine), responseGraph(engine), areasGraph(areas)
{
    parameters[DryWet].Assign("Dry/wet", "depth", kDryWetHelp, 0.0, 1.0, 1.0, YString(), &PercentConverter);
    parameters[DryWet].flags = kDryWetFlags;
    parameters[Gain].Assign("Gain", "gain", kGainHelp, -MaximumOutputGain, MaximumOutputGain, 0.0, "{+0.2} dB");
    parameters[Gain].flags = kGainFlags;
    parameters[SoftSaturation].Assign("Soft saturation", "SoftSaturation", kSoftSaturationHelp, 0.0, 1.0, 0.0,
                                      YString(), &PercentConverter);
    parameters[SoftSaturation].flags = kSoftSaturationFlags;

    bandsParameter.kind = YSpecialParameterDescriptor::Custom;
    bandsParameter.name = "Bands";
    // Cast to the base type before the pointer becomes an integer: the type is lost there, and the
    // base part may lie at another address than the adapter itself.
    bandsParameter.values[0] = reinterpret_cast<intptr_t>(
        static_cast<YAudioPlugin::AutomationAdapter*>(&engine.adapter));

    info.parameters = parameters;
    info.parameterCount = PlainParameterCount;
    info.specialParameters = &bandsParameter;
    info.specialParameterCount = 1;

    engine.dryWetIndex = DryWet;
    engine.gainIndex = Gain;
    engine.softSaturationIndex = SoftSaturation;
    engine.lock = GetLockPointer();

    analyzer.settings.enabled = false;
    analyzer.settings.alpha = kAnalyzerAlpha;
    analyzer.channel1.listeners.Append(this);
    analyzer.channel2.listeners.Append(this);

    bandGraph.onPointChanged = [this](int32_t band) { PointChanged(band); };
    // The curve stays visible over the width bars; the points lie over both.
    responseGraph.underlay = [this](YBitmap& bitmap, const YGraphArea& area, YColor colour) {
        bandGraph.PaintWidthBars(bitmap, area, colour);
    };
    bandGraph.onPointRightClick = [this](int32_t band) {
        if (editorObject != nullptr)
            editorObject->ShowBandWindow(band);
    };
    // A load can touch every band, so each band's block is sent: 42 parameters over 6 bands are 7
    // each, and band 2 starts at 14.
    bandGraph.onLoaded = [this] {
        for (int32_t b = 0; b < Engine::Bands; ++b)
            engine.adapter.SendChanges(b * Engine::ParametersPerBand, Engine::ParametersPerBand);
        Update();
        if (editorObject != nullptr)
            editorObject->RefreshBands();
    };
    previewGraph.update = [this] { Update(); };
    engine.refreshEditor = [this] {
        if (editorObject != nullptr)
            editorObject->RefreshBands();
    };
}

QuindleAudioEffectPlugin::~QuindleAudioEffectPlugin()
{
    // The controls may outlive the effect in a host's tree; they are told
    // nothing more.
    editorObject.reset();
    // OnSpectrum runs under a channel's lock, so taking it waits for a running notification, and
    // clearing the list prevents the next one. Both locks are released at the end of this body,
    // before the analyser that holds them is destroyed.
    YScopedLock hold(&analyzer.channel1.lock);
    analyzer.channel1.listeners.Clear();
    YScopedLock hold2(&analyzer.channel2.lock);
    analyzer.channel2.listeners.Clear();
}

void QuindleAudioEffectPlugin::AttachToGraphEditor(YGraphEditor& graphEditor)
{
    for (YGraph* graph : std::initializer_list<YGraph*>{&bandGraph, &previewGraph, &responseGraph, &areasGraph}) {
        graph->flags = kAttachedFlags;
        graphEditor.AddGraph(graph);
    }
    YGraphArea& area = graphEditor.Area();
    area.xMinimum = QuindleBand::MinimumFrequencyLog;
    area.xMaximum = QuindleBand::MaximumFrequencyLog;
    area.yMinimum = -QuindleBand::MaximumGain;
    area.yMaximum = QuindleBand::MaximumGain;
    // The axes are made once and reused when the editor opens again. The plug-in owns them; the
    // area gets plain pointers.
    if (frequencyAxis == nullptr) {
        frequencyAxis = std::make_unique<YAxisRendererFrequencyLog>(area.xMinimum, area.xMaximum);
        gainAxis = std::make_unique<YAxisRendererVolumedBValues>(area.yMinimum, area.yMaximum, kGainAxisStep, false);
    }
    area.horizontal = frequencyAxis.get();
    area.vertical = gainAxis.get();
    area.valueToTextX = &YGraphLogFrequencyText;
    area.valueToTextY = &YGraphDecibelText;
    // Holds a reference to the graph editor, so DestroyEditor has to clear it before that editor
    // goes.
    bandGraph.movePointer = [&graphEditor](int32_t x, int32_t y) { return graphEditor.MovePointerTo(x, y); };
    graphEditor.ApplyView();
}

void QuindleAudioEffectPlugin::PointChanged(int32_t band)
{
    engine.adapter.SendChanges(band * Engine::ParametersPerBand, Engine::ParametersPerBand);
    Update();
    if (editorObject != nullptr)
        editorObject->RefreshBands();
}

void QuindleAudioEffectPlugin::CreateEditor(void* areas)
{
    // The editor's areas begin with the user area.
    YControl* parent = areas != nullptr ? *static_cast<YControl* const*>(areas) : nullptr;
    if (parent == nullptr)
        return;
    // Assigning alone would build the new editor while the old one still existed, so the old one
    // is destroyed first.
    editorObject.reset();
    editorObject = std::make_unique<QuindleEditor>(*this, *parent);
    {
        // The lock covers just the handover of the pointers, not the building of the controls, so
        // processing is not held up by it.
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        editor = &editorObject->GraphEditor();
        analyzer.SetGraphEditor(editor);
    }
    editorObject->RefreshBands();
}

void QuindleAudioEffectPlugin::OnParameterChanged(int32_t)
{
    // Any thread, the audio thread's automation included: the graph is
    // repainted by the next update on the user-interface thread.
    graphChanged.store(true, std::memory_order_relaxed);
}

// Just sets a flag, as this runs on the audio thread; several spectra between two updates lead to
// one repaint.
void QuindleAudioEffectPlugin::OnSpectrum(YSpectralChannelState&) { newSpectrum.store(true, std::memory_order_relaxed); }

void QuindleAudioEffectPlugin::ProcessUpdate()
{
    YEntryGuard("QuindleAudioEffectPlugin::ProcessUpdate", [&] {
        // Both flags are taken before the test, so neither is left set by a short-circuit.
        // Clearing them before the repaint lets data arriving meanwhile ask for another.
        const bool spectrum = newSpectrum.exchange(false, std::memory_order_relaxed);
        const bool graph = graphChanged.exchange(false, std::memory_order_relaxed);
        if (editor != nullptr && (spectrum || graph))
            editor->Invalidate();
    });
}

void QuindleAudioEffectPlugin::Update()
{
    if (!(sampleRate > 0.0))
        return;
    YSynchronizer* processing = GetLockPointer();
    auto hold = YScopedLock::YScopedLockOptional(processing);
    engine.lock = processing;
    engine.sampleRate = sampleRate;
    engine.dryWet = static_cast<float>(YLoadRelaxed(parameters[DryWet].real.value));
    // The rate, the dry/wet ratio and the cache are all brought up to date before the engine
    // redesigns its filters.
    engine.adapter.FillCache();
    engine.Update();
}

void QuindleAudioEffectPlugin::DestroyEditor(void*)
{
    {
        // The analyser and ProcessUpdate lose the pointer first, under the lock; then the editor
        // can be destroyed outside it.
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        editor = nullptr;
        analyzer.SetGraphEditor(nullptr);
    }
    bandGraph.movePointer = nullptr;
    editorObject.reset();
}

intptr_t QuindleAudioEffectPlugin::Randomize(double amount)
{
    // The plain parameters first (their draws come first), then the bands.
    YAudioEffectPlugin::Randomize(amount);
    {
        // Released before Update, which takes the lock itself.
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        engine.RandomizeBands(amount);
    }
    Update();
    SnapParameters();
    return 0;
}

int32_t QuindleAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    channelCount = std::clamp(channels, 0, Quindle::MaximumChannels);
    sampleRate = rate;
    // Resets all possible channels, not just those in use, so a later rise in the channel count
    // does not meet old state.
    for (int32_t c = 0; c < Quindle::MaximumChannels; ++c)
        engine.ResetChannel(c);
    analyzer.lock = GetLockPointer();
    if (rate > 0)
        analyzer.ApplySettings(rate, true);
    return 0;
}

void QuindleAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr)
        return;
    engine.Process(inputs, outputs, frames, channelCount);
}

void QuindleAudioEffectPlugin::FeedAnalyzer(float** channels, int32_t frames, int32_t count, bool pre)
{
    // One of the two calls matches the setting: with pre on, the inputs are passed on and the
    // outputs ignored.
    if (analyzer.settings.pre == pre)
        analyzer.Input(channels, frames, count);
}

void QuindleAudioEffectPlugin::Skip(int32_t frames)
{
    // The analyser is fed silence for the skipped time, so its spectrum does not stay at the last
    // sound; the engine is not touched.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (frames > 0)
        analyzer.InputSilence(frames);
}

// Five designed filters give 6 x 1024 = 6144 samples, and none still gives 1024.
int32_t QuindleAudioEffectPlugin::GetTailSize() { return (engine.FilterCount() + 1) * TailBlock; }
