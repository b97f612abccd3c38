#pragma once

#include "framework/io/YValueNumber.h"

#include <memory>
#include <vector>

class YTexturedStyle;
class YWindow;

// The second page of widgetshot: statics with texts, icons and wrapped
// text, labelled rows in a grid and gradient panels.
class ContentPage
{
public:
    explicit ContentPage(YTexturedStyle& style) : style(style) {}
    void Build(YWindow& window);

private:
    YTexturedStyle& style;
    std::vector<std::unique_ptr<YValueDouble>> values;
};
