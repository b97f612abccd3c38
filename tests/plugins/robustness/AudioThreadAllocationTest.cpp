// Every deliverable driven as a host drives it on its audio thread, through
// the VST 2.4 record and the VST 3 object: every heap allocation and release
// made on that thread inside a processing call is counted (the operator new
// family, the C allocator, the module's allocator table), and every call the
// plug-in makes to the host is checked against the framework's locks.
// Set Y_ALLOCATION_BACKTRACE to print a stack for each counted allocation.
#include "plugins/brovask/BrovaskDeliverable.h"
#include "plugins/cadrune/CadruneDeliverable.h"
#include "plugins/dranvik/DranvikDeliverable.h"
#include "plugins/gorveth/GorvethDeliverable.h"
#include "plugins/halvorn/HalvornDeliverable.h"
#include "plugins/istrevo/IstrevoDeliverable.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "plugins/lorvish/LorvishDeliverable.h"
#include "plugins/nustrel/NustrelDeliverable.h"
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "plugins/pennick/PennickDeliverable.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/sulvane/SulvaneDeliverable.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "plugins/wibbock/WibbockDeliverable.h"
#include "plugins/xandril/XandrilDeliverable.h"
#include "plugins/zentrel/ZentrelDeliverable.h"

#include "framework/core/YException.h"
#include "framework/dsp/YAudioFFTProcessor.h"
#include "framework/dsp/YDelay.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/module/YStaticObjects.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YModulator.h"
#include "framework/plugin/YMultiParameter.h"
#include "framework/plugin/YUpsampler.h"
#include "framework/plugin/vst2/VstEvents.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "tools/yhost/YHostVst3Objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <memory>
#include <new>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#else
#include <execinfo.h>
#endif

// The counting. The C allocator's entries are wrapped at link time
// (-Wl,--wrap), so __real_* are the run-time library's own.
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
int __real_posix_memalign(void** block, size_t alignment, size_t size);
void* __real_aligned_alloc(size_t alignment, size_t size);
}

namespace {

// Set on the audio thread while it is inside a processing call.
thread_local bool tCounting = false;
// The counters are shared by the whole process and never reset: a measurement is the difference of
// two readings. Only a thread whose tCounting is set adds to them, so work on other threads leaves
// them alone.
std::atomic<int64_t> gAllocations{0};
std::atomic<int64_t> gReleases{0};

// The environment is read once, at the first counted operation, and the answer kept; changing the
// variable later in the run has no effect.
bool BacktraceWanted()
{
    static const bool wanted = std::getenv("Y_ALLOCATION_BACKTRACE") != nullptr;
    return wanted;
}

// Every wrapper, operator and table entry reports here before it touches the heap. Outside a
// window the call returns at once, so allocations made by test set-up and by gtest cost one flag
// test and leave no trace.
void Count(std::atomic<int64_t>& counter, const char* what, size_t size)
{
    if (!tCounting)
        return;
    counter.fetch_add(1, std::memory_order_relaxed);
    if (!BacktraceWanted())
        return;
    // Printing and walking the stack may allocate in turn, and those calls could come back here
    // through the wrapped entries. With the flag down they are neither counted nor printed, which
    // also prevents endless recursion.
    tCounting = false;
    std::fprintf(stderr, "audio thread: %s %zu\n", what, size);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
    // Set to true without a saved value, because this point is reached only when the flag was true
    // on entry.
    tCounting = true;
}

// Goes straight to __real_malloc. Through plain malloc one new expression would be counted twice,
// once as "new" and once as "malloc".
void* Allocate(size_t size, const char* what)
{
    Count(gAllocations, what, size);
    // operator new must give a non-null pointer even for zero bytes, while malloc(0) may return
    // null, which the throwing forms would turn into std::bad_alloc. Asking for one byte avoids
    // that.
    return __real_malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(size_t size, std::align_val_t alignment, const char* what)
{
    Count(gAllocations, what, size);
    void* block = nullptr;
    // posix_memalign accepts only alignments that are multiples of the pointer size, so smaller
    // ones are raised: on a 64-bit system an alignment of 4 becomes 8.
    const size_t a = std::max(static_cast<size_t>(alignment), sizeof(void*));
    // posix_memalign reports failure by its return value, so a non-zero result becomes the null
    // pointer the callers test for. The block it gives is released with plain free, which is why
    // Release also serves the aligned deletes.
    return __real_posix_memalign(&block, a, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

// Deleting null is a legal no-operation and is left out of the count. The size passed on is 0
// because a plain delete does not know it; it only appears in the printed line.
void Release(void* block, const char* what)
{
    if (block == nullptr)
        return;
    Count(gReleases, what, 0);
    __real_free(block);
}

// The counting window for a scope: opened for each processing call of the
// audio thread (true), suspended while the plug-in is inside a host call
// (false: the host's own work).
class Counting
{
public:
    // Windows nest, since the old state is saved and put back. In a processing call Counted sets
    // the flag, HostCalled clears it while the host works, and leaving HostCalled sets it again
    // for the rest of the plug-in's call.
    explicit Counting(bool on) : was(tCounting) { tCounting = on; }
    ~Counting() { tCounting = was; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;

private:
    bool was;
};

} // namespace

extern "C" {
// The linker sends the references to malloc in the linked objects here. The request is passed on
// unchanged, zero size included, so the program sees the run-time library's own behaviour.
void* __wrap_malloc(size_t size)
{
    Count(gAllocations, "malloc", size);
    return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size)
{
    // The product is used only for the printed line. The real calloc receives both factors and
    // judges their overflow itself.
    Count(gAllocations, "calloc", count * size);
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size)
{
    // A realloc counts as one allocation and no release, whether the block grows in place, moves
    // or is new.
    Count(gAllocations, "realloc", size);
    return __real_realloc(block, size);
}
void __wrap_free(void* block)
{
    // Freeing null does nothing to the heap, so it is not counted, just as in Release.
    if (block != nullptr)
        Count(gReleases, "free", 0);
    __real_free(block);
}
int __wrap_posix_memalign(void** block, size_t alignment, size_t size)
{
    Count(gAllocations, "posix_memalign", size);
    return __real_posix_memalign(block, alignment, size);
}
void* __wrap_aligned_alloc(size_t alignment, size_t size)
{
    Count(gAllocations, "aligned_alloc", size);
    return __real_aligned_alloc(alignment, size);
}
}

// Replaces the program's global operator new. Allocate answers failure with null, and the throwing
// forms turn that into std::bad_alloc, as the language requires of them.
void* operator new(size_t size)
{
    if (void* block = Allocate(size, "new"))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    if (void* block = Allocate(size, "new[]"))
        return block;
    throw std::bad_alloc();
}
// The nothrow forms hand the null of a failed allocation to the caller instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, "new nothrow"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, "new[] nothrow"); }
void* operator new(size_t size, std::align_val_t alignment)
{
    if (void* block = AllocateAligned(size, alignment, "aligned new"))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    if (void* block = AllocateAligned(size, alignment, "aligned new[]"))
        return block;
    throw std::bad_alloc();
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment, "aligned new nothrow");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment, "aligned new[] nothrow");
}
// All forms of delete end in Release and ignore size and alignment, because every form of new
// above takes its memory from the malloc family. A new form added on one side needs its partner on
// the other, or blocks would pass between two allocators.
void operator delete(void* block) noexcept { Release(block, "delete"); }
void operator delete[](void* block) noexcept { Release(block, "delete[]"); }
void operator delete(void* block, size_t) noexcept { Release(block, "sized delete"); }
void operator delete[](void* block, size_t) noexcept { Release(block, "sized delete[]"); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block, "delete nothrow"); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block, "delete[] nothrow"); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block, "aligned delete"); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block, "aligned delete[]"); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Release(block, "sized aligned delete"); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Release(block, "sized aligned delete[]"); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(block, "aligned delete nothrow");
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(block, "aligned delete[] nothrow");
}

