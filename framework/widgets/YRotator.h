#pragma once

#include "framework/widgets/YControlValue.h"

// The knob: dragging vertically turns it by 4 increments per pixel (1 with
// Ctrl or the middle button held), the wheel steps one increment per
// notch, the arrows one, Home and End jump to the ends, the right button
// resets to the default and Shift+click types the value.
class YRotator : public YControlValue
{
public:
    static constexpr int32_t CursorHollow = 13;

    YRotator(YControl* parent, const YString& identifier, YValue* value, bool ownsValue);

    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    // Help: the kind and the usage hints of its value (typed-entry hints
    // only while editable).
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    void PaintContent(YDrawer& drawer) override;

    bool editable = true;

private:
    bool dragging = false;
};
