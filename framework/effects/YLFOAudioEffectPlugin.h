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

class YControl;
class YSignalGeneratorEditor;
struct YOnNotifyParams;

class YLFOAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    static constexpr int32_t MaximumChannels = 8;
    static constexpr int32_t SyncDescriptorCount = 4;

    // The two namings of the shape editor: (control name, help text).
    static constexpr const char* GraphName = "signaleditor";
    static constexpr const char* GraphHelp = "<name>Signal graph</name> defines low frequency oscillator shape.";
    static constexpr const char* EditorName = "SignalEditor";
    static constexpr const char* EditorHelp = "<name>Signal editor</name> defines low frequency oscillator shape.";

    // shapeKey names the child element that stores the waveform and the
    // numeric attribute older states kept it in; editorName and editorHelp
    // are the shape editor's control name and help text.
    YLFOAudioEffectPlugin(const char* shapeKey, const char* editorName = GraphName,
                          const char* editorHelp = GraphHelp);

    // Phase := phase + frames x increment, wrapped into the waveform's period.
    void Skip(int32_t frames) override;
    // Under the lock: the shape editor of the waveform in the editor's user
    // area (the first word the areas point to), below what the area holds.
    // Every edit reaches the generator at once; then ShapeChanged, the host
    // is told (call 1) and Update runs.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* parentControl) override;
    // The shape editor while the editor is open, else null.
    YSignalGeneratorEditor* ShapeEditor() const { return static_cast<YSignalGeneratorEditor*>(editor); }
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

    // The user area of the editor: the first word of the (user area, side
    // area) pair that opening the editor hands over; null without one.
    static YControl* UserArea(void* areas);
    // A shape editor named name for the generator in the area, stacked below
    // what the area holds, with its help text.
    static YSignalGeneratorEditor* AddShapeEditor(YControl& area, const YString& name, YSignalGenerator& generator,
                                                  const YString& help);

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
    // From the shape editor, before the host is told and Update runs.
    virtual void ShapeChanged() {}
    // Last thing of Process.
    void EndBlock(int32_t frames) { phase = generator.WrapPhase(phase + frames * increment); }

    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    // Locked with the effect lock: its editor's changes wait for Process.
    YSignalGenerator generator;
    double phase = 0;
    double increment = 0;
    YAudioPluginHostSync hostSync;
    YSpecialParameterDescriptor shapeParameter;
    // The shape editor while the editor is open (owned by the editor).
    void* editor = nullptr;

private:
    void OnShapeEdited(const YOnNotifyParams&);

    const char* shapeKey;
    const char* editorName;
    const char* editorHelp;
    YParameterDescriptor* rateDescriptor = nullptr;
};
