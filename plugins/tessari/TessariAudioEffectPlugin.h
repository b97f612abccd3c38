// The test-tone oscillator: a drawn periodic waveform (the "Shape" custom
// parameter) played at the pitch of a MIDI note, shifted by octaves,
// semitones, cents, a free pitch offset and MIDI pitch bend, spread across
// the channels by "Width" or fixed by "Frequency". The tone scaled by "Wet"
// replaces the output and the input scaled by "Dry" is added onto it.
//
// Threads: construction, state and the editor on the host's user-interface
// thread; MIDI, SetFormat and Process on the audio thread. Update, Process,
// StoreParameters and LoadParameters take the effect lock (re-entrant).
#pragma once

#include "framework/dsp/YSignalGenerator.h"
#include "framework/plugin/YMIDIProcessor.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>
#include <memory>

class YControlInvalidator;
class YPiano;

class TessariAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Dry = 0,
        Wet,
        Octaves,
        Semitones,
        Cents,
        Pitch,
        Width,
        Frequency,
        ParameterCount,
    };
    static constexpr int32_t MaximumChannels = 8;
    static constexpr int32_t DefaultNote = 72;
    // The host-order key of "Dry": after every parameter keyed below it.
    static constexpr int32_t DryOrderKey = 51;
    // Pitch bend of +-1 moves the pitch by this many semitones.
    static constexpr double PitchBendRange = 2.0;

    // Takes note-ons (the note to play) and pitch bend from the adapter's
    // MIDI processor; note-offs change nothing.
    class MIDIProcessorType : public YMIDIProcessorBase
    {
    public:
        explicit MIDIProcessorType(TessariAudioEffectPlugin& owner) : effect(owner) {}
        void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity,
                         int32_t on) override;
        void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override;

        double lastVolume = 0.5;
        double lastPan = 0.0;
        double lastPitchBend = 0.0;

    private:
        TessariAudioEffectPlugin& effect;
    };

    TessariAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    // The per-channel phase increments from the pitch parameters, the note
    // and the pitch bend; nothing before the first SetFormat.
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    // The tone never ends.
    int32_t GetTailSize() override { return -1; }
    // The descriptors, then "NoteIndex" and the waveform as the child "Shape".
    bool StoreParameters(YXmlItem& item) override;
    // "NoteIndex" (72 when absent, held inside 0..127), the waveform (its
    // defaults when "Shape" is absent), then the descriptors.
    bool LoadParameters(YXmlItem& item) override;

    // The signal graph and the piano into the editor's user area (the first
    // of the two areas the pointer leads to); DestroyEditor forgets both
    // (the editor tree owns them).
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* areas) override;
    // Any thread: asks for a repaint of the piano; nothing while the editor
    // is closed.
    void RedrawPiano();
    // An edit in the graph or on the piano: the host hears of it, the pitch
    // follows.
    void OnEditorChanged();
    YPiano* Piano() const;
    void* SignalGraph() const { return editor; }

    // The note to play (0..127); Update recomputes the pitch.
    void SetNote(int32_t note);
    int32_t Note() const { return YLoadRelaxed(const_cast<int32_t&>(note)); }
    double PitchBendOffset() const { return pitchBendOffset; }
    // Cycles per sample of channel c after the last Update.
    double Increment(int32_t c) const { return increments[c]; }
    double Phase(int32_t c) const { return phases[c]; }
    int32_t Channels() const { return channelCount; }
    YSignalGenerator& Generator() { return generator; }
    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    MIDIProcessorType& MIDIProcessor() { return midi; }

    // "Disabled" at the minimum, else the frequency 10^value; typed hertz.
    static void FrequencyConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t);

private:
    class PianoRepaint;
    class EditorEvents;
    struct EditorParts
    {
        explicit EditorParts(TessariAudioEffectPlugin& effect);
        ~EditorParts();
        std::unique_ptr<PianoRepaint> repaint;
        std::unique_ptr<EditorEvents> events;
        std::unique_ptr<YControlInvalidator> invalidator;
    };

    void OnNoteOn(int32_t value);
    void OnPitchBend(double value);

    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    YParameterDescriptor parameters[ParameterCount];
    YSpecialParameterDescriptor shapeParameter;
    YSignalGenerator generator;
    // The signal-graph editor while the editor is open (owned by the editor).
    void* editor = nullptr;
    int32_t note = DefaultNote;
    double phases[MaximumChannels] = {};
    double increments[MaximumChannels] = {};
    double pitchBendOffset = 0.0;
    MIDIProcessorType midi;
    EditorParts editorParts{*this};
};
