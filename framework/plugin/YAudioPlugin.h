#pragma once

#include "framework/core/YArrayQueue.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YList.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YMIDIInputQueue.h"
#include "framework/plugin/YMIDIProcessor.h"
#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class YAudioPlugin;
class YControl;
class YPluginEditorWindow;
class YUpsampler;

// A size in pixels asked of the host for the editor window.
struct YEditorSize
{
    int32_t width = 0;
    int32_t height = 0;
};

// The plug-in's way to its host adapter (VST 2.4 or VST 3). Each host
// adapter implements it and registers itself in the plug-in while it is
// constructed (YAudioPlugin::hostAdapter).
class YAudioPluginAdapter
{
public:
    virtual ~YAudioPluginAdapter() = default;
    // A parameter changed inside the plug-in (any thread).
    virtual void SendAutomation(int32_t index, double value) = 0;
    virtual void SendBypassAutomation(bool /*bypass*/) {}
    // Queues a MIDI event for the host: status, data 1, data 2, 1. Audio
    // thread; must not allocate.
    virtual void GenerateMIDIEvent(int32_t offset, const uint8_t* message) = 0;
    virtual void LatencyChanged() {}
    // The latency changed while the host runs the plug-in: asks the host to
    // read it again when it differs from what the host last read.
    // User-interface thread.
    virtual void LatencyMoved() {}
    // True when the host resized its window.
    virtual bool ChangeEditorSize(const YEditorSize& /*size*/) { return false; }
};

