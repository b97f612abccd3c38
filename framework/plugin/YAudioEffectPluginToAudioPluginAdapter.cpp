// The effect adapter: creation of the effect, its parameter objects, the
// effect's host calls, processing and the MIDI controller assignments.
// Storage is in YAudioEffectPluginSettings.cpp, the multiparameter learn and
// the block steps in YAudioEffectPluginMultiParameters.cpp.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YAudioBlockProcessing.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YSpecialParameters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t SelfKey = 0;  // the adapter's key in the effect host's attachment table
constexpr int32_t SurroundChannels = 8;
constexpr int32_t StereoChannels = 2;

// The number follows the text with nothing between, so callers put the space into the text:
// Numbered("In ", 3) gives "In 3".
YString Numbered(const char* text, int32_t n)
{
    return YString(text) + YString::FromInt64(n);
}

// Holds the re-initialisation counter up for a scope, so that a block that
// arrives meanwhile outputs silence instead of waiting.
class YReinitScope
{
public:
    // A counter rather than a flag lets scopes nest: GenerateRandomSettings holds one while
    // InitProcessing opens another, and the end of the inner scope must not end the silence.
    explicit YReinitScope(YAudioPlugin& plugin) : plugin(plugin) { plugin.reinitCounter.fetch_add(1); }
    ~YReinitScope() { plugin.reinitCounter.fetch_sub(1); }
    // A copy would lower the counter a second time when it ends, so copying is ruled out.
    YReinitScope(const YReinitScope&) = delete;
    YReinitScope& operator=(const YReinitScope&) = delete;

private:
    YAudioPlugin& plugin;
};

} // namespace

YAudioEffectPluginToAudioPluginAdapter::YAudioEffectPluginToAudioPluginAdapter()
{
    // Numbers count from 0 here, while the parameter texts count from 1: "MultiParameter 1" is
    // number 0. The owner pointers tie these members to this object's address.
    for (int32_t i = 0; i < YMultiParameterCount; ++i) {
        multiParameters[i].number = i;
        multiParameters[i].owner = this;
    }
    for (YMIDIController& c : controllers)
        c.owner = this;
    for (YNoteController& c : noteControllers)
        c.owner = this;
}

YAudioEffectPluginToAudioPluginAdapter::~YAudioEffectPluginToAudioPluginAdapter()
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::~YAudioEffectPluginToAudioPluginAdapter", [&] {
        // The parameter objects point into the effect's descriptors: they go
        // first, then the effect (through its host).
        ClearAutomationAdapters();
        // The index holds plain pointers to the objects just cleared, so it is emptied along with
        // them.
        ClearParameterIndex();
        // Undoes the Attach of Initialize before the host goes, because the host call handlers
        // find this adapter through that key.
        if (effectHost)
            effectHost->Detach(SelfKey);
        effectHost.reset();
        // The pointer was obtained through the host's entry and is not deleted here; it is only
        // dropped once the host is gone.
        effect = nullptr;
    });
}

// Null until Initialize has obtained the effect, and again after destruction has dropped it, so
// callers test the result before using it.
YPluginInfo* YAudioEffectPluginToAudioPluginAdapter::GetEffectInfo() const
{
    return effect != nullptr ? &effect->GetInfo() : nullptr;
}

