#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YPiano.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;

// The content test look at 100 %.
class PianoDrawer : public YContentTestDrawer
{
public:
    int32_t ScaleY(int32_t length) override { return length; }
};

// Counts the key-press events a piano posts.
class KeyPressCounter : public YEventTarget
{
public:
    void Count(const YOnNotifyParams& params)
    {
        ++count;
        sender = params.data;
    }
    int32_t count = 0;
    intptr_t sender = 0;
};

class PianoTest : public WidgetTest
{
protected:
    // A piano of `width` pixels and 70 rows at the window's corner.
    YPiano* Make(bool withButtons, int32_t width = 300)
    {
        auto* piano = new YPiano(&window, "piano", withButtons);
        piano->OnKeyPress.Connect(&presses, &KeyPressCounter::Count);
        Place(*piano, 0, 0, width, 70);
        return piano;
    }
    // The bottom row of the key area.
    static int32_t KeyAreaBottom(const YPiano& piano)
    {
        return piano.GetClientRect().bottom - piano.GetClientRect().top - YPiano::KeyAreaInset;
    }
    int32_t Presses()
    {
        windows->ProcessEvents();
        const int32_t n = presses.count;
        presses.count = 0;
        return n;
    }
    void Press(YPiano& piano, int32_t x, int32_t y)
    {
        window.DispatchEvent(WidgetMouse(E::LeftButtonDown, piano.GetWindowX() + x, piano.GetWindowY() + y));
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, piano.GetWindowX() + x, piano.GetWindowY() + y));
    }
    KeyPressCounter presses;
};

TEST_F(PianoTest, HitTestFollowsTheUpperAndLowerKeyEdges)
{
    YPiano* piano = Make(false);
    const YRect client = piano->GetClientRect();
    const int32_t h = KeyAreaBottom(*piano), upper = client.top + 1, lower = h;
    ASSERT_GT(2 * h / 3, upper);
    const int32_t left = client.left;
    struct Case
    {
        int32_t x, y, key;
    } cases[] = {
        {left, upper, 0},              // C
        {left + 9, upper, 1},          // the black C sharp begins at C's upper edge
        {left + 18, upper, 1},
        {left + 19, upper, 2},         // D
        {left + 12, lower, 0},         // C is wide in the lower third
        {left + 13, lower, 1},         // the strip between C and D belongs to C sharp
        {left + 14, lower, 1},
        {left + 15, lower, 2},
        {left + 45, lower, 4},         // E
        {left + 46, lower, 5},         // F
        {left + 109, upper, 12},       // C of the next octave
        {left + 110 + 9, upper, 13},
        {left, client.top - 1, -1},    // above the keys
        {left, h + 1, -1},             // in the label strip
    };
    for (const Case& c : cases)
        EXPECT_EQ(piano->KeyAtPoint(c.x, c.y), c.key) << c.x << "," << c.y;

    // Scrolled by an octave, the same point hits the next octave's key.
    piano->SetScrollPosition(110);
    EXPECT_EQ(piano->KeyAtPoint(left + 13, lower), 13);
    EXPECT_EQ(piano->KeyAtPoint(left + 20, upper), 14);
    // Beyond the last octave's B nothing is hit.
    piano->SetScrollPosition(0);
    piano->octaveCount = 1;
    EXPECT_EQ(piano->KeyAtPoint(left + 108, upper), 11);
    EXPECT_EQ(piano->KeyAtPoint(left + 109, upper), -1);
    EXPECT_EQ(piano->KeyAtPoint(left + 200, lower), -1);
}

// A geometry at twice the size, as a style with size factor 2 gives.
class DoubleGeometry : public YControlGeometry
{
public:
    int32_t ScaleX(int32_t length) const override { return 2 * length; }
    int32_t ScaleY(int32_t length) const override { return 2 * length; }
};