// The processing lock of a plug-in object (recursive, like every YLock). It
// knows which thread holds it: a host call made while it is held waits in
// the plug-in until that thread lets go of it (the last release sends it),
// so no host call is ever made under the plug-in's locks (the multiparameter
// lock is only taken inside it).
class YProcessingLock : public YLock
{
public:
    // The mutex is entered once by its owner, whose depth counts the rest.
    explicit YProcessingLock(YAudioPlugin& plugin) : YLock(OwnerCountsTag{}), plugin(plugin) {}
    int32_t Acquire(int32_t timeout) override { return Enter(timeout); }
    void Release() override { Leave(); }
    // Acquire and Release without the virtual call (the block path's).
    int32_t Enter(int32_t timeout);
    void Leave();
    bool HeldByThisThread() const { return owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

private:
    YAudioPlugin& plugin;
    std::atomic<std::thread::id> owner{};
    int32_t depth = 0;  // the owner's
};

// The bookkeeping every automation participant carries.
template <typename Base>
class YAudioPluginAutomation : public Base
{
public:
    int32_t parameterCount = 1;
    int32_t firstIndex = 0;
    bool owned = true;
    bool temporary = false;
    YAudioPlugin* owner = nullptr;
};

// Channel modes (stored as "ChannelMode").
namespace YChannelMode {
constexpr int32_t LeftRight = 0;
constexpr int32_t Left = 1;
constexpr int32_t Right = 2;
constexpr int32_t Mid = 3;
constexpr int32_t Side = 4;
constexpr int32_t MidSide = 5;
constexpr int32_t LeftRightInverted = 6;
constexpr int32_t Surround = 7;
constexpr int32_t Count = 8;
// Processed channels, routed channels and the mid/side family flag per mode.
constexpr int32_t Processed[Count] = {2, 1, 1, 1, 1, 2, 2, 8};
constexpr int32_t Routed[Count] = {2, 2, 2, 2, 2, 2, 2, 8};
constexpr int32_t Family[Count] = {0, 0, 0, 1, 1, 1, 1, 0};
// "Left + Right" ... "Surround"; null outside 0..7.
const char* Name(int32_t mode);
} // namespace YChannelMode

// The host-neutral plug-in: the one interface through which a host adapter
// reaches the plug-in, whatever effect is behind it.
//
// Threads: the host's audio thread calls the processing entries, the MIDI
// operations and parameter setters; its user-interface thread calls the
// editor, state and parameter entries. The processing lock guards the
// processing state for a whole block; the editor lock is taken before it.
//
// The threading contract:
// - What the audio thread reads during a block (the effect's state, the
//   channel layout, the interpolation table, modulators, multiparameters,
//   MIDI controllers and note controllers, the pass-through and bypass
//   queues) changes only under the processing lock: re-initialisation,
//   settings and state loads, channel-mode changes and the morph take it.
//   The host adapters' MIDI input does not wait for it: the events are
//   queued (QueueMIDIEvent, QueueNote, QueueController, QueuePitchBend)
//   and the next block delivers them under it, in the order they came.
// - Parameter values are the exception: any thread writes them through
//   SetParameter, without the lock, as relaxed atomic stores into the
//   descriptors (single values of at most eight bytes); the audio thread
//   reads them the same way. A block's ramp never overwrites a host's
//   write (InterpolationRecord). Every other reader and writer of such a
//   value uses YLoadRelaxed/YStoreRelaxed too: effects in Process and
//   Update, text converters, stores and loads, descriptor copies (which
//   leave unchanged fields unwritten), the controls bound to a value
//   (YValueRef::Load/Store), and adapters over values of their own (bands,
//   pitch classes, generator settings, group switches, descriptor flags
//   and options, smoothed values).
// - What the audio thread produces for the display (meter levels, the
//   loudness sums) is published as relaxed atomics; the audio thread
//   touches no control: it marks one dirty and the user-interface thread
//   measures it.
// - An effect's reaction to a parameter change (OnParameterChanged, the
//   parameters' change callbacks) runs on the thread that set the value,
//   the audio thread included: it reads no editor pointer and touches no
//   control, but raises an atomic flag that the user-interface thread's
//   update (ProcessUpdate) takes. Flags mirrored for a panel are stored
//   and read relaxed. A refresh on the user-interface thread only repaints
//   a control bound to a value; it never writes the value it just read back.
// - What is set under the processing lock (the format: rate and channels)
//   is read under it too, checks included: an Update that looks at the rate
//   takes the lock first. A graph that shows what Update computes (a gain
//   curve, a saturator) paints from a copy taken under the lock (its
//   source's Prepare); an Update on the audio thread leaves switching the
//   editor's graphs to ProcessUpdate.
// - The host's transport position is the audio thread's; the user-interface
//   thread reads it relaxed (a controller parameter set from there).
// - Flags that cross threads are atomics: the refresh and latency-report
//   marks, the re-initialisation count, the deferred host calls.
// - No host call is made under the processing lock (YProcessingLock): a
//   call made while it is held waits for its last release; a latency that
//   a block moved is reported by the adapters from a host call outside it.
// - The audio thread allocates nothing and waits on nothing but the
//   processing lock (the adapters only try it when a wait is not needed).
//
// Where things are defined: this class's base behaviour, channel counts,
// parameter API and adapter list in YAudioPlugin*.cpp; the block path
// (ProcessAudio, InitProcessing's base, ProcessChannelMode, interpolation,
// scratch buffers) with the audio block processing.
class YAudioPlugin : public YAudioPluginAutomation<YMIDIProcessor>
{
public:
    static constexpr int32_t MaxChannels = 128;
    static constexpr int32_t GroupStride = 8;

    class AutomationAdapter;
    class AutomationUpdateRequestThread;

    YAudioPlugin();
    ~YAudioPlugin() override;
    YAudioPlugin(const YAudioPlugin&) = delete;
    YAudioPlugin& operator=(const YAudioPlugin&) = delete;

    // MIDI: the message goes to the registered host adapter (none: dropped).
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;

