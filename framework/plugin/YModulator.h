// One parameter modulator of the plug-in object: a signal computed once per
// block (an LFO, the input's level, an ADSR envelope, a smooth random curve
// or the input's pitch) written into a list of the plug-in's own parameters.
//
// Threads: Process and OnNote run on the audio thread under the owner's
// processing lock; settings are written by the host, the editor and storage
// without a lock and read whole. The target lists of all modulators of the
// process share one lock (YModulatorLock), always taken after the
// processing lock.
#pragma once

#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YADSR.h"
#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YBiquad.h"
#include "framework/dsp/YPitchDetectorFFT.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/plugin/YAudioPluginHostSync.h"
#include "framework/plugin/YMultiParameter.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioPlugin;
class YXmlItem;
struct YEffectTimeInfo;

namespace YModulatorMode {
constexpr int32_t Normal = 0;
constexpr int32_t Follower = 1;
constexpr int32_t Envelope = 2;
constexpr int32_t Random = 3;
constexpr int32_t Pitch = 4;
constexpr int32_t Count = 5;
} // namespace YModulatorMode

namespace YLFOFollowerMode {
constexpr int32_t Linear = 0;
constexpr int32_t Squared = 1;
constexpr int32_t Logarithmic = 2;
constexpr int32_t Count = 3;
} // namespace YLFOFollowerMode

namespace YLFOEnvelopeMode {
constexpr int32_t MIDI = 0;
constexpr int32_t Audio = 1;
constexpr int32_t Count = 2;
} // namespace YLFOEnvelopeMode

// Stored texts ("Normal", "Envelope", "MIDI Envelope", "Random", "Pitch";
// "Linear" ...; "MIDI", "Audio"); a text that matches none gives 0.
YString YModulatorModeName(int32_t mode);
int32_t YParseModulatorMode(const YString& text);
YString YLFOFollowerModeName(int32_t mode);
int32_t YParseLFOFollowerMode(const YString& text);
YString YLFOEnvelopeModeName(int32_t mode);
int32_t YParseLFOEnvelopeMode(const YString& text);

// The lock of every modulator's target list in the process (re-entrant).
YLock& YModulatorLock();

// One parameter a modulator drives: a multiparameter target plus the
// parameter's own value while the modulator drives it (-1: none).
class YModulatorTarget : public YMultiParameterTarget
{
public:
    YModulatorTarget();

    double valueBackup = -1;
    bool learned = false;
};

// The modulator's frequencies are shown in hertz and typed in hertz (a
// typed value of 0 or below is ignored).
void YLinearFrequencyConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t context);

class YModulator
{
public:
    static constexpr int32_t MaxChannels = 8;
    // Offset of the side-chain bus in the channel pointers given to Process.
    static constexpr int32_t SideChainOffset = 8;
    // The pitch snapper's reference: note 60 sounds at this frequency.
    static const double ReferenceFrequency;

    struct FollowerSettings
    {
        YParameterDescriptor lfoModulation;
        YParameterDescriptor attack;
        YParameterDescriptor release;
        bool project = false;
        YParameterDescriptor phase;
        YParameterDescriptor interval;
        YParameterDescriptor bandMin;
        YParameterDescriptor bandMax;
        YParameterDescriptor bandQ;
        YAudioFilters::Filter<double> highPass;
        YAudioFilters::Filter<double> lowPass;
        // Per channel: the high pass's, then the low pass's.
        YBiquadState state[MaxChannels][2];
        bool maximize = false;
        int32_t mode = YLFOFollowerMode::Logarithmic;
        YParameterDescriptor levelMin;
        YParameterDescriptor levelMax;
        YParameterDescriptor threshold;
        double attackCoefficient = 0;
        double releaseCoefficient = 0;
        double meanSquare = 0;
        double level = 0;
    };

    struct EnvelopeSettings
    {
        explicit EnvelopeSettings(YSynchronizer& processingLock) : adsr(processingLock) {}

        YParameterDescriptor lfoModulation;
        YADSR adsr;
        void* editor = nullptr;
        YADSR::Voice voice;
        int32_t gate = 0;
        bool project = false;
        YParameterDescriptor phase;
        YParameterDescriptor interval;
        int32_t trigger = YLFOEnvelopeMode::MIDI;
        YParameterDescriptor thresholdOn;
        YParameterDescriptor thresholdOff;
        YParameterDescriptor rmsLength;
        double averaged = 0;
    };

    struct RandomizerSettings
    {
        YParameterDescriptor lfoModulation;
        YParameterDescriptor speed;
        YParameterDescriptor smoothness;
        bool project = false;
        YParameterDescriptor phase;
        YParameterDescriptor interval;
        double position = 0;
    };

    struct PitchSettings
    {
        YParameterDescriptor lfoModulation;
        YParameterDescriptor minFrequency;
        YParameterDescriptor maxFrequency;
        YParameterDescriptor minRecognized;
        YParameterDescriptor maxRecognized;
        YParameterDescriptor stabilization;
        YParameterDescriptor threshold;
        YParameterDescriptor accuracy;
        bool autoTune = false;
        YParameterDescriptor autoTuneSpeed;
        YParameterDescriptor autoTuneDepth;
        YParameterDescriptor octaves;    // integer
        YParameterDescriptor semitones;  // integer
        YParameterDescriptor cents;
        YPitchDetectorFFT detector;
        YNoteSnapper snapper;
        double lastValue = 0;
    };