void YAudioEffectPluginToAudioPluginAdapter::Initialize(YPluginEntryFunction entry, const YString& productName,
                                                         const YString& vendorName, bool surround)
{
    YPluginSystem system;
    YPluginHost* host = nullptr;
    if (system.LoadEffectPlugin(entry, productName, &host) != YPluginSystem::Loaded || host == nullptr)
        YThrow("Error creating plugin.");
    // Ownership is taken at once, so the host is released on every later way out, including a
    // throw.
    effectHost.reset(host);
    YPluginCallRecord empty;
    // The entry returns the object as an integer holding a YPlugin pointer. The dynamic cast then
    // gives null both for a null object and for a plug-in that is not an audio effect, and the
    // test below handles the two alike.
    effect = dynamic_cast<YAudioEffectPlugin*>(
        reinterpret_cast<YPlugin*>(effectHost->CallEntry(YPluginOperation::GetObject, &empty)));
    if (effect == nullptr) {
        effectHost.reset();
        YThrow("Error creating plugin.");
    }
    name = productName;
    vendor = vendorName;
    YPluginInfo& info = effect->GetInfo();
    BuildPinNames(info.inputBuses, surround);
    // The flag can only switch this on; a value set before Initialize is kept.
    gainReduction = gainReduction || info.HasFlags(YPluginInfoFlag::AdapterFlag200);

    // The attachment and the handlers are in place before the parameters are created, so a host
    // call made by the effect during that work already finds its adapter.
    effectHost->Attach(SelfKey, reinterpret_cast<intptr_t>(this));
    effectHost->SetHandler(YPluginHostCall::DestroyTemporaryParameters, &OnDestroyTemporaryParameters);
    effectHost->SetHandler(YPluginHostCall::RebuildParameters, &OnRebuildParameters);
    effectHost->SetHandler(YPluginHostCall::RefreshParameters, &OnRefreshParameters);
    effectHost->SetHandler(YPluginHostCall::UpdateBlockLimit, &OnUpdateBlockLimit);
    if (info.attachedObject != nullptr) {
        auto* child = static_cast<YMIDIProcessorBase*>(info.attachedObject);
        // Setting the mask to -1 sets every bit, so no channel is masked out for the effect's own
        // MIDI processor.
        child->channelMask = -1;
        AddChild(child);
    }
    // Every effect plays from MIDI (controller and note assignments, program
    // changes, and the effect's own MIDI processor where it has one); hosts
    // route MIDI only to a plug-in that says it takes it.
    midiInput = true;

    // The order of these calls is the order in which the objects are added: effect, modulators,
    // multiparameters. BuildParameterIndex comes after them because it needs the complete list.
    CreateParameters();
    CreateModulatorParameters();
    CreateMultiParameterParameters();
    BuildParameterIndex();
    UpdateProcessingBlockSize();
    editMode = true;
}

// Builds both name lists afresh and sets the channels per group to match. Bus 0 is the main input
// and the buses from 1 up are side chains, while the output has one bus. Two surround buses give
// 16 input names and 8 output names.
void YAudioEffectPluginToAudioPluginAdapter::BuildPinNames(int32_t busCount, bool surround)
{
    inputPinNames.clear();
    outputPinNames.clear();
    // A count of 0 or less becomes 1, the main bus alone. The clamp needs an upper bound of at
    // least 1, so MaxChannels must be at least twice groupStride.
    busCount = std::clamp(busCount, 1, MaxChannels / groupStride - 1);
    if (surround) {
        for (int32_t n = 0; n < SurroundChannels; ++n)
            inputPinNames.push_back(Numbered("In ", n));
        // A single side chain carries no bus number. With two buses its names run from "Sidechain
        // 0" to "Sidechain 7"; with three, the first side chain's run from "Sidechain 1 0" to
        // "Sidechain 1 7". Channels count from 0, side chains from 1.
        for (int32_t b = 1; b < busCount; ++b)
            for (int32_t n = 0; n < SurroundChannels; ++n)
                inputPinNames.push_back(busCount == 2 ? Numbered("Sidechain ", n)
                                                      : Numbered("Sidechain ", b) + Numbered(" ", n));
        for (int32_t n = 0; n < SurroundChannels; ++n)
            outputPinNames.push_back(Numbered("Out ", n));
        channelsPerGroup = SurroundChannels;
        return;
    }
    inputPinNames.push_back("In L");
    inputPinNames.push_back("In R");
    for (int32_t b = 1; b < busCount; ++b) {
        // The same rule as for surround: two buses give "Sidechain L", three give "Sidechain L 1"
        // and "Sidechain L 2", each with its right channel.
        if (busCount == 2) {
            inputPinNames.push_back("Sidechain L");
            inputPinNames.push_back("Sidechain R");
        } else {
            inputPinNames.push_back(Numbered("Sidechain L ", b));
            inputPinNames.push_back(Numbered("Sidechain R ", b));
        }
    }
    outputPinNames.push_back("Out L");
    outputPinNames.push_back("Out R");
    channelsPerGroup = StereoChannels;
}

// Forgets the pointers without deleting the objects; those are held by the automation adapter
// list.
void YAudioEffectPluginToAudioPluginAdapter::ClearParameterIndex()
{
    for (auto& bucket : indexBuckets)
        bucket.clear();
    indexCount = 0;
}

// The index is the descriptor's position in the effect's own list, not the host's parameter
// number. The remainder by 8 picks a bucket and a binary search finds the entry: 19 goes to bucket
// 3, which can hold 3, 11 and 19 in that order. A descriptor that got no object gives null.
YAudioPlugin::AutomationAdapter* YAudioEffectPluginToAudioPluginAdapter::FindParameterObject(int32_t effectIndex) const
{
    // A negative index has a negative remainder and would address memory before the buckets.
    if (effectIndex < 0)
        return nullptr;
    const auto& bucket = indexBuckets[effectIndex % IndexBuckets];
    auto it = std::lower_bound(bucket.begin(), bucket.end(), effectIndex,
                               [](const auto& pair, int32_t key) { return pair.first < key; });
    return it != bucket.end() && it->first == effectIndex ? it->second : nullptr;
}

