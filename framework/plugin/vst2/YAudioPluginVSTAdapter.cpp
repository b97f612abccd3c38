// The VST 2.4 adapter: construction, names, pins, capabilities, parameters
// and automation. Processing and MIDI are in YAudioPluginVSTAdapterProcessing.cpp,
// the state chunk in YAudioPluginVSTAdapterState.cpp.
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/plugin/YHostTransport.h"
#include "framework/plugin/YPluginInstances.h"
#include "framework/plugin/vst2/YAudioPluginVSTEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vst2 {

namespace {

const char* const HostType = "VST";

// The 8-bit buffer is a local that lives until YCopyVstText returns, so its bytes must not be kept
// beyond this call. The capacity is the VST limit for the field being filled, which differs from
// caller to caller.
void CopyText(char* destination, const YString& text, std::size_t capacity)
{
    YByteData bytes = YString::To8BitBuffer(text, true);
    YCopyVstText(destination, reinterpret_cast<const char*>(bytes.Bytes()), capacity);
}

bool Is(const char* text, const char* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return true;
    return false;
}

const char* const ReceiveNames[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                    "receiveVstMidiEvent"};
const char* const SendNames[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
const char* const AlwaysNames[] = {"plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"};

} // namespace

// Takes the plug-in over once construction completes; if it throws, YCreateVSTPlugin deletes the
// plug-in instead. A null plug-in gives an adapter with no parameters, which is why the other
// methods test for null.
YAudioPluginVSTAdapter::YAudioPluginVSTAdapter(audioMasterCallback audioMaster, YAudioPlugin* plugin,
                                               VstInt32 uniqueID)
    : AudioEffectX(audioMaster, 0, plugin != nullptr ? plugin->GetNumberOfParameters() : 0), plugin(plugin)
{
    // The event list holds pointers, not events. They are tied to midiSending once here, so
    // FlushMidi only has to copy events and set the count; the adapter must therefore stay at one
    // address.
    for (int32_t i = 0; i < MidiQueueCapacity; ++i)
        outgoing.events[i] = reinterpret_cast<VstEvent*>(&midiSending[static_cast<std::size_t>(i)]);
    // Comes before the null test because the destructor releases without looking at the plug-in.
    YPluginInstances::Acquire();
    if (plugin == nullptr)
        return;
    plugin->hostType = YString(HostType);
    plugin->SetHostAdapter(this);
    lastSongPosition = 0.0;
    if (audioMaster != nullptr) {
        auto inputs = static_cast<VstInt32>(plugin->inputPinNames.size());
        auto outputs = static_cast<VstInt32>(plugin->outputPinNames.size());
        VstInt32 version = getMasterVersion();
        if (version < VersionWithGroups && inputs > 0) {
            int32_t k = std::max(plugin->channelsPerGroup, 1);
            // Older hosts get stereo groups, so each whole group shrinks to two pins. With groups
            // of 8 and 16 inputs this gives 16 / 8 * 2 = 4 inputs, and the outputs are cut to 2.
            // The minimum keeps mono groups from growing: 3 inputs stay 3, not 6.
            inputs = std::min(inputs, (inputs / k) * 2);
            outputs = std::min<VstInt32>(outputs, 2);
            plugin->inputPinNames.resize(static_cast<std::size_t>(inputs));
            plugin->outputPinNames.resize(static_cast<std::size_t>(outputs));
            plugin->channelsPerGroup = 2;
        }
        // Only the announced count is raised. The name list keeps its length, so PinProperties
        // refuses the added pins.
        if (version < VersionWithPins && inputs < 2)
            inputs = 2;
        canProcessReplacing();
        programsAreChunks();
        setNumInputs(inputs);
        setNumOutputs(outputs);
        setUniqueID(uniqueID);
        // Looks at the pin names rather than the count, since the count may just have been raised
        // to 2 for a plug-in without inputs. It must precede resume, which reads the synth flag to
        // decide whether to ask for events.
        isSynth(plugin->midiInput && plugin->inputPinNames.empty());
        LatencyChanged();
        resume();
    }
    setEditor(new YEditor(this));
    plugin->InitProcessing();
    // Taken after the last InitProcessing, so that LatencyMoved compares later values with the
    // latency this initialisation left.
    hostLatency = plugin->latency;
}

// Unhooks the adapter before deleting the plug-in, so the plug-in's own destructor cannot call
// back into a half-destroyed adapter. The instance count is released last, after the plug-in is
// gone.
YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter()
{
    YEntryGuard("YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter", [&] {
        if (plugin != nullptr)
            plugin->SetHostAdapter(nullptr);
        delete plugin;
    });
    plugin = nullptr;
    YPluginInstances::Release();
}

void YAudioPluginVSTAdapter::resume()
{
    YEntryGuard("YAudioPluginVSTAdapter::resume", [&] {
        // canDo takes a non-const pointer, so the name is a local array instead of a literal.
        char receive[] = "receiveVstMidiEvent";
        if ((cEffect.flags & effFlagsIsSynth) != 0 || canDo(receive) == 1)
            wantEvents(1);
        if (plugin != nullptr) {
            plugin->announcedBlockFrames = getBlockSize();
            plugin->InitProcessing();
            // The host reads the delay after resuming.
            hostLatency = plugin->latency;
        }
    });
}

void YAudioPluginVSTAdapter::setSampleRate(float rate)
{
    YEntryGuard("YAudioPluginVSTAdapter::setSampleRate", [&] {
        // A rate that rounds to zero or less is dropped before either the base or the plug-in sees
        // it, and both keep the previous one.
        if (plugin == nullptr || YHostTransport::RoundSampleRate(rate) <= 0)
            return;
        AudioEffectX::setSampleRate(rate);
        YHostTransport::SetSampleRate(*plugin, rate);
    });
}

void YAudioPluginVSTAdapter::setParameter(VstInt32 index, float value)
{
    YEntryGuard("YAudioPluginVSTAdapter::setParameter", [&] {
        // While SendAutomation is reporting this index to the host, a call coming back for it
        // carries the plug-in's own value and is ignored.
        if (plugin == nullptr || echo.IsEcho(index))
            return;
        // Finiteness is tested first because clamp would let a NaN through. NaN and both
        // infinities become 0, while a finite 1.5 becomes 1.
        double x = std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 1.0) : 0.0;
        plugin->SetParameter(index, x, false);
    });
}

