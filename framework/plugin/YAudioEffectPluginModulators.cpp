// The effect adapter's parameter modulators (the modulator build): their
// host parameters, storage and random settings. The block steps that run
// them are in YAudioEffectPluginToAudioPluginAdapter.cpp.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YSpecialParameters.h"

#include <cmath>
#include <memory>

namespace {

constexpr double SameReal = 1e-50;
constexpr int32_t TargetPicks = 10;
constexpr double MinimumFrequency = 0.001;
constexpr double FrequencySpan = 0.999;
constexpr int32_t StepDepthPower = 20;
constexpr double ShapePositions = 15.0;

using Adapter = YAudioEffectPluginToAudioPluginAdapter;

uint32_t Draw() { return YFrameworkRandom::NextState() >> 16; }
// Masks the draw to 15 bits and divides by the largest such number, so both 0 and 1 can come out;
// 16384 gives about 0.50002.
double Fraction() { return double(Draw() & 0x7FFF) / 32767.0; }

// Selects which adapter method a parameter's change callback reaches.
enum class Change { Enabled, Follower, Other };

// The callbacks carry the adapter or the modulator as a plain integer address, so that object must
// stay alive and in place for as long as the parameter can notify.
template <class Parameter>
void Connect(Parameter* parameter, Adapter* adapter, Adapter::Modulator& modulator, Change change)
{
    const intptr_t self = reinterpret_cast<intptr_t>(adapter);
    switch (change) {
    case Change::Enabled:
        parameter->callbacks.Add(self, [](intptr_t a, const YOnNotifyParams&) {
            reinterpret_cast<Adapter*>(a)->OnModulatorEnabledChanged();
        });
        break;
    case Change::Follower:
        // Passes the modulator rather than the adapter, so only the changed one is recomputed. The
        // adapter is then found through owner, which EnableModulators must have set.
        parameter->callbacks.Add(reinterpret_cast<intptr_t>(&modulator), [](intptr_t m, const YOnNotifyParams&) {
            auto& changed = *reinterpret_cast<Adapter::Modulator*>(m);
            static_cast<Adapter*>(changed.owner)->OnFollowerParameterChanged(changed);
        });
        break;
    case Change::Other:
        parameter->callbacks.Add(self, [](intptr_t a, const YOnNotifyParams&) {
            reinterpret_cast<Adapter*>(a)->OnModulatorParameterChanged();
        });
        break;
    }
}

} // namespace

// Can be called again: existing modulators are kept, and only empty slots are filled.
void YAudioEffectPluginToAudioPluginAdapter::EnableModulators()
{
    for (auto& m : modulators) {
        if (m == nullptr)
            m = std::make_unique<Modulator>(processingLock);
        m->owner = this;
    }
}

void YAudioEffectPluginToAudioPluginAdapter::OnModulatorEnabledChanged()
{
    // The callback does not tell which modulator changed, so the panel flags of all of them are
    // refreshed.
    for (auto& m : modulators)
        if (m != nullptr)
            YStoreRelaxed(m->panelEnabled, m->IsEnabled());
}

void YAudioEffectPluginToAudioPluginAdapter::OnFollowerParameterChanged(Modulator& modulator)
{
    // Audio blocks run under this lock, so the coefficients cannot change in the middle of one.
    YScopedLock hold(&processingLock);
    modulator.UpdateFollowerCoefficients();
}

void YAudioEffectPluginToAudioPluginAdapter::OnModulatorParameterChanged()
{
    // Runs on the thread that set the value (the host's audio thread too):
    // the open modulator editor is refreshed on the user-interface thread
    // through the parameter's editor-update flag, never from here.
}