TEST_F(PianoTest, AtTwiceTheSizeKeysAndTheLabelStripScaleTogether)
{
    DoubleGeometry geometry;
    YWindow large("large");
    large.SetGeometry(&geometry);
    large.SetSizeX(600);
    large.SetSizeY(140);
    auto* piano = new YPiano(&large, "piano", false);
    piano->SetSizeX(600);
    piano->SetSizeY(140);
    large.PlaceTree();
    const YRect client = piano->GetClientRect();
    const int32_t left = client.left, upper = client.top + 1;
    const int32_t h = client.bottom - client.top - 2 * YPiano::KeyAreaInset;
    // The label strip (twice its height) lies below the key area.
    EXPECT_GE(client.bottom - client.top - h, 2 * YPiano::LabelStripHeight - 2);
    struct Case
    {
        int32_t x, y, key;
    } cases[] = {
        {left + 18, upper, 0},        // C ends at twice its edge
        {left + 19, upper, 1},        // C sharp
        {left + 26, h, 0},            // C is wide in the lower third
        {left + 27, h, 1},
        {left + 218, upper, 11},      // B
        {left + 220 + 18, upper, 12}, // the next octave starts at twice the width
        {left + 220 + 19, upper, 13},
        {left, h + 1, -1},            // in the label strip
    };
    for (const Case& c : cases)
        EXPECT_EQ(piano->KeyAtPoint(c.x, c.y), c.key) << c.x << "," << c.y;
    EXPECT_EQ(piano->GetScrollBar()->GetMaximum(), 2 * 1100);
}

TEST_F(PianoTest, WithMarksAClickTogglesTheKeyAndNotifiesEachTime)
{
    YPiano* piano = Make(false);
    piano->octaveCount = 1;
    bool marks[12] = {};
    piano->marks = marks;
    const int32_t y = piano->GetClientRect().top + 2, x = piano->GetClientRect().left + 30; // D sharp
    Press(*piano, x, y);
    EXPECT_TRUE(marks[3]);
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(Presses(), 1);
    Press(*piano, x, y);
    EXPECT_FALSE(marks[3]);
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(Presses(), 1);
    // The selection is untouched while marks exist.
    EXPECT_EQ(piano->GetSelectedKey(), 0);
    // A press beside the keys changes nothing and still posts the key press.
    Press(*piano, piano->GetClientRect().left + 200, y);
    EXPECT_EQ(std::count(marks, marks + 12, true), 0);
    EXPECT_EQ(Notified(), 0);
    EXPECT_EQ(Presses(), 1);
    EXPECT_EQ(presses.sender, reinterpret_cast<intptr_t>(piano));
}

TEST_F(PianoTest, WithoutMarksAClickSelectsOneKeyAndTheBoundIntFollows)
{
    YPiano* piano = Make(false);
    int32_t note = 7;
    piano->BindSelectedKey(YValueRef<int32_t>::At(&note));
    EXPECT_EQ(piano->GetSelectedKey(), 7);
    const int32_t y = piano->GetClientRect().top + 2, left = piano->GetClientRect().left - piano->GetScrollPosition();
    Press(*piano, left + 110 + 20, y); // D of the second octave
    EXPECT_EQ(note, 14);
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(Presses(), 1);
    // The selected key again: no notification, but the key press.
    Press(*piano, left + 110 + 20, y);
    EXPECT_EQ(Notified(), 0);
    EXPECT_EQ(Presses(), 1);

    // A set value is assigned into the bound int; an unset one binds back to
    // the piano's own key, which keeps the value it had before binding.
    piano->BindSelectedKey(YValueRef<int32_t>(30));
    EXPECT_EQ(note, 30);
    piano->BindSelectedKey(YValueRef<int32_t>());
    EXPECT_EQ(piano->GetSelectedKey(), 0);
    Press(*piano, left + 110 + 20, y);
    EXPECT_EQ(note, 30);
    EXPECT_EQ(piano->GetSelectedKey(), 14);
}

