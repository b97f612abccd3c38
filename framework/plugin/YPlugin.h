#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YVector.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/plugin/YPluginInfo.h"

#include <algorithm>
#include <cstdint>

class YControl;
class YXmlItem;
class YSettingsBindings;

// What the parameter panel hands its effect with operations 5 (editor
// opened) and 6 (editor closed): the containers where the effect builds
// its own controls (either may be null).
struct YEditorAreas
{
    YControl* userArea = nullptr;
    YControl* sideArea = nullptr;
};

// The argument of every store-and-load operation of the plug-in model.
struct YStoreRecord
{
    bool store = false;        // true: write into the item; false: read from it
    YXmlItem* item = nullptr;
    // Loading only: the running processing state is kept (no re-initialising),
    // for loads that only read values and are undone at once.
    bool keepProcessing = false;
};

// Base of every effect. The effect is reached through its product's entry
// function (see YPluginEntry below) and from then on by virtual calls.
// Created, connected, stored, loaded and deleted on the host's user-interface
// thread; Process and the other YAudioEffectPlugin operations run on the
// audio thread under the lock that the lock pointer names.
class YPlugin : public YEventTarget
{
public:
    YPlugin();
    ~YPlugin() override;

    // Operation codes 0-20 (YPluginOperation); -1 for unknown codes.
    virtual intptr_t Dispatch(int32_t operation, YPluginCallRecord* record);
    // Stores the peer; answers the effect object.
    virtual YPlugin* SetHost(void* peerObject, YPluginEntryFunction peerCall);
    virtual void Open() {}
    // For every real descriptor the smoothed value becomes the value.
    virtual void SnapParameters();
    virtual void OnParameterChanged(int32_t /*index*/) {}
    // Recomputes the processing state from all parameters.
    virtual void Update() {}
    // parentControl points to the parameter panel's YEditorAreas: the
    // effect builds its panels into them, and forgets them when the editor
    // is destroyed (the panel deletes the controls right after).
    virtual void CreateEditor(void* /*parentControl*/) {}
    virtual void DestroyEditor(void* /*parentControl*/) {}
    // Every descriptor as "parameter"+identifier attributes of the item.
    // Both answer false.
    virtual bool StoreParameters(YXmlItem& item);
    virtual bool LoadParameters(YXmlItem& item);
    virtual void ParametersHook(YStoreRecord* /*record*/) {}
    virtual void ParametersLoaded() {}
    virtual void CustomCommand() {}
    virtual intptr_t CustomQuery(intptr_t /*value*/) { return -1; }
    // Moves the randomisable descriptors by up to amount (0..1) of their
    // range, then Update and SnapParameters; answers 0.
    virtual intptr_t Randomize(double amount);
    virtual intptr_t CustomQuery2(intptr_t /*value1*/, intptr_t /*value2*/) { return -1; }

    // Runs Update once when the update-pending flag is set. The flag is taken
    // (cleared) before Update runs, so a change that lands during Update
    // leaves the flag set for the next block. Audio thread.
    void ProcessPendingUpdate();
    // Marks the description update-pending; any thread.
    void RequestUpdate() { info.SetFlags(YPluginInfoFlag::UpdatePending); }

    // Calls the host through the peer call function; -1 when not connected.
    intptr_t CallHost(int32_t operation, YPluginCallRecord* record);

    YPluginInfo& GetInfo() { return info; }
    const YPluginInfo& GetInfo() const { return info; }
    YSynchronizer* GetLockPointer() const { return lockPointer; }
    // Points the effect at another lock (the plug-in's processing lock);
    // null disables locking in the delete operation.
    void SetLockPointer(YSynchronizer* lock) { lockPointer = lock; }
    YLock& OwnLock() { return lock; }
    // The effect lock as one object that stays while the pointer moves: the
    // lock the effect's parts take (a generator its editor changes while
    // Process reads it). Set the pointer before such a part is locked.
    YSynchronizer& EffectLock() { return effectLock; }
    // The plug-in object's high-quality interpolation flag ("Sinc"), handed
    // over at creation; off while none was.
    void SetHighQualityFlag(uint8_t* flag) { highQualityFlag = flag; }
    bool HighQuality() const { return highQualityFlag != nullptr && YLoadRelaxed(*highQualityFlag) != 0; }
    // The plug-in object's window bindings (null while none was handed
    // over): the effect's own windows bound to its settings register there.
    void SetSettingsBindings(YSettingsBindings* bindings) { settingsBindings = bindings; }
    YSettingsBindings* GetSettingsBindings() const { return settingsBindings; }

protected:
    YPluginEntryFunction peerCall = nullptr;
    void* peerObject = nullptr;
    YLock lock;
    YSynchronizer* lockPointer = &lock;
    uint8_t* highQualityFlag = nullptr;
    YSettingsBindings* settingsBindings = nullptr;
    YPluginInfo info;

private:
    // Acquire and Release go to the lock the pointer names (none while it
    // is null).
    class ForwardedLock : public YSynchronizer
    {
    public:
        explicit ForwardedLock(YPlugin& owner) : owner(owner) {}
        int32_t Acquire(int32_t timeout) override;
        void Release() override;