// Publishes the settings of each modulator as host parameters. The parameters point at descriptors
// inside the modulators instead of copying them, so EnableModulators has to fill all slots first
// and the modulators must not be replaced while the parameters exist.
void YAudioEffectPluginToAudioPluginAdapter::CreateModulatorParameters()
{
    if (!HasModulators())
        return;
    for (int32_t n = 1; n <= ModulatorCount; ++n) {
        // Host names count from 1 and the array from 0: "LFO 1" is modulators[0].
        Modulator& m = *modulators[n - 1];
        const YString prefix = YString("LFO ") + YString::FromInt64(n);
        // Completes the fields common to all parameter kinds and connects the callback before
        // handing the parameter to AddAutomationAdapter, so it is registered only once fully set
        // up. The descriptor or object must already be set by the caller.
        auto attach = [&](auto* parameter, int32_t tag, Change change) {
            parameter->owner = this;
            parameter->prefix = prefix;
            parameter->orderKey = tag;
            // Every change queues an editor refresh, which reaches an open
            // modulator editor on the user-interface thread.
            parameter->refreshEditor = 1;
            Connect(parameter, this, m, change);
            AddAutomationAdapter(parameter);
        };
        auto real = [&](YParameterDescriptor& d, int32_t tag, Change change) {
            auto* p = new ParameterFloatCustom;
            p->descriptor = &d;
            p->name = d.name;
            attach(p, tag, change);
        };
        auto integer = [&](YParameterDescriptor& d, int32_t tag) {
            auto* p = new ParameterIntT<ParameterBaseCustom>;
            p->descriptor = &d;
            p->name = d.name;
            attach(p, tag, Change::Other);
        };
        const Change other = Change::Other;
        const Change follower = Change::Follower;

        auto* enabled = new ParameterBoolT<ParameterBaseCustom>;
        enabled->descriptor = &m.enabled;
        enabled->name = m.enabled.name;
        attach(enabled, m.enabled.order, Change::Enabled);
        // The next three parameters are bound to this target object itself. Code that changes the
        // target list must therefore keep the first object and change its content, as
        // RandomizeModulator does.
        YModulatorTarget* first = m.FirstTarget();
        real(first->value, 0, other);
        real(first->maximum, 3, other);
        real(first->range, 0, other);
        real(m.frequency, 0, other);

        auto* shape = new ParameterSignalGeneratorCustom;
        shape->object = &m.generator;
        shape->editorHolder = &m.generatorEditor;
        shape->effect = effect;
        shape->name = YString("Shape");
        attach(shape, 5, other);

        Modulator::FollowerSettings& f = m.follower;
        const struct
        {
            YParameterDescriptor* d;
            int32_t tag;
        } followers[] = {{&f.lfoModulation, 10}, {&f.attack, 5},   {&f.release, 5},  {&f.phase, 5},
                         {&f.interval, 5},       {&f.threshold, 5}, {&f.levelMin, 9}, {&f.levelMax, 9},
                         {&f.bandMin, 6},        {&f.bandMax, 6},   {&f.bandQ, 6}};
        // All rows use the Follower change, so moving one of them recomputes the follower
        // coefficients under the processing lock.
        for (const auto& row : followers)
            real(*row.d, row.tag, follower);

        Modulator::EnvelopeSettings& e = m.envelope;
        real(e.lfoModulation, 10, other);
        for (YParameterDescriptor* d : {&e.thresholdOn, &e.thresholdOff, &e.rmsLength, &e.phase, &e.interval})
            real(*d, 5, other);
        auto* adsr = new ParameterADSRCustom;
        adsr->object = &e.adsr;
        adsr->editorHolder = &e.editor;
        adsr->effect = effect;
        adsr->name = YString("Envelope");
        adsr->reservedValue = 0.5;
        attach(adsr, 5, other);

        Modulator::RandomizerSettings& r = m.randomizer;
        for (YParameterDescriptor* d : {&r.lfoModulation, &r.speed, &r.smoothness, &r.phase, &r.interval})
            real(*d, 10, other);

        Modulator::PitchSettings& p = m.pitch;
        real(p.lfoModulation, 50, other);
        integer(p.octaves, 50);
        integer(p.semitones, 50);
        const struct
        {
            YParameterDescriptor* d;
            int32_t tag;
        } pitches[] = {{&p.cents, 50},        {&p.minFrequency, 50},  {&p.maxFrequency, 50},  {&p.minRecognized, 54},
                       {&p.maxRecognized, 54}, {&p.stabilization, 55}, {&p.threshold, 51},     {&p.accuracy, 51},
                       {&p.autoTuneSpeed, 50}, {&p.autoTuneDepth, 50}};
        for (const auto& row : pitches)
            real(*row.d, row.tag, other);
    }
}

