#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YString.h"

#include <cstdint>
#include <functional>
#include <vector>

class YContent;
class YControl;
class YXmlItem;

// What a control that keeps presets of its own hands to the preset bar: the
// preset key (the preset file is named after it) and how its settings go
// into and come out of a preset element.
struct YPresetBarOwner
{
    YString key;
    // Takes the settings of a preset element; false when nothing was taken.
    std::function<bool(YXmlItem& preset)> load;
    // Writes the current settings into a preset element.
    std::function<bool(YXmlItem& preset)> store;
    // Runs after a preset was loaded.
    std::function<void()> loaded;
    // Whether presets carry a name the user gives them.
    bool named = false;
    // Whether the bar's presets button shows the preset menu first (the
    // preset window then opens from its "Edit" entry).
    bool menu = false;
    // What shows a preset in the preset list and menu (host gives the
    // style); false leaves it out. Without it a preset shows its name.
    std::function<bool(YXmlItem& preset, YContent& content, YControl* host)> content;
};

// The preset library lives above the widgets: it installs the maker that
// puts a preset bar (preset menu, previous and next) into a control's
// caption. An empty maker removes it.
using YPresetBarMaker = std::function<void(YControl& control, const YPresetBarOwner& owner)>;
void YSetPresetBarMaker(YPresetBarMaker maker);
// Adds the bar through the installed maker; false, and nothing added,
// without one.
bool YAddPresetBar(YControl& control, const YPresetBarOwner& owner);

// The picture of colour presets: the colours side by side (opaque), each
// width by height style units, scaled by the host's style.
YContent YColorSwatches(const std::vector<YColor>& colours, int32_t width, int32_t height, YControl* host);
