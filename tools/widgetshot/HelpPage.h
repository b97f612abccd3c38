#pragma once

#include "framework/controls/YWindow.h"
#include "framework/io/YValueNumber.h"

#include <memory>

class YHelpViewerWindow;
class YTexturedStyle;

// The help page of widgetshot: the help viewer as F1 over a tracker of a
// window shows it (the control's text, its kind and its usage hints).
class HelpPage
{
public:
    explicit HelpPage(YTexturedStyle& style);
    ~HelpPage();
    // The viewer, sized and placed.
    YWindow& Build();

private:
    YTexturedStyle& style;
    YWindow owner;
    std::unique_ptr<YValueDouble> value;
    std::unique_ptr<YHelpViewerWindow> viewer;
};
