#pragma once

#include "framework/core/YCallback.h"
#include "framework/core/YEvent.h"
#include "framework/plugin/YAudioPlugin.h"

#include <cstdint>

// The automation adapters over single parameter descriptors. Setters run in
// whatever thread calls the parameter API and write the descriptor without a
// lock; they allocate nothing unless a notification handler does.
//
// Normalised values are clamped to 0..1 on the way in (SetValue) and out
// (ParseValueName), so an effect never sees a value outside its range.
//
// Float and integer descriptors keep a block's ramp in the ramp value, read
// by processing while the descriptor holds; SetValue always writes the value,
// so a host write during a ramp is never overwritten by it.

// Installed by the controls layer: refreshes the editor controls of an
// adapter in the user-interface thread. Null until an editor layer exists.
using YParameterEditorRefresh = void (*)(YAudioPlugin::AutomationAdapter* adapter);
void YSetParameterEditorRefresh(YParameterEditorRefresh refresh);
YParameterEditorRefresh YGetParameterEditorRefresh();

// An adapter over one descriptor: names, section and identifier.
class ParameterMainBase : public YAudioPlugin::AutomationAdapter
{
public:
    // The name, or "name (section)".
    YString GetName(int32_t local) override;
    YString GetNameWithoutSection(int32_t local) override;
    // Group text and section joined by " - ".
    YString GetSection(int32_t local) override;
    // Group text, a space and the name, or the name.
    YString GetID(int32_t local) override;

    YString name;
    YString groupText;
    YString mainSection;   // the last group name before the descriptor
};

// Bound to a descriptor of the effect.
class ParameterBase : public ParameterMainBase
{
public:
    void Attach(YAudioPlugin* owner, YPlugin* effect, YControl** editorHolder,
                YParameterDescriptor* descriptor, int32_t effectIndex, const YString& section);

    bool IsRandomizable() override;
    void UpdateEditor() override;

    YPlugin* effect = nullptr;
    YParameterDescriptor* descriptor = nullptr;
    YControl** editorHolder = nullptr;
    int32_t effectIndex = 0;

protected:
    // After a store: unless quiet, tell the effect, mark a full update when
    // the descriptor asks for one, and queue an editor refresh.
    void Changed(bool quiet);
};

// Bound to a descriptor the plug-in object owns (multiparameter values and
// their editing adapters).
class ParameterBaseCustom : public ParameterMainBase
{
public:
    ParameterBaseCustom() = default;
    ~ParameterBaseCustom() override;

    bool IsRandomizable() override;
    // Posts the change event to the window manager.
    void UpdateEditor() override;
    // Replaces the user data; an owned (kind 2) value is a YObject deleted
    // on overwrite and with the parameter.
    void SetUserData(int32_t kind, intptr_t value);

    YParameterDescriptor* descriptor = nullptr;
    YEvent<YOnNotifyParams> changeEvent;
    int32_t refreshEditor = 0;
    // Called synchronously from every SetValue with (0, this).
    YCallback<YOnNotifyParams> callbacks;
    int32_t userKind = 0;
    intptr_t userValue = 0;

protected:
    // Unless quiet, queue an editor refresh when asked to; then, quiet or
    // not, call every callback.
    void Changed(bool quiet);
};

// Conversions shared by the classes below.
namespace YParameterConversion {
double Clamp01(double x);
// Real descriptors.
double RealToNormalised(const YParameterDescriptor& d, double value);
double RealFromNormalised(const YParameterDescriptor& d, double x);
YString RealText(const YParameterDescriptor& d, double value);
double RealParse(const YParameterDescriptor& d, const YString& text);
// Integer descriptors.
double IntegerToNormalised(const YParameterDescriptor& d, int32_t value);
int32_t IntegerFromNormalised(const YParameterDescriptor& d, double x);
YString IntegerText(const YParameterDescriptor& d, int32_t value);
double IntegerParse(const YParameterDescriptor& d, const YString& text);
// Enumeration descriptors.
double EnumerationToNormalised(const YParameterDescriptor& d, int32_t index);
int32_t EnumerationFromNormalised(const YParameterDescriptor& d, double x);
YString EnumerationText(const YParameterDescriptor& d, int32_t index);
double EnumerationParse(const YParameterDescriptor& d, const YString& text);
// Sets or clears the holding flag (relaxed atomic read-modify-write).
void SetHolding(YParameterDescriptor& d, bool on);
// Index of the item equal to the text (accents and ASCII case ignored), -1.
int32_t FindEnumerationItem(const YParameterDescriptor& d, const YString& text);
} // namespace YParameterConversion

template <class Base>
class ParameterFloatT : public Base
{
public:
    void SetValue(int32_t, double x, bool quiet) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.real.value, YParameterConversion::RealFromNormalised(d, x));
        this->Changed(quiet);
    }
    bool RampsSeparately(int32_t) override { return true; }
    void SetRampValue(int32_t, double x) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.real.rampValue, YParameterConversion::RealFromNormalised(d, x));
    }
    double GetValue(int32_t) override
    {
        return YParameterConversion::RealToNormalised(*this->descriptor, YLoadRelaxed(this->descriptor->real.value));
    }
    double GetDefaultValue(int32_t) override
    {
        return YParameterConversion::RealToNormalised(*this->descriptor, this->descriptor->real.defaultValue);
    }
    YString GetValueName(int32_t) override
    {
        return YParameterConversion::RealText(*this->descriptor, YLoadRelaxed(this->descriptor->real.value));
    }
    YString GetValueNameFrom01(int32_t, double x) override
    {
        const YParameterDescriptor& d = *this->descriptor;
        return YParameterConversion::RealText(d, YParameterConversion::RealFromNormalised(d, x));
    }
    double ParseValueName(int32_t, const YString& text) override
    {
        return YParameterConversion::RealParse(*this->descriptor, text);
    }
    bool IsInterpolated(int32_t) override { return (YLoadRelaxed(this->descriptor->flags) & YParameterFlag::Smoothed) != 0; }
    void SetInterpolating(int32_t, bool on) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.real.rampValue, YLoadRelaxed(d.real.value));
        YParameterConversion::SetHolding(d, on);
    }
};