    private:
        YPlugin& owner;
    };
    ForwardedLock effectLock{*this};
};

// Most channel slots an effect's pointer arrays hold (YAudioPlugin::MaxChannels).
constexpr int32_t YPluginMaxGuardedChannels = 128;

// The audio effect operations; each effect supplies them.
class YAudioEffectPlugin : public YPlugin
{
public:
    // Codes 100-107, everything else through YPlugin::Dispatch.
    intptr_t Dispatch(int32_t operation, YPluginCallRecord* record) override;

    virtual int32_t SetFormat(int32_t /*channels*/, int32_t /*sampleRate*/) { return 0; }
    // SetFormat, keeping the channel count for ProcessGuarded.
    int32_t ApplyFormat(int32_t channels, int32_t sampleRate);
    // The largest block Process will be given as far as the host said (0:
    // not said), set ahead of SetFormat so that it can make a block's
    // storage before the audio thread needs it. A longer block still works.
    void SetAnnouncedBlockFrames(int32_t frames) { announcedBlockFrames = std::max(frames, 0); }
    int32_t AnnouncedBlockFrames() const { return announcedBlockFrames; }
    virtual void Idle() {}
    // timeInfo points to the host time information (or null); inputs and
    // outputs are channel pointer arrays. Audio thread, under the lock.
    virtual void Process(void* /*timeInfo*/, float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/) {}
    // Process behind the guard every caller uses: a NaN or infinite sample of
    // the first inputCount inputs becomes silence (in place) before any
    // recursion sees it, and so does one of the outputs afterwards, so the
    // host never gets one. Null arrays and slots are skipped; inputCount
    // below 0 means the format's channel count. Audio thread, under the lock.
    void ProcessGuarded(void* timeInfo, float** inputs, int32_t inputCount, float** outputs, int32_t frames);
    // The guard alone: the first count channels of channels, in place. A
    // group's missing channels repeat its last one: a buffer is scanned once
    // however often it follows itself.
    static void SilenceNonFinite(float** channels, int32_t count, int32_t frames)
    {
        if (channels != nullptr && frames > 0 && count > 0)
            YVectorSilenceNonFiniteChannels(channels, std::min(count, YPluginMaxGuardedChannels), frames);
    }
    int32_t FormatChannels() const { return formatChannels; }
    virtual void ProcessUpdate() {}
    virtual int32_t IsSilent() { return 1; }
    virtual int32_t GetLatency() { return 0; }
    // Tail in samples, -1 for unbounded.
    virtual int32_t GetTailSize() { return 0; }
    virtual void Skip(int32_t /*frames*/) {}

private:
    int32_t formatChannels = 0;
    int32_t announcedBlockFrames = 0;
};

// Holds the lock an effect's lock pointer names, for the scope.
class YPluginScopedLock
{
public:
    // Throws "Could not acquire mutex." when the lock cannot be taken.
    YPluginScopedLock(YPlugin* effect, int32_t timeout);
    ~YPluginScopedLock();
    YPluginScopedLock(const YPluginScopedLock&) = delete;
    YPluginScopedLock& operator=(const YPluginScopedLock&) = delete;

private:
    YSynchronizer* lock;
    YPlugin* effect;
};

// The body of a product's entry function: with a null object a new effect
// is made by the factory; operation 7 answers the object; every other code
// goes through Dispatch. The product exports a function that calls this
// inside the entry guard, for example:
//   extern "C" intptr_t XAudioEffectPluginInterface(YPlugin* o, int32_t op, YPluginCallRecord* r)
//   { return YPluginEntry(o, op, r, [] () -> YPlugin* { return new XEffect; }); }
template <typename Factory>
intptr_t YPluginEntry(YPlugin* object, int32_t operation, YPluginCallRecord* record, Factory&& factory)
{
    if (object == nullptr)
        object = factory();
    if (object == nullptr)
        return 0;
    if (operation == YPluginOperation::GetObject)
        return reinterpret_cast<intptr_t>(object);
    return object->Dispatch(operation, record);
}

// The framework's shared linear congruential generator (state * 214013 +
// 2531011, output bits 16 to 30). Seeded from the clock when the library
// loads. Not synchronised: every user shares one state word.
namespace YFrameworkRandom {
// Advances the state and answers the new state word.
uint32_t NextState();
// Advances the state and answers bits 16 to 30 (0 to 32767).
int32_t Next();
uint32_t GetSeed();
void SetSeed(uint32_t seed);
constexpr int32_t Maximum = 32767;
} // namespace YFrameworkRandom
