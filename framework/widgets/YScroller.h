#pragma once

#include "framework/controls/YControl.h"

class YContainer;
class YScrollBar;
class YXmlItem;

// A scrolling frame: one container that may be larger than the frame and up
// to two scroll bars along the bottom and the right edge. Each placing sizes
// the container to the larger of the client area and its minimal size, gives
// the bars the container's size as range and the visible size as page, and
// shifts the container by the bar positions.
class YScroller : public YControl
{
public:
    static constexpr int32_t HorizontalBar = 1;
    static constexpr int32_t VerticalBar = 2;
    // Units one bar step moves.
    static constexpr int32_t Step = 16;

    // shownBars: HorizontalBar, VerticalBar or both.
    YScroller(YControl* parent, const YString& identifier, int32_t shownBars, int32_t controlType);

    YScrollBar* GetHorizontalBar() const { return horizontalBar; }
    YScrollBar* GetVerticalBar() const { return verticalBar; }
    // The control that holds the scrolled controls.
    YContainer* GetContainer() const { return container; }
    // The container's subtree measured again, then the scroller placed again.
    void Refresh();

    // "hscrollbar", "vscrollbar": nonzero shows the bar, zero hides it.
    void LoadProperties(YXmlItem& element) override;
    // The container's minimal size in the directions that do not scroll.
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override { return ResizeX | ResizeY; }
    void OnPlaced() override;
    // The wheel goes to the vertical bar, shown or not.
    intptr_t OnEvent(const YSystemEvent& event) override;

private:
    void OnBarChanged(const YOnNotifyParams& params);

    YScrollBar* verticalBar = nullptr;
    YScrollBar* horizontalBar = nullptr;
    YContainer* container = nullptr;
};
