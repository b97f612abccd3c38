// The parameter interface of YAudioPlugin over its automation adapters, the
// adapter list and the adapter base class.

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YAutomationUpdateRequestThread.h"
#include "framework/plugin/YParameterClasses.h"

#include <cmath>

namespace {

// Changes up to and including this size are dropped by SetParameterIfChanged: from 0.5, a new
// value of 0.50000005 is skipped and 0.5000002 is written.
constexpr double ChangeThreshold = 1e-7;
// Far below the spacing of doubles at ordinary parameter values (about 1e-16 near 0.5), so in
// practice SetValueIfChanged skips only values that are equal.
constexpr double SameValue = 1e-50;

using YParameterConversion::Clamp01;

} // namespace

// The separator appears only when both parts have text, so "Osc" and "Filter" give "Osc - Filter",
// while an empty part leaves the other unchanged. Two empty parts give an empty string, which
// GetParameterName tests for.
YString YJoinWithDash(const YString& a, const YString& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return a + YString(" - ") + b;
}

// Binary search over firstIndex, which BuildParameterIndex lays out in ascending list order. It
// yields a candidate position, or -1 for an empty list; it doesn't check that the index falls
// inside that adapter, which ResolveParameter does afterwards.
int32_t YAudioPlugin::FindAutomationAdapter(int32_t index) const
{
    int32_t count = adapters.Count();
    if (count == 0)
        return -1;
    if (count == 1)
        return 0;
    int32_t start = 0;
    int32_t end = count - 1;
    if (adapters.Get(start)->firstIndex >= index)
        return start;
    if (adapters.Get(end)->firstIndex <= index)
        return end;
    // From here the index lies strictly between the firstIndex of start and that of end, and each
    // step keeps it so. With firstIndex values 0, 3, 5, 9 and index 6, the probes are 1 (3, too
    // low) and 2 (5, too low); then start 2 and end 3 are neighbours and 2 is returned.
    int32_t n = end - start + 1;
    while (start <= end) {
        if (start + 1 == end)
            return start;
        // At least three entries remain here, so the probe falls strictly between start and end
        // and the range shrinks on each pass. Three entries from start 1 probe 2; four entries
        // from start 0 probe 1.
        int32_t probe = start + n / 2 - (n % 2 == 0 ? 1 : 0);
        int32_t first = adapters.Get(probe)->firstIndex;
        if (first == index)
            return probe;
        if (first > index)
            end = probe;
        else
            start = probe;
        n = end - start + 1;
    }
    return start;
}

// Turns a plugin-wide index into an adapter and its local index; an adapter with firstIndex 5 maps
// index 6 to local 1. The outputs may be left unset or out of range on failure, so callers use
// them only when this returns true.
bool YAudioPlugin::ResolveParameter(int32_t index, AutomationAdapter*& adapter, int32_t& local) const
{
    if (index < 0 || index >= parameterTotal)
        return false;
    int32_t position = FindAutomationAdapter(index);
    if (position < 0)
        return false;
    adapter = adapters.Get(position);
    local = index - adapter->firstIndex;
    // DestroyTemporaryAutomationAdapters removes adapters without lowering parameterTotal, so an
    // index can pass the range test above and still lie beyond the adapter found.
    return local >= 0 && local < adapter->parameterCount;
}

// The atomic members can't be copied by a default assignment, so each is loaded and stored on its
// own. The record as a whole isn't copied atomically: a write made meanwhile may be only partly
// carried over.
YAudioPlugin::InterpolationRecord& YAudioPlugin::InterpolationRecord::operator=(const InterpolationRecord& other)
{
    adapter = other.adapter;
    parameter = other.parameter;
    reference = other.reference;
    target = other.target;
    current = other.current;
    step = other.step;
    interpolated = other.interpolated;
    active = other.active;
    separate = other.separate;
    hostValue.store(other.hostValue.load());
    hostWrites.store(other.hostWrites.load());
    writesSeen.store(other.writesSeen.load());
    published.store(other.published.load());
    rampsPublic.store(other.rampsPublic.load());
    return *this;
}