float YAudioPluginVSTAdapter::getParameter(VstInt32 index)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
        return plugin != nullptr ? static_cast<float>(plugin->GetParameter(index)) : 0.0f;
    });
}

void YAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* text)
{
    YEntryGuard("YAudioPluginVSTAdapter::getParameterLabel", [&] {
        if (plugin != nullptr)
            CopyText(text, plugin->GetParameterUnitsName(index), kVstMaxParamStrLen);
    });
}

void YAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text)
{
    YEntryGuard("YAudioPluginVSTAdapter::getParameterDisplay", [&] {
        if (plugin != nullptr)
            CopyText(text, plugin->GetParameterValueName(index), kVstMaxParamStrLen);
    });
}

void YAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text)
{
    YEntryGuard("YAudioPluginVSTAdapter::getParameterName", [&] {
        // The name shown to the host is the parameter's ID.
        if (plugin != nullptr)
            CopyText(text, plugin->GetParameterID(index), kVstMaxParamStrLen);
    });
}

// Shared by the input and output queries. The index is checked against the name list, not the
// announced pin count, and a refused index leaves the record untouched.
bool YAudioPluginVSTAdapter::PinProperties(VstInt32 index, bool input, VstPinProperties* properties)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getPinProperties", false, [&] {
        if (plugin == nullptr)
            return false;
        const auto& names = input ? plugin->inputPinNames : plugin->outputPinNames;
        if (index < 0 || static_cast<std::size_t>(index) >= names.size())
            return false;
        CopyText(properties->label, names[static_cast<std::size_t>(index)], kVstMaxLabelLen);
        // The arrangement follows the group size alone, so all pins of a direction and both
        // directions report the same one. Sizes other than 1 and 2 fall to the 8.0 arrangement.
        switch (plugin->channelsPerGroup) {
        case 1:
            properties->flags = kVstPinIsActive;
            properties->arrangementType = kSpeakerArrMono;
            break;
        case 2:
            properties->flags = kVstPinIsActive | kVstPinIsStereo;
            properties->arrangementType = kSpeakerArrStereo;
            break;
        default:
            properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
            properties->arrangementType = kSpeakerArr80Music;
            break;
        }
        return true;
    });
}

bool YAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
    return PinProperties(index, true, properties);
}

bool YAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    return PinProperties(index, false, properties);
}

bool YAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* pluginInput,
                                                   VstSpeakerArrangement* pluginOutput)
{
    return YEntryGuard("YAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
        if (plugin == nullptr)
            return false;
        auto inputs = static_cast<VstInt32>(plugin->inputPinNames.size());
        auto outputs = static_cast<VstInt32>(plugin->outputPinNames.size());
        // More channels than there are named pins are refused before anything is changed; fewer
        // are accepted.
        if ((pluginInput != nullptr && pluginInput->numChannels > inputs) ||
            (pluginOutput != nullptr && pluginOutput->numChannels > outputs))
            return false;
        int32_t k = std::max(plugin->channelsPerGroup, 1);
        // 0 means there are too few pins for one whole group, and -1 that the host gave no input
        // arrangement. Otherwise the count is limited to one group: with groups of 8 and 8 input
        // pins, a 6-channel arrangement gives 6.
        int32_t activeIn = inputs < k ? 0 : pluginInput == nullptr ? -1 : std::min(pluginInput->numChannels, k);
        // The output never falls below one channel, even for a missing or empty arrangement.
        int32_t activeOut = pluginOutput == nullptr ? 1 : std::max(1, std::min(pluginOutput->numChannels, k));
        YHostTransport::SetActiveChannels(*plugin, activeIn, activeOut);
        // The host passes as many channel pointers as its arrangement has:
        // the pins follow it, and the host is told when they moved.
        VstInt32 numIn = pluginInput != nullptr ? pluginInput->numChannels : cEffect.numInputs;
        VstInt32 numOut = pluginOutput != nullptr ? pluginOutput->numChannels : cEffect.numOutputs;
        if (numIn != cEffect.numInputs || numOut != cEffect.numOutputs) {
            // Both counts are stored before ioChanged, so a host that reads the record in response
            // finds the new ones. PerformProcessing also takes the length of the host's pointer
            // arrays from them.
            setNumInputs(numIn);
            setNumOutputs(numOut);
            ioChanged();
        }
        return true;
    });
}