    // Parameter interface over the automation adapters. Global indices
    // outside 0..total-1 are ignored: setters change nothing, getters answer
    // their neutral value. Every entry runs inside the entry guard.
    virtual int32_t GetNumberOfParameters();
    virtual void UpdateParameters() {}
    // The value is clamped to 0..1 before it reaches the adapter.
    virtual void SetParameter(int32_t index, double value, bool quiet);
    // Sets only when the value differs from the current one by more than 1e-7.
    virtual void SetParameterIfChanged(int32_t index, double value, bool quiet);
    // While a block ramps a value that a host set, the value it set.
    virtual double GetParameter(int32_t index);
    virtual YString GetParameterName(int32_t index);
    virtual YString GetParameterNameWithoutSectionFallback(int32_t index);
    virtual YString GetParameterSectionFallback(int32_t index);
    virtual YString GetParameterID(int32_t index);
    virtual YString GetParameterValueName(int32_t index);
    virtual YString GetParameterValueNameFrom01(int32_t index, double value);
    // A normalised value clamped to 0..1.
    virtual double ParseParameterValueName(int32_t index, const YString& text);
    virtual YString GetParameterUnitsName(int32_t index);
    virtual bool IsParameterInterpolated(int32_t /*index*/) { return false; }
    virtual void SetParameterInterpolating(int32_t /*index*/, bool /*on*/) {}
    // 1 float, 2 integer, 3 enumeration, 4 switch; 0 for a bad index.
    virtual int32_t GetParameterType(int32_t index);
    // The adapter's step count; 0 for a bad index.
    int32_t GetParameterStepCount(int32_t index);
    virtual double GetParameterDefaultValue(int32_t index);

    // After a load, lays out an existing editor again (needs the window
    // system; without one nothing happens).
    virtual void Store(YStoreRecord& record);

    // Channel counts per group for the current mode and channels in use.
    virtual int32_t GetEffectInputChannels();
    virtual int32_t GetEffectOutputChannels();
    virtual int32_t GetInputChannels();
    virtual int32_t GetOutputChannels();
    virtual int32_t GetInputGroups();
    virtual int32_t GetOutputGroups();