void YAudioEffectPluginToAudioPluginAdapter::StoreLFO(YStoreRecord& record)
{
    if (!HasModulators())
        return;
    // A framework exception ends this step only; anything else is reported.
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::StoreLFO", [&] {
        // The inner catch swallows a YException before YEntryGuard sees it, so a failed modulator
        // section does not stop the settings that StoreStandardSettings handles after it.
        try {
            YXmlItem* group = record.item->GetOrAddSubItem(YString("LFOs"));
            StoreModulatorArray(*group, record.store, YString("LFO"), 0);
        } catch (const YException&) {
        }
    });
}

// Items are named from the prefix and a running number, so StoreLFO's call with 0 yields "LFO0",
// "LFO1" and so on, one below the number in the host's parameter names. When loading, an item that
// is absent is created and then read like the others.
void YAudioEffectPluginToAudioPluginAdapter::StoreModulatorArray(YXmlItem& group, bool store, const YString& prefix,
                                                                  int32_t firstIndex)
{
    for (int32_t i = 0; i < ModulatorCount; ++i) {
        const YString name = prefix + YString::FromInt64(firstIndex + i);
        YXmlItem* item = store ? group.AddSubItem(name) : group.GetOrAddSubItem(name);
        modulators[i]->Store(store, *item);
    }
    // Only loading can change what the captions show, so saving leaves them alone.
    if (!store)
        UpdateModulatorCaptions();
}

// Tosses a coin for on or off. Off leaves all other settings as they were; on draws a new shape,
// frequency and target, and the modulator goes off again if no suitable target turns up.
void YAudioEffectPluginToAudioPluginAdapter::RandomizeModulator(Modulator& m)
{
    const bool on = (Draw() & 1) != 0;
    m.SetEnabled(on);
    YStoreRelaxed(m.panelEnabled, on);
    if (!on)
        return;
    m.generator.shape = ShapePositions * Fraction();
    m.generator.envelopeDepth = Fraction();
    // The power of 20 keeps the step depth close to zero for most draws: 0.5 becomes about
    // 0.000001 and 0.9 about 0.12.
    m.generator.stepDepth = std::pow(Fraction(), StepDepthPower);
    // Render follows the three assignments so that it works from the new shape and depths.
    m.generator.Render();
    const double u = Fraction();
    // Squaring favours slow rates within 0.001 to 1: a draw of 0.5 gives 0.25 * 0.999 + 0.001 =
    // 0.25075.
    YStoreRelaxed(m.frequency.real.value, u * u * FrequencySpan + MinimumFrequency);

    // Held to the end of the method, so others taking this lock never see the target list
    // shortened but the new target half written.
    YScopedLock hold(&YModulatorLock());
    // Drops the additional targets but keeps the first object, to which host parameters are bound.
    m.targets.resize(1);
    YModulatorTarget& first = *m.FirstTarget();
    const int32_t count = GetAutomationAdapterCount();
    // Makes at most ten draws, because an adapter may be missing or not randomizable. With no
    // adapters at all the loop is skipped, which also avoids a remainder by zero.
    for (int32_t pick = 0; pick < TargetPicks && count > 0; ++pick) {
        AutomationAdapter* a = GetAutomationAdapter(static_cast<int32_t>(Draw() % static_cast<uint32_t>(count)));
        if (a == nullptr || !a->IsRandomizable())
            continue;
        // Chooses one parameter within the adapter. With firstIndex 12, parameterCount 3 and a
        // draw of 7, sub is 1 and the target 13. The lower bound of 1 prevents a division by zero.
        const int32_t sub = static_cast<int32_t>(Draw() % static_cast<uint32_t>(std::max(a->parameterCount, 1)));
        first.target = a->firstIndex + sub;
        // Stored by name: the name follows the index.
        first.targetName = GetParameterID(first.target);
        const double value = Fraction();
        first.value.real.value = value;
        first.valueBackup = value;
        first.range.real.value = Fraction();
        m.sync.SetEnabled((Draw() & 1) != 0);
        m.sync.Randomize();
        return;
    }
    // No draw found a usable parameter. The modulator is switched off, though the new shape and
    // frequency stay.
    m.SetEnabled(false);
    YStoreRelaxed(m.panelEnabled, false);
}
