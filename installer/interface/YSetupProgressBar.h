#pragma once

#include "framework/widgets/YProgressBar.h"

// A progress bar of the setup program's windows: 0 to 100 per cent, at
// least the style's height for a bar.
class YSetupProgressBar : public YProgressBar
{
public:
    YSetupProgressBar(YControl* parent, const YString& identifier);

    // The share of value in 0 .. maximum in whole per cents (nothing for an
    // empty range); true when the bar changed, so that a download's
    // thousands of small steps repaint it at most a hundred times.
    bool SetShare(int64_t value, int64_t maximum);
};
