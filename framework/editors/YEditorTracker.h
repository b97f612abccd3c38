#pragma once

#include "framework/widgets/YTracker.h"

// A tracker of the editor windows. The style's sizes by control type do not
// reach the layouts yet, so the tracker keeps a minimal client height of
// its own (the default skin's tracker height); otherwise it would take no
// room in a grid row.
class YEditorTracker : public YTracker
{
public:
    static constexpr int32_t MinimalHeight = 20;

    YEditorTracker(YControl* parent, const YString& identifier, YValue* value, bool ownsValue)
        : YTracker(parent, identifier, value, ownsValue)
    {
        SetMinimalClientSize(GetMinimalClientWidth(), MinimalHeight);
    }
};
