// The spectrum analyser: audio passes unchanged and feeds the framework's
// analyser and the meter group (peak and loudness meters), both shown by the
// editor. Two parameters drive the analyser's averaging time and smoothness;
// the analyser's settings are stored with the plug-in state.
//
// Threads: Process and Skip on the audio thread under the effect lock;
// SetFormat, ApplySettings and state on the user-interface thread;
// ProcessUpdate takes no lock and tests the group's attachment first.
#pragma once

#include "framework/dsp/YMeterGroup.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class BrovaskMetersPanel;

class BrovaskAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    enum Parameter : int32_t { Basic = 0, Average, Smooth, ParameterCount };
    static constexpr int32_t MeterChannels = 8;
    using MeterGroup = YMeterGroup<2, MeterChannels>;

    BrovaskAudioEffectPlugin();
    ~BrovaskAudioEffectPlugin() override;

    void OnParameterChanged(int32_t index) override;
    // areas: the editor's areas, the user area first; the analyser's editor
    // is built into the user area.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* parentControl) override;
    bool StoreParameters(YXmlItem& item) override;
    bool LoadParameters(YXmlItem& item) override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void ProcessUpdate() override;
    // While the meters are attached: the meters panel measures itself again
    // and its window is laid out again when its size changed.
    void Idle() override;
    void Skip(int32_t frames) override;

    // Hands the parameters to the analyser; with reset it discards what it
    // accumulated. Nothing before the first SetFormat.
    void ApplySettings(bool reset);

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    double Value(int32_t index) const;
    int32_t ChannelCount() const { return YLoadRelaxed(channelCount); }
    int32_t SampleRate() const { return YLoadRelaxed(sampleRate); }

    YSpectralAnalyzerAdvancedT<float, 1024> analyzer;
    MeterGroup meters;
    // The open editor's meters panel (user-interface thread only).
    BrovaskMetersPanel* metersPanel = nullptr;

private:
    YParameterDescriptor parameters[ParameterCount];
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
};
