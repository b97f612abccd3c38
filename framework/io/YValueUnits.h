#pragma once

#include "framework/io/YValueNumber.h"

// Numbers with a unit: each keeps the number in the unit the audio code
// works in and replaces only the text conversions (and for the frequency
// its position law) of the double value. Typed texts are read as real
// numbers from their start, so a trailing unit is ignored.
class YValueUnit : public YValueDouble
{
public:
    using YValueDouble::YValueDouble;

    YString FormatValue() override { return Display(value.Load()); }
    YString GetTextAt(double position) override { return Display(NumberAt(position)); }
    bool ParseText(const YString& text) override;

protected:
    virtual YString Display(double number) const = 0;
    // The number a typed number stands for.
    virtual double FromTyped(double typed) const = 0;
};

// A fraction, 1 = 100 %.
class YValuePercents : public YValueUnit
{
public:
    using YValueUnit::YValueUnit;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override { return typed * 0.01; }
};

// A fraction on the grid of a step double.
class YValueStepPercents : public YValueStepDouble
{
public:
    using YValueStepDouble::YValueStepDouble;

    YString FormatValue() override;
    YString GetTextAt(double position) override;
    bool ParseText(const YString& text) override;
};

// A shape position of the signal generator, 0 to 15.
class YValueSignalGeneratorShape : public YValueDouble
{
public:
    using YValueDouble::YValueDouble;

    YString FormatValue() override;
    // The mix for x * 15, whatever the range.
    YString GetTextAt(double position) override;
};

// A fraction of a full turn, typed in degrees.
class YValueDegreesFrom01 : public YValueUnit
{
public:
    using YValueUnit::YValueUnit;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override { return typed / 360.0; }
};

// A frequency in Hz over a logarithmic travel.
class YValueFrequency : public YValueUnit
{
public:
    YValueFrequency(const YValueRef<double>& descriptor, double minimum, double maximum);

    void LoadDefinition(YXmlItem& definition) override;
    YString GetTextAt(double position) override;
    // 1 when minimum = maximum; not limited to 0..1.
    double GetPosition() override;
    bool SetPosition(double position) override;

    double logMinimum;
    double logMaximum;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override { return typed; }
    double FrequencyAt(double position) const;
};

// log10 of a frequency in Hz; typed in Hz (only numbers above 0).
class YValueFrequencyLog : public YValueUnit
{
public:
    using YValueUnit::YValueUnit;

    bool ParseText(const YString& text) override;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override;
};

// A frequency in Hz over a linear travel; typed and scaled as a plain number.
class YValueFrequencyLinear : public YValueDouble
{
public:
    using YValueDouble::YValueDouble;

    YString FormatValue() override;
};

// A linear gain factor, typed in decibels.
class YValueVolume : public YValueUnit
{
public:
    using YValueUnit::YValueUnit;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override;
};

// A pan position, -1 left to 1 right, typed in percent.
class YValuePan : public YValueUnit
{
public:
    using YValueUnit::YValueUnit;

    YString GetTextAt(double position) override;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override { return typed * 0.01; }
};

// A time in seconds, typed in milliseconds.
class YValueTimeMS : public YValueUnit
{
public:
    using YValueUnit::YValueUnit;

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override { return typed * 0.001; }
};

// A pitch amount shown with sign and two decimals.
class YValuePitch : public YValueDouble
{
public:
    YValuePitch(const YValueRef<double>& descriptor, double minimum, double maximum);
};