TEST_F(PianoTest, ScrollingIsHeldToTheOctavesAndFollowsWheelAndButtons)
{
    YPiano* piano = Make(true, 300);
    const YRect client = piano->GetClientRect();
    const int32_t page = client.right - client.left + 1, total = 10 * YPiano::OctaveWidth;
    piano->SetScrollPosition(10000);
    EXPECT_EQ(piano->GetScrollPosition(), total - page);
    piano->SetScrollPosition(-5);
    EXPECT_EQ(piano->GetScrollPosition(), 0);

    struct Case
    {
        int32_t delta, moved;
    } wheel[] = {{120, 22}, {60, 0}, {240, 44}, {-120, -22}};
    for (const Case& c : wheel)
    {
        piano->SetScrollPosition(300);
        window.DispatchEvent(WidgetMouse(E::MouseMove, client.left + 50, 10));
        YSystemEvent notch = WidgetWheel(c.delta);
        notch.x = client.left + 50;
        notch.y = 10;
        window.DispatchEvent(notch);
        EXPECT_EQ(piano->GetScrollPosition(), 300 + c.moved) << c.delta;
    }

    piano->SetScrollPosition(300);
    piano->OnScrollButton(YOnClickParams{nullptr, 0, piano->GetRightButton(), 0, 0});
    EXPECT_EQ(piano->GetScrollPosition(), 355);
    piano->OnScrollButton(YOnClickParams{nullptr, 0, piano->GetLeftButton(), 0, 0});
    piano->OnScrollButton(YOnClickParams{nullptr, 0, piano->GetLeftButton(), 0, 0});
    EXPECT_EQ(piano->GetScrollPosition(), 245);
}

TEST_F(PianoTest, EnsureKeyVisibleCentresOnlyAHiddenKey)
{
    YPiano* piano = Make(true, 300);
    const YRect client = piano->GetClientRect();
    const int32_t w = client.right - client.left;
    piano->SetScrollPosition(0);
    piano->EnsureKeyVisible(12); // at 110, visible
    EXPECT_EQ(piano->GetScrollPosition(), 0);
    piano->EnsureKeyVisible(60); // at 550
    EXPECT_EQ(piano->GetScrollPosition(), 550 - (w + 1) / 2);
    // Binding to a key scrolls it into view.
    piano->BindSelectedKey(YValueRef<int32_t>(0));
    piano->BindSelectedKey(YValueRef<int32_t>(100));
    const int32_t p = 100 * 110 / 12;
    EXPECT_LE(piano->GetScrollPosition(), p);
    EXPECT_GT(piano->GetScrollPosition() + w + 1, p);
}

TEST_F(PianoTest, TheScrollBarSpansTheOctaves)
{
    YPiano* piano = Make(false, 300);
    YScrollBar* bar = piano->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(piano->GetLeftButton(), nullptr);
    const YRect client = piano->GetClientRect();
    EXPECT_EQ(bar->GetMaximum(), 1100);
    EXPECT_EQ(bar->GetPageSize(), client.right - client.left + 1);
    piano->SetScrollPosition(200);
    EXPECT_EQ(bar->GetPosition(), 200);
    EXPECT_EQ(piano->GetScrollPosition(), 200);
}

