/*
 * Tests a button showing one colour and a field for picking one by hue, saturation and value. The
 * button part follows a colour between a bound variable, the button's own copy, XML and the drawn
 * swatch. The field part sends mouse events through the window and compares the three components,
 * the rendered plane and strip, and the recorded draw calls. The slider mode decides which
 * component the strip carries; the plane takes the other two. Positions and components are tied by
 * the same rule throughout, a row y standing for 255 - y, so input, rendering and markers can be
 * checked against each other.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YColorButton.h"
#include "framework/widgets/YColorEditorField.h"
#include "tests/framework/widgets/YPaneTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

namespace
{
using E = YSystemEvent;
using Call = YShapeDrawer::Call;

uint32_t HSV(uint32_t h, uint32_t s, uint32_t v)
{
    // Fully opaque, so it can be compared directly with the pixels of the rendered bitmaps.
    return 0xFF000000u | YSetHSV(h, s, v);
}

class ColorButtonTest : public WidgetTest
{
protected:
    YColorButton* Make(const YValueRef<YColor>& colour = YValueRef<YColor>())
    {
        auto* button = new YColorButton(&window, "colour", colour);
        Place(*button, 10, 10, 40, 24);
        return button;
    }
};

TEST_F(ColorButtonTest, BindingValueAndEmptyReferences)
{
    YColor owner(10, 20, 30, 255);
    YColorButton* button = Make(YValueRef<YColor>::At(&owner));
    EXPECT_TRUE(button->IsBound());
    EXPECT_TRUE(button->IsColorSet());
    EXPECT_EQ(button->GetColor(), owner);
    // A value is written into the owner's variable...
    button->SetColor(YValueRef<YColor>(YColor(1, 2, 3, 4)));
    EXPECT_EQ(owner, YColor(1, 2, 3, 4));
    // ... and an empty reference shows the own colour again.
    button->SetColor(YValueRef<YColor>());
    // An empty reference ends the binding. The next value therefore goes to the button's own
    // colour, and the former variable keeps 1, 2, 3, 4.
    EXPECT_FALSE(button->IsBound());
    EXPECT_EQ(button->GetColor(), YColor());
    button->SetColor(YValueRef<YColor>(YColor(9, 9, 9, 9)));
    EXPECT_EQ(owner, YColor(1, 2, 3, 4));
    EXPECT_EQ(button->GetColor(), YColor(9, 9, 9, 9));
    // No event is raised by any of it.
    EXPECT_EQ(Notified(), 0);
    auto* empty = new YColorButton(&window, "empty");
    // A button made without any reference has no colour set, unlike one bound to a variable.
    EXPECT_FALSE(empty->IsColorSet());
}

TEST_F(ColorButtonTest, SwatchUsesTheShapeOpacity)
{
    YShapeDrawer drawer;
    const uint32_t shape = drawer.colours[YStdColorShape];
    // One colour is fully transparent and one fully opaque; both must be drawn with the alpha of
    // the shape colour, so a transparent colour still shows.
    for (uint32_t colour : {0x00FF8040u, 0xFF123456u})
    {
        YColorButton* button = Make(YValueRef<YColor>(YColor(colour)));
        const YRect c = button->GetClientRect();
        drawer.calls.clear();
        button->PaintContent(drawer);
        // The frame lies 4 pixels inside the client rectangle and the fill 5, so the fill does not
        // cover the frame. The comparison also fixes their order.
        const std::vector<Call> expected = {
            {"frame", c.left + 4, c.top + 4, c.right - 4, c.bottom - 4, shape, YColorOp::Alphablend},
            {"fill", c.left + 5, c.top + 5, c.right - 5, c.bottom - 5, (colour & 0xFFFFFFu) | (shape & 0xFF000000u),
             YColorOp::Alphablend},
        };
        EXPECT_EQ(drawer.calls, expected);
        delete button;
    }
}

TEST_F(ColorButtonTest, ColorInPropertiesAndState)
{
    YColorButton* button = Make();
    int32_t w = 0, h = 0;
    button->GetContentSize(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    YXmlItem element("colorbutton");
    // The text holds red, green, blue and then alpha: FF, 80, 40, 20. The packed integers used
    // elsewhere here have alpha in the top byte instead.
    element.SetAttribute("color", "FF804020");
    button->LoadProperties(element);
    EXPECT_EQ(button->GetColor(), YColor(0xFF, 0x80, 0x40, 0x20));
    YXmlItem state("colour");
    EXPECT_TRUE(button->SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("color")), "FF804020");
    // Overwritten first, so that the colour checked below can only come from the saved state.
    button->SetColor(YValueRef<YColor>(YColor()));
    button->LoadState(state);
    EXPECT_EQ(button->GetColor(), YColor(0xFF, 0x80, 0x40, 0x20));
}

class ColorFieldTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(400);
        window.SetSizeY(300);
        field = new YColorEditorField(&window, "field");
        // Across the width of 312 lie the plane at 0 to 255, the strip at 272 to 295 and the tick
        // lines on both sides of the strip.
        Place(*field, 10, 20, 312, 256);
    }
    // Takes field coordinates and adds the field's position of (10, 20), since the window expects
    // its own coordinates.
    void Press(int32_t x, int32_t y) { window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 10 + x, 20 + y)); }
    void Drag(int32_t x, int32_t y) { window.DispatchEvent(WidgetMouse(E::MouseMove, 10 + x, 20 + y, 1)); }
    // Released at the window's corner, outside the field, which must still end the drag.
    void Release() { window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 0, 0)); }
    struct HSVs
    {
        int32_t h, s, v;
        bool operator==(const HSVs&) const = default;
    };
    HSVs Now() const { return HSVs{field->GetHue(), field->GetSaturation(), field->GetValue()}; }

    YColorEditorField* field = nullptr;
};

TEST_F(ColorFieldTest, StartsAtMidSaturationAndValueWithRenderedBitmaps)
{
    EXPECT_EQ(Now(), (HSVs{0, 128, 128}));
    EXPECT_EQ(field->GetControlType(), YControlTypeNoBackground);
    EXPECT_FALSE(field->GetFlag(YControl::FlagTabStop));
    int32_t w = 0, h = 0;
    field->GetContentSize(w, h);
    EXPECT_EQ(w, 312);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(field->Plane().Width(), 256);
    EXPECT_EQ(field->Strip().Width(), 24);
    EXPECT_EQ(field->Strip().Height(), 256);
}

TEST_F(ColorFieldTest, PlaneAndStripShowTheModesComponents)
{
    field->SetColor(YColor(HSV(40, 200, 180)));
    // Read back instead of using 40, 200, 180, because the way through red, green and blue can
    // shift a component slightly.
    const uint32_t h = field->GetHue(), s = field->GetSaturation(), v = field->GetValue();
    // With hue 0 the samples could not tell the field's hue from a fixed 0.
    ASSERT_NE(h, 0u);
    struct Sample
    {
        int32_t x, y;
        uint32_t colour;
    };
    struct Case
    {
        int32_t mode;
        std::vector<Sample> plane, strip;
    } cases[] = {
        {0, {{0, 0, HSV(h, 0, 255)}, {255, 255, HSV(h, 255, 0)}, {100, 30, HSV(h, 100, 225)}},
         {{0, 0, HSV(255, 255, 255)}, {23, 255, HSV(0, 255, 255)}, {5, 55, HSV(200, 255, 255)}}},
        {1, {{0, 0, HSV(0, s, 255)}, {100, 30, HSV(100, s, 225)}}, {{0, 0, HSV(h, 255, v)}, {5, 55, HSV(h, 200, v)}}},
        {2, {{0, 0, HSV(0, 255, v)}, {100, 30, HSV(100, 225, v)}}, {{0, 0, HSV(h, s, 255)}, {5, 55, HSV(h, s, 200)}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.mode);
        field->SetSliderMode(k.mode);
        for (const Sample& p : k.plane)
            EXPECT_EQ(field->Plane().GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
        for (const Sample& p : k.strip)
            EXPECT_EQ(field->Strip().GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    field->SetSliderMode(7);
    EXPECT_EQ(field->GetSliderMode(), 2);
}

TEST_F(ColorFieldTest, SetColorKeepsHueForGreysAndBothForBlack)
{
    field->SetColor(YColor(HSV(40, 200, 255)));
    const int32_t hue = field->GetHue();
    EXPECT_NEAR(hue, 40, 1);
    field->SetColor(YColor(0, 0, 0, 255));
    // Black has no hue or saturation of its own, so both stay from the colour before. A grey has
    // saturation 0 but still no hue, so only the hue stays.
    EXPECT_EQ(Now(), (HSVs{hue, 200, 0}));
    field->SetColor(YColor(128, 128, 128, 255));
    EXPECT_EQ(Now(), (HSVs{hue, 0, 128}));
    // GetColor leaves the alpha.
    YColor out(1, 2, 3, 77);
    field->GetColor(out);
    EXPECT_EQ(out, YColor(128, 128, 128, 77));
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ColorFieldTest, ClicksAndDragsSetThePlaneOrTheSlider)
{
    struct Case
    {
        const char* name;
        int32_t mode, x, y;
        // The cases build on each other: each expects the components left by the one before,
        // except those its own click sets. The first turns (100, 55) into saturation 100 and value
        // 200 and leaves hue at 0.
        HSVs after;
    } cases[] = {
        {"plane, hue mode", 0, 100, 55, {0, 100, 200}},
        {"strip, hue mode", 0, 280, 55, {200, 100, 200}},
        {"beyond the strip", 0, 300, 255, {0, 100, 200}},
        {"gap counts as x 255", 0, 260, 0, {0, 255, 255}},
        {"plane, saturation mode", 1, 30, 55, {30, 255, 200}},
        {"strip, saturation mode", 1, 264, 5, {30, 250, 200}},
        {"plane, value mode", 2, 77, 155, {77, 100, 200}},
        {"strip, value mode", 2, 290, 255, {77, 100, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        field->SetSliderMode(k.mode);
        Press(k.x, k.y);
        Release();
        EXPECT_EQ(Now(), k.after);
        // Press and release together notify once, and reading the count clears it for the next
        // case.
        EXPECT_EQ(Notified(), 1);
    }
}

TEST_F(ColorFieldTest, DragCrossesFromPlaneToStripAtX264AndRendersOnlyWhatChanged)
{
    // The bitmaps were already rendered while the field was set up, so only the difference from
    // here counts.
    const int32_t planes = field->PlaneRenders(), strips = field->StripRenders();
    Press(10, 10);
    Drag(263, 10); // still the plane: saturation 255
    EXPECT_EQ(Now(), (HSVs{0, 255, 245}));
    // In hue mode the plane depends on the hue alone, so moving within it does not render it
    // again; the press and the move each render the strip.
    EXPECT_EQ(field->PlaneRenders(), planes);
    EXPECT_EQ(field->StripRenders(), strips + 2);
    Drag(264, 100); // the strip: hue
    // Row 100 gives hue 255 - 100 = 155. Now the plane is rendered again and the strip is not.
    EXPECT_EQ(Now(), (HSVs{155, 255, 245}));
    EXPECT_EQ(field->PlaneRenders(), planes + 1);
    EXPECT_EQ(field->StripRenders(), strips + 2);
    Drag(-20, 400); // held to the plane's corner
    // The point (-20, 400) is held to (0, 255), giving saturation 0 and value 0; the same drag has
    // gone back from strip to plane.
    EXPECT_EQ(Now(), (HSVs{155, 0, 0}));
    Release();
    // One for the press and one for each of the three moves; the release adds none.
    EXPECT_EQ(Notified(), 4);
    // Moves without a press in the field change nothing.
    Drag(50, 50);
    // The window point (60, 70) is (50, 50) in the field, the same spot as the drag before it.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 60, 70));
    EXPECT_EQ(Now(), (HSVs{155, 0, 0}));
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ColorFieldTest, PaintsBitmapsMarkerAndTicks)
{
    YShapeDrawer drawer;
    const uint32_t shape = drawer.colours[YStdColorShape];
    struct Case
    {
        int32_t mode;
        YColor colour;
        // The marker sits where a click would give the same colour. In mode 0, saturation 255 and
        // value 40 put it at x 255 and y 255 - 40 = 215, and hue 0 puts the tick at 255.
        int32_t mx, my;
        uint32_t marker;
        int32_t tick;
    } cases[] = {
        // Light under the marker: black; dark: white.
        {2, YColor(HSV(0, 0, 255)), 0, 255, 0xFF000000u, 0},
        {0, YColor(HSV(0, 255, 40)), 255, 215, 0xFFFFFFFFu, 255},
        {1, YColor(HSV(0, 100, 240)), 0, 15, 0xFF000000u, 155},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.mode);
        field->SetSliderMode(k.mode);
        field->SetColor(k.colour);
        drawer.calls.clear();
        drawer.blitted.clear();
        field->PaintContent(drawer);
        // The order matters: the marker is drawn after the plane, or the plane would cover it.
        const std::vector<Call> expected = {
            {"blit", 0, 0, 0, 0, 255, YColorOp::Copy},
            {"circle", k.mx, k.my, 4, 0, k.marker, YColorOp::Alphablend},
            {"blit", 272, 0, 0, 0, 255, YColorOp::Copy},
            {"line", 264, k.tick, 271, k.tick, shape, YColorOp::Alphablend},
            {"line", 296, k.tick, 304, k.tick, shape, YColorOp::Alphablend},
        };
        EXPECT_EQ(drawer.calls, expected);
        ASSERT_EQ(drawer.blitted.size(), 2u);
        // Compares addresses, so the field must draw the very bitmaps it hands out, the plane
        // first and then the strip.
        EXPECT_EQ(drawer.blitted[0], &field->Plane());
        EXPECT_EQ(drawer.blitted[1], &field->Strip());
    }
}
} // namespace