namespace {

// The module's allocator table routed through the count while a test runs.
YModuleAllocatorTable gSavedTable{};

// Forwards to the saved entry. If that entry ends in malloc or operator new, the same request is
// counted again there, so the numbers are reliable for "none" and "at least one" but not as an
// exact tally.
void* CountingTableAllocate(size_t size)
{
    Count(gAllocations, "module Allocate", size);
    return gSavedTable.Allocate(size);
}
void CountingTableFree(void* block)
{
    Count(gReleases, "module Free", 0);
    gSavedTable.Free(block);
}
void* CountingTableReallocate(void* block, size_t size)
{
    Count(gAllocations, "module Reallocate", size);
    return gSavedTable.Reallocate(block, size);
}

// At most one may exist at a time. A second one would save the counting functions as if they were
// the originals, and CountingTableAllocate would then call itself without end.
class CountingTable
{
public:
    CountingTable()
    {
        // The saved copy must be made before the entries are replaced, since the counting
        // functions forward through it. Because they end in the same saved functions, a block
        // obtained before the table is installed can be freed while it is, and the other way
        // round.
        gSavedTable = YModuleAllocator;
        YModuleAllocator.Allocate = &CountingTableAllocate;
        YModuleAllocator.Free = &CountingTableFree;
        YModuleAllocator.Reallocate = &CountingTableReallocate;
    }
    ~CountingTable() { YModuleAllocator = gSavedTable; }
    CountingTable(const CountingTable&) = delete;
    CountingTable& operator=(const CountingTable&) = delete;
};

// The heap operations of one counted call.
struct HeapCount
{
    int64_t allocations = 0;
    int64_t releases = 0;
};

// Runs the call on the calling thread, which plays the audio thread here, and returns how far the
// two counters moved meanwhile.
template <typename Call>
HeapCount Counted(Call&& call)
{
    const int64_t a = gAllocations.load(), r = gReleases.load();
    {
        // The window closes with the inner scope, before the counters are read again, so that
        // nothing but the call itself lies inside it.
        Counting window(true);
        call();
    }
    return {gAllocations.load() - a, gReleases.load() - r};
}

// Answers, from a thread of its own, whether the framework locks a plug-in
// may hold can be taken by another thread at the moment of asking; the
// processing lock also tells whether the asking thread holds it.
class LockProbe
{
public:
    // The thread starts running as soon as it is constructed and uses the mutex, the condition
    // variable and the counters, so it has to be initialised after all of them.
    LockProbe() : thread([this] { Run(); }) {}
    ~LockProbe()
    {
        {
            // The flag is set under the mutex, so the probe thread cannot miss it between testing
            // its condition and going to sleep. The join that follows must finish before the
            // members are destroyed.
            std::lock_guard<std::mutex> hold(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // The plug-in whose own locks join the framework's; null for none.
    void Watch(YAudioPlugin* watched)
    {
        // The lists are changed without the mutex. That holds because the probe thread reads them
        // only between a request and its answer, so Watch must not run while a Held is in
        // progress. The pointers lead into the plug-in itself: call Watch again before using Held
        // once the plug-in is gone.
        plugin = watched;
        locks.clear();
        names.clear();
        if (plugin != nullptr) {
            locks.push_back(&plugin->GetProcessingLock());
            names.push_back("processing lock");
            locks.push_back(&plugin->GetEditorLock());
            names.push_back("editor lock");
            // A plug-in that adapts an effect has a further lock in that effect. The pointer is
            // tested because an adapter may have no effect at this time.
            if (auto* adapter = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(plugin))
                if (adapter->GetEffect() != nullptr) {
                    locks.push_back(&adapter->GetEffect()->OwnLock());
                    names.push_back("effect lock");
                }
        }
        // These locks belong to the framework and not to one plug-in, so they are watched even
        // when the argument is null. Each entry of locks needs one in names at the same index,
        // which Held relies on.
        const std::pair<YSynchronizer*, const char*> shared[] = {{&YMultiParameterLock(), "multiparameter lock"},
                                                                 {&YModulatorLock(), "modulator lock"},
                                                                 {&YParameterLock(), "parameter lock"},
                                                                 {YGlobalLock::Get(), "global lock"}};
        for (const auto& [lock, name] : shared) {
            locks.push_back(lock);
            names.push_back(name);
        }
    }

    // The names of the locks held at this moment, empty when none is.
    std::string Held()
    {
        std::string held;
        // Asked on the calling thread, because only that thread can say whether it is the owner.
        // If it is, the probe finds the lock busy as well and the text reads "processing lock
        // (this thread), processing lock".
        if (plugin != nullptr && plugin->GetProcessingLock().HeldByThisThread())
            held = "processing lock (this thread)";
        std::unique_lock<std::mutex> hold(mutex);
        // A request is a step of this counter, and it is answered once the probe thread has
        // brought answered up to the same number. Waiting releases the mutex, which lets the probe
        // thread in to do its work.
        ++requested;
        wake.notify_all();
        wake.wait(hold, [&] { return answered == requested; });
        // Still under the mutex, so busy is the complete result of this request. A lock counts as
        // held whoever holds it, the asking thread or another one.
        for (size_t i = 0; i < busy.size(); ++i)
            if (busy[i] != 0)
                held += (held.empty() ? "" : ", ") + std::string(names[i]);
        return held;
    }

private:
    // Runs on the probe's own thread. An attempt made by the asking thread would prove nothing for
    // a lock that admits its owner a second time; from here such a lock is seen as taken.
    void Run()
    {
        std::unique_lock<std::mutex> hold(mutex);
        for (;;) {
            // Sleeps until there is an unanswered request or the end. The condition is tested
            // before sleeping, so a request made before this thread first got here is not lost.
            wake.wait(hold, [&] { return stop || requested != answered; });
            if (stop)
                return;
            // Sizes the result to the current list and clears the last answer. Any allocation here
            // goes uncounted, because tCounting belongs to each thread and is never set on this
            // one.
            busy.assign(locks.size(), 0);
            for (size_t i = 0; i < locks.size(); ++i) {
                // A result of zero means the lock was obtained. It is given back at once, so that
                // the probe holds no lock longer than the question takes.
                if (locks[i]->Acquire(0) == 0)
                    locks[i]->Release();
                else
                    busy[i] = 1;
            }
            // Publishes the answer. Held is waiting for exactly this equality, so it must come
            // after the last entry of busy is written.
            answered = requested;
            wake.notify_all();
        }
    }

    YAudioPlugin* plugin = nullptr;
    std::vector<YSynchronizer*> locks;
    std::vector<const char*> names;
    std::vector<char> busy;
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t requested = 0;
    uint64_t answered = 0;
    bool stop = false;
    // Declared last on purpose: members are initialised in order of declaration, and Run uses the
    // ones above from its first moment.
    std::thread thread;
};

struct Product
{
    const char* name;
    // Makes a new plug-in object. The hosts pass this function on to the VST factories, while the
    // probe's own test calls it directly and owns the result.
    YAudioPlugin* (*create)();
};

// Case::product is an index into this table. The names are also the first part of the test names,
// so they may contain only letters, digits and underscores, and they are the keys KnownAllocations
// looks up.
const Product Products[] = {
    {"Quindle", &Quindle::YCreatePluginObject}, {"Tessari", &Tessari::YCreatePluginObject},
    {"Brovask", &Brovask::YCreatePluginObject}, {"Orvaine", &Orvaine::YCreatePluginObject},
    {"Kelvora", &Kelvora::YCreatePluginObject}, {"Dranvik", &Dranvik::YCreatePluginObject},
    {"Sulvane", &Sulvane::YCreatePluginObject}, {"Halvorn", &Halvorn::YCreatePluginObject},
    {"Pennick", &Pennick::YCreatePluginObject}, {"Zentrel", &Zentrel::YCreatePluginObject},
    {"Lorvish", &Lorvish::YCreatePluginObject}, {"Cadrune", &Cadrune::YCreatePluginObject},
    {"Wibbock", &Wibbock::YCreatePluginObject}, {"Nustrel", &Nustrel::YCreatePluginObject},
    {"Gorveth", &Gorveth::YCreatePluginObject}, {"Xandril", &Xandril::YCreatePluginObject},
    {"Istrevo", &Istrevo::YCreatePluginObject},
};

constexpr int32_t MaxBlock = 4096;  // the largest block the host announces
constexpr int32_t Channels = 2;
// In quarter notes per minute. At 44100 Hz a quarter note lasts 60 * 44100 / 120 = 22050 frames.
constexpr double Tempo = 120.0;

// One host set-up: rate, channel mode, up-sampling factor and, with a seed,
// random settings of every parameter (modulators switched on).
struct Configuration
{
    int32_t rate;
    int32_t mode;
    int32_t upsampling;
    // Zero leaves the parameters as they are. Any other value seeds the random settings and is
    // printed by Describe. It also enters the seed of the signal and automation values.
    uint32_t seed;
};

// The entries run in this order on one and the same plug-in, and nothing resets the parameters in
// between. The four without a seed therefore come first; after the first random one, later entries
// start from settings already changed.
const Configuration Configurations[] = {
    {8000, YChannelMode::LeftRight, 1, 0},    {44100, YChannelMode::LeftRight, 1, 0},
    {96000, YChannelMode::LeftRight, 1, 0},   {384000, YChannelMode::LeftRight, 1, 0},
    {44100, YChannelMode::LeftRight, 2, 1},   {96000, YChannelMode::Left, 1, 2},
    {44100, YChannelMode::Right, 1, 3},       {44100, YChannelMode::Mid, 1, 4},
    {44100, YChannelMode::Side, 2, 5},        {44100, YChannelMode::MidSide, 1, 6},
    {8000, YChannelMode::LeftRightInverted, 1, 7},
};

// The blocks of each configuration: lengths and how many of each.
struct BlockRun
{
    int32_t frames;
    int32_t count;
};
// Together 81 blocks and 48 + 384 + 3072 + 12288 = 15792 frames for each configuration, about 2
// seconds at 8000 Hz and 41 ms at 384000 Hz. No length may exceed MaxBlock, which sizes the
// buffers and is announced to the plug-in.
const BlockRun BlockRuns[] = {{1, 48}, {16, 24}, {512, 6}, {MaxBlock, 3}};

// Builds strings on the heap, which is harmless next to Counted in one argument list: whichever is
// evaluated first, the window is open only inside Counted.
std::string Describe(const Configuration& c, int32_t frames, const char* call)
{
    return std::to_string(c.rate) + " Hz, mode " + std::to_string(c.mode) + ", x" + std::to_string(c.upsampling) +
           (c.seed != 0 ? ", random settings " + std::to_string(c.seed) : std::string()) + ", block " +
           std::to_string(frames) + ": " + call;
}

// A small deterministic generator (no heap).
class Random
{
public:
    // An xorshift state of zero would stay zero for ever. The added 1 makes seed 0 start from 1,
    // and the multiplication spreads neighbouring seeds far apart.
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // One of 10001 evenly spaced values with both ends included: a remainder of 0 gives 0.0, 5000
    // gives 0.5 and 10000 gives 1.0. Automation can thus reach both limits of a parameter.
    double Fraction() { return static_cast<double>(Next() % 10001u) / 10000.0; }

private:
    uint32_t state;
};

// What the host of a test records: calls made while a lock was held, and
// the heap operations of each processing call that had any.
struct Findings
{
    std::vector<std::string> heap;
    std::vector<std::string> locked;
    // Counts every call that passes through HostCalled, also when no lock was held or the list of
    // findings is full.
    int64_t hostCalls = 0;

    // Records a call only if it touched the heap, and stops after 20 entries. The list shows where
    // the first ones happened; its length is not a total.
    void Heap(const HeapCount& n, const std::string& where)
    {
        if ((n.allocations != 0 || n.releases != 0) && heap.size() < 20)
            heap.push_back(where + ": " + std::to_string(n.allocations) + " allocations, " +
                           std::to_string(n.releases) + " releases");
    }
};

// The host side of a test: the lock check at every call the plug-in makes.
class HostBase
{
public:
    virtual ~HostBase() = default;
    // Called on the thread the plug-in calls from, in the middle of its call, so the locks are
    // probed exactly as the plug-in holds them at that moment.
    void HostCalled(const char* call)
    {
        // Needed because the probe's text and the findings below allocate on the audio thread,
        // inside an open window. Without the pause this host's own work would be charged to the
        // plug-in.
        Counting pause(false);
        ++findings.hostCalls;
        const std::string held = probe.Held();
        if (!held.empty() && findings.locked.size() < 20)
            findings.locked.push_back(std::string(call) + " while holding " + held);
    }
    Findings findings;
    LockProbe probe;
};

// The user-interface thread's part of a set-up: channel mode, up-sampling
// and random settings with the modulators on, then processing prepared.
void ConfigurePlugin(YAudioPlugin& plugin, const Configuration& c)
{
    auto* shell = dynamic_cast<YTarnwellAudioEffectPlugin*>(&plugin);
    // Works only in a function returning void, and on failure leaves just this function: the
    // host's Run that called it goes on.
    ASSERT_NE(shell, nullptr);
    shell->SetChannelMode(c.mode);
    shell->SetUpsampling(c.upsampling);
    if (c.seed != 0) {
        // Must come right before the settings are generated, so that the framework's generator
        // starts from the seed that a failure message names.
        YFrameworkRandom::SetSeed(c.seed);
        shell->GenerateRandomSettings(1.0);
        // Switches on every modulator there is, whatever the random settings chose; slots without
        // one give null and are passed over.
        for (int32_t m = 0; m < YAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++m)
            if (YModulator* modulator = shell->GetModulator(m)) {
                // The switch is made under the processing lock, taken anew for each modulator and
                // released at the end of the iteration.
                YScopedLock hold(&plugin.GetProcessingLock());
                modulator->SetEnabled(true);
            }
    }
}

// Input signal and output buffers of the largest block, kept for the run.
struct Buffers
{
    // Two vectors of 4096 zeros, not a list of two elements: an int does not convert implicitly to
    // a vector, so the braces choose the constructor taking a count and a value. The storage is
    // never resized, which keeps the pointers in ins and outs valid.
    std::vector<std::vector<float>> in{Channels, std::vector<float>(MaxBlock)};
    std::vector<std::vector<float>> out{Channels, std::vector<float>(MaxBlock)};
    float* ins[Channels] = {};
    float* outs[Channels] = {};
    // The frames delivered so far. It is not set back between configurations, so the signal and
    // the musical position run on from one Run to the next.
    int64_t position = 0;

    // The next frames of a tone with noise; in place, the output pointers
    // are the input's.
    void Fill(int32_t frames, int32_t rate, bool inPlace, Random& random)
    {
        for (int32_t c = 0; c < Channels; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
                const double t = static_cast<double>(position + i) / rate;
                // 220 Hz on the first channel and 440 Hz on the second, so the two differ and mid,
                // side and inverted modes have something to work on. With noise of at most 0.025
                // either way the sample stays within 0.325.
                in[c][i] = static_cast<float>(0.3 * std::sin(2.0 * 3.141592653589793 * 220.0 * (c + 1) * t) +
                                              0.05 * (random.Fraction() - 0.5));
                // Cleared for every block because the accumulating process call adds to what the
                // output already holds; otherwise the level would build up from block to block.
                out[c][i] = 0.0f;
            }
            ins[c] = in[c].data();
            // Set again each time, since the choice between own output and input buffer changes
            // from block to block.
            outs[c] = inPlace ? in[c].data() : out[c].data();
        }
        // Afterwards position is the end of the block. The hosts subtract the frame count to get
        // the start they report to the plug-in.
        position += frames;
    }
};

// ---------------------------------------------------------------- VST 2.4

class Vst2Host : public HostBase
{
public:
    explicit Vst2Host(const Product& product)
    {
        // Must be set before the plug-in is created, because it may call the host during its
        // construction and Callback finds this object only through current.
        current = this;
        effect = Vst2::YCreateVSTPlugin(&Callback, product.create, 0x59416C63);
        if (effect != nullptr) {
            // The object field is an untyped pointer, so it is first read as an AudioEffect and
            // only then cast down to the adapter, which lets the compiler adjust the address if
            // the two differ.
            adapter = static_cast<Vst2::YAudioPluginVSTAdapter*>(static_cast<Vst2::AudioEffect*>(effect->object));
            Dispatch(Vst2::effOpen);
            // Until now the probe had no locks to try. Calls made during creation and opening are
            // therefore counted in hostCalls but cannot be reported as made under a lock.
            probe.Watch(adapter->GetPlugin());
        }
    }
    ~Vst2Host() override
    {
        if (effect != nullptr)
            Dispatch(Vst2::effClose);
        probe.Watch(nullptr);
        current = nullptr;
    }
    Vst2Host(const Vst2Host&) = delete;
    Vst2Host& operator=(const Vst2Host&) = delete;

    // Takes the plug-in through the stop, set-up, start sequence of VST 2.4 and then sends the
    // blocks. Only the calls wrapped in Counted are measured; the set-up may allocate freely.
    void Run(const Configuration& c)
    {
        // Processing is stopped and the plug-in switched off before rate, block size and settings
        // change, so that it can prepare its memory when it is switched on again below.
        Dispatch(Vst2::effStopProcess);
        Dispatch(Vst2::effMainsChanged, 0, 0);
        // Filled before the first dispatch that follows, because the plug-in may ask for the time
        // or the sample rate while it handles the new rate, and OnCall answers both from this
        // record.
        time = Vst2::VstTimeInfo{};
        time.sampleRate = c.rate;
        time.tempo = Tempo;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        time.flags = Vst2::kVstTransportPlaying | Vst2::kVstPpqPosValid | Vst2::kVstTempoValid |
                     Vst2::kVstBarsValid | Vst2::kVstTimeSigValid;
        Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(c.rate));
        Dispatch(Vst2::effSetBlockSize, 0, MaxBlock);
        // Done while the plug-in is off, so that whatever the new mode, factor and settings need
        // can be prepared when it is switched on.
        ConfigurePlugin(*adapter->GetPlugin(), c);
        Dispatch(Vst2::effMainsChanged, 0, 1);
        Dispatch(Vst2::effStartProcess);

        Random random(c.seed + 17u);
        const int32_t parameters = effect->numParams;
        // Carried over from block to block, so the automation goes round all parameters: three per
        // block make 243 changes in a configuration.
        int32_t next = 0;
        int32_t block = 0;
        for (const BlockRun& run : BlockRuns)
            for (int32_t k = 0; k < run.count; ++k, ++block) {
                const int32_t frames = run.frames;
                // Blocks 3, 8, 13 and so on are processed in place, and blocks 5, 12, 19 and so on
                // use the accumulating call. As 5 and 7 share no factor, the two also meet, first
                // at block 33.
                const bool inPlace = block % 5 == 3;
                const bool accumulating = block % 7 == 5;
                buffers.Fill(frames, c.rate, inPlace, random);
                // Fill has already moved position past this block, so the frame count is taken off
                // again to get its first sample.
                time.samplePos = static_cast<double>(buffers.position - frames);
                // Samples to quarter notes: at 44100 Hz sample 22050 gives 22050 * 120 / (60 *
                // 44100) = 1.
                time.ppqPos = time.samplePos * Tempo / (60.0 * c.rate);
                // A bar of 4/4 is four quarter notes long, so position 5.5 lies in the bar that
                // starts at 4.
                time.barStartPos = std::floor(time.ppqPos / 4.0) * 4.0;
                // Automation on the audio thread between blocks: a few
                // parameters in turn, extremes among the values.
                for (int32_t p = 0; p < 3 && parameters > 0; ++p, next = (next + 1) % parameters) {
                    // Every eleventh block sends the extremes 0, 1, 0 to its three parameters; the
                    // others send random values.
                    const float value = block % 11 == 0 ? static_cast<float>(p & 1)
                                                        : static_cast<float>(random.Fraction());
                    const int32_t index = next;
                    findings.Heap(Counted([&] { effect->setParameter(effect, index, value); }),
                                  Describe(c, frames, "setParameter"));
                }
                if (block % 3 == 0) {
                    // The events go out before the audio call of the same block, as VST 2.4
                    // requires, and are built outside the window so that only the plug-in's
                    // handling of them is measured.
                    MakeEvents(block, frames);
                    findings.Heap(Counted([&] { Dispatch(Vst2::effProcessEvents, 0, 0, &events); }),
                                  Describe(c, frames, "processEvents"));
                }
                findings.Heap(Counted([&] {
                                  if (accumulating)
                                      effect->process(effect, buffers.ins, buffers.outs, frames);
                                  else
                                      effect->processReplacing(effect, buffers.ins, buffers.outs, frames);
                              }),
                              Describe(c, frames, accumulating ? "process" : "processReplacing"));
            }
    }

    bool Made() const { return effect != nullptr; }

private:
    static constexpr int32_t EventCapacity = 8;
    // A VstEvents record with room for more events than its declaration.
    struct Events
    {
        Vst2::VstInt32 numEvents;
        Vst2::VstIntPtr reserved;
        Vst2::VstEvent* events[EventCapacity];
    };
    // The record is passed to the plug-in as a VstEvents, so the pointer array has to begin at the
    // same offset in both. If the layouts drifted apart, compilation fails here.
    static_assert(offsetof(Events, events) == offsetof(Vst2::VstEvents, events));
    // Notes, controllers (the dry/wet one among them), pitch bend and a
    // program change, cycling from block to block.
    void MakeEvents(int32_t block, int32_t frames)
    {
        // Each row is one MIDI message on the first channel; program change and channel pressure
        // use only two bytes, and their third is 0. Called for every third block, three rows at a
        // time, the table is gone through in four calls: rows 0 to 2, 3 to 5, 6 to 8, then 9, 0
        // and 1.
        const uint8_t messages[][3] = {{0x90, 60, 100}, {0xB0, 1, 90},  {0xB0, 0, 30}, {0xE0, 0, 80},
                                       {0x80, 60, 0},   {0xC0, 3, 0},   {0x90, 67, 70}, {0xB0, 7, 120},
                                       {0x80, 67, 0},   {0xD0, 50, 0}};
        const int32_t count = 3;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* m = messages[(block + i) % std::size(messages)];
            Vst2::VstMidiEvent& e = midi[static_cast<size_t>(i)];
            e = Vst2::VstMidiEvent{};
            e.type = Vst2::kVstMidiType;
            e.byteSize = sizeof(Vst2::VstMidiEvent);
            // Spreads the events over the block in rising order and always inside it: 0, 170 and
            // 341 for 512 frames, and 0 for all three when the block has one frame.
            e.deltaFrames = frames * i / count;
            for (int b = 0; b < 3; ++b)
                e.midiData[b] = static_cast<char>(m[b]);
            // The plug-in receives pointers and may read them until the processing call that
            // follows is over, so the events live in members and not on the stack.
            events.events[i] = reinterpret_cast<Vst2::VstEvent*>(&e);
        }
        events.numEvents = count;
    }

