#pragma once

#include "framework/io/YValue.h"

#include <cstdint>
#include <type_traits>

// Numbers in a closed range. T is the storage type, C the type the
// computations run in, Integer 1 for integer rounding and 0 for reals.
template <typename T, typename C, int Integer>
class YValueNumber : public YValue
{
public:
    static constexpr bool IsInteger = Integer != 0;

    YValueNumber(const YValueRef<T>& descriptor, T minimum, T maximum);

    YString GetText() override;
    void SetText(const YString& text) override;
    bool SetDefault() override;
    bool Store(YXmlItem& item) override;
    void Load(YXmlItem& item) override;
    void LoadDefinition(YXmlItem& definition) override;
    YString FormatValue() override;
    YString GetTextAt(double position) override;
    bool ParseText(const YString& text) override;
    void Validate() override;
    bool Step(int32_t direction, int32_t exponent) override;
    bool StepBy(int32_t count) override;
    double GetPosition() override;
    bool SetPosition(double position) override;
    int32_t GetCount() override;

    T& Number() { return value.Number(); }
    T Number() const { return value.Number(); }

    YValueRef<T> value;
    T minimum;
    T maximum;
    T increment;
    T largestStep;
    T defaultNumber;
    YString format;

protected:
    // The number a position stands for (the rule of SetPosition).
    T NumberAt(double position) const;
    // The text of a number by the format.
    YString FormatNumber(T number) const;
    // The format's single capture as a number; false without one.
    bool ScanNumber(const YString& pattern, const YString& text, T& number) const;
    static T FromText(const YString& text);
    // Stores the number, sets the flag, validates; true when it changed.
    bool Assign(T number);
};

using YValueDouble = YValueNumber<double, double, 0>;
using YValueFloat = YValueNumber<float, double, 0>;
using YValueInt = YValueNumber<int32_t, int32_t, 1>;
using YValueInt16 = YValueNumber<int16_t, int32_t, 1>;
using YValueInt64 = YValueNumber<int64_t, int64_t, 1>;

extern template class YValueNumber<double, double, 0>;
extern template class YValueNumber<float, double, 0>;
extern template class YValueNumber<int32_t, int32_t, 1>;
extern template class YValueNumber<int16_t, int32_t, 1>;
extern template class YValueNumber<int64_t, int64_t, 1>;

// A double on a fixed grid: Validate snaps to the nearest multiple of the
// step (halves go up), then clamps.
class YValueStepDouble : public YValueDouble
{
public:
    // Number 0, range 0 to 100, step 0.01.
    YValueStepDouble();
    YValueStepDouble(const YValueRef<double>& descriptor, double step, double minimum, double maximum);

    void LoadDefinition(YXmlItem& definition) override;
    void Validate() override;

    double step;
    double inverseStep;
};

// Bends the control position of an inner value by a power law (square
// here), so a slider gives finer control at the low end. Everything else
// goes to the inner value.
class YValueScaleSqr : public YValue
{
public:
    YValueScaleSqr(YValue* inner, int32_t ownsInner);
    ~YValueScaleSqr() override;

    YString GetText() override { return mInner->GetText(); }
    void SetText(const YString& text) override { mInner->SetText(text); }
    bool SetDefault() override { return mInner->SetDefault(); }
    bool Store(YXmlItem& item) override { return mInner->Store(item); }
    void Load(YXmlItem& item) override { mInner->Load(item); }
    void LoadDefinition(YXmlItem& definition) override { mInner->LoadDefinition(definition); }
    YString GetDisplayText() override { return mInner->GetDisplayText(); }
    bool SetDisplayText(const YString& text) override { return mInner->SetDisplayText(text); }
    YString FormatValue() override { return mInner->GetDisplayText(); }
    YString GetTextAt(double position) override { return mInner->GetTextAt(Inward(position)); }
    bool ParseText(const YString& text) override { return mInner->SetDisplayText(text); }
    void Validate() override { mInner->Validate(); }
    bool Step(int32_t direction, int32_t exponent) override { return mInner->Step(direction, exponent); }
    // One count moves the scaled position by a thousandth of the travel.
    bool StepBy(int32_t count) override;
    double GetPosition() override;
    bool SetPosition(double position) override { return mInner->SetPosition(Inward(position)); }
    int32_t GetCount() override { return mInner->GetCount(); }
    YString GetTextAtIndex(int32_t index) override { return mInner->GetTextAtIndex(index); }
    bool SetIndex(int32_t index) override { return mInner->SetIndex(index); }

    YValue* Inner() const { return mInner; }

protected:
    virtual double Exponent() const { return 2.0; }
    double Inward(double position) const;

    YValue* mInner;
    int32_t mOwnsInner;
};

// The fourth-power law (and any other power).
template <int Power>
class YValueScalePower : public YValueScaleSqr
{
public:
    using YValueScaleSqr::YValueScaleSqr;

protected:
    double Exponent() const override { return Power; }
};

// "a,b" (or "a;b") as two numbers; missing numbers stay 0.
void YParseIntPair(const YString& text, int32_t& first, int32_t& second);
void YParseRealPair(const YString& text, double& first, double& second);