TEST_F(PianoTest, OctaveLabelsAndKeyColours)
{
    // A product's main colour 1, so the style has an accent.
    auto* textured = dynamic_cast<YTexturedStyle*>(windows->Style());
    ASSERT_NE(textured, nullptr);
    textured->mainColors[1] = YColor(0xFF2060F0u);
    YPiano* piano = Make(false, 1200);
    piano->SetScrollPosition(0);
    bool highlights[120] = {};
    highlights[62] = true; // D, white
    highlights[63] = true; // D sharp, black
    piano->highlights = highlights;
    piano->BindSelectedKey(YValueRef<int32_t>(61)); // C sharp, black, marked
    PianoDrawer drawer;
    piano->PaintContent(drawer);

    std::vector<std::string> labels;
    for (const auto& call : drawer.calls)
        if (call.what.rfind("text:", 0) == 0)
            labels.push_back(call.what.substr(5));
    EXPECT_EQ(labels, (std::vector<std::string>{"-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7"}));

    // Two gradients per key, then the octave's strip and label: key 60 is the
    // first key of the sixth octave, the one labelled 3.
    const auto gradients = [&](int32_t key) {
        std::vector<YContentTestDrawer::Call> found;
        int32_t index = 0;
        for (const auto& call : drawer.calls)
            if (call.what == "gradient" && index++ / 2 == key)
                found.push_back(call);
        return found;
    };
    const int32_t left = piano->GetClientRect().left;
    const auto c = gradients(60);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].rect.left, left + 5 * 110);
    EXPECT_EQ(c[0].rect.right, left + 5 * 110 + 9);
    const auto e = gradients(64);
    EXPECT_EQ(e[0].rect.right, left + 5 * 110 + 45); // a pixel before F
    EXPECT_EQ(e[1].rect.right, left + 5 * 110 + 45);

    const uint32_t white = 0xFFF0F0F0u, blue = YContentTestLook::Colour(YStdColorBlue);
    struct Case
    {
        int32_t key;
        uint32_t upperBottom; // the main colour
        uint32_t lowerBottom; // the bottom colour darkened
    } cases[] = {
        {60, white, 0xFFC8C8C8u},
        {61, 0xFF141414u, 0xFF000000u},    // marked black: still a black key (its mark is a bar)
        {62, blue, 0xFF4F4F4Fu},           // highlighted white
        {63, 0xFF3B3B3Bu, 0xFF131313u},    // highlighted black: halved blue
    };
    for (const Case& k : cases)
    {
        const auto g = gradients(k.key);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0].second, k.upperBottom) << k.key;
        EXPECT_EQ(g[1].value, k.upperBottom) << k.key;
        EXPECT_EQ(g[1].second, k.lowerBottom) << k.key;
    }
    // The top of an upper part is the main colour brightened by 20.
    EXPECT_EQ(gradients(60)[0].value, 0xFFFFFFFFu);
    EXPECT_EQ(gradients(62)[0].value, 0xFF8B8B8Bu);

    // The marked key's mark: one bar in the accent that reads on black, at
    // the foot of the black key, inside it; no other key has one.
    const YColor accent = YTexturedStyle::AccentOnGround(YWidgetStyleOf(*piano), 0x141414u);
    ASSERT_NE(accent.Alpha(), 0u);
    EXPECT_GE(YContrastRatio(accent.value, 0xFF141414u), 4.5);
    const auto key = gradients(61)[0].rect;
    int32_t bars = 0;
    for (const auto& call : drawer.calls)
        if (call.what == "fill" && (call.value | 0xFF000000u) == accent.value) {
            ++bars;
            EXPECT_GE(call.rect.left, key.left);
            EXPECT_LE(call.rect.right, key.right);
            EXPECT_LE(call.rect.bottom, key.bottom);
            EXPECT_GT(call.rect.top, (key.top + key.bottom) / 2);
        }
    EXPECT_EQ(bars, 1);
}

TEST_F(PianoTest, TheHoveredKeyIsBrightenedAndTheLeaveClearsIt)
{
    YPiano* piano = Make(false, 300);
    piano->SetScrollPosition(0);
    const YRect client = piano->GetClientRect();
    window.DispatchEvent(WidgetMouse(E::MouseMove, piano->GetWindowX() + client.left + 20,
                                     piano->GetWindowY() + client.top + 2));
    EXPECT_EQ(piano->GetHoveredKey(), 2);
    PianoDrawer drawer;
    piano->PaintContent(drawer);
    int32_t index = 0;
    uint32_t hoveredMain = 0;
    for (const auto& call : drawer.calls)
        if (call.what == "gradient" && index++ == 2 * 2)
            hoveredMain = call.second;
    // White (240) hovered: largest channel 255 (alpha already full).
    EXPECT_EQ(hoveredMain, 0xFFFFFFFFu);
    piano->OnEvent(WidgetMouse(YControl::EventMouseLeave, 0, 0));
    EXPECT_EQ(piano->GetHoveredKey(), -1);
}

TEST_F(PianoTest, HelpNamesThePianoAndItsUsage)
{
    YPiano* piano = Make(true);
    YXmlItem help;
    piano->GetHelp(help);
    EXPECT_EQ(Text(help.GetAttribute("controlname")), "Piano");
    EXPECT_EQ(Text(help.GetAttribute("control")), "Piano provides easy way to mark a set of keys for some purpose.");
    ASSERT_EQ(help.GetSubItemCount(), 2);
    EXPECT_EQ(Text(help.GetSubItem(0)->GetText()),
              "<control>Left mouse button</control> marks or unmarks particular key.");
    EXPECT_EQ(Text(help.GetSubItem(1)->GetText()),
              "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if it cannot fit.");
    int32_t width = 0, height = 0;
    piano->GetContentSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 56);
    piano->contentWidthOne = false;
    piano->GetContentSize(width, height);
    EXPECT_EQ(width, 1100);
}
} // namespace