    // Needs a non-null effect; the constructor and destructor test for it, and Run is called only
    // after Made has been checked.
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Answers the plug-in's calls. Version, MIDI wish, sample rate, block size and process level
    // are answered without a lock check; everything else, unknown opcodes included, goes through
    // HostCalled.
    Vst2::VstIntPtr OnCall(Vst2::VstInt32 opcode)
    {
        using namespace Vst2;
        switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetTime:
            HostCalled("audioMasterGetTime");
            // The plug-in gets the address of the member, which Run updates before each block. It
            // stays valid as long as the host exists.
            return reinterpret_cast<VstIntPtr>(&time);
        case audioMasterAutomate:
            HostCalled("audioMasterAutomate");
            return 1;
        case audioMasterProcessEvents:
            HostCalled("audioMasterProcessEvents");
            return 1;
        case audioMasterIOChanged:
            HostCalled("audioMasterIOChanged");
            return 1;
        case audioMasterSizeWindow:
            HostCalled("audioMasterSizeWindow");
            return 0;
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterUpdateDisplay:
            HostCalled("audioMasterBeginEdit/EndEdit/UpdateDisplay");
            return 1;
        case audioMasterWantMidi:
            return 1;
        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr>(time.sampleRate);
        case audioMasterGetBlockSize:
            return MaxBlock;
        case audioMasterGetCurrentProcessLevel:
            return 2;
        default:
            // An opcode without a case of its own is still checked against the locks, so a new
            // kind of call from the plug-in cannot pass unnoticed.
            HostCalled("audioMaster (other)");
            return 0;
        }
    }

