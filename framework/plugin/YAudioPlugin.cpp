/*
 * Implements the base behaviour of the plug-in object: factory presets, channel counts, and calls
 * out to the host adapter. The preset list holds pointers into the preset document, so each load
 * that succeeds collects the list again. Channel counts are worked out on each call from the mode
 * tables, the pin names and the channels in use. Automation goes straight to the host unless the
 * calling thread holds the processing lock; then it is queued, and the lock's last release drains
 * the queue through SendPendingHostCalls.
 */
#include "framework/plugin/YAudioPlugin.h"

#include "framework/core/YFileSystem.h"

#include "framework/core/YException.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/module/YResourcePackage.h"
#include "framework/plugin/YAutomationUpdateRequestThread.h"
#include "framework/plugin/YPluginEditorWindow.h"

#include <algorithm>
#include <vector>

namespace {

// Indexed by the YChannelMode constants, so the order must follow their values: Mid (3) gives
// "Mono" and Side (4) gives "Stereo".
const char* const ChannelModeNames[YChannelMode::Count] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)", "Surround",
};
const char* const FactoryPresetResource = "ypresets";
const char* const FactoryPresetItem = "preset";
const char* const DefaultVendor = "Tarnwell";

} // namespace

const char* YChannelMode::Name(int32_t mode)
{
    return mode >= 0 && mode < Count ? ChannelModeNames[mode] : nullptr;
}

YAudioPlugin::YAudioPlugin()
    : vendor(DefaultVendor), bypassQueues(new YArrayQueue<float>[MaxChannels])
{
    hostSampleRate = sampleRate;
    // Both lists are reserved because SendPendingHostCalls swaps them: either one may be the list
    // the audio thread appends to next, and that append must not allocate.
    deferredAutomation.reserve(DeferredCapacity);
    sendingAutomation.reserve(DeferredCapacity);
    LoadFactoryPresets();
}

YAudioPlugin::~YAudioPlugin()
{
    // Adapters the effect supplies are unlinked, not deleted.
    ClearAutomationAdapters();
}

void YAudioPlugin::LoadFactoryPresets()
{
    factoryPresets.clear();
    try {
        YModule* module = YGetModule();
        if (module == nullptr)
            return;
        YResourceEntry* entry = module->FindResource(YString(FactoryPresetResource));
        if (entry == nullptr)
            return;
        factoryPresetDocument.LoadComplete(entry->OpenStream());
        CollectFactoryPresets();
    } catch (const YException&) {
        // A load that throws midway may have filled part of the document, so document and list are
        // both emptied. Only YException is absorbed here.
        factoryPresetDocument.ClearChildren();
        factoryPresetDocument.ClearAttributes();
        factoryPresets.clear();
    }
}

void YAudioPlugin::LoadPresetFile(const YString& path)
{
    if (!YFileExists(path))
        return;
    // Read aside first: a file that does not read whole leaves the
    // built-in document and its list as they were.
    YXmlItem read;
    try {
        read.LoadFromFile(path);
    } catch (const YException&) {
        return;
    }
    // Replacing the content invalidates the item pointers in factoryPresets, so the list must be
    // collected again before anyone uses it.
    factoryPresetDocument.Assign(read);
    CollectFactoryPresets();
}

void YAudioPlugin::CollectFactoryPresets()
{
    factoryPresets.clear();
    YXmlItemIterator it(&factoryPresetDocument, YString(FactoryPresetItem));
    while (YXmlItem* item = it.Next())
        factoryPresets.push_back(item);
}

void YAudioPlugin::GenerateMIDIEvent(int32_t offset, const uint8_t* message)
{
    if (hostAdapter != nullptr)
        hostAdapter->GenerateMIDIEvent(offset, message);
}

int32_t YAudioPlugin::GetNumberOfParameters()
{
    return publicParameterCount;
}

void YAudioPlugin::Store(YStoreRecord&)
{
    // Laying out the editor again needs the window system's controls.
}

namespace {

int32_t ModeIndex(int32_t mode)
{
    // A mode outside 0..7 is treated as LeftRight, which keeps every table lookup in bounds.
    return mode >= 0 && mode < YChannelMode::Count ? mode : YChannelMode::LeftRight;
}

// The channels in use per group: all of a group when none were set.
int32_t InUse(int32_t channelsInUse, int32_t channelsPerGroup)
{
    // Only a negative count means "not set"; zero is taken literally and gives zero channels.
    return channelsInUse < 0 ? channelsPerGroup : channelsInUse;
}

} // namespace

int32_t YAudioPlugin::GetEffectInputChannels()
{
    if (inputPinNames.empty())
        return 0;
    const int32_t c = InUse(channelsInUse, channelsPerGroup);
    // What the effect itself receives, as opposed to what the host routes: in Left mode with a
    // stereo group this is min(2, 1) = 1, while GetInputChannels answers min(2, 2) = 2.
    return std::min(c, YChannelMode::Processed[ModeIndex(channelMode)]);
}

int32_t YAudioPlugin::GetEffectOutputChannels()
{
    int32_t m = ModeIndex(channelMode);
    const int32_t c = InUse(channelsInUse, channelsPerGroup);
    if (YChannelMode::Family[m] == 0)
        return std::min(c, YChannelMode::Processed[m]);
    // The flagged modes (3 to 6) use their processed count only when there are inputs and two
    // channels are routed. Mid on a stereo group gives 1 with input pins, but 2 without them.
    if (inputPinNames.empty() || std::min(c, YChannelMode::Routed[m]) != 2)
        return c;
    return YChannelMode::Processed[m];
}

