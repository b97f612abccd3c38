#pragma once

#include "framework/widgets/YControlValue.h"

// The horizontal slider: a bar from the lower to the upper position and the
// value's text in a box at its right end. The left button moves the value
// (the lower end of a range), the right button resets a single value or
// moves the upper end; Ctrl or the middle button drag finely, Shift+click
// or a click on the box types the value, the wheel steps 4 increments per
// notch, the arrows one, Home and End jump to the ends; Alt makes the wheel
// and the keys act on the upper end.
class YTracker : public YControlValue
{
public:
    static constexpr int32_t CursorHollow = 13;

    YTracker(YControl* parent, const YString& identifier, YValue* value, bool ownsValue, YValue* maxValue = nullptr,
             bool ownsMaxValue = false);

    int32_t GetResizeFlags() override { return HorizontalOnly; }
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    // Help: the kind and the usage hints of its value (typed-entry hints
    // only while editable).
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    void PaintContent(YDrawer& drawer) override;
    // As wide as its widest value text (at both ends and now) with a margin,
    // so that a layout never makes it narrower than the text it shows.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Whether the style may draw a value box (showValueBox); the style
    // makes it as wide as the value texts where its own is too narrow.
    bool ShowsValueButton() override;
    int32_t GetValueTextWidth() override { return ValueTextWidth(); }

    // The value box (control coordinates), empty when not shown.
    YRect GetValueBox();
    // The track position 0..1 of a control x.
    double PositionOf(int32_t x);

    bool editable = true;
    bool showValueBox = true;

private:
    // The width of the widest value text (at both ends and now) with its
    // margins; 0 without a font.
    int32_t ValueTextWidth();
    void StartFineDrag(int32_t x, int32_t y);
    void FineMove(int32_t x, int32_t y, bool upper);
    // The pointer goes back to where a fine drag started.
    void EndFineDrag(int32_t x, int32_t y);
    bool InBox(int32_t x, int32_t y);

    bool fineDrag = false;
    bool absoluteDrag = false;
};
