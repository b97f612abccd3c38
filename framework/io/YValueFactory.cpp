/*
 * Builds value objects from XML elements. A constant table pairs each kind name with a function
 * that makes a value with built-in defaults. YCreateValue reads the element's "type", finds the
 * table entry and calls its Create, which builds the value first and then lets LoadDefinition
 * apply the element's attributes on top. The table is set up during static initialization, so a
 * lookup from another file's static initializer may run before it is ready.
 */
#include "framework/io/YValueFactory.h"

#include "framework/core/YAccentFolding.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"

#include <cmath>
#include <functional>

namespace {

// A creator from a construction function.
class YValueCreatorFunction final : public YValueCreator
{
public:
    using Build = YValue* (*)();
    YValueCreatorFunction(const char* kindName, Build build) : YValueCreator(kindName), mBuild(build) {}

    YValue* Create(YXmlItem& definition) const override
    {
        YValue* value = mBuild();
        // LoadDefinition may throw, and until Create returns this raw pointer is the only handle
        // on the new value, so it is deleted before the exception goes on.
        try {
            value->LoadDefinition(definition);
        } catch (...) {
            delete value;
            throw;
        }
        return value;
    }

private:
    Build mBuild;
};

template <typename V, typename T>
V* Number(T initial, T minimum, T maximum)
{
    return new V(YValueRef<T>(initial), minimum, maximum);
}

// Sets the steps the kind table gives in place of the range rule.
template <typename V>
V* WithSteps(V* value, double increment, double largestStep)
{
    // These replace what the constructor derives from the range: 20 to 20000 would give about
    // 19.98 and 199.8, where the table sets 1 and 100. LoadDefinition runs later, so steps read
    // from the element win.
    value->increment = increment;
    value->largestStep = largestStep;
    return value;
}

// The "frequencylog" range is held as base-10 logarithms, about 1.301 to 4.301, so its start
// number 2 corresponds to 100.
const double Log20 = std::log10(20.0);
const double Log20000 = std::log10(20000.0);

// Each lambda casts to YValue* because its return type must match Build exactly; a lambda
// returning a derived pointer would not convert. Float steps such as 0.1f are widened to double
// and keep their float rounding. Order matters: YValueCreatorAt exposes it and YFindValueCreator
// takes the first match.
const YValueCreatorFunction Creators[] = {
    {"int", [] { return static_cast<YValue*>(Number<YValueInt, int32_t>(0, 0, 100)); }},
    {"int32", [] { return static_cast<YValue*>(Number<YValueInt, int32_t>(0, 0, 100)); }},
    {"int64", [] { return static_cast<YValue*>(Number<YValueInt64, int64_t>(0, 0, 100)); }},
    {"int16", [] { return static_cast<YValue*>(Number<YValueInt16, int16_t>(0, 0, 100)); }},
    {"float", [] { return static_cast<YValue*>(Number<YValueFloat, float>(0, 0, 100)); }},
    {"double", [] { return static_cast<YValue*>(Number<YValueDouble, double>(0, 0, 100)); }},
    {"stepdouble", [] { return static_cast<YValue*>(new YValueStepDouble()); }},
    {"percents", [] { return static_cast<YValue*>(Number<YValuePercents, double>(0, 0, 1)); }},
    {"signalgeneratorshape",
     [] { return static_cast<YValue*>(Number<YValueSignalGeneratorShape, double>(-1, 0, 15)); }},
    {"frequency",
     [] { return static_cast<YValue*>(WithSteps(Number<YValueFrequency, double>(1000, 20, 20000), 1, 100)); }},
    {"frequencylog",
     [] { return static_cast<YValue*>(Number<YValueFrequencyLog, double>(2, Log20, Log20000)); }},
    {"frequencylinear", [] { return static_cast<YValue*>(Number<YValueFrequencyLinear, double>(1000, 20, 20000)); }},
    {"volume",
     [] { return static_cast<YValue*>(WithSteps(Number<YValueVolume, double>(1, 0, 1), 0.0004f, 0.1f)); }},
    {"panorama",
     [] { return static_cast<YValue*>(WithSteps(Number<YValuePan, double>(0, -1, 1), 0.01f, 0.1f)); }},
    {"pitch", [] { return static_cast<YValue*>(Number<YValuePitch, double>(1, 0.25, 4)); }},
    {"timems",
     [] { return static_cast<YValue*>(WithSteps(Number<YValueTimeMS, double>(1, 0, 1), 0.001f, 0.01f)); }},
    {"stdicon", [] { return static_cast<YValue*>(YValueEnums::StdIcon(YValueRef<int32_t>(0))); }},
    {"stdbitmap", [] { return static_cast<YValue*>(YValueEnums::StdBitmap(YValueRef<int32_t>(0))); }},
    {"stdcursor", [] { return static_cast<YValue*>(YValueEnums::StdCursor(YValueRef<int32_t>(0))); }},
    {"stdfont", [] { return static_cast<YValue*>(YValueEnums::StdFont(YValueRef<int32_t>(0))); }},
    {"stdcolor", [] { return static_cast<YValue*>(YValueEnums::StdColor(YValueRef<int32_t>(0))); }},
    {"horizontalobjectlayout",
     [] { return static_cast<YValue*>(YValueEnums::HorizontalObjectLayout(YValueRef<int32_t>(0))); }},
    {"verticalobjectlayout",
     [] { return static_cast<YValue*>(YValueEnums::VerticalObjectLayout(YValueRef<int32_t>(0))); }},
    {"language", [] { return static_cast<YValue*>(YValueEnums::Language(YValueRef<int32_t>(0))); }},
    {"country", [] { return static_cast<YValue*>(YValueEnums::Country(YValueRef<int32_t>(0))); }},
    {"threadpriority", [] { return static_cast<YValue*>(YValueEnums::ThreadPriority(YValueRef<int32_t>(0))); }},
    {"controltype", [] { return static_cast<YValue*>(YValueEnums::ControlType(YValueRef<int32_t>(0))); }},
    {"captiontype", [] { return static_cast<YValue*>(YValueEnums::CaptionType(YValueRef<int32_t>(0))); }},
    {"modalvalue", [] { return static_cast<YValue*>(YValueEnums::ModalValue(YValueRef<int32_t>(0))); }},
    {"checkboxstate", [] { return static_cast<YValue*>(YValueEnums::CheckBoxState(YValueRef<int32_t>(0))); }},
};

constexpr int32_t CreatorCount = static_cast<int32_t>(sizeof Creators / sizeof Creators[0]);

} // namespace

int32_t YValueCreatorCount()
{
    return CreatorCount;
}

// There is no bounds check: the index must lie between 0 and YValueCreatorCount() - 1.
const YValueCreator& YValueCreatorAt(int32_t index)
{
    return Creators[index];
}

const YValueCreator* YFindValueCreator(const YString& kindName)
{
    // A comparison result of 0 means a match. The returned pointer refers to the static table, so
    // callers must not delete it.
    for (const YValueCreator& creator : Creators)
        if (YString::CompareRegion(creator.KindName(), 0, kindName, 0) == 0)
            return &creator;
    return nullptr;
}

YValue* YCreateValue(YXmlItem& definition)
{
    YString kind = definition.GetRequiredAttribute(YString("type"));
    const YValueCreator* creator = YFindValueCreator(kind);
    // Callers must test for null before use; otherwise they own the value and must delete it.
    return creator ? creator->Create(definition) : nullptr;
}
