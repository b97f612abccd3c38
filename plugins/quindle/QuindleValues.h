// The value types of the band controls.
#pragma once

#include "framework/io/YValueUnits.h"
#include "plugins/quindle/QuindleBase.h"

// A band width (0 to 1) shown as its displayed Q with two decimals; a typed
// Q is read back as its width (clamped). Default: Q 0.7071.
class QuindleValueQ : public YValueUnit
{
public:
    explicit QuindleValueQ(const YValueRef<double>& width);

protected:
    YString Display(double number) const override;
    double FromTyped(double typed) const override;
};

// A band gain: -24 to 24 dB, "+3.00 dB", default 0.
YValueDouble* QuindleNewGainValue(double& gain);