bool YAudioPluginVSTAdapter::getEffectName(char* name)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getEffectName", false, [&] {
        if (plugin == nullptr)
            return false;
        CopyText(name, plugin->name, kVstMaxEffectNameLen);
        return true;
    });
}

bool YAudioPluginVSTAdapter::getVendorString(char* text)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getVendorString", false, [&] {
        if (plugin == nullptr)
            return false;
        CopyText(text, plugin->vendor, kVstMaxVendorStrLen);
        return true;
    });
}

bool YAudioPluginVSTAdapter::getProductString(char* text)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getProductString", false, [&] {
        if (plugin == nullptr)
            return false;
        CopyText(text, plugin->name, kVstMaxProductStrLen);
        return true;
    });
}

// Answers 1 for yes, -1 for no and 0 for don't know, which is also the answer to an unfamiliar
// name. The MIDI answers follow the plug-in's flags, and resume relies on them.
VstInt32 YAudioPluginVSTAdapter::canDo(char* text)
{
    if (text == nullptr || plugin == nullptr)
        return 0;
    if (Is(text, ReceiveNames, std::size(ReceiveNames)))
        return plugin->midiInput ? 1 : -1;
    if (Is(text, SendNames, std::size(SendNames)))
        return plugin->midiOutput ? 1 : -1;
    if (Is(text, AlwaysNames, std::size(AlwaysNames)))
        return 1;
    if (std::strcmp(text, "bypass") == 0)
        return -1;
    return 0;
}

void YAudioPluginVSTAdapter::SendAutomation(int32_t index, double value)
{
    YEntryGuard("YAudioPluginVSTAdapter::SendAutomation", [&] {
        // Checked against two counts: the plug-in's current one and numParams, the one given to
        // the base at construction. An index beyond the latter was never announced to the host.
        if (plugin == nullptr || index < 0 || index >= plugin->GetNumberOfParameters() || index >= numParams)
            return;
        // Must be in place before the host is called, since setParameter can be entered again from
        // within that call.
        YAutomationEcho::Scope sending(echo, index);
        setParameterAutomated(index, static_cast<float>(value));
    });
}

// Only writes the delay into the effect record; the host is not told to read it again.
// LatencyMoved does the telling.
void YAudioPluginVSTAdapter::LatencyChanged()
{
    if (plugin != nullptr)
        setInitialDelay(plugin->latency);
}

void YAudioPluginVSTAdapter::LatencyMoved()
{
    YEntryGuard("YAudioPluginVSTAdapter::LatencyMoved", [&] {
        // The exchange stores the new latency and returns the old in one step, so a change is
        // announced once. Going from 64 to 128 returns 64 and continues; a second call returns 128
        // and stops.
        if (plugin == nullptr || hostLatency.exchange(plugin->latency) == plugin->latency)
            return;
        ioChanged();
    });
}

AEffect* YCreateVSTPlugin(audioMasterCallback audioMaster, YAudioPlugin* (*create)(), VstInt32 uniqueID)
{
    return YEntryGuard("VST Plugin main", static_cast<AEffect*>(nullptr), [&]() -> AEffect* {
        if (audioMaster == nullptr || create == nullptr)
            return nullptr;
        // The effect argument is null because no record exists yet.
        if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        // Held while the plug-in is made, so the module exists throughout.
        YPluginInstances::Acquire();
        YAudioPluginVSTAdapter* adapter = nullptr;
        try {
            YAudioPlugin* plugin = create();
            if (plugin != nullptr) {
                try {
                    adapter = new YAudioPluginVSTAdapter(audioMaster, plugin, uniqueID);
                } catch (...) {
                    // The adapter's destructor does not run when its constructor throws, so the
                    // plug-in is still owned here.
                    delete plugin;
                    throw;
                }
            }
        } catch (...) {
            YPluginInstances::Release();
            throw;
        }
        // A finished adapter holds its own count from its constructor, so this release does not
        // end the last hold on the module.
        YPluginInstances::Release();
        if (adapter == nullptr) {
            // Reached when create returned null; exceptions have already left for the entry guard.
            YReportException(YString("Error creating Vst plugin object."));
            return nullptr;
        }
        return adapter->getAeffect();
    });
}

} // namespace Vst2
