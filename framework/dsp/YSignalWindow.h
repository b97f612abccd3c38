#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YString.h"

#include <cstdint>

enum YSignalWindowType : int32_t
{
    YSignalWindowRectangular = 0,
    YSignalWindowHamming = 1,
    YSignalWindowHann = 2,
    YSignalWindowBlackman = 3,
    YSignalWindowCosine = 4,
    YSignalWindowLanczos = 5,
    YSignalWindowBartlett = 6,
    YSignalWindowGauss = 7,
    YSignalWindowKaiser = 8,
};

inline constexpr int32_t kYSignalWindowTypeCount = 9;

// The display and storage name of a window type (a static literal); values
// outside the table give the empty string.
YString YGetWindowFunctionName(int32_t type);

// An analysis window with its sum and sum of squares.
struct YSignalWindow
{
    YArray<float> values;
    int32_t type = YSignalWindowHann;
    int32_t size = 0;
    float sum = 0.0f;
    float sumOfSquares = 0.0f;
    double parameter = 170.0;  // Kaiser side-lobe attenuation in dB

    // Fills size values of the function; with complement the first half
    // becomes 1 minus the second half. An unknown type throws "Unknown
    // signal window type." after the values were resized (sum is then 0).
    // Sizes below 3 give all ones for the shapes whose formulas divide by
    // size - 1.
    void Generate(int32_t size, int32_t type, bool complement);
};
