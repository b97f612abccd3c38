#pragma once

#include "framework/io/YValueNumber.h"

#include <cstdint>

class YAudioPlugin;

// A normalised value 0..1 of an assignment, shown and typed in the units of
// its target parameter. The target index is read at every use, so the text
// follows when the assignment is pointed at another parameter. A parameter
// without a text of its own shows the plain number.
class YParameterUnitsValue : public YValueDouble
{
public:
    YParameterUnitsValue(double* number, YAudioPlugin& plugin, const int32_t* parameter);

    // Points the value at another number and target.
    void Bind(double* number, const int32_t* target);

    YString FormatValue() override;
    YString GetTextAt(double position) override;
    // Read by the parameter and clamped to 0..1.
    bool ParseText(const YString& text) override;

private:
    YString TextOf(double number);

    YAudioPlugin& plugin;
    const int32_t* parameter;
};
