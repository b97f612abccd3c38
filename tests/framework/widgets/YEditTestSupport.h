/*
 * Supplies what tests of an edit need: a font with known widths, a style and a drawer that hand
 * this font out, and a fixture that feeds events. With fixed widths a test can work out positions
 * by hand, for example 5 + 9 + 5 = 19 pixels for "aWa". The fixture hangs its style on the window
 * before an edit is made, then sends keys, characters and clicks through the window's own
 * dispatch. The drawer keeps paint calls in the order they come, for a test to filter by kind.
 */
#pragma once

#include "framework/graphics/YClipboardTransfer.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <map>
#include <string>
#include <vector>

// A font without face whose every character advances 5 pixels ("W" 9, so
// that widths are not only counts) on lines 10 pixels high.
class FixedWidthFont : public YFont
{
public:
    static constexpr int32_t Advance = 5;
    static constexpr int32_t WideAdvance = 9;
    static constexpr int32_t Height = 10;

    const YGlyph& GetGlyph(char16_t code) override
    {
        // The entry is made on first use. A std::map does not move its nodes, so a reference
        // handed out earlier stays valid when other characters are added.
        YGlyph& glyph = glyphs[code];
        glyph.rendered = 1;
        glyph.advanceX = code == u'W' ? WideAdvance : Advance;
        return glyph;
    }
    int32_t LineHeight() const override { return Height; }
    int32_t Ascent() const override { return 8; }

private:
    std::map<char16_t, YGlyph> glyphs;
};

// The plain textured style with the fixed-width font for every font index.
class FixedFontStyle : public YTexturedStyle
{
public:
    YFont* GetFont(int32_t, YControl*, uint32_t) override { return &font; }
    FixedWidthFont font;
};

// Records the text, fills and lines an edit paints, with the fixed font.
class EditDrawer : public YDrawer
{
public:
    struct Call
    {
        std::string what;
        YRect rect;
        std::string text;
        YColorOp mode = YColorOp::None;
        int32_t font = 0;
    };

    YFont* GetStdFont(int32_t index) override
    {
        // AlignedTextOut gets no font index, so the last one asked for is remembered here and
        // stored with the texts that follow.
        lastFont = index;
        return &font;
    }
    uint32_t GetStdColor(int32_t) override { return 0xFF000000u; }
    YRect GetClipRect() override { return clip; }
    void SetClipRect(const YRect& rect) override { clip = rect; }
    int32_t AlignedTextOut(YGlyphSource&, const YRect& r, const YString& text, uint32_t flags, uint32_t,
                           YColorOp m) override
    {
        calls.push_back(Call{"text", r, Text(text), m, lastFont});
        lastFlags = flags;
        return 0;
    }
    int32_t FillRectangle(const YRect& r, uint32_t, YColorOp m) override
    {
        calls.push_back(Call{"fill", r, std::string(), m});
        return 0;
    }
    void MoveTo(YPoint point) override { pen = point; }
    void LineTo(YPoint point, uint32_t, YColorOp m) override
    {
        // The rectangle holds the two end points as given, not put in order. The pen stays at the
        // start, so a second LineTo without MoveTo begins at the same point.
        calls.push_back(Call{"line", YRect{pen.x, pen.y, point.x, point.y}, std::string(), m});
    }
    std::vector<Call> Of(const std::string& what) const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.what == what)
                found.push_back(call);
        return found;
    }

    FixedWidthFont font;
    YRect clip{0, 0, 999, 999};
    YPoint pen{0, 0};
    int32_t lastFont = 0;
    uint32_t lastFlags = 0;
    std::vector<Call> calls;
};

// A window holding edits measured with the fixed-width font.
class EditTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        YSetWidgetStyle(window, &style);
    }
    void TearDown() override
    {
        // The style is a member of the fixture, so the window lets go of it before the base tears
        // down.
        YSetWidgetStyle(window, nullptr);
        WidgetTest::TearDown();
    }
    // An edit at (10, 10) of the size, focused.
    template <class Edit = YEdit>
    Edit* Make(const char* text, int32_t width = 100, int32_t height = 20)
    {
        auto* edit = new Edit(&window, "edit", YString(text));
        Place(*edit, 10, 10, width, height);
        // Key and character events sent to the window name no target, so the edit needs the focus
        // to get them.
        edit->SetFocus();
        return edit;
    }
    intptr_t Send(const YSystemEvent& e) { return window.DispatchEvent(e); }
    intptr_t Key(uint32_t key, uint8_t state = 0) { return Send(WidgetKey(YSystemEvent::KeyDown, key, state)); }
    void Type(const char* characters)
    {
        for (const char* c = characters; *c != 0; ++c)
        {
            YSystemEvent e;
            e.type = YSystemEvent::Character;
            // Going through unsigned char prevents sign extension: where char is signed, the byte
            // 0xE9 would otherwise arrive as 0xFFE9.
            e.character = static_cast<uint16_t>(static_cast<unsigned char>(*c));
            Send(e);
        }
    }
    // UTF-16 units one event each, as Windows sends a surrogate pair.
    void Type(const std::u16string& units)
    {
        for (char16_t unit : units)
        {
            YSystemEvent e;
            e.type = YSystemEvent::Character;
            e.character = unit;
            Send(e);
        }
    }
    // A click at a point of the edit's own coordinates.
    void Click(YEdit& edit, int32_t x, int32_t y, uint8_t state = 0, uint32_t type = YSystemEvent::LeftButtonDown)
    {
        Send(WidgetMouse(type, edit.GetWindowX() + x, edit.GetWindowY() + y, state));
        // A plain press is completed with its release; another event type goes out alone.
        if (type == YSystemEvent::LeftButtonDown)
            Send(WidgetMouse(YSystemEvent::LeftButtonUp, edit.GetWindowX() + x, edit.GetWindowY() + y, state));
    }
    std::string Selected(YEdit& edit)
    {
        if (!edit.HasSelection())
            return std::string();
        int32_t first = 0, last = 0;
        edit.GetSelectionRange(first, last);
        // The last index is inclusive, hence the + 1: a range of 2 to 4 takes 3 characters.
        return Text(edit.GetText().Mid(first, last - first + 1));
    }
    static std::string Clipboard()
    {
        try
        {
            return Text(YClipboardGetText());
        }
        catch (const YException&)
        {
            // A marker instead of an empty string, so that a failed read differs from an empty
            // text.
            return "<none>";
        }
    }

    FixedFontStyle style;
};
