// A multiparameter's value (0 to 1) as controls edit it, shown in the
// multiparameter's own words.
#pragma once

#include "framework/io/YValueNumber.h"
#include "framework/plugin/YMultiParameter.h"

#include <cstdint>

// The property tag under which a control that edits a multiparameter keeps
// the multiparameter's index.
constexpr uint32_t YMultiParameterIndexTag = 0x50544D4D;

class YMultiParameterValue : public YValueDouble
{
public:
    explicit YMultiParameterValue(YMultiParameter& owner)
        : YValueDouble(YValueRef<double>::At(&owner.value.real.value), 0.0, 1.0), multiParameter(owner)
    {
        increment = 0.001;
        largestStep = 0.01;
        defaultNumber = owner.value.real.defaultValue;
    }
    YString GetDisplayText() override { return multiParameter.ValueText(); }

private:
    YMultiParameter& multiParameter;
};
