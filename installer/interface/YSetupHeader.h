#pragma once

#include "framework/widgets/YPanelGradient.h"

// The dark gradient strip with a large title along the top of the setup
// program's windows.
class YSetupHeader : public YPanelGradientBlack
{
public:
    // Adds itself to a new top strip of the window.
    YSetupHeader(YControl& window, const YString& title);
};
