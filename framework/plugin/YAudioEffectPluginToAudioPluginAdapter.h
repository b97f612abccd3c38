#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YMIDIController.h"
#include "framework/plugin/YModulator.h"
#include "framework/plugin/YMultiParameter.h"
#include "framework/plugin/YPluginHost.h"
#include "framework/plugin/YSettingsBinding.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class YAudioEffectPlugin;

// The time information handed to the effect with every block: tempo in
// beats per minute, the block's musical position and the bar start in
// quarter notes, the time signature. -1 where the host told nothing.
struct YEffectTimeInfo
{
    double tempo = -1.0;
    double position = -1.0;
    double barStart = -1.0;
    int32_t numerator = -1;
    int32_t denominator = -1;
};

// The plug-in object around one effect reached through its entry function:
// the effect's parameters as automation adapters, four multiparameters,
// sixteen MIDI controller and four note controller assignments, and the
// storage of all of it. The host adapters reach it only as YAudioPlugin.
//
// Threads: construction, Initialize, InitProcessing, Store and StoreSettings
// run on the host's user-interface thread; Process, ProcessUpdate and the
// MIDI operations on its audio thread. InitProcessing and StoreSettings take
// the editor lock and then the processing lock; the audio path holds the
// processing lock for a whole block.
class YAudioEffectPluginToAudioPluginAdapter : public YEventTarget, public YAudioPlugin
{
public:
    static constexpr int32_t StateVersion = 0x50500;
    static constexpr int32_t OldStateVersion = 0x50300;
    static constexpr int32_t DefaultMaxLFOBlockSize = 256;  // when missing from a document
    static constexpr int32_t InitialMaxLFOBlockSize = 32;
    static constexpr int32_t IndexBuckets = 8;
    static constexpr int32_t ModulatorCount = 2;
    using Modulator = YModulator;

    YAudioEffectPluginToAudioPluginAdapter();
    ~YAudioEffectPluginToAudioPluginAdapter() override;

    // Creates the effect through its entry (throws "Error creating plugin."
    // when that fails), names the pins, registers the effect's host calls,
    // builds the parameters and numbers them. surround selects eight
    // channels per group. User-interface thread, once.
    void Initialize(YPluginEntryFunction entry, const YString& productName, const YString& vendorName,
                    bool surround = false);

    // The adapter's own operations.
    virtual void InitProcessingActivePresets() {}
    // Builds the parameter objects from the effect's description; throws
    // "Invalid plugin parameter type." for a type above the known ones.
    virtual void CreateParameters();
    // Effect keys and standard settings (see YAudioEffectPluginSettings.cpp).
    virtual void StoreSettings(YStoreRecord& record);
    virtual void UpdateProcessingBlockSize();
    // After the effect processed a block; audio thread.
    virtual void BlockProcessed(float** /*outputs*/, int32_t /*frames*/) {}
    // Moves every automation adapter by up to amount; re-initialises.
    virtual void GenerateRandomSettings(double amount);

    void CreateMultiParameterParameters();
    // The modulator build (the deliverables that carry parameter
    // modulators): makes the two modulators; before Initialize.
    void EnableModulators();
    bool HasModulators() const { return modulators[0] != nullptr; }
    Modulator* GetModulator(int32_t index) const
    {
        return index >= 0 && index < ModulatorCount ? modulators[index].get() : nullptr;
    }
    // The modulator buttons show their captions (through the hook the
    // modulator panel installs); after a load and around learning.
    void UpdateModulatorCaptions()
    {
        if (modulatorCaptionsChanged)
            modulatorCaptionsChanged();
    }
    std::function<void()> modulatorCaptionsChanged;
    // The modulator editor while it is shown, else null.
    YControl* openModulatorEditor = nullptr;
    // The windows bound to these settings; every load (Store, StoreSettings)
    // tells them when it ends. Handed to the effect at creation.
    YSettingsBindings settingsBindings;
    // The modulators' host parameters (42 adapters each), after the
    // effect's and before the multiparameters'.
    void CreateModulatorParameters();
    // The modulation step of the standard settings ("LFOs").
    void StoreLFO(YStoreRecord& record);
    void StoreModulatorArray(YXmlItem& group, bool store, const YString& prefix, int32_t firstIndex);
    // The modulator part of the random settings (amount 1).
    void RandomizeModulator(Modulator& modulator);
    // Change handlers of the modulators' host parameters: the panel state
    // follows Enabled; a follower setting gives that modulator's follower
    // its coefficients again (under the processing lock), keeping what runs.
    void OnModulatorEnabledChanged();
    void OnFollowerParameterChanged(Modulator& modulator);
    void OnModulatorParameterChanged();
    void BuildPinNames(int32_t busCount, bool surround);
    // The effect rebuilt its dynamic parameter lists (host call 5).
    void RebuildParameters();
    // Offers an outgoing change to the learning multiparameters.
    void LearnMultiParameterTarget(int32_t index, double value);
    void FinishMultiParameterLearn(int32_t multiParameter);

