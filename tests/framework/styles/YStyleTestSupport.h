#pragma once

#include "framework/controls/YControl.h"
#include "framework/graphics/YDrawer.h"
#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    YRect& GetTrackerSelectorRect(YRect& rect, YControl&) override
    {
        Unexpected(0);
        return rect;
    }
    int32_t ScrollBarMouseEvent(YControl&, YEventBase&) override { return Unexpected(0); }
    int32_t GetScrollBarCursor(YControl&, int32_t, int32_t, int32_t&) override { return Unexpected(0); }
    void DrawItemBackground(YControl&, YDrawer&, const YRect&, uint32_t, bool) override { Unexpected(0); }
    void DrawTreeExpander(YControl&, YDrawer&, const YRect&, bool) override { Unexpected(0); }
    void DrawTreeLine(YControl&, YDrawer&, int32_t, int32_t, int32_t, int32_t) override { Unexpected(0); }
    void DrawTab(YControl&, YDrawer&, const YRect&, bool) override { Unexpected(0); }
    void DrawMenuBarItem(YControl&, YDrawer&, const YRect&, bool, bool) override { Unexpected(0); }
    void DrawSplitter(YControl&, YDrawer&, const YRect&, int32_t, bool) override { Unexpected(0); }

private:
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
    void StretchBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                    YColorOp mode) override
    {
        blits.push_back(Blit{destination, &source, sourceRect, opacity, mode});
    }

    uint32_t drawState = YDrawStateEnabled;
    std::vector<Blit> blits;
};

// The text as ASCII for comparisons (other units become '?').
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