    static Vst2::VstIntPtr Y_VST2_CALL Callback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr,
                                                void*, float)
    {
        // Without a host object only the version is answered, and 0 for everything else.
        return current != nullptr ? current->OnCall(opcode) : (opcode == Vst2::audioMasterVersion ? 2400 : 0);
    }

    // A callback without a context of its own has to find the host through a static pointer, so
    // only one Vst2Host may exist at a time.
    static inline Vst2Host* current = nullptr;
    Vst2::AEffect* effect = nullptr;
    Vst2::YAudioPluginVSTAdapter* adapter = nullptr;
    Vst2::VstTimeInfo time{};
    std::array<Vst2::VstMidiEvent, EventCapacity> midi{};
    Events events{};
    Buffers buffers;
};

// ------------------------------------------------------------------ VST 3

using namespace Steinberg;
using namespace Steinberg::Vst;

// A host object the test owns: one interface, no reference counting.
template <typename Interface>
class HostObject : public Interface
{
public:
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<HostObject, Interface>(this, iid, obj);
    }
    // A constant answer, and release deletes nothing. That allows these objects to be plain
    // members of a host, which must then outlive the plug-in's use of them.
    uint32 Y_VST3_API addRef() override { return 1; }
    uint32 Y_VST3_API release() override { return 1; }
};