void YAudioEffectPluginToAudioPluginAdapter::CreateParameters()
{
    if (effect == nullptr)
        return;
    YPluginInfo& info = effect->GetInfo();
    timeInfoWanted = info.HasFlags(YPluginInfoFlag::AdapterFlag40);
    wantsTimeInfo = timeInfoWanted;
    // The effect receives addresses of this adapter's own members, so they must outlive it. The
    // destructor ensures this by resetting the host in its body, before the members are destroyed.
    effect->SetLockPointer(&processingLock);
    effect->SetHighQualityFlag(&highQualitySinc);
    effect->SetSettingsBindings(&settingsBindings);
    info.meters = &info.meterCounters;
    ClearParameterIndex();
    // Once set, this stays set, and it decides below whether the objects are marked temporary.
    dynamicParameters = dynamicParameters || info.HasFlags(YPluginInfoFlag::Indirect);

    // Every descriptor is checked before any object is made, so a bad type
    // leaves the previous parameter set in place.
    int32_t count = info.ParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        const YParameterDescriptor* d = info.Parameter(i);
        if (d != nullptr && (d->type < YParameterType::None || d->type > YParameterType::Last))
            YThrow("Invalid plugin parameter type.");
    }

    // The running section name: a group sets it and the descriptors after it inherit it until
    // another group or a NewSection flag changes it.
    YString section;
    for (int32_t i = 0; i < count; ++i) {
        YParameterDescriptor* d = info.Parameter(i);
        if (d == nullptr)
            continue;
        // Tested before the exposure check, so a hidden descriptor can end a section too. An
        // exposed group with this flag first clears the name and then sets its own below.
        if ((d->flags & YParameterFlag::NewSection) != 0)
            section = YString();
        if ((d->flags & YParameterFlag::Exposed) == 0)
            continue;
        ParameterBase* object = nullptr;
        switch (d->type) {
        case YParameterType::Real:
            object = new ParameterFloat;
            break;
        case YParameterType::Integer:
            object = new ParameterInt;
            break;
        case YParameterType::Enumeration:
            object = new ParameterEnum;
            break;
        case YParameterType::Boolean:
            object = new ParameterBool;
            break;
        case YParameterType::Group:
            // The name is set before Attach, so a group with an enable value lies in the section
            // it opens. A group without one only names the section and gets no host parameter.
            section = d->name;
            if (d->group.enable != nullptr)
                object = new ParameterGroup;
            break;
        default:
            // None, text and unstored descriptors have no host parameter.
            break;
        }
        if (object == nullptr)
            continue;
        // The index i counts skipped descriptors too, which keeps it equal to the effect's
        // numbering. The address of the editor member is passed instead of its value, so an editor
        // made later can be seen through it.
        object->Attach(this, effect, &editor, d, i, section);
        // RebuildParameters destroys the temporary objects before it calls this method again;
        // unmarked ones would remain beside their replacements.
        object->temporary = dynamicParameters;
        auto& bucket = indexBuckets[i % IndexBuckets];
        auto at = std::lower_bound(bucket.begin(), bucket.end(), i,
                                   [](const auto& pair, int32_t key) { return pair.first < key; });
        // FindParameterObject searches by halves and needs the bucket sorted. Since i rises and
        // the buckets start empty, the place found is the bucket's end.
        bucket.insert(at, {i, object});
        ++indexCount;
        AddAutomationAdapter(object);
    }

    // Special parameters join the adapter list but not the index, so FindParameterObject does not
    // return them.
    int32_t specials = info.SpecialParameterCount();
    for (int32_t i = 0; i < specials; ++i) {
        YSpecialParameterDescriptor* d = info.SpecialParameter(i);
        if (d == nullptr)
            continue;
        AutomationAdapter* object = nullptr;
        if (d->kind == YSpecialParameterDescriptor::SignalGenerator || d->kind == YSpecialParameterDescriptor::ADSR) {
            ParameterSpecialMainBase* special = d->kind == YSpecialParameterDescriptor::SignalGenerator
                                                    ? static_cast<ParameterSpecialMainBase*>(new ParameterSignalGenerator)
                                                    : static_cast<ParameterSpecialMainBase*>(new ParameterADSR);
            special->effect = effect;
            // The values are read according to the kind: for these two kinds value 0 is the object
            // and value 1 the place that holds its editor. Value 2 is the order key for custom
            // objects as well.
            special->object = reinterpret_cast<void*>(d->values[0]);
            special->editorHolder = reinterpret_cast<void**>(d->values[1]);
            special->owner = this;
            special->name = d->name;
            object = special;
        } else if (d->kind == YSpecialParameterDescriptor::Custom && d->values[0] != 0) {
            // Here value 0 is a finished adapter object. It must have been stored as an
            // AutomationAdapter pointer, since this cast does not adjust the address of a derived
            // class.
            object = reinterpret_cast<AutomationAdapter*>(d->values[0]);
            // The object came ready-made from the effect's description and was not allocated here,
            // unlike the other parameter objects, so it is marked as not owned.
            object->owned = false;
            object->owner = this;
        }
        if (object == nullptr)
            continue;
        object->temporary = dynamicParameters;
        object->section = d->section;
        object->orderKey = static_cast<int32_t>(d->values[2]);
        AddAutomationAdapter(object);
    }
}

