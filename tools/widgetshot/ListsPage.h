#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <memory>
#include <utility>
#include <vector>

class YComboEdit;
class YMenu;
class YTexturedStyle;
class YControl;
class YWindow;

// The lists page of widgetshot: a multiple-selection list box with checks,
// a single-selection list, a scroll bar, an open popup menu with its open
// sub-menu and a combo edit with its proposals dropped down (separate
// windows, painted over the page at their places).
class ListsPage
{
public:
    explicit ListsPage(YTexturedStyle& style);
    ~ListsPage();
    // Fills a window, or a panel of a larger page, and sizes it.
    void Build(YControl& window);
    // The menu windows and where they show on the page.
    std::vector<std::pair<YWindow*, YPoint>> Overlays() const;

private:
    YTexturedStyle& style;
    std::unique_ptr<YMenu> menu;
    YMenu* submenu = nullptr;
    YComboEdit* combo = nullptr;
};