// Host objects of fixed capacity: they never allocate, and each call the
// plug-in makes on them is a host call checked against the locks.
class PointQueue : public HostObject<IParamValueQueue>
{
public:
    static constexpr int32 Capacity = 16;
    ParamID Y_VST3_API getParameterId() override { return id; }
    int32 Y_VST3_API getPointCount() override { return count; }
    tresult Y_VST3_API getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        // An index out of range leaves offset and value untouched, so the caller has to look at
        // the result.
        if (index < 0 || index >= count)
            return kResultFalse;
        offset = points[static_cast<size_t>(index)].first;
        value = points[static_cast<size_t>(index)].second;
        return kResultOk;
    }
    tresult Y_VST3_API addPoint(int32 offset, ParamValue value, int32& index) override
    {
        // Only queues of the output side have a host. For input queues it is null, as their points
        // are put in by the test and are no calls of the plug-in.
        if (host != nullptr)
            host->HostCalled("IParamValueQueue::addPoint");
        // When the queue is full the point is refused and index is not written. The lock check
        // comes first, so even a refused call is checked.
        if (count == Capacity)
            return kResultFalse;
        points[static_cast<size_t>(count)] = {offset, value};
        // Points are kept in the order they are added, without sorting; index receives the place
        // of the new one.
        index = count++;
        return kResultOk;
    }

    HostBase* host = nullptr;
    ParamID id = 0;
    int32 count = 0;
    std::array<std::pair<int32, ParamValue>, Capacity> points{};
};

class Changes : public HostObject<IParameterChanges>
{
public:
    // Far more than a block of this test uses on the input side: three automated parameters, the
    // bypass and three controllers make at most seven queues.
    static constexpr int32 Capacity = 64;
    int32 Y_VST3_API getParameterCount() override { return count; }
    IParamValueQueue* Y_VST3_API getParameterData(int32 index) override
    {
        return index >= 0 && index < count ? &queues[static_cast<size_t>(index)] : nullptr;
    }
    // Finds the queue of the parameter or opens a new one, so a parameter has at most one. Two
    // calls of Add with the same id give one queue with two points.
    IParamValueQueue* Y_VST3_API addParameterData(const ParamID& id, int32& index) override
    {
        if (host != nullptr)
            host->HostCalled("IParameterChanges::addParameterData");
        for (int32 i = 0; i < count; ++i)
            if (queues[static_cast<size_t>(i)].id == id) {
                index = i;
                return &queues[static_cast<size_t>(i)];
            }
        if (count == Capacity)
            return nullptr;
        // The slot may hold the data of an earlier block. Host, id and count are set afresh, and
        // old points are out of reach because count is 0.
        PointQueue& q = queues[static_cast<size_t>(count)];
        q.host = host;
        q.id = id;
        q.count = 0;
        index = count++;
        return &q;
    }
    // Only the count goes back; each queue is reset when addParameterData hands it out again.
    // Nothing is released, so clearing costs no heap operation.
    void Clear() { count = 0; }
    void Add(ParamID id, int32 offset, ParamValue value)
    {
        // The host is taken away while the test itself adds a change, so that this is not recorded
        // as a call of the plug-in; a queue opened here inherits the null. When all queues are in
        // use the change is dropped.
        HostBase* was = std::exchange(host, nullptr);
        int32 index = 0;
        if (IParamValueQueue* q = addParameterData(id, index))
            static_cast<PointQueue*>(q)->addPoint(offset, value, index);
        host = was;
    }

    HostBase* host = nullptr;
    int32 count = 0;
    std::array<PointQueue, Capacity> queues{};
};

class EventList : public HostObject<IEventList>
{
public:
    static constexpr int32 Capacity = 64;
    int32 Y_VST3_API getEventCount() override { return count; }
    tresult Y_VST3_API getEvent(int32 index, Event& e) override
    {
        if (index < 0 || index >= count)
            return kInvalidArgument;
        e = events[static_cast<size_t>(index)];
        return kResultOk;
    }
    tresult Y_VST3_API addEvent(Event& e) override
    {
        // Set on the output list only; the events the test puts into its input list are not
        // checked.
        if (host != nullptr)
            host->HostCalled("IEventList::addEvent");
        if (count == Capacity)
            return kResultFalse;
        // The event is copied, so the caller's record may go out of scope at once, as it does in
        // MakeEvents.
        events[static_cast<size_t>(count++)] = e;
        return kResultOk;
    }
    void Clear() { count = 0; }

    HostBase* host = nullptr;
    int32 count = 0;
    std::array<Event, Capacity> events{};
};

