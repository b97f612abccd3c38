/*
 * Supplies the doubles that the textured-style tests share: a style whose untested slots report a
 * failure, a control whose draw state is set directly, and two drawers that record requests
 * instead of painting. A test hands a control and a drawer to the style, then reads the drawer's
 * public list of calls. Nothing is rendered, so source bitmaps are identified by address and
 * rectangles are kept just as the style requested them. One recorder keeps full details of
 * stretched blits; the other reduces many kinds of call to one common record.
 */
#pragma once

#include "framework/controls/YControl.h"
#include "framework/graphics/YDrawer.h"
#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The textured style with the painting, tracker and scroll-bar slots that
// the geometry tests never reach: each one fails the test when called.
class YTestTexturedStyle : public YTexturedStyle
{
public:
    bool IsInContent(YControl&, int32_t, int32_t) override { return Unexpected(false); }
    void PaintControl(YControl&, YDrawer&) override { Unexpected(0); }
    double TrackerPositionToValue(YControl&, int32_t) override { return Unexpected(0.0); }
    // Returns the caller's own rectangle unchanged; the helper returns by value, so its result
    // could not serve as this reference.
    YRect& GetTrackerSelectorRect(YRect& rect, YControl&) override
    {
        Unexpected(0);
        return rect;
    }
    int32_t ScrollBarMouseEvent(YControl&, const YSystemEvent&) override { return Unexpected(0); }
    int32_t GetScrollBarCursor(YControl&, int32_t, int32_t, int32_t&) override { return Unexpected(0); }
    void DrawItemBackground(YControl&, YDrawer&, const YRect&, uint32_t, bool) override { Unexpected(0); }
    void DrawTreeExpander(YControl&, YDrawer&, const YRect&, bool) override { Unexpected(0); }
    void DrawTreeLine(YControl&, YDrawer&, int32_t, int32_t, int32_t, int32_t) override { Unexpected(0); }
    void DrawTab(YControl&, YDrawer&, const YRect&, bool) override { Unexpected(0); }
    void DrawMenuBarItem(YControl&, YDrawer&, const YRect&, bool, bool) override { Unexpected(0); }
    void DrawSplitter(YControl&, YDrawer&, const YRect&, int32_t, bool) override { Unexpected(0); }

private:
    // Result is deduced from the argument: false gives bool, 0.0 gives double. ADD_FAILURE is not
    // fatal, so the neutral value still goes back and the test runs on.
    template <class Result>
    static Result Unexpected(Result result)
    {
        ADD_FAILURE() << "a slot outside the tested set was called";
        return result;
    }
};

// A control whose type, caption, frameless flag and draw state the test sets.
class YStyledTestControl : public YControl
{
public:
    YStyledTestControl(YControl* parent, int32_t type, int32_t width = 0, int32_t height = 0) : YControl(parent)
    {
        SetControlType(type);
        SetSizeX(width);
        SetSizeY(height);
    }
    int32_t GetDrawState() override { return drawState; }

    int32_t drawState = YDrawStateEnabled;
};

// Records the stretched blits a style asks for.
class YRecordingDrawer : public YDrawer
{
public:
    struct Blit
    {
        YRect destination;
        const YBitmap* source;
        YRect sourceRect;
        uint32_t opacity;
        YColorOp mode;
    };

    uint32_t GetDrawState() override { return drawState; }
    // Keeps the address of the source, not a copy, so a test can tell which bitmap was chosen; the
    // bitmap must outlive any use of that pointer.
    void StretchBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                    YColorOp mode) override
    {
        blits.push_back(Blit{destination, &source, sourceRect, opacity, mode});
    }

    uint32_t drawState = YDrawStateEnabled;
    std::vector<Blit> blits;
};

// The text as ASCII for comparisons (other units become '?').
inline std::string YAscii(const YString& text);

// Records what a style draws, one line per call.
class YCallDrawer : public YDrawer
{
public:
    struct Call
    {
        std::string what;
        YRect rect;
        // Stays null for fills, frames, circles and text, which have no source bitmap.
        const YBitmap* bitmap = nullptr;
        uint32_t value = 0; // opacity or colour
        YColorOp mode = YColorOp::None;
    };

    uint32_t GetDrawState() override { return drawState; }
    // The clip is only stored and handed back. Recorded rectangles are not cut to it, so a test
    // sees the full area that was requested.
    YRect GetClipRect() override { return clip; }
    void SetClipRect(const YRect& rect) override { clip = rect; }
    void BitBlt(const YRect& d, YBitmap& s, int32_t, int32_t, uint32_t o, YColorOp m) override { Add("bit", d, &s, o, m); }
    void StretchBlt(const YRect& d, YBitmap& s, const YRect&, uint32_t o, YColorOp m) override { Add("stretch", d, &s, o, m); }
    void StretchBltH(const YRect& d, YBitmap& s, const YRect&, uint32_t o, YColorOp m) override { Add("stretchh", d, &s, o, m); }
    void StretchBltV(const YRect& d, YBitmap& s, const YRect&, uint32_t o, YColorOp m) override { Add("stretchv", d, &s, o, m); }
    void PatBlt(const YRect& d, YBitmap& s, const YRect&, uint32_t o, YColorOp m) override { Add("pattern", d, &s, o, m); }
    int32_t FillRectangle(const YRect& r, uint32_t c, YColorOp m) override
    {
        Add("fill", r, nullptr, c, m);
        return 0;
    }
    // Keeps the first colour only; the second colour and the integer parameter are dropped.
    void FillRectangleGradient(const YRect& r, uint32_t c, uint32_t, int32_t, YColorOp m) override { Add("gradient", r, nullptr, c, m); }
    void Rectangle(const YRect& r, uint32_t c, YColorOp m) override { Add("frame", r, nullptr, c, m); }
    void FillRoundRectangle(const YRect& r, int32_t, uint32_t c, YColorOp m) override { Add("roundfill", r, nullptr, c, m); }
    void RoundRectangle(const YRect& r, int32_t, uint32_t c, YColorOp m) override { Add("roundframe", r, nullptr, c, m); }
    // Centre and radius are not recorded, so tests can count discs and circles but not place them.
    void FillCircle(int32_t, int32_t, int32_t, uint32_t c, YColorOp m) override { Add("disc", {}, nullptr, c, m); }
    void Circle(int32_t, int32_t, int32_t, uint32_t c, YColorOp m) override { Add("circle", {}, nullptr, c, m); }
    // The text becomes part of the call's name, so a lookup needs the whole string, such as
    // "text:Gain".
    int32_t AlignedTextOut(YGlyphSource&, const YRect& r, const YString& text, uint32_t, uint32_t c, YColorOp m) override
    {
        Add("text:" + YAscii(text), r, nullptr, c, m);
        return 0;
    }

    int32_t Count(const std::string& what) const
    {
        int32_t n = 0;
        for (const Call& call : calls)
            n += call.what == what;
        return n;
    }

    uint32_t drawState = YDrawStateEnabled;
    // Bounds are inclusive, so this is 1000 x 1000. Tests compare against it to see that a paint
    // leaves the clip as it was.
    YRect clip{0, 0, 999, 999};
    std::vector<Call> calls;

private:
    void Add(const std::string& what, const YRect& r, const YBitmap* b, uint32_t v, YColorOp m)
    {
        calls.push_back(Call{what, r, b, v, m});
    }
};



// Declared ahead of the call recorder, whose text slot uses it. It works per UTF-16 unit, so a
// character stored as a surrogate pair becomes two question marks.
inline std::string YAscii(const YString& text)
{
    std::string result;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t unit = text.UnitAt(i);
        result.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return result;
}
