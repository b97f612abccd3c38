#pragma once

#include "framework/io/YEnumNames.h"
#include "framework/io/YValue.h"

#include <cstdint>

class YStringList;

// One item of an enumeration numbered 0 to N - 1, shown and stored by its
// name (so stored states survive a reordering of the items) and spread
// evenly over a control's travel. The names come from the enumeration's
// name table; an empty or unknown name gives the fallback item.
class YValueEnum : public YValue
{
public:
    YValueEnum(const YValueRef<int32_t>& descriptor, YEnumNameTable& names, int32_t fallback = 0);

    YString GetText() override { return GetDisplayText(); }
    void SetText(const YString& text) override { SetDisplayText(text); }
    bool SetDefault() override;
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
    int32_t GetCount() override { return mNames.Count(); }
    YString GetTextAtIndex(int32_t index) override;
    // Without validation.
    bool SetIndex(int32_t index) override;

    int32_t& Item() { return value.Number(); }
    // The item of a name (the fallback when none matches).
    int32_t ItemOf(const YString& name);

    YValueRef<int32_t> value;
    int32_t defaultItem;

protected:
    bool Assign(int32_t item, bool validate);

    YEnumNameTable& mNames;
    int32_t mFallback;
};

// The enumerations that XML descriptions create by kind name, and the
// modes and analyser settings of the other subsystems.
namespace YValueEnums {
YValueEnum* StdIcon(const YValueRef<int32_t>& descriptor);
YValueEnum* StdBitmap(const YValueRef<int32_t>& descriptor);
YValueEnum* StdCursor(const YValueRef<int32_t>& descriptor);
YValueEnum* StdFont(const YValueRef<int32_t>& descriptor);
YValueEnum* StdColor(const YValueRef<int32_t>& descriptor);
YValueEnum* HorizontalObjectLayout(const YValueRef<int32_t>& descriptor);
YValueEnum* VerticalObjectLayout(const YValueRef<int32_t>& descriptor);
YValueEnum* Language(const YValueRef<int32_t>& descriptor);
YValueEnum* Country(const YValueRef<int32_t>& descriptor);
YValueEnum* ThreadPriority(const YValueRef<int32_t>& descriptor);
YValueEnum* ControlType(const YValueRef<int32_t>& descriptor);
YValueEnum* CaptionType(const YValueRef<int32_t>& descriptor);
YValueEnum* ModalValue(const YValueRef<int32_t>& descriptor);
YValueEnum* CheckBoxState(const YValueRef<int32_t>& descriptor);
YValueEnum* RangeMode(const YValueRef<int32_t>& descriptor);
YValueEnum* MultiParameterMode(const YValueRef<int32_t>& descriptor);
YValueEnum* MultiParameterValueMode(const YValueRef<int32_t>& descriptor);
YValueEnum* SpectralAnalyzerChannelMode(const YValueRef<int32_t>& descriptor);
YValueEnum* SpectralAnalyzerFFTSize(const YValueRef<int32_t>& descriptor);
YValueEnum* SignalWindowType(const YValueRef<int32_t>& descriptor);
} // namespace YValueEnums

// An index into a table of names known at run time (8-bit names or a
// string list, not owned; count fixed at construction). Stored by name.
class YValueList : public YValue
{
public:
    YValueList(const YValueRef<int32_t>& descriptor, const char* const* names, int32_t count);
    YValueList(const YValueRef<int32_t>& descriptor, const YStringList& names, int32_t count);

    YString GetText() override { return FormatValue(); }
    void SetText(const YString& text) override { ParseText(text); }
    bool SetDefault() override;
    void Load(YXmlItem& item) override;
    YString FormatValue() override;
    YString GetTextAt(double position) override;
    // Changes nothing when no name matches.
    bool ParseText(const YString& text) override;
    void Validate() override;
    bool Step(int32_t direction, int32_t exponent) override;
    bool StepBy(int32_t count) override;
    double GetPosition() override;
    bool SetPosition(double position) override;
    int32_t GetCount() override { return mCount; }
    YString GetTextAtIndex(int32_t index) override { return NameAt(index); }
    bool SetIndex(int32_t index) override;

    int32_t& Index() { return value.Number(); }

    YValueRef<int32_t> value;
    int32_t defaultIndex;

private:
    YString NameAt(int32_t index) const;
    bool Assign(int32_t index, bool validate);
    void ClampInitial();

    const char* const* mNames8 = nullptr;
    const YStringList* mNameList = nullptr;
    int32_t mCount;
};