int32_t YAudioPlugin::GetInputChannels()
{
    if (inputPinNames.empty())
        return 0;
    const int32_t c = InUse(channelsInUse, channelsPerGroup);
    return std::min(c, YChannelMode::Routed[ModeIndex(channelMode)]);
}

int32_t YAudioPlugin::GetOutputChannels()
{
    const int32_t c = InUse(channelsInUse, channelsPerGroup);
    return std::min(c, YChannelMode::Routed[ModeIndex(channelMode)]);
}

namespace {

// Whole groups of perGroup among pins; the usual sizes (mono and stereo
// groups, asked for on every block) without a division.
int32_t WholeGroups(size_t pins, int32_t perGroup)
{
    const int32_t count = static_cast<int32_t>(pins);
    switch (perGroup) {
    case 1:
        return count;
    case 2:
        return count / 2;
    default:
        // Leftover pins do not make a group: 8 pins in groups of 3 give 2. A group size of zero or
        // less gives 0 instead of dividing.
        return perGroup > 0 ? count / perGroup : 0;
    }
}

} // namespace

int32_t YAudioPlugin::GetInputGroups()
{
    return WholeGroups(inputPinNames.size(), channelsPerGroup);
}

int32_t YAudioPlugin::GetOutputGroups()
{
    return WholeGroups(outputPinNames.size(), channelsPerGroup);
}

void YAudioPlugin::LatencyChanged()
{
    if (hostAdapter != nullptr)
        hostAdapter->LatencyChanged();
}

void YAudioPlugin::SendAutomation(int32_t index, double value)
{
    if (hostAdapter == nullptr)
        return;
    if (!processingLock.HeldByThisThread()) {
        hostAdapter->SendAutomation(index, value);
        return;
    }
    // Held to the end of the function, so the value and the pending flag change together as the
    // sender sees them.
    YScopedLock hold(&deferredLock);
    if (deferredAutomation.size() < DeferredCapacity) {
        deferredAutomation.emplace_back(index, value);
    } else {
        // When full, the list keeps its length: every queued entry of this index takes the new
        // value, so the last one sent is current.
        for (auto& queued : deferredAutomation)
            if (queued.first == index)
                queued.second = value;
    }
    deferredPending.store(true, std::memory_order_release);
}

void YAudioPlugin::SendPendingHostCalls()
{
    // Leave clears the owner before it calls here, so the last release passes this test.
    if (processingLock.HeldByThisThread())
        return;
    // One thread sends at a time; another that finds it busy leaves its
    // calls to it, and the sender looks again before it stops.
    if (deferredSending.exchange(true, std::memory_order_acq_rel))
        return;
    while (deferredPending.load(std::memory_order_acquire)) {
        {
            YScopedLock hold(&deferredLock);
            // The swap empties the queue in constant time, and clear keeps the capacity. The flag
            // drops under the same lock, so a value queued later raises it again and the loop runs
            // once more.
            sendingAutomation.swap(deferredAutomation);
            deferredAutomation.clear();
            deferredPending.store(false, std::memory_order_release);
        }
        // Runs without deferredLock, so other threads can go on queuing while the host handles the
        // calls.
        YEntryGuard("YAudioPlugin::SendDeferredHostCalls", [&] {
            for (const auto& [index, value] : sendingAutomation)
                if (hostAdapter != nullptr)
                    hostAdapter->SendAutomation(index, value);
        });
        sendingAutomation.clear();
    }
    deferredSending.store(false, std::memory_order_release);
    // A value queued after the loop's last test, whose thread still found the sender busy, would
    // otherwise stay unsent; this second look picks it up.
    if (deferredPending.load(std::memory_order_acquire))
        SendDeferredHostCalls();
}

YString YAudioPlugin::GetName() const
{
    YString result;
    for (int32_t i = 0; i < name.Length(); ++i) {
        char16_t c = name.CharAt(i);
        // Drops spaces and control characters, so "My Synth" becomes "MySynth".
        if (c > 32)
            result.AppendUnits(&c, 1);
    }
    return result;
}

int32_t YAudioPlugin::GetProcessedChannelCount() const
{
    const int32_t c = InUse(channelsInUse, channelsPerGroup);
    return std::max(1, std::min(c, YChannelMode::Processed[ModeIndex(channelMode)]));
}

int32_t YAudioPlugin::RunnableChannelMode(int32_t mode) const
{
    // Surround with two channels per group becomes LeftRight; with six it stays.
    return mode == YChannelMode::Surround && channelsPerGroup <= 2 ? YChannelMode::LeftRight : mode;
}

void YAudioPlugin::UpdatePassThroughDelay()
{
    passThroughDelay = 0;
    // Only modes 1 to 4 process a single channel. For the others the delay is 0 and the queue
    // keeps its content.
    if (YChannelMode::Processed[ModeIndex(channelMode)] != 1)
        return;
    int32_t samples = std::max(0, GetLatency());
    passThroughDelay = samples;
    // Either way the queue ends with exactly that many zeros; when it holds
    // that many already, its storage is reused as it is.
    std::vector<float> drained(static_cast<size_t>(passThroughQueue.Queued()));
    // Reading everything out empties the queue before the zeros go in. The caller must hold the
    // processing lock, since blocks use this queue, and the temporary buffer allocates, so this
    // does not belong on the audio thread.
    passThroughQueue.Read(drained.data(), passThroughQueue.Queued());
    passThroughQueue.Fill(0.0f, samples);
}