// Adds five adapters for each multiparameter: its value, then the value, maximum and range of its
// first target, and the switch time. Their descriptors live inside the multiparameter, so the
// adapters must not be used after it.
void YAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters()
{
    for (int32_t n = 1; n <= YMultiParameterCount; ++n) {
        YMultiParameter& mp = multiParameters[n - 1];
        YString text = Numbered("MultiParameter ", n);
        mp.value.name = text;
        // GenerateRandomSettings calls Randomize on the whole adapter list, and without this a
        // multiparameter could be moved along with the targets it controls.
        mp.value.flags &= ~YParameterFlag::Randomizable;
        auto* valueObject = new ParameterFloatCustom;
        valueObject->descriptor = &mp.value;
        valueObject->name = text;
        valueObject->groupText = mp.value.groupText;
        valueObject->owner = this;
        // The multiparameter's address is registered with the callback and comes back as its first
        // argument. It stays valid because the multiparameters are an array inside this adapter.
        valueObject->callbacks.Add(reinterpret_cast<intptr_t>(&mp), [](intptr_t first, const YOnNotifyParams&) {
            // Apply takes the processing lock itself.
            auto* multi = reinterpret_cast<YMultiParameter*>(first);
            if (multi->owner != nullptr)
                multi->Apply(false);
        });
        mp.valueAdapter = valueObject;
        AddAutomationAdapter(valueObject);

        YParameterDescriptor* parts[] = {&mp.FirstTarget()->value, &mp.FirstTarget()->maximum,
                                         &mp.FirstTarget()->range, &mp.switchTime};
        for (YParameterDescriptor* part : parts) {
            auto* object = new ParameterFloatCustom;
            object->descriptor = part;
            object->name = part->name;
            object->owner = this;
            // The part names come from the descriptors; the prefix, such as "MultiParameter 2",
            // tells which multiparameter a part belongs to. The user value carries the same number
            // counted from 0, here 1.
            object->prefix = text;
            object->orderKey = 3;
            object->userValue = n - 1;
            AddAutomationAdapter(object);
        }
    }
}

// A limit of 0 or less means no limit and becomes the largest 32-bit integer, so later comparisons
// need no special case. Without an effect the old limit stands.
void YAudioEffectPluginToAudioPluginAdapter::UpdateProcessingBlockSize()
{
    if (YPluginInfo* info = GetEffectInfo())
        effectBlockLimit = info->maxBlockLength > 0 ? info->maxBlockLength : 2147483647;
}

YAudioEffectPluginToAudioPluginAdapter* YAudioEffectPluginToAudioPluginAdapter::FromHost(YPluginHost* host)
{
    // Initialize attached the pointer as this same class, and the cast back must name the same
    // class. The class has two bases, so a pointer to one of them could have a different address.
    return host != nullptr ? reinterpret_cast<YAudioEffectPluginToAudioPluginAdapter*>(host->FindAttachment(SelfKey))
                           : nullptr;
}

void YAudioEffectPluginToAudioPluginAdapter::OnDestroyTemporaryParameters(YPluginHost* host, intptr_t)
{
    if (auto* self = FromHost(host)) {
        // The parameter objects go with the tables they point into; the index
        // table must not keep their addresses.
        YScopedLock hold(&self->processingLock);
        // Nothing is created again here: until a rebuild fills the index, FindParameterObject
        // returns null.
        self->ClearParameterIndex();
        self->DestroyTemporaryAutomationAdapters();
    }
}

