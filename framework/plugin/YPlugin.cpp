/*
 * Carries out the operation codes a host sends to an effect, and holds the shared random generator
 * and the scoped lock that go with them. YAudioEffectPlugin::Dispatch takes the audio codes and
 * hands the rest to YPlugin::Dispatch, which reads its arguments from the record's slots and calls
 * the virtual methods. A new format and Randomize both end with Update and then SnapParameters, so
 * that the processing state and the smoothed values agree with the parameters before the next
 * block.
 */
#include "framework/plugin/YPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YSystemClock.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr uint32_t RandomMultiplier = 214013;
constexpr uint32_t RandomIncrement = 2531011;
constexpr double RandomizeEpsilon = 1e-50;
constexpr double HalfAmount = 0.5;

std::atomic<uint32_t> gRandomState{0};
std::atomic<bool> gRandomSeeded{false};

void EnsureSeeded()
{
    // The exchange lets just one caller store the clock, at the first use of the generator.
    // SetSeed sets the same flag, so a chosen seed is not replaced later.
    if (!gRandomSeeded.exchange(true, std::memory_order_acq_rel))
        gRandomState.store(static_cast<uint32_t>(YGetMillisecondClock()), std::memory_order_relaxed);
}

// floor(x), plus 1 when the fraction is at least one half.
double Nearest(double x)
{
    // Halves go upwards for both signs: 2.5 becomes 3, and -2.5 has floor -3 and fraction 0.5, so
    // it becomes -2.
    double f = std::floor(x);
    return x - f >= 0.5 ? f + 1 : f;
}

template <typename T>
T ClampMaxFirst(T v, T minimum, T maximum)
{
    // The minimum is tested last and so wins when the range is empty: an enumeration with count 0
    // has limits 0 and -1 and ends at 0.
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    return v;
}

} // namespace

