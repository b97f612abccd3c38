#pragma once

#include "framework/core/YCallback.h"
#include "framework/core/YEvent.h"
#include "framework/plugin/YAudioPlugin.h"

#include <cstdint>

class YSignalGenerator;
class YADSR;
class YSignalGeneratorEditor;
class YADSREditor;

// An adapter over a whole object of the effect (a signal generator or an
// envelope). Setters take the effect's lock for the whole update, since
// re-rendering must not overlap the effect's processing.
class ParameterSpecialMainBase : public YAudioPlugin::AutomationAdapter
{
public:
    YString name;
    YPlugin* effect = nullptr;
    void* object = nullptr;
    void** editorHolder = nullptr;   // the effect's pointer to the object's editor

    void UpdateEditor() override;

protected:
    // Tells the effect (index -1) and queues an editor refresh when the
    // editor exists.
    void Changed();
};

template <class Object, class Editor>
class ParameterSpecialBase : public ParameterSpecialMainBase
{
public:
    Object* GetObject() const { return static_cast<Object*>(object); }
    Editor* GetEditor() const
    {
        return editorHolder != nullptr ? static_cast<Editor*>(*editorHolder) : nullptr;
    }
};

// Over an object the plug-in object owns (a modulator's shape or envelope):
// effect only names the lock to take (the processing lock); a change is not
// the effect's, it refreshes a bound editor when asked to and calls the
// callbacks.
template <class Object, class Editor>
class ParameterSpecialBaseCustom : public ParameterSpecialBase<Object, Editor>
{
public:
    YCallback<YOnNotifyParams> callbacks;
    int32_t refreshEditor = 0;

protected:
    void Changed()
    {
        if (refreshEditor != 0 && this->editorHolder != nullptr && this->owner != nullptr)
            this->owner->NeedUpdateEditor(this);
        callbacks.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
    }
};

// Four parameters: shape position (0..15), custom morph, step-sequencer
// amount, smoothness.
template <class Base>
class ParameterSignalGeneratorT : public Base
{
public:
    static constexpr int32_t Count = 4;

    ParameterSignalGeneratorT() { this->parameterCount = Count; }

    void SetValue(int32_t local, double x, bool quiet) override;
    double GetValue(int32_t local) override;
    YString GetName(int32_t local) override;
    YString GetValueName(int32_t local) override;
    YString GetValueNameFrom01(int32_t local, double x) override;
    double ParseValueName(int32_t local, const YString& text) override;
    bool IsInterpolated(int32_t) override { return true; }
    // A block's ramp writes its values and renders the table once for them
    // all, at the end of each ramp step.
    void SetRampValue(int32_t local, double x) override;
    void EndRampWrites() override;
    void Randomize(double amount) override;

private:
    bool Write(int32_t local, double x);
    bool rampPending = false;
};

// Eleven parameters: delay, attack, hold, decay, release (seconds 10 x^4),
// sustain, smoothing, three shapes (-1..1) and a reserved value.
template <class Base>
class ParameterADSRT : public Base
{
public:
    static constexpr int32_t Count = 11;

    ParameterADSRT() { this->parameterCount = Count; }

    void SetValue(int32_t local, double x, bool quiet) override;
    double GetValue(int32_t local) override;
    YString GetName(int32_t local) override;
    YString GetValueName(int32_t local) override;
    YString GetValueNameFrom01(int32_t local, double x) override;
    double ParseValueName(int32_t local, const YString& text) override;
    void Randomize(double amount) override;

    double reservedValue = 0.5;
};

using ParameterSignalGenerator =
    ParameterSignalGeneratorT<ParameterSpecialBase<YSignalGenerator, YSignalGeneratorEditor>>;
using ParameterADSR = ParameterADSRT<ParameterSpecialBase<YADSR, YADSREditor>>;

using ParameterSignalGeneratorCustom =
    ParameterSignalGeneratorT<ParameterSpecialBaseCustom<YSignalGenerator, YSignalGeneratorEditor>>;
using ParameterADSRCustom = ParameterADSRT<ParameterSpecialBaseCustom<YADSR, YADSREditor>>;

// The instantiations are compiled once, in YSpecialParameters.cpp.
extern template class ParameterSignalGeneratorT<ParameterSpecialBase<YSignalGenerator, YSignalGeneratorEditor>>;
extern template class ParameterADSRT<ParameterSpecialBase<YADSR, YADSREditor>>;
extern template class ParameterSignalGeneratorT<ParameterSpecialBaseCustom<YSignalGenerator, YSignalGeneratorEditor>>;
extern template class ParameterADSRT<ParameterSpecialBaseCustom<YADSR, YADSREditor>>;