    // MIDI learn: every controller, aftertouch and pitch-bend message notes
    // its channel (1..16) and number (0..129, 128 aftertouch, 129 pitch
    // bend). While no earlier note waits, the audio thread posts OnMIDILearn
    // (nothing without a handler); handlers on the user-interface thread
    // take the last noted pair with TakeMIDILearn (false when none waits).
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> OnMIDILearn;
    // A multiparameter's name or default changed: the editor's buttons
    // show it (through the hook the editor frame installs).
    virtual void UpdateMultiParameterNames()
    {
        if (multiParameterNamesChanged)
            multiParameterNamesChanged();
    }
    std::function<void()> multiParameterNamesChanged;
    bool TakeMIDILearn(int32_t& channel, int32_t& controller);
    // One multiparameter as its element (the host state's and the
    // clipboard's form): store true writes it, false loads it.
    void StoreMultiParameter(YMultiParameter& multiParameter, YXmlItem& item, bool store);

    // YAudioPlugin
    void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on) override;
    void ProcessAftertouch(int32_t offset, double beat, int32_t channel, int32_t note, double pressure) override;
    void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override;
    bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t controller,
                               double value) override;
    void UpdateParameters() override;
    void Store(YStoreRecord& record) override;
    int32_t GetEffectInputChannels() override;
    int32_t GetEffectOutputChannels() override;
    int32_t GetInputChannels() override;
    int32_t GetOutputChannels() override;
    int32_t GetInputGroups() override;
    void InitProcessing() override;
    int32_t GetLatency() override;
    int32_t GetTailSize() override;
    void Process(float** inputs, float** outputs, int32_t frames) override;
    void ProcessUpdate() override;
    void ProcessBlockBegin(float** inputs, float** outputs, int32_t frames, bool replacing) override;
    void ProcessBlockEnd(float** inputs, float** outputs, int32_t frames, bool replacing) override;
    // Declines while a modulator runs, a multiparameter is not in its normal
    // mode, or the block is longer than a sub-block.
    bool ProcessWholeBlock(float** inputs, float** outputs, int32_t frames) override;
    void SendAutomation(int32_t index, double value) override;
    // Builds the editor window (and the window manager) on the first call.
    bool CreateEditor() override;

    YAudioEffectPlugin* GetEffect() const { return effect; }
    YPluginHost* GetEffectHost() const { return effectHost.get(); }
    YPluginInfo* GetEffectInfo() const;
    // The effect's per-channel gain factors of the running block (eight), or
    // null when it reports no gain reduction.
    const float* GetGainReductionValues() const;
    // The parameter object of an effect descriptor index, or null.
    AutomationAdapter* FindParameterObject(int32_t effectIndex) const;
    int32_t GetParameterObjectCount() const { return indexCount; }

    YControl* parameterPanel = nullptr;
    YEffectTimeInfo timeInfo;
    bool timeInfoWanted = false;
    int32_t effectBlockLimit = 2147483647;
    int32_t maxLFOBlockSize = InitialMaxLFOBlockSize;
    YMultiParameter multiParameters[YMultiParameterCount];
    YMIDIController controllers[YMIDIControllerCount];
    YNoteController noteControllers[YNoteControllerCount];
    bool dynamicParameters = false;
    bool gainReduction = false;
    int32_t currentActivePreset = 0;
    bool editMode = false;
    bool switchingMultiParameter = false;
    int32_t version = StateVersion;
    // The preset manager's current preset index ("CurrentPresetIndex").
    int32_t currentPresetIndex = 0;
    // The standard setting "Sinc" of the deliverables that offer it (set
    // before Initialize): the effect's high-quality interpolation flag.
    bool offersSinc = false;
    uint8_t highQualitySinc = 0;

protected:
    // Host calls 4 to 7 of the effect, found through attachment key 0.
    static void OnDestroyTemporaryParameters(YPluginHost* host, intptr_t value);
    static void OnRebuildParameters(YPluginHost* host, intptr_t value);
    static void OnRefreshParameters(YPluginHost* host, intptr_t value);
    static void OnUpdateBlockLimit(YPluginHost* host, intptr_t value);
    static YAudioEffectPluginToAudioPluginAdapter* FromHost(YPluginHost* host);

    void PrepareForProcessing(float** inputs, int32_t frames);
    // The host's time for the effect (and the modulators) of this block.
    void FillTimeInfo();
    // The block's end step: the effect's gain factors back to none.
    void ResetMeterGains();
    void ClearParameterIndex();
    // Keeps targets whose parameter still exists; never fails half way.
    void PruneMultiParameterTargets(YMultiParameter& multiParameter);

    void StoreStandardSettings(YStoreRecord& record);
    void StoreSincSetting(YStoreRecord& record);
    void StoreControllers(YStoreRecord& record);
    void StoreMultiParameters(YStoreRecord& record);
    void StoreActivePresets(YStoreRecord& record);

    // Audio thread: notes a learn pair (channel 0..15 as received).
    void NoteMIDILearn(int32_t channel, int32_t controller);

    std::unique_ptr<Modulator> modulators[ModulatorCount];
    // channel << 8 | controller of the last learn note; -1 when none waits.
    std::atomic<int32_t> pendingMIDILearn{-1};
    std::vector<std::pair<int32_t, AutomationAdapter*>> indexBuckets[IndexBuckets];
    int32_t indexCount = 0;
    std::unique_ptr<YPluginHost> effectHost;
    YAudioEffectPlugin* effect = nullptr;
};
