// The compressor: a feed-forward RMS compressor whose gain computer
// (KelvoraGainComputer) works in the linear amplitude plane, with an optional
// low-pass and high-pass side chain in the detector path, linked or
// per-channel detection, a user-drawn compression shape and the level and
// gain-reduction meters of its editor.
//
// Threads: construction, state and parameter texts on the host's
// user-interface thread; SetFormat, Update, Process and Skip on the audio
// thread. Update and Process hold the effect lock, Skip does not; the meter
// and graph functions run on the user-interface thread under the lock.
#pragma once

#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YFilterCascade.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YBarMeter.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YFunctionGraph.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"
#include "plugins/kelvora/KelvoraGainComputer.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YControl;
class YGraphEditor;

class KelvoraAudioEffectPlugin : public YAudioEffectPlugin, public KelvoraGainComputer
{
public:
    enum Parameter : int32_t {
        Gain = 0,
        OutputGain,
        Attack,
        Release,
        RMSLength,
        Threshold,
        Ratio,
        KneeModeParameter,
        KneeSize,
        LinkChannels,
        Maximize,
        CustomShape,
        ParameterCount
    };
    static constexpr double SideChainLowest = 20.0;
    static constexpr double SideChainHighest = 20000.0;

    // The level meters of the editor: two smoothed powers (fast A, slow B)
    // and the values their bars show (atomics: the meters read them while
    // painting, without the lock).
    struct Meters
    {
        double levelA = 0.0, levelB = 0.0;
        double smoothingA = 0.0, smoothingB = 0.0;
        std::atomic<double> outputEnd{0.0};     // bar of item A, 0 .. 1
        std::atomic<double> outputMarker{0.0};  // start and end of item B
        std::atomic<double> reductionStart{1.000000001};
    };
    // The value source of the computed curve's graph: a copy of the gain
    // computer the audio thread sets up, taken under the processing lock.
    struct CompressorShapeGraph
    {
        KelvoraAudioEffectPlugin* effect = nullptr;
        KelvoraGainComputer computer;
        void Prepare();
        double Value(double u) { return ShapeValue(computer, u); }
    };

    KelvoraAudioEffectPlugin();
    ~KelvoraAudioEffectPlugin() override;

    void Update() override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    // Inputs and outputs may be the same buffers; at most eight channels.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void Skip(int32_t frames) override;
    void ProcessUpdate() override;
    // areas points to the editor's areas; its first word is the parent
    // control the panel is built into.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* areas) override;
    // The panel in parent: the side-chain panel at the top, the shape editor
    // with its three graphs as the client, the dB axis and the two meters
    // below it. Opens the editor (SetEditor) and runs Update.
    void BuildEditor(YControl& parent);
    bool StoreParameters(YXmlItem& item) override;
    bool LoadParameters(YXmlItem& item) override;

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    Settings CurrentSettings() const;

    // Side chain settings (frequencies in Hz; the change handler runs
    // Update).
    bool sideChainEnable = false;
    bool sideChainPlay = false;
    double sideChainMinFrequency = SideChainLowest;
    double sideChainMaxFrequency = SideChainHighest;
    bool LowPassActive() const { return lowPassActive; }
    bool HighPassActive() const { return highPassActive; }
    const YFilterCascade& SideChain() const { return sideChain; }

    // The custom shape in square-root amplitude coordinates.
    YEnvelope& Shape() { return shape; }
    void ResetCustomShape();
    // What the editor does at the end of Update: without the custom shape on,
    // the shape is redrawn from the computed curve, so that switching it on
    // starts from what was heard.
    void SyncCustomShape();
    // The computed curve as the shape graph shows it: sqrt(out(u^2)) in 0..1.
    double ShapeGraphValue(double u) { return ShapeValue(*this, u); }
    static double ShapeValue(KelvoraGainComputer& computer, double u);

    // Meter work (the editor's; also run by Process and Skip with an editor).
    void UpdateLevelMeters(double peak, int32_t frames);
    void ShowLevelMeters();
    void UpdateGainReductionMeter();
    const Meters& GetMeters() const { return meters; }
    // While set, Process and Skip feed the meters (the open editor).
    void SetEditor(void* control);

    // The editor's graphs (they live as long as the effect) and the control
    // built for them (null while closed).
    YFunctionGraphT<CompressorShapeGraph>& FunctionGraph() { return functionGraph; }
    YEnvelopeGraph& ShapeGraph() { return shapeGraph; }
    YVerticalLineGraph<MaximumChannels>& LevelGraph() { return levelGraph; }
    YGraphEditor* GetGraphEditor() const { return graphEditor; }
    // What every control of the panel runs after an edit: the host is told,
    // then Update.
    void OnEditorChange();

private:
    void DesignSideChain(double rate);
    void SetKneeSizeEnabled(bool enabled);
    void FilterSideChain(float** inputs, int32_t channels, int32_t frames);
    template <typename GainOf>
    void ProcessLinked(GainOf gain, float** inputs, const float* const* detector, float** outputs, int32_t n,
                       int32_t frames);
    template <typename GainOf>
    void ProcessUnlinked(GainOf gain, float** inputs, const float* const* detector, float** outputs, int32_t n,
                         int32_t frames);
    double MaximumEnvelope();

    YParameterDescriptor parameters[ParameterCount];
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    void* editor = nullptr;
    YGraphEditor* graphEditor = nullptr;
    // An update off the user-interface thread left SyncCustomShape to it.
    std::atomic<bool> shapeSyncPending{false};

    bool lowPassActive = false;
    bool highPassActive = false;
    YFilterCascade sideChain;
    YIIRStage stages[MaximumChannels][2];
    // The filtered side chain of one span per channel, sized at construction.
    static constexpr int32_t SideChainSpan = 1024;
    std::vector<float> work[MaximumChannels];

    YEnvelope shape;
    Meters meters;

    YFunctionGraphT<CompressorShapeGraph> functionGraph;
    YEnvelopeGraph shapeGraph;
    YVerticalLineGraph<MaximumChannels> levelGraph;
    YAxisRendererVolumedB axis{0};
    YBarMeter::Range2Colors outputBar, outputMarker;
    YBarMeter::RangeColor reductionBar;
};