    virtual void InvalidateEditor() {}
    // Prepares processing. The base version belongs to the block path; every
    // plug-in object overrides this and calls YAudioPlugin::InitProcessing.
    virtual void InitProcessing() = 0;
    virtual int32_t GetLatency() { return 0; }
    virtual int32_t GetTailSize() { return -1; }
    // Tells the registered host adapter (none: nothing happens).
    virtual void LatencyChanged();
    // The latency in host frames: the effect's latency at the processing
    // rate divided by the oversampling factor, plus the up-sampler's delay.
    int32_t HostLatency();
    // Takes HostLatency as the latency (pass-through delay and bypass
    // queues follow) and tells the host adapter. Not on the audio thread.
    void ApplyLatency();
    // Audio thread, after a block: when the latency moved (an update changed
    // it), marks a report for the user-interface thread. Allocation-free.
    void NoteLatency();
    // User-interface thread: applies a latency that NoteLatency marked and
    // asks the host to read it again; answers whether there was one.
    bool ReportPendingLatency();
    // Marks a report for the user-interface thread (any thread).
    void MarkLatencyReport();
    // Largest output magnitude, -1 for no limit.
    virtual double GetOutputLimit() { return -1.0; }
    virtual void ProcessPassThrough(float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/) {}
    // The effect's processing of one (sub-)block; audio thread, under the lock.
    virtual void Process(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void ProcessUpdate() {}
    virtual void ProcessBlockBegin(float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/, bool /*replacing*/) {}
    virtual void ProcessBlockEnd(float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/, bool /*replacing*/) {}
    // Host user-interface thread. The base starts the editor update thread
    // (once) and answers false; a plug-in object with an editor builds it on
    // the first call and answers true whenever one exists.
    virtual bool CreateEditor();
    // Asks the host adapter; when it agreed, the editor window takes the size.
    virtual bool ChangeEditorSize(const YEditorSize& size);
    // The user's default editor size: "DefaultSize" followed by GetName in
    // the global configuration ("w,h" or "w;h"); 0 x 0 when none is stored
    // or it does not read as a size.
    YEditorSize ReadDefaultSize();
    // Writes it ("{0.6},{1.6}"); errors reach the caller.
    void WriteDefaultSize(const YEditorSize& size);
    // The editor window's size becomes the default (nothing without editor).
    void SetDefaultSizeToCurrent();
    // The whole state (Store) as the compressed "DefaultSettings" element of
    // the global configuration; a failure leaves the file as it was and
    // reaches the caller.
    void SetDefaultSettingsToCurrent();
    // Loads the stored default settings; false when there are none or they
    // do not read (the plug-in is then untouched as far as it got).
    bool LoadDefaultSettings();
    // Prepares the existing editor for a host: under the editor lock sets the
    // ready and shown flags, drops the input state of a previous showing,
    // gives the window the stored default size (when its width is above 0;
    // not below the minimal size) and lays it out again.
    void ShowEditor();
    // The user's preset file replaces the factory preset document and list
    // when it exists and reads whole; otherwise the built-in ones stay.
    void LoadPresetFile(const YString& path);
    bool IsEditorReady() const { return editorFlags[EditorReadyFlag] != 0; }
    // Also read on the audio thread (a program change is heard only while
    // the editor is shown).
    bool IsEditorShown() const { return YLoadRelaxed(const_cast<uint8_t&>(editorFlags[EditorShownFlag])) != 0; }
    void SetEditorShown(bool shown) { YStoreRelaxed(editorFlags[EditorShownFlag], uint8_t(shown ? 1 : 0)); }
    // What both host adapters do with the editor. PrepareEditor: CreateEditor
    // and ShowEditor unless the editor is ready; the window, or null when the
    // plug-in has none. EmbedEditor: CreateEditor (ShowEditor when it
    // answers true), then the ready window becomes a child of the host
    // window, is shown and the shown flag set; null when no editor is ready.
    // DetachEditor: clears the shown flag, hides the window and releases it
    // from the host window (the window stays).
    YPluginEditorWindow* PrepareEditor();
    YPluginEditorWindow* EmbedEditor(void* hostWindow);
    void DetachEditor();
    // The editor's root window (null until CreateEditor made it). It lives
    // until the plug-in object is destroyed; hosts only hide and detach it.
    YPluginEditorWindow* GetEditorWindow() const { return editorWindow.get(); }
    AutomationUpdateRequestThread* GetUpdateThread() const { return updateThread.get(); }
    // Hands the change to the host adapter (none: nothing happens). While
    // this thread holds the processing lock, the call waits until the lock's
    // last release.
    virtual void SendAutomation(int32_t index, double value);
    // The host calls that waited for the processing lock; run by its last
    // release, with no lock of the plug-in held.
    void SendDeferredHostCalls()
    {
        if (deferredPending.load(std::memory_order_acquire))
            SendPendingHostCalls();
    }

    // Non-virtual parameter access.
    YString GetParameterSection(int32_t index);
    YString GetParameterNameWithoutSection(int32_t index);
    // The list position of the adapter owning a global index: the last
    // adapter whose first index is not above it; -1 for an empty list.
    int32_t FindAutomationAdapter(int32_t index) const;
    // The adapter and local index of a global index; false when the index is
    // outside 0..total-1.
    bool ResolveParameter(int32_t index, AutomationAdapter*& adapter, int32_t& local) const;
    // A host's write of a global index: the adapter's SetValue, then the
    // write is counted for the block path's ramps.
    void SetHostValue(int32_t index, AutomationAdapter& adapter, int32_t local, double x, bool quiet);
    // Marks the adapter for an editor refresh. Lock-free and allocation-free,
    // so any thread (audio included) may call it; an adapter is marked once.
    int32_t NeedUpdateEditor(AutomationAdapter* adapter);
    // User-interface thread: reports a pending latency change, calls
    // UpdateEditor on every marked adapter and clears the marks; answers how
    // many adapters were refreshed.
    int32_t ProcessEditorRefreshes();
    bool HasEditorRefreshes() const { return refreshRequested.load(std::memory_order_acquire); }
    bool HasPendingLatencyReport() const { return latencyReportPending.load(std::memory_order_acquire); }
    // Drops the adapters of temporary parameter tables (user-interface thread).
    void DestroyTemporaryAutomationAdapters();

    // Adapter list (user-interface thread, never while a host call resolves
    // an index). The list takes the adapter; it deletes it on removal only
    // when its owned flag is set.
    void AddAutomationAdapter(AutomationAdapter* adapter);
    // Orders the list stably by order key, numbers the parameters and
    // rebuilds the interpolation table.
    void BuildParameterIndex();
    // Removes every adapter, last first.
    void ClearAutomationAdapters();
    int32_t GetAutomationAdapterCount() const { return adapters.Count(); }
    AutomationAdapter* GetAutomationAdapter(int32_t position) const { return adapters.Get(position); }
    int32_t GetTotalParameterCount() const { return parameterTotal; }

    // The index of the parameter whose identifier matches the name, or the
    // most similar one; 0 when nothing matches.
    int32_t TranslateParameterName(const YString& name);
    // The index of the parameter whose identifier is the name (also as an
    // older version wrote it), or -1: no similar one stands in.
    int32_t FindParameterName(const YString& name);
    void InvalidateParameterNameIndex() { nameIndexBuilt = false; }

    // The name without characters of code 32 or below.
    YString GetName() const;
    // "DefaultSize" followed by GetName.
    YString DefaultSizeKey() const;

    // The channels the current mode processes (P of the mode) among those in
    // use, at least 1: the meters show one bar each.
    int32_t GetProcessedChannelCount() const;
    // The mode itself, but the stereo mode for "Surround" when the groups
    // hold two channels or fewer (surround configuration off).
    int32_t RunnableChannelMode(int32_t mode) const;
    // Pass-through delay of the channel a single-channel mode leaves alone.
    void UpdatePassThroughDelay();
    // Repeats the last present channel of each group into missing entries.
    void CompleteChannelPointers(float** pointers, int32_t given, int32_t groups) const;

    // Block path (defined with the audio block processing). The MIDI input
    // queued since the last block is delivered first, under the lock. A
    // block of plain stereo (one group of two channels each way, left and
    // right, no bypass or oversampling, replacing, no MIDI and no host
    // parameter write since the last block) goes to ProcessWholeBlock; the
    // general path takes it when that declines.
    void ProcessAudio(float** inputs, float** outputs, int32_t frames, bool replacing);
    // One call for a plain block on the host's own buffers, when every step
    // the general path runs around Process would do nothing but call it once
    // on the whole block; false, having done nothing, when a step has work.
    // Audio thread, under the processing lock.
    virtual bool ProcessWholeBlock(float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/) { return false; }
    // Off, every block takes the general path.
    bool wholeBlockPath = true;
    // Blocks that ProcessWholeBlock ran (audio thread).
    uint64_t wholeBlocks = 0;
    // A host's raw MIDI event for the next block (offset in its frames):
    // neither waits nor allocates. False when the queue was full.
    bool QueueMIDIEvent(int32_t offset, const uint8_t* bytes) { return midiInputQueue.Push(offset, bytes); }
    // A host's note for the next block, with its beat and velocity (0..1);
    // a note outside the MIDI channels and pitches is dropped. False only
    // when the queue was full.
    bool QueueNote(int32_t offset, double beat, int32_t channel, int32_t pitch, double velocity, bool on);
    // A host's controller (value 0..1; numbers up to 255, beyond the MIDI
    // ones for the interfaces' own) or pitch bend (-1..1) for the next
    // block, with its beat, as ProcessMIDIController and ProcessPitchBend
    // take them; one outside the MIDI channels is dropped. False only when
    // the queue was full.
    bool QueueController(int32_t offset, double beat, int32_t channel, int32_t controller, double value);
    bool QueuePitchBend(int32_t offset, double beat, int32_t channel, double value);
    // Audio thread, under the processing lock: hands the queued MIDI input
    // to ProcessMIDIEvent or ProcessNotePerform in order.
    void DeliverQueuedMIDI();

    YAudioPluginAdapter* GetHostAdapter() const { return hostAdapter; }
    void SetHostAdapter(YAudioPluginAdapter* adapter) { hostAdapter = adapter; }
    YProcessingLock& GetProcessingLock() { return processingLock; }
    YLock& GetEditorLock() { return editorLock; }

    // 1. Names.
    YString name;
    YString vendor;
    // 2. Counts.
    int32_t parameterTotal = 0;
    int32_t publicParameterCount = 0;
    // 3. Factory presets: the "preset" items of the factory preset document.
    std::vector<YXmlItem*> factoryPresets;
    // 4. Pins.
    std::vector<YString> inputPinNames;
    std::vector<YString> outputPinNames;
    // 5. Channel layout.
    int32_t channelsInUse = -1;
    int32_t activeInputChannels = -1;
    int32_t activeOutputChannels = -1;
    int32_t channelsPerGroup = 2;
    // Fixed: every channel array is laid out in groups of this many slots.
    static constexpr int32_t groupStride = GroupStride;
    // 6. MIDI flags.
    bool midiInput = false;
    bool midiOutput = false;
    uint8_t extraFlags[2] = {0, 0};
    // 7. Time information and oversampling.
    bool wantsTimeInfo = true;
    int32_t oversampling = 1;
    bool highQualityOversampling = true;
    // 8. Host adapter.
    YAudioPluginAdapter* hostAdapter = nullptr;
    // 9. Transport and processing state.
    uint8_t transportPlaying = 0;
    uint8_t transportChanged = 0;
    bool bypass = false;  // read and written relaxed: the VST 3 bypass parameter sets it on any thread
    std::atomic<int32_t> reinitCounter{0};
    int32_t latency = 0;
    // 10. Bypass delay queues.
    std::unique_ptr<YArrayQueue<float>[]> bypassQueues;
    // 11. Rate and editor.
    int32_t hostSampleRate = 44100;
    // The largest block the host announced (0: none yet). InitProcessing
    // grows the scratch buffers and oversamplers for blocks up to it (at
    // most PreparedBlockLimit), so the audio thread does not.
    static constexpr int32_t PreparedBlockLimit = 1 << 16;
    int32_t announcedBlockFrames = 0;
    // The same in the effect's (oversampled) frames.
    int32_t PreparedEffectFrames() const
    {
        return std::min(announcedBlockFrames, PreparedBlockLimit) * std::max<int32_t>(oversampling, 1);
    }
    YControl* editor = nullptr;
    static constexpr int32_t EditorReadyFlag = 0;
    static constexpr int32_t EditorShownFlag = 1;
    uint8_t editorFlags[2] = {0, 0};
    // 12. Scratch buffers and channel pointer arrays.
    std::vector<float> scratchBuffers[MaxChannels];
    float* scratchPointers[MaxChannels] = {};
    float* oversampledOutputs[MaxChannels] = {};
    // 13. Oversamplers, made by the block path with its own deleter.
    using UpsamplerHolder = std::unique_ptr<YUpsampler, void (*)(YUpsampler*)>;
    std::vector<UpsamplerHolder> upsamplers;
    // 14. Sub-block lengths.
    int32_t maxSubBlock = 2147483647;
    int32_t interpolationSubBlock = 256;
    // 15. Locks.
    YProcessingLock processingLock{*this};
    YLock editorLock;
    // 16. Host type, channel mode and pass-through delay.
    YString hostType;
    int32_t channelMode = YChannelMode::LeftRight;
    int32_t blockChannelMode = YChannelMode::LeftRight;
    // The block's group counts as ProcessAudio read them (audio thread).
    int32_t blockInputGroups = 0;
    int32_t blockOutputGroups = 0;
    // The channel and group counts the last general block asked for, and
    // the fields they follow from (with the effect's fixed description);
    // InitProcessing clears them. Audio thread, under the processing lock.
    struct BlockCounts
    {
        bool valid = false;
        int32_t inChannels = 0;
        int32_t outChannels = 0;
        int32_t inGroups = 0;
        int32_t outGroups = 0;
        int32_t mode = 0;
        int32_t inUse = 0;
        int32_t perGroup = 0;
        size_t inPins = 0;
        size_t outPins = 0;
    };
    BlockCounts blockCounts;
    // Whether the kept counts still hold.
    bool BlockCountsHold() const
    {
        const BlockCounts& kept = blockCounts;
        return kept.valid && kept.mode == channelMode && kept.inUse == channelsInUse &&
               kept.perGroup == channelsPerGroup && kept.inPins == inputPinNames.size() &&
               kept.outPins == outputPinNames.size();
    }
    // Host writes of parameter values (SetHostValue, any thread), and the
    // count the last block saw.
    std::atomic<uint32_t> hostValueWrites{0};
    uint32_t hostValueWritesSeen = 0;
    int32_t passThroughDelay = 0;
    YArrayQueue<float> passThroughQueue;
    // MIDI input waiting for the next block.
    YMIDIInputQueue midiInputQueue;
    // 17. Factory preset document.
    YXmlItem factoryPresetDocument;
    // 19. Interpolation and parameter-name index.
    bool interpolationFresh = true;

    // One record per parameter (at its global index) when any parameter is
    // interpolated. The audio thread owns the ramp fields; a host write of
    // an interpolated parameter stores its value and then counts itself, so
    // a ramp that writes the public value can tell it was overtaken and
    // give the host's value back (the last value set is the one kept).
    struct InterpolationRecord
    {
        InterpolationRecord() = default;
        InterpolationRecord(const InterpolationRecord& other) { *this = other; }
        InterpolationRecord& operator=(const InterpolationRecord& other);

        int32_t adapter = 0;
        int32_t parameter = 0;
        double reference = 0;
        double target = 0;
        double current = 0;
        double step = 0;
        bool interpolated = false;
        bool active = false;
        bool separate = false;
        // Host side: the last normalised value set, then the count of writes.
        std::atomic<double> hostValue{0};
        std::atomic<uint32_t> hostWrites{0};
        // Audio side: the count the ramp has taken in; while a ramp writes
        // the public value, the value GetParameter answers instead.
        std::atomic<uint32_t> writesSeen{0};
        std::atomic<double> published{0};
        std::atomic<bool> rampsPublic{false};
    };
    std::vector<InterpolationRecord> interpolationTable;
    std::vector<int32_t> interpolatedRecords;

private:
    // Automation that waited for the processing lock, in order; its own lock
    // guards it. Reserved once, so the audio thread never grows it: when it
    // is full, a later value of a queued index replaces the queued one.
    static constexpr size_t DeferredCapacity = 4096;
    YLock deferredLock;
    std::vector<std::pair<int32_t, double>> deferredAutomation;
    std::vector<std::pair<int32_t, double>> sendingAutomation;
    std::atomic<bool> deferredPending{false};
    std::atomic<bool> deferredSending{false};
    void SendPendingHostCalls();

public:

protected:
    // Stops the editor update thread and destroys the editor window; run
    // before the parameters go (the window's timer reaches the plug-in).
    void DestroyEditorWindow();

    std::unique_ptr<YPluginEditorWindow> editorWindow;
    std::unique_ptr<AutomationUpdateRequestThread> updateThread;

    // Loads the module's "ypresets" resource into the factory preset
    // document; any failure leaves document and list empty.
    void LoadFactoryPresets();
    // The list from the document's "preset" sub-items, in order.
    void CollectFactoryPresets();

private:
    YList<AutomationAdapter> adapters;
    std::atomic<bool> refreshRequested{false};
    std::atomic<bool> latencyReportPending{false};

    static constexpr int32_t NameBuckets = 32;
    struct NameEntry
    {
        YString identifier;
        int32_t index;
    };
    bool nameIndexBuilt = false;
    std::vector<NameEntry> nameBuckets[NameBuckets];
    int32_t nameEntryCount = 0;
    void BuildNameIndex();
    int32_t FindName(const YString& name) const;
};

// One contiguous run of host parameters. Values cross every interface as
// normalised doubles 0..1; the quiet flag stores without notifying the
// effect or queuing an editor refresh.
class YAudioPlugin::AutomationAdapter : public YAudioPluginAutomation<YEventTarget>
{
public:
    AutomationAdapter() = default;
    ~AutomationAdapter() override = default;

