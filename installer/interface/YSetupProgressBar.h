#pragma once

#include "framework/widgets/YProgressBar.h"

// A progress bar of the setup program's windows: 0 to 100 per cent, at
// least the style's height for a bar.
class YSetupProgressBar : public YProgressBar
{
public:
    YSetupProgressBar(YControl* parent, const YString& identifier);

    // The share of value in 0 .. maximum (nothing for an empty range).
    void SetShare(int64_t value, int64_t maximum);
};
