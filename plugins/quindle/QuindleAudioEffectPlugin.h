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
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"
#include "plugins/quindle/QuindleProcessor.h"

#include <cstdint>
#include <memory>

#include "framework/io/YXmlItem.h"

class QuindleAudioEffectPlugin : public YAudioEffectPlugin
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
    void DestroyEditor(void* parentControl) override;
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
    double GainDb() const { return parameters[Gain].real.value; }
    double SoftSaturationAmount() const { return parameters[SoftSaturation].real.value; }
    // The analyser takes the inputs (pre) or the outputs (post), as its
    // "Pre" setting says.
    void FeedAnalyzer(float** channels, int32_t frames, int32_t count, bool pre);

    Engine& GetEngine() { return engine; }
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

    YParameterDescriptor parameters[PlainParameterCount];
    YSpecialParameterDescriptor bandsParameter;
    int32_t channelCount = Quindle::DefaultChannels;
    double sampleRate = 0.0;
    void* editor = nullptr;
    // The "Areas" element as loaded, written back unchanged.
    std::unique_ptr<YXmlItem> keptAreas;
    Engine engine;
    Analyzer analyzer;
};