// Receives the edits the plug-in's controller reports. Nothing is stored: each call is checked
// against the locks and then accepted.
class Handler : public YHostVst3::YHostComponentHandler
{
public:
    explicit Handler(HostBase& host) : host(host) {}
    tresult Y_VST3_API beginEdit(ParamID) override
    {
        host.HostCalled("IComponentHandler::beginEdit");
        return kResultOk;
    }
    tresult Y_VST3_API performEdit(ParamID, ParamValue) override
    {
        host.HostCalled("IComponentHandler::performEdit");
        return kResultOk;
    }
    tresult Y_VST3_API endEdit(ParamID) override
    {
        host.HostCalled("IComponentHandler::endEdit");
        return kResultOk;
    }
    tresult Y_VST3_API restartComponent(int32) override
    {
        host.HostCalled("IComponentHandler::restartComponent");
        return kResultOk;
    }

private:
    HostBase& host;
};

class Vst3Host : public HostBase
{
public:
    // The handler takes a reference to this object while it is still being built. It only stores
    // it, and the HostBase part it refers to is already complete by then.
    explicit Vst3Host(const Product& product) : handler(*this)
    {
        FUnknown* made = YCreateVST3Plugin(product.create);
        if (made == nullptr)
            return;
        void* object = nullptr;
        if (made->queryInterface(IComponent::iid.data(), &object) == kResultOk)
            component = static_cast<IComponent*>(object);
        // queryInterface has added a reference for component, so the first one can go. If the
        // query failed, this gives up the last reference the host has to the object.
        made->release();
        if (component == nullptr)
            return;
        // Processor and controller are asked from the component itself, so the plug-in is treated
        // as a single object with three interfaces. Each successful query adds a reference, and
        // the destructor releases all three.
        component->queryInterface(IAudioProcessor::iid.data(), &object);
        processor = static_cast<IAudioProcessor*>(object);
        component->queryInterface(IEditController::iid.data(), &object);
        controller = static_cast<IEditController*>(object);
        // The component is initialised before it is given a handler, the order VST 3 prescribes.
        component->initialize(&application);
        controller->setComponentHandler(&handler);
        // Only the lists the plug-in writes to get a host. The input lists keep null, which marks
        // them as filled by the test.
        outputChanges.host = this;
        outputEvents.host = this;
        probe.Watch(static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin());
    }
    ~Vst3Host() override
    {
        if (component == nullptr)
            return;
        // Undoes the set-up in reverse: processing off, then inactive, the handler withdrawn,
        // terminated, and last the references released.
        processor->setProcessing(0);
        component->setActive(0);
        controller->setComponentHandler(nullptr);
        component->terminate();
        // Must come before the releases, because the last of them may destroy the plug-in whose
        // locks the probe points to.
        probe.Watch(nullptr);
        controller->release();
        processor->release();
        component->release();
    }
    Vst3Host(const Vst3Host&) = delete;
    Vst3Host& operator=(const Vst3Host&) = delete;

    bool Made() const { return component != nullptr && processor != nullptr && controller != nullptr; }

    void Run(const Configuration& c)
    {
        // VST 3 allows bus arrangements and process set-up to change only while the component is
        // inactive, so it is stopped first. Later the order is reversed: active first, then
        // processing.
        processor->setProcessing(0);
        component->setActive(0);
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        processor->setBusArrangements(&stereo, 1, &stereo, 1);
        // Announces MaxBlock as the longest block, so the plug-in can prepare for 4096 frames
        // although the first blocks have only one.
        ProcessSetup setup{kRealtime, kSample32, MaxBlock, static_cast<double>(c.rate)};
        processor->setupProcessing(setup);
        ConfigurePlugin(*static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin(), c);
        component->setActive(1);
        processor->setProcessing(1);

        context = ProcessContext{};
        context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kTempoValid | ProcessContext::kBarPositionValid |
                        ProcessContext::kTimeSigValid;
        context.sampleRate = c.rate;
        context.tempo = Tempo;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;

        // A different offset from the VST 2.4 host's, so the two hosts send different noise and
        // automation for the same configuration.
        Random random(c.seed + 29u);
        const int32 parameters = controller->getParameterCount();
        int32 next = 0;
        int32 block = 0;
        for (const BlockRun& run : BlockRuns)
            for (int32_t k = 0; k < run.count; ++k, ++block) {
                const int32 frames = run.frames;
                buffers.Fill(frames, c.rate, block % 5 == 3, random);
                context.projectTimeSamples = buffers.position - frames;
                context.projectTimeMusic = static_cast<double>(context.projectTimeSamples) * Tempo / (60.0 * c.rate);
                context.barPositionMusic = std::floor(context.projectTimeMusic / 4.0) * 4.0;
                // The lists are members used again for every block. Without clearing, old changes
                // would be sent once more and the fixed capacity would soon be used up.
                inputChanges.Clear();
                inputEvents.Clear();
                outputChanges.Clear();
                outputEvents.Clear();
                // Sample-accurate automation: a few parameters in turn, each
                // with a point at the start and one inside the block.
                for (int32_t p = 0; p < 3 && parameters > 0; ++p, next = (next + 1) % parameters) {
                    ParameterInfo info{};
                    controller->getParameterInfo(next, info);
                    // Bypass follows its own schedule below, and a second set of points would
                    // disturb it. The continue still runs the loop's step, so next moves on to the
                    // following parameter.
                    if (info.id == YAudioPluginVST3Adapter::BypassId)
                        continue;
                    inputChanges.Add(info.id, 0, random.Fraction());
                    // In a block of 512 frames the second point is at 256; in a block of one frame
                    // both are at 0. Every eleventh block ends on the extremes 0 and 1 in place of
                    // a random value.
                    inputChanges.Add(info.id, frames / 2, block % 11 == 0 ? (p & 1) : random.Fraction());
                }
                // Bypass on for a stretch of blocks, then off again.
                inputChanges.Add(YAudioPluginVST3Adapter::BypassId, 0, block % 13 >= 10 ? 1.0 : 0.0);
                if (block % 3 == 0)
                    MakeEvents(block, frames);
                // Started from an empty record for every block, so nothing the plug-in may have
                // written into the last one is carried over.
                data = ProcessData{};
                data.processMode = kRealtime;
                data.symbolicSampleSize = kSample32;
                data.numSamples = frames;
                // The zero is the set of silence flags: neither channel is declared silent, so the
                // plug-in has no reason to skip its work.
                inBus = AudioBusBuffers{Channels, 0, {buffers.ins}};
                outBus = AudioBusBuffers{Channels, 0, {buffers.outs}};
                data.numInputs = 1;
                data.numOutputs = 1;
                data.inputs = &inBus;
                data.outputs = &outBus;
                data.inputParameterChanges = &inputChanges;
                data.outputParameterChanges = &outputChanges;
                data.inputEvents = &inputEvents;
                data.outputEvents = &outputEvents;
                data.processContext = &context;
                // Only the process call is inside the window. Queries to the controller and the
                // filling of the lists are over by then.
                findings.Heap(Counted([&] { processor->process(data); }), Describe(c, frames, "process"));
            }
    }

private:
    // Notes, the pitch bend and a controller: notes as events, the others
    // as points of the controllers' parameters.
    void MakeEvents(int32_t block, int32 frames)
    {
        Event on{};
        on.type = Event::kNoteOnEvent;
        on.sampleOffset = 0;
        // The pitch climbs with the block number from 48 to at most 71 and then starts over.
        on.noteOn = NoteOnEvent{0, static_cast<int16>(48 + block % 24), 0.0f, 0.8f, 0, -1};
        inputEvents.addEvent(on);
        Event off{};
        off.type = Event::kNoteOffEvent;
        off.sampleOffset = frames - 1;
        // Ends the note begun twelve blocks before: block 12 starts pitch 60 and releases 48,
        // which block 0 started. It works because events are made every third block and 12 is a
        // multiple of 3.
        off.noteOff = NoteOffEvent{0, static_cast<int16>(48 + (block + 12) % 24), 0.0f, -1, 0.0f};
        inputEvents.addEvent(off);
        // Controller values are normalised to 0 to 1. In block 3 the pitch bend is 3 / 6 = 0.5,
        // and the two controllers get 3 / 4 and 3 / 8.
        inputChanges.Add(YAudioPluginVST3Adapter::PitchBendId, frames / 3, (block % 7) / 6.0);
        inputChanges.Add(YAudioPluginVST3Adapter::ControllerFirstId + 1, frames / 4, (block % 5) / 4.0);
        inputChanges.Add(YAudioPluginVST3Adapter::ControllerFirstId, 0, (block % 9) / 8.0);
    }