// Common write path of SetParameter and SetParameterIfChanged, which resolve the index and clamp
// the value first. Besides setting the adapter's value, it records the host's value for
// interpolated parameters, so that GetParameter can report it during a ramp.
void YAudioPlugin::SetHostValue(int32_t index, AutomationAdapter& adapter, int32_t local, double x, bool quiet)
{
    adapter.SetValue(local, x, quiet);
    // The next block takes the general path.
    hostValueWrites.fetch_add(1, std::memory_order_relaxed);
    // After the write, so a ramp that sees the count also sees the value.
    if (index >= 0 && static_cast<size_t>(index) < interpolationTable.size()) {
        InterpolationRecord& r = interpolationTable[static_cast<size_t>(index)];
        if (r.interpolated) {
            // The value goes in before the count is raised. GetParameter reads the count first, so
            // once it sees this write counted it can't read an older value.
            r.hostValue.store(x, std::memory_order_release);
            r.hostWrites.fetch_add(1, std::memory_order_acq_rel);
        }
    }
}

void YAudioPlugin::SetParameter(int32_t index, double value, bool quiet)
{
    YEntryGuard("YAudioPlugin::SetParameter", [&] {
        AutomationAdapter* adapter;
        int32_t local;
        if (ResolveParameter(index, adapter, local))
            SetHostValue(index, *adapter, local, Clamp01(value), quiet);
    });
}

void YAudioPlugin::SetParameterIfChanged(int32_t index, double value, bool quiet)
{
    YEntryGuard("YAudioPlugin::SetParameterIfChanged", [&] {
        AutomationAdapter* adapter;
        int32_t local;
        if (!ResolveParameter(index, adapter, local))
            return;
        double x = Clamp01(value);
        // Compares with what the host would read, so during a public ramp the test uses the host's
        // value or the published one, not the adapter's momentary value.
        if (std::fabs(GetParameter(index) - x) > ChangeThreshold)
            SetHostValue(index, *adapter, local, x, quiet);
    });
}

double YAudioPlugin::GetParameter(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameter", 0.0, [&] {
        AutomationAdapter* adapter;
        int32_t local;
        if (!ResolveParameter(index, adapter, local))
            return 0.0;
        // While a block ramps the public value, the host reads what it set.
        if (static_cast<size_t>(index) < interpolationTable.size()) {
            // The table is either empty, when no parameter is interpolated, or has one record per
            // plugin-wide index, so the index selects the record directly.
            const InterpolationRecord& r = interpolationTable[static_cast<size_t>(index)];
            if (r.rampsPublic.load(std::memory_order_acquire)) {
                // Differing counts mean the host has written since the count kept in writesSeen,
                // so its own value takes precedence over the published one.
                if (r.hostWrites.load(std::memory_order_acquire) != r.writesSeen.load(std::memory_order_acquire))
                    return r.hostValue.load(std::memory_order_acquire);
                return r.published.load(std::memory_order_acquire);
            }
        }
        return adapter->GetValue(local);
    });
}

// Puts prefix and section before the name: "Osc", "Filter" and "Cutoff" give "Osc - Filter
// Cutoff". With neither prefix nor section the name stands alone, and an unresolved index gives an
// empty string.
YString YAudioPlugin::GetParameterName(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterName", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        if (!ResolveParameter(index, adapter, local))
            return YString();
        YString parameterName = adapter->GetName(local);
        YString p = YJoinWithDash(adapter->prefix, adapter->GetSection(local));
        return p.IsEmpty() ? parameterName : p + YString(" ") + parameterName;
    });
}

YString YAudioPlugin::GetParameterNameWithoutSectionFallback(int32_t index)
{
    return GetParameterName(index);
}

YString YAudioPlugin::GetParameterSectionFallback(int32_t)
{
    return YString();
}

