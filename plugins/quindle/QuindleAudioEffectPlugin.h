// The six-band equalizer effect: three plain parameters, the band engine
// with its 42 band parameters, the embedded analyser and the state.
//
// Threads: construction, state, parameter texts and Randomize on the host's
// user-interface thread; SetFormat, Process and Skip on the audio thread
// under the plug-in's processing lock (the effect's lock pointer); band
// parameter changes from host or user-interface threads, each redesign
// under the same lock.
#pragma once

#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/editors/YAreaSet.h"
#include "framework/editors/YAreasGraph.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"
#include "plugins/quindle/QuindleProcessor.h"
#include "plugins/quindle/QuindleShapeGraph.h"

#include <atomic>

#include <cstdint>
#include <memory>

#include "framework/editors/YAxisRenderer.h"
#include "framework/io/YXmlItem.h"

class QuindleEditor;
class YGraphEditor;

class QuindleAudioEffectPlugin : public YAudioEffectPlugin, private YSpectralAnalyzerListener
{
public:
    using Engine = QuindleProcessorPlugin<QuindleAudioEffectPlugin, 6, 0, 0>;
    using BandPoint = Engine::BandPoint;
    using Analyzer = YSpectralAnalyzerAdvancedT<float, 1024>;

    // Plain parameter indexes (host indexes 0 to 2).
    enum PlainParameter : int32_t {
        DryWet = 0,
        Gain = 1,
        SoftSaturation = 2,
        PlainParameterCount = 3,
    };
    static constexpr double MaximumOutputGain = 24.0;  // dB, both ways

    QuindleAudioEffectPlugin();
    ~QuindleAudioEffectPlugin() override;

    // Designs every filter from the current parameters (when the rate is
    // known), under the processing lock.
    void Update() override;
    // areas: the editor's areas, the user area first (a pointer to a
    // YControl pointer); the editor fills the user area (the graph as its
    // client, the band panel at its bottom). User-interface thread.
    void CreateEditor(void* areas) override;
    // Forgets the editor's controls (they are about to go) under the
    // processing lock; the graphs stay.
    void DestroyEditor(void* parentControl) override;
    // A parameter changed: the graph is repainted while the editor exists.
    void OnParameterChanged(int32_t index) override;
    // The editor's timer: repaints the graph when the analyser has new data.
    void ProcessUpdate() override;
    bool StoreParameters(YXmlItem& item) override;
    // Throws nothing for bad values: they are clamped, unknown names give
    // defaults. The settings change only when the whole load runs.
    bool LoadParameters(YXmlItem& item) override;
    intptr_t Randomize(double amount) override;

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    int32_t IsSilent() override { return 1; }
    int32_t GetLatency() override { return 0; }
    void Skip(int32_t frames) override;
    // (designed filters + 1) x 1024 samples.
    int32_t GetTailSize() override;

    // Read by the engine while it processes.
    double GainDb() const { return YLoadRelaxed(parameters[Gain].real.value); }
    double SoftSaturationAmount() const { return YLoadRelaxed(parameters[SoftSaturation].real.value); }
    // The analyser takes the inputs (pre) or the outputs (post), as its
    // "Pre" setting says.
    void FeedAnalyzer(float** channels, int32_t frames, int32_t count, bool pre);

    Engine& GetEngine() { return engine; }
    // The editor while one exists, else null.
    QuindleEditor* GetEditor() const { return editorObject.get(); }
    // The frequency areas shown over the spectrum (stored as "Areas").
    YAreaSet& GetAreas() { return areas; }
    QuindleBandGraph& GetBandGraph() { return bandGraph; }
    QuindleAutoListenGraph& GetPreviewGraph() { return previewGraph; }
    QuindleResponseGraph& GetResponseGraph() { return responseGraph; }
    YAreasGraph& GetAreasGraph() { return areasGraph; }
    // Attaches the equalizer's graphs after the editor's own, with the
    // ranges, axes and value texts of the band plane.
    void AttachToGraphEditor(YGraphEditor& editor);
    Analyzer& GetAnalyzer() { return analyzer; }
    int32_t Channels() const { return channelCount; }
    double SampleRate() const { return sampleRate; }

    // The text converter of Dry/wet and Soft saturation: a percentage.
    static void PercentConverter(YString& output, YParameterDescriptor& descriptor, const YString& input,
                                 intptr_t context);

    static constexpr int32_t TailBlock = 1024;

private:
    void StoreBands(YXmlItem& item);
    void LoadBands(YXmlItem& item);
    // Audio thread, under the analyser's channel lock: a new spectrum.
    void OnSpectrum(YSpectralChannelState& state) override;
    void PointChanged(int32_t band);

    YParameterDescriptor parameters[PlainParameterCount];
    YSpecialParameterDescriptor bandsParameter;
    int32_t channelCount = Quindle::DefaultChannels;
    double sampleRate = 0.0;
    // The graph editor while the editor exists (under the processing lock).
    YGraphEditor* editor = nullptr;
    Engine engine;
    Analyzer analyzer;
    YAreaSet areas;
    QuindleBandGraph bandGraph;
    QuindleAutoListenGraph previewGraph;
    QuindleResponseGraph responseGraph;
    YAreasGraph areasGraph;
    std::unique_ptr<YAxisRendererFrequencyLog> frequencyAxis;
    std::unique_ptr<YAxisRendererVolumedBValues> gainAxis;
    std::unique_ptr<QuindleEditor> editorObject;
    std::atomic<bool> newSpectrum{false};
    // A parameter changed: the graph waits for a repaint.
    std::atomic<bool> graphChanged{false};
};
