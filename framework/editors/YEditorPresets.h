#pragma once

#include "framework/core/YString.h"

#include <functional>

class YControl;
class YXmlItem;

// What an editor window of this library keeps as a preset: it writes its
// data into a preset element and takes it back from one.
class YEditorPresetOwner
{
public:
    virtual ~YEditorPresetOwner() = default;
    virtual bool StorePreset(YXmlItem& preset) = 0;
    // Answers whether the preset was taken.
    virtual bool LoadPreset(YXmlItem& preset) = 0;
};

// The preset caption buttons of an editor ("presetbutton", "presetprevious"
// and "presetnext") over the presets stored under a key. The preset files
// belong to the plug-in shell, which installs the maker once; without a
// maker the editors show no preset buttons. The maker's buttons and what
// they keep belong to the host control.
using YEditorPresetBarMaker = std::function<void(YControl& host, const YString& key, YEditorPresetOwner& owner)>;
void YSetEditorPresetBarMaker(YEditorPresetBarMaker maker);
// Adds the preset buttons to the host through the installed maker; false
// when none is installed.
bool YAddEditorPresetBar(YControl& host, const YString& key, YEditorPresetOwner& owner);