// Joined with spaces only, unlike the displayed name: with the base GetID, the parts "Osc",
// "Filter" and "Cutoff" give "Osc Filter Cutoff".
YString YAudioPlugin::GetParameterID(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterID", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        if (!ResolveParameter(index, adapter, local))
            return YString();
        YString id = adapter->GetID(local);
        return adapter->prefix.IsEmpty() ? id : adapter->prefix + YString(" ") + id;
    });
}

YString YAudioPlugin::GetParameterValueName(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterValueName", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        return ResolveParameter(index, adapter, local) ? adapter->GetValueName(local) : YString();
    });
}

YString YAudioPlugin::GetParameterValueNameFrom01(int32_t index, double value)
{
    return YEntryGuard("YAudioPlugin::GetParameterValueNameFrom01", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        return ResolveParameter(index, adapter, local) ? adapter->GetValueNameFrom01(local, Clamp01(value))
                                                       : YString();
    });
}

double YAudioPlugin::ParseParameterValueName(int32_t index, const YString& text)
{
    return YEntryGuard("YAudioPlugin::ParseParameterValueName", 0.0, [&] {
        AutomationAdapter* adapter;
        int32_t local;
        // Clamped after parsing because the base ParseValueName returns the number as read; a
        // parsed 50 becomes 1.
        return ResolveParameter(index, adapter, local) ? Clamp01(adapter->ParseValueName(local, text)) : 0.0;
    });
}

YString YAudioPlugin::GetParameterUnitsName(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterUnitsName", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        return ResolveParameter(index, adapter, local) ? adapter->GetUnitsName(local) : YString();
    });
}

int32_t YAudioPlugin::GetParameterType(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterType", int32_t(0), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        return ResolveParameter(index, adapter, local) ? adapter->GetType(local) : 0;
    });
}

int32_t YAudioPlugin::GetParameterStepCount(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterStepCount", int32_t(0), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        // A negative count from an adapter is reported as 0, the same result as for an unresolved
        // index.
        return ResolveParameter(index, adapter, local) ? std::max(adapter->GetStepCount(local), 0) : 0;
    });
}

double YAudioPlugin::GetParameterDefaultValue(int32_t index)
{
    return YEntryGuard("YAudioPlugin::GetParameterDefaultValue", 0.0, [&] {
        AutomationAdapter* adapter;
        int32_t local;
        return ResolveParameter(index, adapter, local) ? adapter->GetDefaultValue(local) : 0.0;
    });
}

YString YAudioPlugin::GetParameterSection(int32_t index)
{
    // The fallback serves only a plugin without adapters. Once there are some, a bad index yields
    // an empty string instead.
    if (adapters.IsEmpty())
        return GetParameterSectionFallback(index);
    return YEntryGuard("YAudioPlugin::GetParameterSection", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        if (!ResolveParameter(index, adapter, local))
            return YString();
        return YJoinWithDash(adapter->prefix, adapter->GetSection(local));
    });
}

YString YAudioPlugin::GetParameterNameWithoutSection(int32_t index)
{
    if (adapters.IsEmpty())
        return GetParameterNameWithoutSectionFallback(index);
    return YEntryGuard("YAudioPlugin::GetParameterNameWithoutSection", YString(), [&] {
        AutomationAdapter* adapter;
        int32_t local;
        return ResolveParameter(index, adapter, local) ? adapter->GetNameWithoutSection(local) : YString();
    });
}

int32_t YAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter)
{
    if (adapter == nullptr)
        return 0;
    // The adapter is marked before the shared flag is raised. In the other order,
    // ProcessEditorRefreshes could consume the flag, find this adapter unmarked and leave the
    // refresh waiting for a later request.
    adapter->refreshPending.store(true, std::memory_order_release);
    refreshRequested.store(true, std::memory_order_release);
    return 1;
}