template <class Base>
class ParameterIntT : public Base
{
public:
    void SetValue(int32_t, double x, bool quiet) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.integer.value, YParameterConversion::IntegerFromNormalised(d, x));
        this->Changed(quiet);
    }
    bool RampsSeparately(int32_t) override { return true; }
    void SetRampValue(int32_t, double x) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.integer.rampValue, YParameterConversion::IntegerFromNormalised(d, x));
    }
    double GetValue(int32_t) override
    {
        return YParameterConversion::IntegerToNormalised(*this->descriptor, YLoadRelaxed(this->descriptor->integer.value));
    }
    double GetDefaultValue(int32_t) override
    {
        return YParameterConversion::IntegerToNormalised(*this->descriptor, this->descriptor->integer.defaultValue);
    }
    YString GetValueName(int32_t) override
    {
        return YParameterConversion::IntegerText(*this->descriptor, YLoadRelaxed(this->descriptor->integer.value));
    }
    YString GetValueNameFrom01(int32_t, double x) override
    {
        const YParameterDescriptor& d = *this->descriptor;
        return YParameterConversion::IntegerText(d, YParameterConversion::IntegerFromNormalised(d, x));
    }
    double ParseValueName(int32_t, const YString& text) override
    {
        return YParameterConversion::IntegerParse(*this->descriptor, text);
    }
    bool IsInterpolated(int32_t) override { return (YLoadRelaxed(this->descriptor->flags) & YParameterFlag::Smoothed) != 0; }
    void SetInterpolating(int32_t, bool on) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.integer.rampValue, YLoadRelaxed(d.integer.value));
        YParameterConversion::SetHolding(d, on);
    }
    int32_t GetType(int32_t) override { return 2; }
};

template <class Base>
class ParameterEnumT : public Base
{
public:
    // Enumerations never hold: the index always goes to the value.
    void SetValue(int32_t, double x, bool quiet) override
    {
        YParameterDescriptor& d = *this->descriptor;
        YStoreRelaxed(d.enumeration.value, YParameterConversion::EnumerationFromNormalised(d, x));
        this->Changed(quiet);
    }
    double GetValue(int32_t) override
    {
        return YParameterConversion::EnumerationToNormalised(*this->descriptor, YLoadRelaxed(this->descriptor->enumeration.value));
    }
    double GetDefaultValue(int32_t) override
    {
        return YParameterConversion::EnumerationToNormalised(*this->descriptor,
                                                             this->descriptor->enumeration.defaultIndex);
    }
    YString GetValueName(int32_t) override
    {
        return YParameterConversion::EnumerationText(*this->descriptor, YLoadRelaxed(this->descriptor->enumeration.value));
    }
    YString GetValueNameFrom01(int32_t, double x) override
    {
        const YParameterDescriptor& d = *this->descriptor;
        return YParameterConversion::EnumerationText(d, YParameterConversion::EnumerationFromNormalised(d, x));
    }
    double ParseValueName(int32_t, const YString& text) override
    {
        return YParameterConversion::EnumerationParse(*this->descriptor, text);
    }
    int32_t GetType(int32_t) override { return 3; }
    int32_t GetStepCount(int32_t) override { return this->descriptor->enumeration.count - 1; }
};

// Texts of switches.
YString YSwitchText(bool on);

template <class Base>
class ParameterBoolT : public Base
{
public:
    void SetValue(int32_t, double x, bool quiet) override
    {
        YStoreRelaxed(this->descriptor->boolean.value, static_cast<uint8_t>(x >= 0.5 ? 1 : 0));
        this->Changed(quiet);
    }
    double GetValue(int32_t) override { return YLoadRelaxed(this->descriptor->boolean.value) != 0 ? 1.0 : 0.0; }
    YString GetValueName(int32_t) override { return YSwitchText(YLoadRelaxed(this->descriptor->boolean.value) != 0); }
    YString GetValueNameFrom01(int32_t, double x) override { return YSwitchText(x >= 0.5); }
    int32_t GetType(int32_t) override { return 4; }
};

// A switch over the effect's group-enable byte. Only made for groups that
// carry an enable pointer.
template <class Base>
class ParameterGroupT : public Base
{
public:
    void SetValue(int32_t, double x, bool quiet) override
    {
        if (this->descriptor->group.enable != nullptr)
            YStoreRelaxed(*this->descriptor->group.enable, static_cast<uint8_t>(x >= 0.5 ? 1 : 0));
        this->Changed(quiet);
    }
    double GetValue(int32_t) override
    {
        uint8_t* enable = this->descriptor->group.enable;
        return enable != nullptr && YLoadRelaxed(*enable) != 0 ? 1.0 : 0.0;
    }
    YString GetValueName(int32_t local) override { return YSwitchText(GetValue(local) >= 0.5); }
    YString GetValueNameFrom01(int32_t, double x) override { return YSwitchText(x >= 0.5); }
    int32_t GetType(int32_t) override { return 4; }
};

using ParameterFloat = ParameterFloatT<ParameterBase>;
using ParameterInt = ParameterIntT<ParameterBase>;
using ParameterEnum = ParameterEnumT<ParameterBase>;
using ParameterBool = ParameterBoolT<ParameterBase>;
using ParameterGroup = ParameterGroupT<ParameterBase>;
using ParameterFloatCustom = ParameterFloatT<ParameterBaseCustom>;
