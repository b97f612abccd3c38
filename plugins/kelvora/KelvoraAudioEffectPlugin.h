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
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"
#include "plugins/kelvora/KelvoraGainComputer.h"

#include <cstdint>
#include <vector>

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
    // and the values their bars show.
    struct Meters
    {
        double levelA = 0.0, levelB = 0.0;
        double smoothingA = 0.0, smoothingB = 0.0;
        double outputEnd = 0.0;     // bar of item A, 0 .. 1
        double outputMarker = 0.0;  // start and end of item B
        double reductionStart = 1.000000001;
    };

    KelvoraAudioEffectPlugin();
    ~KelvoraAudioEffectPlugin() override;

    void Update() override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    // Inputs and outputs may be the same buffers; at most eight channels.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void Skip(int32_t frames) override;
    void ProcessUpdate() override;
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
    double ShapeGraphValue(double u);

    // Meter work (the editor's; also run by Process and Skip with an editor).
    void UpdateLevelMeters(double peak, int32_t frames);
    void ShowLevelMeters();
    void UpdateGainReductionMeter();
    const Meters& GetMeters() const { return meters; }
    // While set, Process and Skip feed the meters (the open editor).
    void SetEditor(void* control);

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

    bool lowPassActive = false;
    bool highPassActive = false;
    YFilterCascade sideChain;
    YIIRStage stages[MaximumChannels][2];
    std::vector<float> work[MaximumChannels];

    YEnvelope shape;
    Meters meters;
};
