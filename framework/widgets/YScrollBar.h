#pragma once

#include "framework/controls/YControl.h"
#include "framework/styles/YStyledControl.h"

class YXmlItem;

// A horizontal or vertical scroll bar over an integer range minimum ..
// maximum: a page (the visible part) starting at a position (the first
// visible unit). The style draws the track, the arrows and the thumb that
// UpdateThumb computes; the bar handles mouse, wheel and keys and posts the
// notify event after every change the user makes.
//
// Invariants after SetRange: 0 <= pageSize <= count (count = maximum -
// minimum + 1) and minimum <= position <= maximum - pageSize + 1.
class YScrollBar : public YControl, public YStyledControl
{
public:
    static constexpr int32_t Horizontal = 1;
    static constexpr int32_t Vertical = 2;

    // Orientation Horizontal or Vertical; the position is clamped without
    // notification.
    YScrollBar(YControl* parent, const YString& identifier, int32_t orientation, int32_t minimum, int32_t maximum,
               int32_t position, int32_t pageSize, int32_t step);

    // Horizontal stretches along x, any other value makes the bar vertical;
    // the size becomes the style's default for the type.
    void SetOrientation(int32_t orientation);
    bool IsHorizontal() const;

    // The bar is disabled while the page shows the whole range.
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize, bool notify);
    // Clamped into the range; nothing happens when the position stays.
    // (Hides YControl::SetPosition: place the bar through YControl.)
    void SetPosition(int32_t position, bool notify);
    void StepBack(bool notify);
    void StepForward(bool notify);
    void PageBack(bool notify);
    void PageForward(bool notify);
    void MoveToStart(bool notify);
    void MoveToEnd(bool notify);
    // Range 0..100 with a page of 100, then disabled.
    void DisableScrolling(bool notify);

    int32_t GetPosition() const { return position; }
    int32_t GetPageSize() const { return pageSize; }
    int32_t GetMinimum() const { return minimum; }
    int32_t GetMaximum() const { return maximum; }
    int32_t GetStep() const { return step; }
    void SetStep(int32_t units) { step = units; }
    int32_t GetThumbStart() const { return thumbStart; }
    int32_t GetThumbEnd() const { return thumbEnd; }
    bool IsDragging() const { return dragging; }

    // The thumb from the arrow length and the minimal thumb length, in
    // pixels along the bar (inclusive).
    void UpdateThumb(int32_t arrowLength, int32_t minimalThumb);
    // The mouse handling for an arrow length: arrows step, the track pages,
    // the thumb drags. Presses, releases and moves alike act on the arrow
    // and page zones (a click steps twice; no timed repeat).
    void TrackMouse(int32_t arrowLength, const YSystemEvent& event);

    // "vertical" (absent: vertical), "mmin", "mmax", "pagesize", "increase"
    // and "position", stored without clamping or repainting.
    void LoadProperties(YXmlItem& element) override;
    // "mmin", "mmax", "pos" and "pagesize".
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;

    // YStyledControl.
    void GetScrollThumb(int32_t arrowSize, int32_t minimalLength, int32_t& start, int32_t& end) override;
    int32_t ScrollBarMouseEvent(int32_t arrowSize, const YSystemEvent& event) override;
    int32_t GetScrollBarCursor(int32_t arrowSize, int32_t x, int32_t y, int32_t& data) override;

private:
    int32_t Length() const;
    // Position clamped into the range (the lower bound wins when empty).
    int32_t Clamped(int64_t p) const;
    void Page(int32_t c);
    void SetPositionLocked(int64_t p, bool notify);
    void MoveBy(int64_t units, bool notify);

    int32_t position = 0;
    int32_t pageSize;
    int32_t minimum;
    int32_t maximum;
    int32_t step;
    int32_t thumbStart = 0;
    int32_t thumbEnd = -1;
    int32_t grabOffset = -1;
    bool dragging = false;
};