    virtual int32_t Reserved1() { return 0; }
    virtual void Reserved2() {}
    virtual void SetValue(int32_t /*local*/, double /*value*/, bool /*quiet*/) {}
    // SetValue unless the value is within 1e-50 of GetValue.
    virtual void SetValueIfChanged(int32_t local, double value, bool quiet);
    virtual double GetValue(int32_t /*local*/) { return 0.0; }
    virtual YString GetName(int32_t /*local*/) { return YString(); }
    virtual YString GetNameWithoutSection(int32_t local) { return GetName(local); }
    virtual YString GetSection(int32_t /*local*/) { return section; }
    // Section, a space when it is not empty, then the name.
    virtual YString GetID(int32_t local);
    virtual YString GetValueName(int32_t /*local*/) { return YString(); }
    virtual YString GetValueNameFrom01(int32_t /*local*/, double /*value*/) { return YString(); }
    // The number at the start of the text.
    virtual double ParseValueName(int32_t local, const YString& text);
    virtual YString GetUnitsName(int32_t /*local*/) { return YString(); }
    virtual bool IsInterpolated(int32_t /*local*/) { return false; }
    virtual void SetInterpolating(int32_t /*local*/, bool /*on*/) {}
    // The block path's ramp writes. True when the adapter keeps the ramp
    // beside its value (the value stays the host's); otherwise the ramp is
    // written with a quiet SetValue and the block path restores a value a
    // host set meanwhile.
    virtual bool RampsSeparately(int32_t /*local*/) { return false; }
    virtual void SetRampValue(int32_t local, double value) { SetValue(local, value, true); }
    // After one step of ramp writes to this adapter (an adapter may gather
    // them, for example to render a table once).
    virtual void EndRampWrites() {}
    virtual int32_t GetType(int32_t /*local*/) { return 1; }
    // Steps between the lowest and the highest value for hosts that draw
    // discrete parameters: 1 for an on/off switch, the item count less one
    // for a list, 0 for a continuous value.
    virtual int32_t GetStepCount(int32_t local) { return GetType(local) == 4 ? 1 : 0; }
    virtual double GetDefaultValue(int32_t /*local*/) { return 0.5; }
    virtual void EditorCreated() {}
    // User-interface thread: refresh the adapter's controls.
    virtual void UpdateEditor() {}
    virtual bool IsRandomizable() { return true; }
    // Moves every value by up to amount (1 or more: a fresh uniform value).
    virtual void Randomize(double amount);