void YAudioEffectPluginToAudioPluginAdapter::OnRebuildParameters(YPluginHost* host, intptr_t)
{
    if (auto* self = FromHost(host))
        self->RebuildParameters();
}

void YAudioEffectPluginToAudioPluginAdapter::OnRefreshParameters(YPluginHost* host, intptr_t)
{
    auto* self = FromHost(host);
    if (self == nullptr || !self->dynamicParameters)
        return;
    // The objects themselves stay; they are only told again that the editor exists, so that they
    // can show what changed.
    for (int32_t i = 0; i < self->GetAutomationAdapterCount(); ++i)
        self->GetAutomationAdapter(i)->EditorCreated();
}

void YAudioEffectPluginToAudioPluginAdapter::OnUpdateBlockLimit(YPluginHost* host, intptr_t)
{
    if (auto* self = FromHost(host))
        self->UpdateProcessingBlockSize();
}

void YAudioEffectPluginToAudioPluginAdapter::RebuildParameters()
{
    if (!dynamicParameters)
        return;
    // Each step runs on its own, so one failure cannot leave the later
    // assignments pointing at stale indices.
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::RebuildParameters", [&] {
        // Destroying, creating and numbering happen under one hold of the lock, so a block under
        // the same lock sees either the old set or the new one, not a mixture.
        YScopedLock hold(&processingLock);
        ClearParameterIndex();
        DestroyTemporaryAutomationAdapters();
        CreateParameters();
        BuildParameterIndex();
    });
    // From here on the steps work on the new numbering: stored targets and assignments were made
    // against the old set, so they are pruned or resolved only after BuildParameterIndex.
    InvalidateParameterNameIndex();
    for (auto& m : modulators)
        if (m != nullptr)
            YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::RebuildParameters", [&] { m->PruneTargets(); });
    for (YMultiParameter& mp : multiParameters)
        YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::RebuildParameters", [&] { PruneMultiParameterTargets(mp); });
    for (YMIDIController& c : controllers)
        YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::RebuildParameters", [&] { c.Resolve(); });
    for (YNoteController& c : noteControllers)
        YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::RebuildParameters", [&] { c.Resolve(); });
    for (int32_t i = 0; i < GetAutomationAdapterCount(); ++i)
        GetAutomationAdapter(i)->EditorCreated();
}

void YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&] {
        YReinitScope reinit(*this);
        // The editor lock comes before the processing lock, as in InitProcessing; the opposite
        // order in one place could let two threads wait for each other.
        YScopedLock holdEditor(&editorLock);
        YScopedLock holdProcessing(&processingLock);
        for (int32_t i = 0; i < GetAutomationAdapterCount(); ++i)
            GetAutomationAdapter(i)->Randomize(amount);
        // Doubles next to 1.0 differ from it by about 1e-16, so this tolerance admits exactly 1.0
        // only; 0.999999 leaves the modulators as they are.
        if (std::fabs(amount - 1.0) < 1e-50)
            for (auto& m : modulators)
                if (m != nullptr)
                    RandomizeModulator(*m);
        // Called with both locks held, and it takes both again on this thread, so the locks have
        // to allow re-entry.
        InitProcessing();
        interpolationFresh = true;
    });
}

void YAudioEffectPluginToAudioPluginAdapter::UpdateParameters()
{
    if (effect != nullptr)
        effect->Update();
}

// This and the three channel counts below raise a 0 from the base class to 1, so code that sizes
// or loops by them has at least one channel.
int32_t YAudioEffectPluginToAudioPluginAdapter::GetEffectInputChannels()
{
    return std::max(YAudioPlugin::GetEffectInputChannels(), 1);
}

int32_t YAudioEffectPluginToAudioPluginAdapter::GetEffectOutputChannels()
{
    return std::max(YAudioPlugin::GetEffectOutputChannels(), 1);
}

int32_t YAudioEffectPluginToAudioPluginAdapter::GetInputChannels()
{
    return std::max(YAudioPlugin::GetInputChannels(), 1);
}

int32_t YAudioEffectPluginToAudioPluginAdapter::GetOutputChannels()
{
    return std::max(YAudioPlugin::GetOutputChannels(), 1);
}