    // processingLock: the lock Process, OnNote and SetSampleRate run under.
    // The ADSR and the generator take it as theirs, so that their editors
    // change them only between blocks.
    explicit YModulator(YSynchronizer& processingLock);
    YModulator(const YModulator&) = delete;
    YModulator& operator=(const YModulator&) = delete;

    // Everything of other: targets (captions bound to this one), settings,
    // shape table, run state and the sync settings. The pitch detector takes
    // other's settings and starts its analysis afresh.
    void Assign(const YModulator& other);
    // The target list alone (ValueBackup included), the owner and the
    // learning flag.
    void AssignTargets(const YModulator& other);

    // One block: the block's value from the mode, then the target stage.
    // inputs holds the main channels and, from SideChainOffset, the side
    // chain; a null pointer reads as silence.
    void Process(const YEffectTimeInfo* time, float* const* inputs, int32_t frames, int32_t channels);
    void SetSampleRate(double rate);
    // The follower's attack and release coefficients from its settings at
    // the prepared rate; the run state stays.
    void UpdateFollowerCoefficients();
    void OnNote(int32_t channel, int32_t note, double velocity, bool on);

    // Smart learn. Starting with clear keeps only the first target, which
    // must then be moved to stay; without, every target is kept.
    void StartLearning(bool clear);
    void Learn(int32_t parameter, double value);
    void StopLearning();
    bool IsRunning() const { return IsEnabled() && !learning; }
    YSynchronizer& ProcessingLock() const { return processingLock; }
    bool IsEnabled() const;
    void SetEnabled(bool on);

    // Stores (store true) or loads the modulator's element.
    void Store(bool store, YXmlItem& item);
    // The clipboard document (root "Modulator") under the format
    // "TarnwellModulator", taken under the owner's processing lock and then
    // the modulator lock. A paste loads whatever the root's name; without
    // data, or with a document that cannot be loaded, it raises before
    // anything changes.
    void CopyToClipboard();
    void PasteFromClipboard();
    static const char* const ClipboardFormat;

    // A new target for parameter with its id, Value/MaxValue 0.5, captions
    // bound to this modulator.
    std::unique_ptr<YModulatorTarget> MakeTarget(int32_t parameter);
    // Binds the Value and MaxValue caption callbacks of every target.
    void BindTargets();
    // Drops targets whose parameter no longer exists (never the last one).
    void PruneTargets();

    // A value 0..1 for a position of the random curve.
    static double RandomPoint(uint64_t position);
    // The detector step of the follower for one mean-square input.
    double FollowerStep(double q);
    void SnapPitch(double hertz, int32_t frames);
    double SnappedPitch() const;

    // The target Value/MaxValue caption: texts of the first target's
    // parameter.
    static void TargetConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t context);

    YModulatorTarget* FirstTarget() const { return targets.front().get(); }

    std::vector<std::unique_ptr<YModulatorTarget>> targets;
    YAudioPlugin* owner = nullptr;
    bool learning = false;
    bool clearOnLearn = false;
    YParameterDescriptor enabled;   // "Enabled"
    // The panel's switch: the enabled change writes it on the thread that
    // set the parameter, the panel reads and writes it (relaxed).
    bool panelEnabled = false;
    YSignalGenerator generator;
    void* generatorEditor = nullptr;
    YParameterDescriptor frequency;  // "Frequency", Hz
    bool highSpeed = false;
    bool sideChain = false;
    bool midiResetEnabled = false;
    double midiResetMinVelocity = 0;
    double midiResetMaxVelocity = 1;
    double midiResetPhase = 0;
    int32_t midiResetChannel = 0;
    int32_t mode = YModulatorMode::Normal;
    FollowerSettings follower;
    EnvelopeSettings envelope;
    RandomizerSettings randomizer;
    PitchSettings pitch;
    double phase = 0;
    double followerLevel = 0;
    double envelopeLevel = 0;
    double sampleRate = 0;
    YAudioPluginHostSync sync;

private:
    YSynchronizer& processingLock;

    double Signal(bool project, const YParameterDescriptor& phaseShift, const YParameterDescriptor& interval,
                  double x) const;
    double ProcessFollower(float* const* inputs, int32_t frames, int32_t channels, double lfo);
    double ProcessEnvelope(float* const* inputs, int32_t frames, int32_t channels, double lfo);
    double ProcessRandom(const YEffectTimeInfo* time, int32_t frames, double lfo);
    double ProcessPitch(float* const* inputs, int32_t frames, int32_t channels, double lfo);
    void ApplyTargets(double v);
    void StoreTargets(bool store, YXmlItem& item);
    // Every setting that storage holds, apart from the targets; the run
    // state stays.
    void AssignSettings(const YModulator& other);
    // A loaded target's parameter from its name; a name the owner does not
    // know switches the target off, naming no parameter, its name kept.
    void ResolveTarget(YModulatorTarget& t);

public:
    // Every content of source (ValueBackup included) into first, which stays
    // the same object.
    static void CopyTargetInto(YModulatorTarget& first, const YModulatorTarget& source);
};