// Delivers what NeedUpdateEditor has requested and returns the number of adapters refreshed.
int32_t YAudioPlugin::ProcessEditorRefreshes()
{
    // The flag is cleared before the scan, so a request arriving during it raises the flag again
    // and is picked up by the next call.
    if (!refreshRequested.exchange(false, std::memory_order_acq_rel))
        return 0;
    ReportPendingLatency();
    int32_t refreshed = 0;
    for (AutomationAdapter* adapter : adapters) {
        // Cleared before UpdateEditor runs, so a request made during the update stays pending
        // rather than being wiped out.
        if (adapter->refreshPending.exchange(false, std::memory_order_acq_rel)) {
            YEntryGuard("YAudioPlugin::AutomationAdapter::UpdateEditor", [adapter] { adapter->UpdateEditor(); });
            ++refreshed;
        }
    }
    return refreshed;
}

// Removes only the temporary adapters. The others keep their old firstIndex and the totals stay as
// they were until BuildParameterIndex runs again.
void YAudioPlugin::DestroyTemporaryAutomationAdapters()
{
    // A refresh posted but not delivered would reach the adapters going now.
    if (updateThread)
        updateThread->CancelPendingRequests();
    // This covers the adapters that stay as well, so their undelivered refreshes are dropped too.
    for (AutomationAdapter* adapter : adapters)
        adapter->refreshPending.store(false, std::memory_order_relaxed);
    refreshRequested.store(false, std::memory_order_release);
    nameIndexBuilt = false;
    // Runs backwards so that a removal doesn't shift the positions still to be visited.
    for (int32_t i = adapters.Count() - 1; i >= 0; --i) {
        AutomationAdapter* adapter = adapters.Get(i);
        if (adapter->temporary)
            adapters.Remove(i, !adapter->owned);
    }
}

// Sets the owner that SendAllAutomation relies on and appends the adapter; null is ignored. Its
// parameters get their plugin-wide indices only when BuildParameterIndex runs.
void YAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter)
{
    if (adapter == nullptr)
        return;
    adapter->owner = this;
    adapters.Append(adapter);
}

void YAudioPlugin::ClearAutomationAdapters()
{
    // The update thread and the editor's timer reach the adapters.
    DestroyEditorWindow();
    for (int32_t i = adapters.Count() - 1; i >= 0; --i)
        adapters.Remove(i, !adapters.Get(i)->owned);
    adapters.Clear(true);
    // The records refer to adapters by list position, so they mustn't outlive the list.
    interpolationTable.clear();
    interpolatedRecords.clear();
    parameterTotal = 0;
    publicParameterCount = 0;
    nameIndexBuilt = false;
}