// The effect can lower the host's group count but not raise it: two groups from the host and a
// maximum of 1 give 1, which drops the side chain. A negative maximum counts as 0, so the result
// can be 0.
int32_t YAudioEffectPluginToAudioPluginAdapter::GetInputGroups()
{
    int32_t groups = YAudioPlugin::GetInputGroups();
    if (YPluginInfo* info = GetEffectInfo())
        groups = std::min(groups, std::max(info->maxInputGroups, 0));
    return groups;
}

void YAudioEffectPluginToAudioPluginAdapter::InitProcessing()
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::InitProcessing", [&] {
        {
            // Raised before the locks are requested, so blocks that arrive while this thread still
            // waits for them are silent already.
            YReinitScope reinit(*this);
            YScopedLock holdEditor(&editorLock);
            YScopedLock holdProcessing(&processingLock);
            YAudioPlugin::InitProcessing();
            // The effect runs at the oversampled rate: 44100 with a factor of 4 gives 176400. A
            // factor of 0 counts as 1, so the rate is not multiplied away.
            int32_t rate = hostSampleRate * std::max<int32_t>(oversampling, 1);
            if (effect != nullptr) {
                effect->SetAnnouncedBlockFrames(PreparedEffectFrames());
                effect->ApplyFormat(GetEffectOutputChannels(), rate);
                effect->Update();
                // Comes after Update so that it acts on the values Update has just worked out, not
                // on those from before.
                effect->SnapParameters();
                // The effect's latency may depend on what the update set; a
                // host that is not about to read it again is asked to.
                if (HostLatency() != latency) {
                    ApplyLatency();
                    MarkLatencyReport();
                }
            }
            // Modulators and multiparameters advance by the frames the effect gets, so they need
            // the oversampled rate as well.
            for (auto& m : modulators)
                if (m != nullptr)
                    m->SetSampleRate(rate);
            for (YMultiParameter& mp : multiParameters)
                mp.sampleRate = rate;
        }
        // Runs after the inner scope has released this method's locks and its share of the silence
        // counter. When GenerateRandomSettings is the caller, its own holds are still in force.
        if (effect != nullptr)
            effect->Idle();
        InitProcessingActivePresets();
    });
}

int32_t YAudioEffectPluginToAudioPluginAdapter::GetLatency()
{
    return effect != nullptr ? effect->GetLatency() : 0;
}

int32_t YAudioEffectPluginToAudioPluginAdapter::GetTailSize()
{
    return effect != nullptr ? effect->GetTailSize() : -1;
}

// Processes one piece of a block in a fixed order: clean the inputs, run modulators and switches,
// take pending updates, run the effect, then call the hook. Without an effect the outputs are left
// untouched.
void YAudioEffectPluginToAudioPluginAdapter::Process(float** inputs, float** outputs, int32_t frames)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::Process", [&] {
        if (effect == nullptr)
            return;
        // Every input group (the side chain's too) guarded before the
        // modulators read it; the effect's call then guards its outputs.
        YAudioEffectPlugin::SilenceNonFinite(inputs, GetInputGroups() * groupStride, frames);
        // Modulators and switches run before the pending update, so parameter changes they make
        // can take effect in this same piece.
        PrepareForProcessing(inputs, frames);
        effect->ProcessPendingUpdate();
        effect->ProcessGuarded(&timeInfo, inputs, 0, outputs, frames);
        BlockProcessed(outputs, frames);
    });
}

// The short path for a block that needs no cutting. False means that nothing has been touched and
// the caller must take the general path. With the initial sub-block size of 32, a block of 32
// frames can pass and one of 33 is declined.
bool YAudioEffectPluginToAudioPluginAdapter::ProcessWholeBlock(float** inputs, float** outputs, int32_t frames)
{
    // The general path would cut the block into sub-blocks, or run a
    // modulator or a multiparameter's switch around the effect.
    if (effect == nullptr || frames > effectBlockLimit || frames > std::max(maxLFOBlockSize, 1))
        return false;
    // HasModulators looks at the first slot only, yet the loop uses each slot without a null test,
    // so the modulators must be made together.
    if (HasModulators())
        for (const auto& m : modulators)
            if (m->IsRunning())
                return false;
    for (const YMultiParameter& mp : multiParameters)
        if (mp.mode != YMultiParameterMode::Normal)
            return false;
    return YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::ProcessWholeBlock", true, [&] {
        // Process and the block's end step on one stereo group.
        YAudioEffectPlugin::SilenceNonFinite(inputs, StereoChannels, frames);
        // Stands in for PrepareForProcessing: the tests above have ruled out running modulators
        // and multiparameters outside normal mode, so filling in the time is all that would remain
        // of it.
        FillTimeInfo();
        effect->ProcessPendingUpdate();
        effect->ProcessGuarded(&timeInfo, inputs, 0, outputs, frames);
        BlockProcessed(outputs, frames);
        // The general path leaves this to the end of the block; here the whole block is done in
        // one call, so the reset belongs to it.
        ResetMeterGains();
        return true;
    });
}