    // Sends every value of the adapter to the host; answers how many.
    int32_t SendAllAutomation();

    YString prefix;
    YString section;
    int32_t orderKey = 0;

private:
    friend class YAudioPlugin;
    std::atomic<bool> refreshPending{false};
};

// "a - b", or the one that is not empty.
YString YJoinWithDash(const YString& a, const YString& b);

inline void YAudioPlugin::CompleteChannelPointers(float** pointers, int32_t given, int32_t groups) const
{
    if (pointers == nullptr)
        return;
    const int32_t k = std::min(channelsPerGroup, groupStride);
    // Up to last a null entry repeats the one before it; from there on
    // every entry repeats the last one given.
    const int32_t last = given > 0 && given < k ? given : k;
    for (int32_t g = 0; g < groups; ++g) {
        float** run = pointers + g * groupStride;
        for (int32_t i = 1; i < last; ++i)
            if (run[i] == nullptr)
                run[i] = run[i - 1];
    }
    // Fewer given than a group holds: the rest repeat the last given.
    if (last == k)
        return;
    for (int32_t g = 0; g < groups; ++g) {
        float** run = pointers + g * groupStride;
        for (int32_t i = last; i < k; ++i)
            run[i] = run[last - 1];
    }
}

inline int32_t YProcessingLock::Enter(int32_t timeout)
{
    // Taken again by its owner (an effect's block inside the block path):
    // the mutex is held already, only the depth counts. Only the owner
    // itself can find its own id here.
    const std::thread::id self = std::this_thread::get_id();
    if (owner.load(std::memory_order_relaxed) == self) {
        ++depth;
        return 0;
    }
    const int32_t result = YLock::Acquire(timeout);
    if (result == 0 && depth++ == 0)
        owner.store(self, std::memory_order_release);
    return result;
}

inline void YProcessingLock::Leave()
{
    if (--depth > 0)
        return;
    owner.store(std::thread::id(), std::memory_order_release);
    YLock::Release();
    plugin.SendDeferredHostCalls();
}
