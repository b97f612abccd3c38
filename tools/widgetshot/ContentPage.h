#pragma once

#include "framework/io/YValueNumber.h"

#include <memory>
#include <vector>

class YTexturedStyle;
class YControl;

// The second page of widgetshot: statics with texts, icons and wrapped
// text, labelled rows in a grid and gradient panels.
class ContentPage
{
public:
    explicit ContentPage(YTexturedStyle& style) : style(style) {}
    // Fills a window, or a panel of a larger page, and sizes it.
    void Build(YControl& window);

private:
    YTexturedStyle& style;
    std::vector<std::unique_ptr<YValueDouble>> values;
};