void YAudioEffectPluginToAudioPluginAdapter::FillTimeInfo()
{
    // Tempo synchronisation of the modulators needs the host's time too.
    if (!timeInfoWanted && !HasModulators())
        return;
    // No tempo from the host: synchronised oscillators run free.
    timeInfo.tempo = tempoGiven ? tempo : -1.0;
    // A stopped transport hides position and time signature but keeps the tempo: at 120 beats per
    // minute the effect sees tempo 120 and position -1.
    if (transportPlaying != 0) {
        timeInfo.position = musicalPosition;
        timeInfo.barStart = barStartPosition;
        timeInfo.numerator = timeSignatureNumerator;
        timeInfo.denominator = timeSignatureDenominator;
    } else {
        timeInfo.position = -1.0;
        timeInfo.barStart = -1.0;
        timeInfo.numerator = -1;
        timeInfo.denominator = -1;
    }
}

void YAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(float** inputs, int32_t frames)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing", [&] {
        FillTimeInfo();
        // The channel list is made only for a block a modulator runs in.
        bool running[ModulatorCount] = {};
        bool anyRunning = false;
        // Each state is read once and kept, so the channel list and the processing loop agree even
        // if a modulator is switched in between. The assignment inside the expression is carried
        // out for both modulators, whatever the first one gave.
        if (HasModulators())
            for (int32_t i = 0; i < ModulatorCount; ++i)
                anyRunning |= running[i] = modulators[i]->IsRunning();
        if (anyRunning) {
            // The main bus and, when the host has one, the side chain; the
            // modulators read a missing channel as silence.
            float* channels[YModulator::SideChainOffset + YModulator::MaxChannels] = {};
            const int32_t count = std::clamp(GetEffectInputChannels(), 1, YModulator::MaxChannels);
            if (inputs != nullptr) {
                // Limited to one group's stride, since pointers beyond it belong to the next group
                // and would mix the side chain into the main bus.
                const int32_t given = std::min(count, groupStride);
                for (int32_t c = 0; c < given; ++c)
                    channels[c] = inputs[c];
                // The side chain starts one stride into the host's list. For a stereo effect,
                // inputs[groupStride] and the one after it go to SideChainOffset and
                // SideChainOffset + 1.
                if (GetInputGroups() > 1)
                    for (int32_t c = 0; c < given; ++c)
                        channels[YModulator::SideChainOffset + c] = inputs[groupStride + c];
            }
            // Running modulators are called even when the inputs are null, with an empty channel
            // list, so their time goes on.
            for (int32_t i = 0; i < ModulatorCount; ++i)
                if (running[i])
                    modulators[i]->Process(&timeInfo, channels, frames, count);
        }
        for (YMultiParameter& mp : multiParameters) {
            if (mp.mode == YMultiParameterMode::Normal)
                continue;
            // Called before the switching flag is read, so a switch it starts or ends counts for
            // this piece already. While a multiparameter learns, its switch does not advance.
            mp.SyncSwitch();
            if (mp.switching && !mp.learning)
                mp.AdvanceSwitch(frames);
        }
    });
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessUpdate()
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::ProcessUpdate", [&] {
        // With neither an editor nor a window the step ends here, before changed states are taken
        // from the host, so they are not used up while nothing can show them.
        if (effect == nullptr || (editor == nullptr && GetEditorWindow() == nullptr))
            return;
        effect->ProcessUpdate();
        // Enabled flags the effect changed (on any thread) reach the editor here.
        if (effectHost && effectHost->TakeStatesChanged())
            effectHost->NotifyStatesChanged();
    });
}

// The channel arrives as 0 to 15; the assignments match it in that form, while the modulators get
// 1 to 16. Only a note-on sets targets, so a target keeps its value after the key is released.
void YAudioEffectPluginToAudioPluginAdapter::ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note,
                                                         double velocity, int32_t on)
{
    YMIDIProcessor::ProcessNote(offset, beat, channel, note, velocity, on);
    if (on != 0)
        for (YNoteController& c : noteControllers)
            if (c.Matches(channel))
                SetParameter(c.target, YNoteToParameterValue(note, pitchBend, c.logarithmic), false);
    // Every note event, note-offs too, whether the modulators run or not.
    for (auto& m : modulators)
        if (m != nullptr)
            m->OnNote(channel + 1, note, velocity, on != 0);
}

