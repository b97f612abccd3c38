/*
 * Supplies clients for the window tests: a root window, a control with a timer and a repaint
 * target, which record the calls they get in public members. A test sets the members that serve as
 * answers, lets the window system or the manager run, and then reads the counters and lists.
 * Nothing is locked, so calls and reads belong on one thread. Creating the native window, and
 * destroying it before its client goes, is left to the test.
 */
#pragma once

#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YControlInvalidator.h"
#include "framework/graphics/YWindowClient.h"

#include <vector>

namespace YWindowTest {

// Compares unit by unit. Equal lengths are established first, so that the index is valid for both
// strings.
inline bool SameText(const YString& text, const char* expected)
{
    const YString other(expected);
    if (text.Length() != other.Length())
        return false;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text.UnitAt(i) != other.UnitAt(i))
            return false;
    return true;
}

// A root window that records what the window system does to it and paints
// itself in one colour (with a marker pixel per paint at the top left).
class RecordingWindow : public YWindowClient
{
public:
    RecordingWindow(int32_t width, int32_t height, uint32_t colour = 0xFF3366CCu)
        : size{width, height}, colour(colour)
    {
    }

    intptr_t DispatchEvent(const YSystemEvent& event) override
    {
        events.push_back(event);
        // Relies on the double-click types forming one unbroken range. The event is recorded
        // either way; a 0 tells the back end that the double click was not taken, and it may then
        // send a button-down.
        if (event.type >= YSystemEvent::LeftDoubleClick && event.type <= YSystemEvent::MiddleDoubleClick)
            return handleDoubleClicks ? 1 : 0;
        return handled;
    }
    void PaintDirty(YBitmap& backBuffer) override
    {
        // Each call counts, even one with nothing to draw. The buffer is filled only after
        // MarkAllDirty, so a test that looks at pixels depends on the back end having marked the
        // window first.
        ++paints;
        lastBufferWidth = backBuffer.Width();
        if (allDirty)
            backBuffer.Fill(colour);
        allDirty = false;
    }
    void MarkAllDirty() override
    {
        allDirty = true;
        ++markAllDirty;
    }
    YString GetCaption() override { return caption; }
    YPoint GetEffectiveSize() override { return size; }
    void SetPosition(int32_t x, int32_t y) override { position = YPoint{x, y}; }
    bool SetSize(int32_t width, int32_t height) override
    {
        // Takes the size as given, without applying the limits below; keeping to them is up to the
        // caller.
        size = YPoint{width, height};
        ++sizeChanges;
        return true;
    }
    void GetSizeLimits(YPoint& minimal, YPoint& maximal) override
    {
        minimal = minimalSize;
        maximal = maximalSize;
    }
    bool IsActive() override { return active; }
    bool IsModalPopup() override { return modalPopup; }
    void ActivateWindow() override
    {
        ++activations;
        active = true;
    }
    void UpdateHover() override { ++hoverUpdates; }
    YPoint GetMousePosition() override { return pointer; }
    void Invalidate() override { ++invalidations; }
    // The two release methods have separate counters: releasing the whole tree counts as a loss of
    // capture, the plain ReleaseCapture as the mouse leaving.
    void ReleaseCaptureTree() override { ++captureLosses; }
    void ReleaseCapture() override { ++mouseLeaves; }
    bool AcceptsDroppedFiles() override { return acceptsFiles; }
    bool OnDropFiles(YPoint point, const YStringList& files) override
    {
        dropPoint = point;
        // Keeps a copy, since the list itself is only lent for the call.
        dropped = files.Copy();
        return true;
    }
    void OnTimer() override { ++ticks; }

    std::vector<YSystemEvent> events;
    // The answer to events other than double clicks. Set it to 0 to see what the back end does
    // with an event nobody handled.
    intptr_t handled = 1;
    bool handleDoubleClicks = true;
    YPoint size;
    YPoint position;
    // What the tree reports as the current pointer position.
    YPoint pointer;
    uint32_t colour;
    YString caption = "Window";
    YPoint minimalSize{10, 10};
    YPoint maximalSize{500, 400};
    bool allDirty = false;
    bool active = true;
    bool modalPopup = false;
    bool acceptsFiles = false;
    int32_t paints = 0;
    int32_t lastBufferWidth = 0;
    int32_t markAllDirty = 0;
    int32_t sizeChanges = 0;
    int32_t activations = 0;
    int32_t hoverUpdates = 0;
    int32_t invalidations = 0;
    int32_t captureLosses = 0;
    int32_t mouseLeaves = 0;
    int32_t ticks = 0;
    YPoint dropPoint;
    YStringList dropped;
};

// A child control with its own timer, on a root window.
class TimerControl : public YTimerClient
{
public:
    // Only points to the root window, which must outlive the control's timer.
    explicit TimerControl(YWindowClient* root) : root(root) {}
    YWindowClient* TimerWindow() override { return root; }
    void OnTimer() override { ++ticks; }

    YWindowClient* root;
    int32_t ticks = 0;
};

// A control an invalidator repaints.
class RepaintTarget : public YRepaintTarget
{
public:
    // An inclusive rectangle over the whole control is therefore 0, 0, 39, 29.
    YPoint GetEffectiveSize() override { return YPoint{40, 30}; }
    void InvalidateRect(const YRect& rect) override { rects.push_back(rect); }

    std::vector<YRect> rects;
};

} // namespace YWindowTest