    // The plug-in is given the addresses of this object and the handler. Members are destroyed
    // after the destructor's body, so both are still there while it terminates and releases the
    // plug-in.
    YHostVst3::YHostApplication application;
    Handler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    Changes inputChanges;
    Changes outputChanges;
    EventList inputEvents;
    EventList outputEvents;
    ProcessContext context{};
    ProcessData data{};
    // ProcessData holds only a pointer to each bus record, so the records are kept beside it as
    // members.
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    Buffers buffers;
};

// ------------------------------------------------------------------ tests

class AudioThreadAllocation : public testing::Test
{
protected:
    // gtest makes a new fixture for each test, so the counting table is installed before the
    // test's body and the original is back after it.
    CountingTable table;
};

// The counting itself: each kind of allocation made inside the window is
// counted, and the same made outside it is not.
TEST_F(AudioThreadAllocation, TheCountSeesEveryKindOfAllocation)
{
    // An alignment of 64 is above what ordinary new guarantees, which makes the compiler call the
    // aligned forms of new and delete.
    struct alignas(64) Wide
    {
        float lanes[16];
    };
    const struct
    {
        const char* what;
        void (*make)();
    } kinds[] = {
        {"new", [] {
             // The volatile pointer forces the block to be really used. A compiler may otherwise
             // remove a matching pair of new and delete, and there would be nothing to count.
             int* volatile block = new int(1);
             delete block;
         }},
        {"new[]", [] {
             int* volatile block = new int[8];
             delete[] block;
         }},
        {"new nothrow", [] {
             int* volatile block = new (std::nothrow) int(2);
             delete block;
         }},
        {"aligned new", [] {
             Wide* volatile block = new Wide{};
             delete block;
         }},
        {"aligned new[]", [] {
             Wide* volatile block = new Wide[2];
             delete[] block;
         }},
        {"vector", [] {
             std::vector<float> samples(100);
             float* volatile data = samples.data();
             static_cast<void>(data);
         }},
        {"malloc", [] {
             void* volatile block = std::malloc(24);
             std::free(block);
         }},
        {"framework text", [] {
             YString text("a text long enough to need a block of its own on the heap, past any small buffer");
             YString grown = text + YString(" and grown");
             static_cast<void>(grown);
         }},
        {"module table", [] { YModuleAllocator.Free(YModuleAllocator.Allocate(16)); }},
    };
    for (const auto& kind : kinds) {
        const HeapCount inside = Counted(kind.make);
        // At least one and not exactly one, because a request may pass through more than one
        // counted entry, and the text case makes several.
        EXPECT_GE(inside.allocations, 1) << kind.what;
        EXPECT_GE(inside.releases, 1) << kind.what;
        const int64_t before = gAllocations.load();
        kind.make();
        EXPECT_EQ(gAllocations.load(), before) << kind.what << " outside the window";
    }
}

// The lock check itself: a lock held by the asking thread is named, and a
// free one is not.
TEST_F(AudioThreadAllocation, TheProbeSeesAHeldLock)
{
    std::unique_ptr<YAudioPlugin> plugin(Products[0].create());
    ASSERT_NE(plugin, nullptr);
    LockProbe probe;
    probe.Watch(plugin.get());
    // First shows that the probe reports nothing when no lock is taken; otherwise the findings
    // below would prove little.
    EXPECT_EQ(probe.Held(), "");
    {
        // Taken on the asking thread, the case that matters for a host call made from within
        // processing.
        YScopedLock hold(&plugin->GetProcessingLock());
        EXPECT_NE(probe.Held().find("processing lock"), std::string::npos);
    }
    {
        YScopedLock hold(&YMultiParameterLock());
        EXPECT_NE(probe.Held().find("multiparameter lock"), std::string::npos);
    }
    // Both locks have been released, and the probe's own attempts must not have left any of them
    // taken.
    EXPECT_EQ(probe.Held(), "");
    probe.Watch(nullptr);
}