// Aftertouch is handled as one more controller number, so it shares the controller assignments.
// They do not look at the note: pressure on any key moves the target.
void YAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch(int32_t offset, double beat, int32_t channel,
                                                               int32_t note, double pressure)
{
    YMIDIProcessor::ProcessAftertouch(offset, beat, channel, note, pressure);
    for (YMIDIController& c : controllers)
        if (c.Matches(channel, YMIDIController::Aftertouch))
            SetParameter(c.target, c.Transfer(pressure), false);
    // Noted whether or not an assignment matched, since learning is how a new assignment finds its
    // controller.
    NoteMIDILearn(channel, YMIDIController::Aftertouch);
}

// Bend is mapped to the controller range for the assignments: -1 gives 0, the centre gives 0.5 and
// a bend of 0.5 gives 0.75. The base class gets the value unchanged.
void YAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend(int32_t offset, double beat, int32_t channel,
                                                              double value)
{
    YMIDIProcessor::ProcessPitchBend(offset, beat, channel, value);
    // The transfer takes a controller value 0..1; the bend is -1..1.
    for (YMIDIController& c : controllers)
        if (c.Matches(channel, YMIDIController::PitchBend))
            SetParameter(c.target, c.Transfer((value + 1.0) * 0.5), false);
    NoteMIDILearn(channel, YMIDIController::PitchBend);
}

// True when the base class or at least one assignment used the message; being noted for learning
// does not count. Several assignments may follow the same controller, so the loop does not stop at
// the first match.
bool YAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController(int32_t offset, double beat, int32_t channel,
                                                                   int32_t controller, double value)
{
    bool taken = YMIDIProcessor::ProcessMIDIController(offset, beat, channel, controller, value);
    for (YMIDIController& c : controllers)
        if (c.Matches(channel, controller)) {
            SetParameter(c.target, c.Transfer(value), false);
            taken = true;
        }
    NoteMIDILearn(channel, controller);
    return taken;
}

void YAudioEffectPluginToAudioPluginAdapter::NoteMIDILearn(int32_t channel, int32_t controller)
{
    if (channel < 0 || channel > 15 || controller < 0 || controller > YMIDIController::PitchBend)
        return;
    // Packs the pair into one integer so that a single atomic exchange moves both. Channel 2 and
    // controller 74 give 3 * 256 + 74 = 842. Numbers up to 129 fit the low byte, and the result is
    // positive, so it cannot be mistaken for the -1 that means empty.
    const int32_t noted = (channel + 1) << 8 | controller;
    // The new pair replaces a waiting one, but only the change from empty posts an event. Two
    // controllers moved before the handler runs cause one event, and the handler gets the second.
    if (pendingMIDILearn.exchange(noted, std::memory_order_acq_rel) >= 0)
        return;
    // The first note since the last take posts; without a listener (or a
    // window manager) nothing waits for it.
    YWindows* windows = YWindows::Get();
    // If the post fails, the slot is emptied again; otherwise later messages would find a pair
    // waiting and not post at all.
    if (windows != nullptr && OnMIDILearn.Post(windows, YOnNotifyParams{windows, 0}))
        windows->SetPendingFlag();
    else
        pendingMIDILearn.store(-1, std::memory_order_release);
}

bool YAudioEffectPluginToAudioPluginAdapter::TakeMIDILearn(int32_t& channel, int32_t& controller)
{
    // Reading and emptying in one step means that a pair noted at the same moment is either
    // returned here or left for the next call, and that the next note posts again.
    const int32_t noted = pendingMIDILearn.exchange(-1, std::memory_order_acq_rel);
    if (noted < 0)
        return false;
    // Reverses the packing: 842 gives channel 3 and controller 74. The channel stays in the range
    // 1 to 16, one above the number received. When nothing waits, both arguments are left
    // unchanged.
    channel = noted >> 8;
    controller = noted & 0xFF;
    return true;
}

// The base class handles the outgoing change first; then the modulators and multiparameters are
// offered the same index and value, which is how moving a control can choose a target.
void YAudioEffectPluginToAudioPluginAdapter::SendAutomation(int32_t index, double value)
{
    YAudioPlugin::SendAutomation(index, value);
    for (auto& m : modulators)
        if (m != nullptr)
            m->Learn(index, value);
    LearnMultiParameterTarget(index, value);
}
