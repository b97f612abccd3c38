// Tempo synchronisation of a low-frequency oscillator: while enabled, the
// oscillator's rate becomes a note length at the host's tempo and its phase
// the song position in those note lengths plus a phase offset.
//
// Its settings live in four descriptors that an owner may place in its own
// descriptor array (CreateParameters): the "Synchronization" group whose
// switch is the enabled flag, "Length" (15 note lengths), "Type" (straight,
// triplets, dotted) and "Phase" (0..1 of a cycle). Not locked: the owner
// serialises access (its Update and Process).
#pragma once

#include "framework/core/YEvent.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class YXmlItem;
struct YEffectTimeInfo;

class YAudioPluginHostSync
{
public:
    static constexpr int32_t LengthCount = 15;
    static constexpr int32_t DefaultLength = 9;  // "1 / 4"
    static constexpr int32_t TypeCount = 3;
    static constexpr double DefaultPhase = 0.25;

    // The descriptors start in the object's own storage.
    YAudioPluginHostSync();
    YAudioPluginHostSync(const YAudioPluginHostSync&) = delete;
    YAudioPluginHostSync& operator=(const YAudioPluginHostSync&) = delete;

    // Fills the four descriptors at target (group, length, type, phase) with
    // names, ids (after the prefix), ranges, defaults and help texts, and
    // uses them from now on. Only list choice 0 (lengths "128" to "1 / 128")
    // is built.
    void CreateParameters(YParameterDescriptor* target, const YString& idPrefix = YString());

    // Cycles per whole note from length and type; after every change of
    // either.
    void UpdateFactor();
    // Once per block: with synchronisation on and a tempo of 0 or more, the
    // rate follows the tempo, and with a position of 0 or more also the
    // phase. A null time record changes nothing.
    void Apply(const YEffectTimeInfo* time, double& phase, double& rate, double sampleRate) const;
    // Samples of one synchronised cycle at the host's tempo (integer part);
    // 0 without a positive tempo or sample rate. Enabled or not.
    int32_t GetCycleSamples(const YEffectTimeInfo* time, double sampleRate) const;
    // Older states kept the length as "parametersynclength" (index - 4) or
    // "parametersynclength_" (index - 3; wins when both are there). Answers
    // whether either was found.
    bool LoadLegacy(YXmlItem& item);
    // Stores (store true) or loads "Enabled", "Length" (index - 7, always
    // written), "Type" and "Phase"; a load holds the length and type inside
    // their tables and ends with UpdateFactor.
    void Store(bool store, YXmlItem& item);
    // Random length, type and phase from the framework's random state;
    // Enabled stays.
    void Randomize();
    // The settings, enabled and factor of other; the descriptors' names and
    // this object's enable binding stay.
    void Assign(const YAudioPluginHostSync& other);

    // The switch is a host parameter: read and written relaxed.
    bool IsEnabled() const { return YLoadRelaxed(const_cast<uint8_t&>(enabled)) != 0; }
    // The switch a settings panel binds.
    uint8_t& EnabledFlag() { return enabled; }
    void SetEnabled(bool on) { YStoreRelaxed(enabled, static_cast<uint8_t>(on ? 1 : 0)); }
    int32_t Length() const;
    int32_t Type() const;
    double Factor() const { return factor; }
    YParameterDescriptor& Descriptor(int32_t index) { return *descriptors[index]; }

    // Raised by a settings panel after it changed a setting.
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> changed;

private:
    YParameterDescriptor* descriptors[4];
    YParameterDescriptor own[4];
    uint8_t enabled = 0;
    double factor = 1;
};