namespace YFrameworkRandom {

uint32_t NextState()
{
    EnsureSeeded();
    uint32_t state = gRandomState.load(std::memory_order_relaxed);
    uint32_t next;
    // A failed exchange reloads state, so next is computed again from the word another thread left
    // and no two callers take the same step. The arithmetic wraps at 32 bits. From state 0 the
    // next word is 2531011, from which Next answers 38.
    do {
        next = state * RandomMultiplier + RandomIncrement;
    } while (!gRandomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return next;
}

int32_t Next()
{
    return static_cast<int32_t>((NextState() >> 16) & 0x7FFF);
}

uint32_t GetSeed()
{
    EnsureSeeded();
    return gRandomState.load(std::memory_order_relaxed);
}

void SetSeed(uint32_t seed)
{
    gRandomSeeded.store(true, std::memory_order_release);
    gRandomState.store(seed, std::memory_order_relaxed);
}

} // namespace YFrameworkRandom

YPlugin::YPlugin() = default;

YPlugin::~YPlugin() = default;

int32_t YPlugin::ForwardedLock::Acquire(int32_t timeout)
{
    // The pointer is read anew at each call, so it must not be moved between Acquire and Release,
    // or the release would go to another lock. The 0 for a null pointer reads as success, as in
    // YPluginScopedLock.
    return owner.lockPointer != nullptr ? owner.lockPointer->Acquire(timeout) : 0;
}

void YPlugin::ForwardedLock::Release()
{
    if (owner.lockPointer != nullptr)
        owner.lockPointer->Release();
}

YPlugin* YPlugin::SetHost(void* object, YPluginEntryFunction call)
{
    peerObject = object;
    peerCall = call;
    return this;
}

void YPlugin::SnapParameters()
{
    int32_t n = info.ParameterCount();
    for (int32_t i = 0; i < n; ++i) {
        YParameterDescriptor* d = info.Parameter(i);
        // Equal values leave YParameterRamp::Next nothing to glide over, so the next block starts
        // at the value itself, unless the descriptor is flagged Holding, where Next reads the ramp
        // value instead.
        if (d != nullptr && d->type == YParameterType::Real)
            YStoreRelaxed(d->real.smoothedValue, YLoadRelaxed(d->real.value));
    }
}

intptr_t YPlugin::Randomize(double amount)
{
    int32_t n = info.ParameterCount();
    for (int32_t i = 0; i < n; ++i) {
        YParameterDescriptor* d = info.Parameter(i);
        if (d == nullptr || (d->flags & YParameterFlag::Randomizable) == 0)
            continue;
        switch (d->type) {
        case YParameterType::Real: {
            // Next answers 0 to 32767, which maps to -1 to 1. With a range of 0 to 10 and amount
            // 0.5, u = 0.5 moves the value up by 2.5; whatever passes a limit stops there.
            double u = 2.0 * YFrameworkRandom::Next() / YFrameworkRandom::Maximum - 1.0;
            double v = d->real.value + amount * (d->real.maximum - d->real.minimum) * u;
            d->real.value = ClampMaxFirst(v, d->real.minimum, d->real.maximum);
            break;
        }
        case YParameterType::Integer: {
            double u = 2.0 * YFrameworkRandom::Next() / YFrameworkRandom::Maximum - 1.0;
            // The limits are widened to double first, since their difference may not fit 32 bits.
            // A range of 0 to 10 with amount 0.25 and u = 0.5 gives 1.25, a step of 1.
            double step = Nearest(amount * (double(d->integer.maximum) - d->integer.minimum) * u);
            double v = ClampMaxFirst(double(d->integer.value) + step, double(d->integer.minimum),
                                     double(d->integer.maximum));
            d->integer.value = static_cast<int32_t>(v);
            break;
        }
        case YParameterType::Enumeration: {
            double u = 2.0 * YFrameworkRandom::Next() / YFrameworkRandom::Maximum - 1.0;
            // The step is scaled by the count, while the last index is count - 1: with 4 entries,
            // amount 1 and u = 1, entry 1 goes to 5 and is limited to 3.
            double step = Nearest(amount * d->enumeration.count * u);
            double v = ClampMaxFirst(double(d->enumeration.value) + step, 0.0,
                                     double(d->enumeration.count - 1));
            d->enumeration.value = static_cast<int32_t>(v);
            break;
        }
        case YParameterType::Boolean:
            // A switch cannot move by a fraction, so below one half it stays as it is, and from
            // there on a random bit replaces it, which may equal the old value.
            if (amount + RandomizeEpsilon >= HalfAmount)
                d->boolean.value = static_cast<uint8_t>((YFrameworkRandom::NextState() >> 16) & 1);
            break;
        case YParameterType::Group:
            // The group's switch lives outside the descriptor and is optional, hence the null
            // test.
            if (d->group.enable != nullptr && amount + RandomizeEpsilon >= HalfAmount)
                *d->group.enable = static_cast<uint8_t>((YFrameworkRandom::NextState() >> 16) & 1);
            break;
        default:
            break;
        }
    }
    Update();
    SnapParameters();
    return 0;
}

void YPlugin::ProcessPendingUpdate()
{
    if (info.TakeFlags(YPluginInfoFlag::UpdatePending))
        Update();
}

intptr_t YPlugin::CallHost(int32_t operation, YPluginCallRecord* record)
{
    // Without a peer the answer is -1, so callers need no test of their own before calling.
    if (peerCall == nullptr)
        return -1;
    return peerCall(static_cast<YPlugin*>(peerObject), operation, record);
}

intptr_t YPlugin::Dispatch(int32_t operation, YPluginCallRecord* record)
{
    // A call without a record reads as zeros in its slots, so the cases below have to cope with
    // null pointers and zero numbers.
    auto value = [record](int32_t slot) -> intptr_t { return record != nullptr ? record->Value(slot) : 0; };
    switch (operation) {
    case YPluginOperation::Connect:
        return reinterpret_cast<intptr_t>(
            SetHost(reinterpret_cast<void*>(value(0)), reinterpret_cast<YPluginEntryFunction>(value(1))));
    case YPluginOperation::Delete: {
        {
            // Waits until whoever holds the lock, such as a running Process, is done. The inner
            // scope releases it before the delete, because by default the lock is a member of this
            // very object.
            YPluginScopedLock hold(this, YSynchronizer::Infinite);
        }
        delete this;
        return 0;
    }
    case YPluginOperation::GetInfo:
        return reinterpret_cast<intptr_t>(&info);
    case YPluginOperation::Open:
        Open();
        return 0;
    case YPluginOperation::ParameterChanged: {
        intptr_t index = value(0);
        OnParameterChanged(static_cast<int32_t>(index));
        int32_t count = info.ParameterCount();
        // An index outside the parameters, such as -1, stands for a change of no single one and
        // recomputes everything. Within range only a descriptor flagged FullUpdate does so; for
        // the others OnParameterChanged has to suffice.
        if (index < 0 || index >= count)
            Update();
        else if (const YParameterDescriptor* d = info.Parameter(static_cast<int32_t>(index));
                 d != nullptr && (d->flags & YParameterFlag::FullUpdate) != 0)
            Update();
        return 0;
    }
    case YPluginOperation::CreateEditor:
        CreateEditor(reinterpret_cast<void*>(value(0)));
        return 0;
    case YPluginOperation::DestroyEditor:
        DestroyEditor(reinterpret_cast<void*>(value(0)));
        return 0;
    case YPluginOperation::StoreParameters:
    case YPluginOperation::LoadParameters: {
        YXmlItem* item = reinterpret_cast<YXmlItem*>(value(0));
        if (item == nullptr)
            return 0;
        bool result = operation == YPluginOperation::StoreParameters ? StoreParameters(*item) : LoadParameters(*item);
        return result ? 1 : 0;
    }
    case YPluginOperation::CustomCommand:
        CustomCommand();
        return 0;
    case YPluginOperation::CustomQuery:
        return CustomQuery(value(0));
    case YPluginOperation::Randomize: {
        // The slot holds the address of a double, not the number. Null counts as amount 0, which
        // leaves switches alone but still runs Update and SnapParameters.
        const double* amount = reinterpret_cast<const double*>(value(0));
        return Randomize(amount != nullptr ? *amount : 0.0);
    }
    case YPluginOperation::CustomQuery2:
        return CustomQuery2(value(0), value(1));
    default:
        return YPluginOperation::Unknown;
    }
}

int32_t YAudioEffectPlugin::ApplyFormat(int32_t channels, int32_t sampleRate)
{
    // Only the count kept for the guard is limited, to the slots the pointer arrays hold: for 200
    // channels it is 128, while SetFormat still receives 200.
    formatChannels = std::clamp(channels, 0, YPluginMaxGuardedChannels);
    return SetFormat(channels, sampleRate);
}

void YAudioEffectPlugin::ProcessGuarded(void* timeInfo, float** inputs, int32_t inputCount, float** outputs,
                                        int32_t frames)
{
    if (frames <= 0)
        return;
    // The count is 0 until ApplyFormat has run, so the format has to be set before the first
    // block. Bad samples are overwritten in the caller's own input buffers.
    SilenceNonFinite(inputs, inputCount < 0 ? formatChannels : inputCount, frames);
    Process(timeInfo, inputs, outputs, frames);
    SilenceNonFinite(outputs, formatChannels, frames);
}

intptr_t YAudioEffectPlugin::Dispatch(int32_t operation, YPluginCallRecord* record)
{
    auto value = [record](int32_t slot) -> intptr_t { return record != nullptr ? record->Value(slot) : 0; };
    switch (operation) {
    case YPluginOperation::SetFormat: {
        // The format comes first, as Update may build on it; snapping last lets the first block in
        // the new format start without a glide.
        int32_t result = ApplyFormat(static_cast<int32_t>(value(0)), static_cast<int32_t>(value(1)));
        Update();
        SnapParameters();
        return result;
    }
    case YPluginOperation::Process:
        // The record carries no input count, so -1 selects the format's.
        ProcessGuarded(reinterpret_cast<void*>(value(0)), reinterpret_cast<float**>(value(1)), -1,
                       reinterpret_cast<float**>(value(2)), static_cast<int32_t>(value(3)));
        return 0;
    case YPluginOperation::IsSilent:
        return IsSilent();
    case YPluginOperation::GetLatency:
        return GetLatency();
    case YPluginOperation::Skip:
        Skip(static_cast<int32_t>(value(0)));
        return 0;
    case YPluginOperation::GetTailSize:
        return GetTailSize();
    case YPluginOperation::ProcessUpdate:
        ProcessUpdate();
        return 0;
    case YPluginOperation::Idle:
        Idle();
        return 0;
    default:
        return YPlugin::Dispatch(operation, record);
    }
}

YPluginScopedLock::YPluginScopedLock(YPlugin* owner, int32_t timeout)
    : lock(owner != nullptr ? owner->GetLockPointer() : nullptr), effect(nullptr)
{
    // Any answer but 0 is a failure to lock. The pointer was copied above, so the destructor
    // releases the lock taken here even if SetLockPointer is called meanwhile. A null owner or
    // pointer makes the scope hold nothing.
    if (lock != nullptr && lock->Acquire(timeout) != 0) {
        lock = nullptr;
        YThrowUntranslated("Could not acquire mutex.");
    }
    effect = owner;
}

YPluginScopedLock::~YPluginScopedLock()
{
    if (lock != nullptr)
        lock->Release();
}
