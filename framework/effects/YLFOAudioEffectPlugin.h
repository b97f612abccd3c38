// The frame of the effects built around one low-frequency oscillator: a
// drawn waveform (the "Shape" custom parameter), a phase in cycles advanced
// by a rate given as log10 Hz or locked to the host's tempo, per-channel
// phase offsets, and the storage of the waveform with its older keys.
//
// An effect derives from this class, passes its descriptor array (whose
// last four places are the synchronisation descriptors) to BindLFO in its
// constructor, and per block calls StartBlock before taking its lock and
// EndBlock at the end. Process, Update and LoadParameters run under the
// effect lock; the audio thread calls Process and Skip.
#pragma once

#include "framework/dsp/YSignalGenerator.h"
#include "framework/plugin/YAudioPluginHostSync.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class YLFOAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    static constexpr int32_t MaximumChannels = 8;
    static constexpr int32_t SyncDescriptorCount = 4;

    // shapeKey names the child element that stores the waveform and the
    // numeric attribute older states kept it in.
    explicit YLFOAudioEffectPlugin(const char* shapeKey);

    // Phase := phase + frames x increment, wrapped into the waveform's period.
    void Skip(int32_t frames) override;
    void DestroyEditor(void* parentControl) override;
    // The descriptors, then the waveform into the child element.
    bool StoreParameters(YXmlItem& item) override;
    // Under the lock: the waveform from the child element, or from the
    // legacy numeric attribute (as the basic waveform, without the drawn
    // shape); the descriptors; the legacy length keys (then Update).
    bool LoadParameters(YXmlItem& item) override;

    YSignalGenerator& Generator() { return generator; }
    YAudioPluginHostSync& HostSync() { return hostSync; }
    double Phase() const { return phase; }
    void SetPhase(double value) { phase = value; }
    double Increment() const { return increment; }
    int32_t Channels() const { return channelCount; }
    int32_t SampleRate() const { return sampleRate; }

    // The first channel's offset that keeps every channel's phase at 0 or
    // more: -8 x difference for a negative difference, else 0.
    static double OffsetBase(double difference) { return difference < 0 ? -8 * difference : 0.0; }

protected:
    // Publishes the count descriptors (the last four become the host sync's)
    // and the "Shape" custom parameter; rateIndex is the rate descriptor,
    // enabled only while synchronisation is off.
    void BindLFO(YParameterDescriptor* descriptors, int32_t count, int32_t rateIndex);
    // From Update: increment from the rate exponent, the sync factor, and the
    // rate descriptor's enabled flag (the host is told on a change).
    void UpdateLFO(double rateExponent);
    // First thing of Process, before the lock: host tempo synchronisation.
    void StartBlock(void* timeInfo);
    // Last thing of Process.
    void EndBlock(int32_t frames) { phase = generator.WrapPhase(phase + frames * increment); }

    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    YSignalGenerator generator;
    double phase = 0;
    double increment = 0;
    YAudioPluginHostSync hostSync;
    YSpecialParameterDescriptor shapeParameter;
    // The shape editor while the editor is open (owned by the editor).
    void* editor = nullptr;

private:
    const char* shapeKey;
    YParameterDescriptor* rateDescriptor = nullptr;
};