// The pieces the block path prepares at set-up: prepared, the call the
// audio thread makes allocates nothing; unprepared, the same call does.
TEST_F(AudioThreadAllocation, PreparedPiecesAllocateNothingInABlock)
{
    static constexpr int32_t frames = 512;
    auto signal = std::make_shared<std::vector<float>>(frames);
    for (int32_t i = 0; i < frames; ++i)
        (*signal)[static_cast<size_t>(i)] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    auto envelope = [](double peak, int32_t type) {
        YEnvelope e;
        e.points = {YEnvelopePoint(0, 0, type), YEnvelopePoint(0.3, peak, type), YEnvelopePoint(1, 0, type)};
        e.points[1].c = 0.4;
        return e;
    };
    // Seven points of one type, each variant needing the most items of
    // some kind: straight, curved with Bezier or cubic corners, flat.
    auto seven = [](int32_t type, double c, double smoothing, int32_t smoothingType, bool flat) {
        YEnvelope e;
        for (int32_t i = 0; i < 7; ++i) {
            // The points lie at even steps from 0 to 1. Heights alternating between 0.1 and 0.9
            // make all six segments slope, while the flat variant keeps every point at 0.5.
            YEnvelopePoint p(i / 6.0, flat ? 0.5 : (i % 2 == 0 ? 0.1 : 0.9), type);
            // Points 0, 3 and 6 get the opposite sign, so both directions of curvature occur in
            // one envelope.
            p.c = i % 3 == 0 ? -c : c;
            p.SmoothX1 = p.SmoothX2 = smoothing;
            p.smoothingType = smoothingType;
            e.points.push_back(p);
        }
        return e;
    };
    // Each variant built twice in a row: the first build's items are still
    // in use while the second is made.
    auto rebuilds = [](std::shared_ptr<YEnvelopeComputer> computer, std::vector<YEnvelope> variants) {
        // The envelopes are held through a shared pointer and built here, outside the window.
        // Copying the returned call then copies two pointers and not the lists.
        auto list = std::make_shared<std::vector<YEnvelope>>(std::move(variants));
        return [computer, list] {
            for (const YEnvelope& e : *list) {
                computer->Build(e);
                computer->Build(e);
            }
        };
    };
    const std::vector<YEnvelope> sevenPoint = {
        seven(YEnvelopePointMode2, 0.0, 0.0, YEnvelopeSmoothingBezier, false),
        seven(YEnvelopePointMode2, 0.5, 0.6, YEnvelopeSmoothingBezier, false),
        seven(YEnvelopePointMode2, 0.5, 0.6, YEnvelopeSmoothingCubic, false),
        seven(YEnvelopePointMode2, 0.5, 0.6, YEnvelopeSmoothingCubic, true),
        seven(YEnvelopePointMode2, 0.0, 0.0, YEnvelopeSmoothingBezier, false),
    };
    // Every type once, smoothed corners among them.
    YEnvelope mixed;
    for (int32_t type = 0; type < YEnvelopePointTypeCount; ++type) {
        // The type number sets the place, type 2 at 0.25 for example; the closing point at 1 is
        // added after the loop.
        YEnvelopePoint p(type / 8.0, type % 2 == 0 ? 0.2 : 0.8, type);
        p.c = 0.4;
        p.cx = 0.3;
        p.SmoothX1 = p.SmoothX2 = type % 3 == 0 ? 0.5 : 0.0;
        mixed.points.push_back(p);
    }
    mixed.points.push_back(YEnvelopePoint(1, 0.5));
    // The same places and types with mirrored heights, 0.2 becoming 0.8. A reservation made for
    // mixed has to be enough for this one too.
    YEnvelope mixedFlipped = mixed;
    for (YEnvelopePoint& p : mixedFlipped.points)
        p.y = 1 - p.y;

    // Each makes its piece, prepared or not, and answers the block's call.
    using Call = std::function<void()>;
    const struct
    {
        const char* what;
        // Does the set-up outside the window and returns the call to be measured, which keeps its
        // piece alive through shared pointers.
        std::function<Call(bool prepared)> make;
    } pieces[] = {
        {"delay line resized", [&](bool prepared) -> Call {
             auto line = std::make_shared<YAudioFilters::Delay<float>>();
             if (prepared)
                 line->Reserve(4000);
             line->Resize(100);
             // Sends 512 frames through a line of 100, so it has been written past its length
             // before it is made longer.
             line->ProcessBlock(signal->data(), frames);
             return [line] { line->Resize(3999); };
         }},
        {"up-sampled block", [&](bool prepared) -> Call {
             std::shared_ptr<YUpsampler> up(YCreateUpsampler(), &YDeleteUpsampler);
             up->Update(4, true, 44100);
             if (prepared)
                 up->Reserve(frames);
             return [up, signal] {
                 std::vector<float>& s = *signal;
                 up->Upsample(s.data(), frames);
                 up->Downsample(s.data(), frames, false);
             };
         }},
        {"envelope rebuilt", [&](bool prepared) -> Call {
             // Prepared: built twice with the kinds of item the rebuild
             // needs (a build keeps the last one's items until it is
             // complete); unprepared, with other kinds.
             const int32_t kind = prepared ? YEnvelopePointMode2 : YEnvelopePointMode3;
             // The constructor's envelope is the first of the two builds and the next line the
             // second. The measured call then builds a third one.
             auto computer = std::make_shared<YEnvelopeComputer>(envelope(1.0, kind));
             computer->Build(envelope(0.8, kind));
             auto next = std::make_shared<YEnvelope>(envelope(0.6, YEnvelopePointMode2));
             return [computer, next] { computer->Build(*next); };
         }},
        {"envelope reserved for seven points of a type", [&](bool prepared) -> Call {
             auto computer = std::make_shared<YEnvelopeComputer>();
             if (prepared)
                 computer->Reserve(7, 1u << YEnvelopePointMode2);
             return rebuilds(computer, sevenPoint);
         }},
        {"envelope reserved for its own points and types", [&](bool prepared) -> Call {
             auto computer = std::make_shared<YEnvelopeComputer>();
             if (prepared)
                 computer->Reserve(mixed);
             return rebuilds(computer, {mixed, mixedFlipped});
         }},
        {"signal generator re-rendered with its transfer curves", [&](bool prepared) -> Call {
             auto generator = std::make_shared<YSignalGenerator>();
             YSignalGeneratorOperations& o = generator->operations;
             o.TransformEnable = o.AmplitudeTransformEnable = true;
             // Inserted after the first point, so the new one has index 1, which the next line
             // relies on to bend it.
             o.Transform.points.insert(o.Transform.points.begin() + 1, YEnvelopePoint(0.4, 0.7));
             o.Transform.points[1].c = 0.5;
             o.AmplitudeTransform.points.insert(o.AmplitudeTransform.points.begin() + 1,
                                                YEnvelopePoint(0.2, -0.3, YEnvelopePointMode3));
             o.AmplitudeTransform.points[1].c = -0.4;
             if (prepared)
                 generator->Render();
             // A host moving the shape.
             return [generator] {
                 // The shape must change before RenderChanged is called, as it is the difference
                 // the call has to render.
                 generator->shape = 9.5;
                 generator->RenderChanged();
             };
         }},
        {"FFT frames", [&](bool prepared) -> Call {
             auto fft = std::make_shared<YAudioFFTProcessor>();
             // The frame is four blocks of 512 long, so the measured call fills a quarter of it.
             fft->frameSize = 2048;
             if (prepared)
                 fft->Resize();
             return [fft, signal] { fft->Feed(signal->data(), signal->data(), frames); };
         }},
    };
    for (const auto& piece : pieces) {
        const Call unprepared = piece.make(false);
        // Guards the check that follows: if the call allocated nothing even without preparation, a
        // zero after it would say nothing about the preparation.
        EXPECT_GT(Counted(unprepared).allocations, 0) << piece.what << ", unprepared";
        // A new piece is made, so storage the unprepared one obtained in its call cannot help this
        // one.
        const Call prepared = piece.make(true);
        const HeapCount n = Counted(prepared);
        EXPECT_EQ(n.allocations, 0) << piece.what;
        EXPECT_EQ(n.releases, 0) << piece.what;
    }
}

// The products that still allocate on the audio thread, and where.
const char* KnownAllocations(const std::string& product)
{
    static const std::map<std::string, const char*> known = {
        {"Nustrel", "its delay lines sized (up to 10 s) when the delay is switched on"},
    };
    const auto found = known.find(product);
    return found != known.end() ? found->second : nullptr;
}

struct Case
{
    // An index into Products, from which the test takes the factory and the instantiation below
    // takes the name.
    size_t product;
    bool vst3;
};

class AudioThreadProducts : public AudioThreadAllocation, public testing::WithParamInterface<Case>
{
};

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// Every configuration's blocks: no heap operation inside a processing call,
// no host call while a framework lock is held.
TEST_P(AudioThreadProducts, NoAllocationAndNoHostCallUnderALock)
{
    const Product& product = Products[GetParam().product];
    Findings findings;
    if (GetParam().vst3) {
        // The host lives only in this branch. Its findings are copied out before it is destroyed,
        // so the calls made while the plug-in closes are not judged.
        Vst3Host host(product);
        ASSERT_TRUE(host.Made());
        for (const Configuration& c : Configurations)
            host.Run(c);
        findings = host.findings;
    } else {
        Vst2Host host(product);
        ASSERT_TRUE(host.Made());
        for (const Configuration& c : Configurations)
            host.Run(c);
        findings = host.findings;
    }
    // Applies to every product: being on the known list excuses heap operations, never a host call
    // made under a lock.
    EXPECT_TRUE(findings.locked.empty()) << product.name << ":" << Join(findings.locked);
    // The VST 2.4 record asks the host for the time at every block.
    if (!GetParam().vst3) {
        // Shows that the callback was reached at all, without which the empty list of locked calls
        // would mean nothing. The VST 3 object has no such call it must make, so it is left out.
        EXPECT_GT(findings.hostCalls, 0);
    }
    const char* known = KnownAllocations(product.name);
    if (known == nullptr) {
        EXPECT_TRUE(findings.heap.empty()) << product.name << ":" << Join(findings.heap);
    } else {
        // A listed product that has stopped allocating fails here, which keeps the list from
        // excusing a later relapse.
        EXPECT_FALSE(findings.heap.empty()) << product.name << " allocates nothing now: drop it from the known list";
        // Skips only when there is something to report, and shows it in the message. GTEST_SKIP
        // leaves the test at once, so it has to stay the last step.
        if (!findings.heap.empty())
            GTEST_SKIP() << product.name << " still allocates while processing (" << known << "):"
                         << Join(findings.heap);
    }
}

// Each product once for each format, 34 cases for the 17 products.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (size_t p = 0; p < std::size(Products); ++p)
        for (bool vst3 : {false, true})
            cases.push_back({p, vst3});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllProducts, AudioThreadProducts, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Gives names such as Quindle_Vst2, which can be picked with a gtest
                             // filter. They must be unique, as they are as long as no two entries
                             // of Products share a name.
                             return std::string(Products[info.param.product].name) +
                                    (info.param.vst3 ? "_Vst3" : "_Vst2");
                         });

} // namespace