// Sorts the adapters, numbers their parameters consecutively and rebuilds the interpolation
// records. It has to run after the adapter list changes, since lookups depend on firstIndex and
// parameterTotal.
void YAudioPlugin::BuildParameterIndex()
{
    // Stable exchange sort by order key, alternately forwards and backwards.
    int32_t count = adapters.Count();
    bool changed = true;
    bool forwards = true;
    // Ends after the first pass without a swap. Keys 3, 1, 2 become 1, 2, 3 in the forward pass,
    // and the backward pass then finds nothing to do. The strict comparison leaves adapters with
    // equal keys in the order they were added.
    while (changed && count > 1) {
        changed = false;
        if (forwards) {
            for (int32_t i = 0; i + 1 < count; ++i)
                if (adapters.Get(i)->orderKey > adapters.Get(i + 1)->orderKey) {
                    adapters.Swap(i, i + 1);
                    changed = true;
                }
        } else {
            for (int32_t i = count - 2; i >= 0; --i)
                if (adapters.Get(i)->orderKey > adapters.Get(i + 1)->orderKey) {
                    adapters.Swap(i, i + 1);
                    changed = true;
                }
        }
        forwards = !forwards;
    }

    int32_t total = 0;
    int32_t visible = 0;
    bool anyInterpolated = false;
    for (AutomationAdapter* adapter : adapters) {
        // Each adapter starts where the previous one ended: parameter counts 3, 2 and 4 give
        // firstIndex 0, 3 and 5 and a total of 9.
        adapter->firstIndex = total;
        total += adapter->parameterCount;
        if (!adapter->temporary)
            visible += adapter->parameterCount;
        for (int32_t i = 0; i < adapter->parameterCount && !anyInterpolated; ++i)
            anyInterpolated = adapter->IsInterpolated(i);
    }
    parameterTotal = total;
    publicParameterCount = visible;
    nameIndexBuilt = false;

    // Cleared before the early return, so without interpolated parameters the table stays empty
    // and GetParameter and SetHostValue skip it.
    interpolationTable.clear();
    interpolatedRecords.clear();
    if (!anyInterpolated)
        return;
    interpolationTable.reserve(static_cast<size_t>(total));
    for (int32_t a = 0; a < count; ++a) {
        AutomationAdapter* adapter = adapters.Get(a);
        for (int32_t i = 0; i < adapter->parameterCount; ++i) {
            InterpolationRecord record;
            record.adapter = a;
            record.parameter = i;
            record.interpolated = adapter->IsInterpolated(i);
            if (record.interpolated) {
                // All three start at the adapter's present value, so a new record has no distance
                // left to ramp.
                record.reference = adapter->GetValue(i);
                record.current = record.reference;
                record.target = record.reference;
                // Taken before the push below, so the size equals the index this record is about
                // to get.
                interpolatedRecords.push_back(static_cast<int32_t>(interpolationTable.size()));
            }
            // Parameters that aren't interpolated get a record too; otherwise later table
            // positions would no longer match the plugin-wide indices.
            interpolationTable.push_back(record);
        }
    }
}

// Works on the adapter directly, without clamping and without the host record that SetHostValue
// keeps. If either value is NaN the comparison is false and nothing is written.
void YAudioPlugin::AutomationAdapter::SetValueIfChanged(int32_t local, double value, bool quiet)
{
    if (std::fabs(value - GetValue(local)) >= SameValue)
        SetValue(local, value, quiet);
}

YString YAudioPlugin::AutomationAdapter::GetID(int32_t local)
{
    YString s = GetSection(local);
    if (!s.IsEmpty())
        s = s + YString(" ");
    return s + GetName(local);
}

double YAudioPlugin::AutomationAdapter::ParseValueName(int32_t, const YString& text)
{
    return YString::ToDouble(text);
}

// Below an amount of 1 each value moves by at most that amount either way; from 1 upwards the
// current value is ignored and replaced by the random one.
void YAudioPlugin::AutomationAdapter::Randomize(double amount)
{
    if (!IsRandomizable())
        return;
    for (int32_t i = 0; i < parameterCount; ++i) {
        double u = double(YFrameworkRandom::Next()) / YFrameworkRandom::Maximum;
        double v;
        // Maps u from 0..1 to an offset of plus or minus amount: value 0.5, amount 0.2 and u 0.75
        // give 0.6. Near the ends the clamp takes over, so 0.9 with u 1 gives 1 instead of 1.1.
        if (amount < 1.0)
            v = Clamp01(GetValue(i) + (u - 0.5) * 2.0 * amount);
        else
            v = u;
        SetValue(i, v, true);
    }
}

int32_t YAudioPlugin::AutomationAdapter::SendAllAutomation()
{
    if (owner == nullptr)
        return 0;
    return YEntryGuard("YAudioPlugin::AutomationAdapter::SendAllAutomation", int32_t(0), [this] {
        int32_t sent = 0;
        for (int32_t i = 0; i < parameterCount; ++i) {
            // Read through the owner rather than from GetValue, so a parameter in a public ramp
            // sends the value the host would read, not an intermediate one.
            double x = owner->GetParameter(firstIndex + i);
            owner->SendAutomation(firstIndex + i, x);
            ++sent;
        }
        return sent;
    });
}
