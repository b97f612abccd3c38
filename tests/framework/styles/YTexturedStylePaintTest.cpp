/*
 * Paints controls and single elements with the textured style and compares the recorded calls with
 * expected rectangles, bitmaps and colours. Simple cases fill the style's fields by hand, while
 * others build a style document with images and load it first. The tests cover choosing a layer,
 * clipping, gradients, frames cut from an image, trackers, rotators and tree expanders. The last
 * ones follow the caption panel, which the style makes as a child of the control when it is
 * prepared and removes when it is released.
 */
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/controls/YCaptionContent.h"
#include "framework/core/YException.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyledControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using State = YTexturedStyle::ImageState;

using CallDrawer = YCallDrawer;

// The minimum width decides whether a layer may be used for a given target, independently of the
// bitmap's own width. The caller takes ownership and moves the layer into a state.
std::unique_ptr<YTexturedStyle::ImageLayer> Layer(int32_t width, int32_t height, int32_t minWidth)
{
    auto layer = std::make_unique<YTexturedStyle::ImageLayer>();
    layer->bitmap.CreateSystemBitmap(width, height, false);
    layer->fill.minWidth = minWidth;
    return layer;
}

TEST(YTexturedStylePaintTest, FirstFittingLayerIsDrawn)
{
    State state;
    state.layers.push_back(Layer(40, 10, 40));
    state.layers.push_back(Layer(20, 10, 0));
    // The bitmap belongs to a layer on the heap, so its address stays valid when the vector of
    // layers grows.
    const YBitmap* wide = &state.layers[0]->bitmap;
    const YBitmap* narrow = &state.layers[1]->bitmap;
    struct Case
    {
        int32_t width;
        const YBitmap* expected;
    };
    // Layers are tried in order. At 30 the wide one, which needs 40, is passed over; at exactly 40
    // it fits, so the limit is inclusive.
    for (const Case c : {Case{30, narrow}, Case{50, wide}, Case{40, wide}})
    {
        CallDrawer drawer;
        state.Draw(drawer, YRect{0, 0, c.width - 1, 9}, 255);
        ASSERT_FALSE(drawer.calls.empty()) << c.width;
        EXPECT_EQ(drawer.calls[0].bitmap, c.expected) << c.width;
    }
    // Neither fits: only the rectangle, which has no colour here.
    State tight;
    tight.layers.push_back(Layer(40, 10, 40));
    CallDrawer drawer;
    tight.Draw(drawer, YRect{0, 0, 9, 9}, 255);
    EXPECT_TRUE(drawer.calls.empty());
}

// A caption band drawn clipped: at the state's own height when the band is
// lower, stretched to the band when the band is taller (a size factor
// scales the band, not the element's images), never beyond the band.
TEST(YTexturedStylePaintTest, ClippedDrawCoversTheBand)
{
    struct Case
    {
        int32_t bandHeight, drawnBottom;
    };
    // The state is 10 high. A band of 6 still gets the full 10 rows, down to 9, and relies on the
    // clip to cut them; a band of 20 stretches the images down to row 19.
    for (const Case c : {Case{6, 9}, Case{10, 9}, Case{20, 19}})
    {
        State state;
        state.layers.push_back(Layer(8, 10, 0));
        state.shape.height = 10;
        CallDrawer drawer;
        // Differs from the recorder's initial clip, so the last check can tell a clip that was
        // restored from one that was reset.
        drawer.clip = YRect{0, 0, 99, 99};
        state.DrawClipped(drawer, YRect{0, 0, 49, c.bandHeight - 1}, 255);
        ASSERT_FALSE(drawer.calls.empty()) << c.bandHeight;
        // An element may be drawn in several pieces, so the lowest edge over all calls is what
        // counts.
        int32_t bottom = -1;
        for (const auto& call : drawer.calls)
            bottom = std::max(bottom, call.rect.bottom);
        EXPECT_EQ(bottom, c.drawnBottom) << c.bandHeight;
        EXPECT_EQ(drawer.clip, (YRect{0, 0, 99, 99})) << "the clip is put back";
    }
}

TEST(YTexturedStylePaintTest, RectangleAlphaGradientAndCorners)
{
    State state;
    state.shape.fillColor = YColor(0xFFC86432u); // (200, 100, 50)
    state.shape.frameColor = YColor(0x80000000u);
    state.shape.insetX = 2;
    state.shape.insetY = 1;
    CallDrawer drawer;
    // Insets of 2 and 1 shrink the 20 x 10 area to (2, 1)-(17, 8), and its 8 rows split into two
    // gradients of 4.
    state.Draw(drawer, YRect{0, 0, 19, 9}, 128);
    // Plain corners with a gradient: two gradient halves, then the frame.
    ASSERT_EQ(drawer.calls.size(), 3u);
    EXPECT_EQ(drawer.calls[0].what, "gradient");
    EXPECT_EQ(drawer.calls[0].rect, (YRect{2, 1, 17, 4}));
    EXPECT_EQ(drawer.calls[0].value >> 24, 128u);
    EXPECT_EQ(drawer.calls[1].rect, (YRect{2, 5, 17, 8}));
    EXPECT_EQ(drawer.calls[2].what, "frame");
    // Alphas combine as (a + 1) * b >> 8. The half-transparent frame at opacity 128 gives 129 *
    // 128 >> 8 = 64.
    EXPECT_EQ(drawer.calls[2].value >> 24, ((0x80u + 1) * 128) >> 8);

    // Without a gradient and with a corner size, the fill and the frame change to one rounded call
    // each.
    state.shape.gradient = 0;
    state.shape.cornerSize = 3;
    CallDrawer round;
    state.Draw(round, YRect{0, 0, 19, 9}, 255);
    EXPECT_EQ(round.Count("roundfill"), 1);
    EXPECT_EQ(round.Count("roundframe"), 1);
    // At opacity 255 the formula gives 256 * 255 >> 8 = 255, so an opaque colour passes through
    // unchanged.
    EXPECT_EQ(round.calls[0].value, 0xFFC86432u);
}

TEST(YTexturedStylePaintTest, GradientSecondColour)
{
    struct Case
    {
        uint32_t first, gradient, second;
    };
    // The strongest channel moves by the gradient amount and the others keep their ratio. (200,
    // 100, 50) darkens to (184, 92, 46), a factor of 0.92; the dark (20, 10, 0) brightens to (36,
    // 18, 0). Black has no ratio to keep and turns grey, alpha is untouched, and an amount of 0
    // changes nothing.
    const Case cases[] = {{0xFFC86432u, 16, 0xFFB85C2Eu}, {0x80140A00u, 16, 0x80241200u}, {0xFF000000u, 16, 0xFF101010u},
                          {0xFFFFFFFFu, 0, 0xFFFFFFFFu}};
    for (const Case& c : cases)
        EXPECT_EQ(YStateGradientColour(c.first, static_cast<int32_t>(c.gradient)), c.second) << std::hex << c.first;
}

TEST(YTexturedStylePaintTest, NinePatchRegionsAndModes)
{
    YBitmap bitmap(12, 12);
    CallDrawer same;
    // Target and source are both 12 x 12, so no piece needs scaling and a single plain blit
    // replaces the nine parts.
    YDrawImageFrame(same, YRect{5, 5, 16, 16}, bitmap, YRect{0, 0, 11, 11}, 3, 3, 0, 0, 0, 255, YColorOp::Alphablend);
    ASSERT_EQ(same.calls.size(), 1u);
    EXPECT_EQ(same.calls[0].what, "bit");

    CallDrawer frame;
    // With margins of 3 and 2 the image splits into nine parts: four corners copied as they are,
    // four edges stretched along one axis, and the centre. The centre comes last and covers what
    // the margins leave of 40 x 20, from (3, 2) to (36, 17).
    YDrawImageFrame(frame, YRect{0, 0, 39, 19}, bitmap, YRect{0, 0, 11, 11}, 3, 2,
                    static_cast<uint8_t>(YBitmapFill::Pattern), static_cast<uint8_t>(YBitmapFill::HPattern),
                    static_cast<uint8_t>(YBitmapFill::VPattern), 200, YColorOp::Copy);
    EXPECT_EQ(frame.Count("bit"), 4);
    EXPECT_EQ(frame.Count("stretchv"), 2);
    EXPECT_EQ(frame.Count("stretchh"), 2);
    EXPECT_EQ(frame.Count("pattern"), 1);
    EXPECT_EQ(frame.calls.back().rect, (YRect{3, 2, 36, 17}));

    CallDrawer refused;
    // A fill mode of 4 is not accepted and throws.
    EXPECT_THROW(YDrawImageFrame(refused, YRect{0, 0, 39, 19}, bitmap, YRect{0, 0, 11, 11}, 0, 0,
                                 uint8_t{4}, 0, 0, 255, YColorOp::Copy),
                 YException);
    YBitmap empty;
    CallDrawer nothing;
    // A bitmap without pixels is skipped quietly, with neither a call nor an exception.
    YDrawImageFrame(nothing, YRect{0, 0, 39, 19}, empty, YRect{0, 0, 11, 11}, 0, 0, 0, 0, 0, 255, YColorOp::Copy);
    EXPECT_TRUE(nothing.calls.empty());
}

// A control with the values a style reads.
class ValueControl : public YStyledTestControl, public YStyledControl
{
public:
    using YStyledTestControl::YStyledTestControl;
    // The style reads the value, the value-button flag and the caption text through the
    // YStyledControl base. A control without that base can still show a caption it holds itself,
    // as the plain window further down does.
    double GetValueFraction() override { return value; }
    bool ShowsValueButton() override { return valueButton; }
    YString GetCaptionText() override { return caption; }
    double value = 0.0;
    bool valueButton = false;
    YString caption;
};

TEST(YTexturedStylePaintTest, TrackerPositionIsGuardedAndHeld)
{
    // Uses the real style: the test double would report a failure for the tracker slots exercised
    // here.
    YTexturedStyle style;
    ValueControl tracker(nullptr, YControlTypeTracker, 104, 20);
    style.tracker.borderSize = 2;
    // The border is taken off on both sides: (52 - 2) / (104 - 4) = 0.5. Positions beyond the ends
    // are held to 0 and 1.
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 52), 0.5);
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, -40), 0.0);
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 400), 1.0);
    // A border that leaves no width answers 0 instead of dividing by it.
    style.tracker.borderSize = 60;
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 52), 0.0);

    // The value button shows from 1.3 times its width on.
    style.tracker.borderSize = 0;
    style.tracker.enableValueButton = true;
    // The style has to enable the value button and the control has to ask for it; this test sets
    // both.
    tracker.valueButton = true;
    style.tracker.valueButton.states[0].shape.width = 80;
    YRect rect;
    // The button sits at the right end: 104 - 80 = 24 up to 103. Since 80 * 1.3 = 104, this width
    // just passes, and one pixel less gives an empty rectangle.
    EXPECT_EQ(style.GetTrackerSelectorRect(rect, tracker), (YRect{24, 0, 103, 19}));
    tracker.SetSizeX(103);
    EXPECT_TRUE(style.GetTrackerSelectorRect(rect, tracker).IsEmpty());
}

TEST(YTexturedStylePaintTest, ControlsPaintTheirElements)
{
    YStyleDocumentBuilder document;
    // The images are tied together by id: the element names "knob", and the image added to the
    // document under the same name supplies its pixels. All of this has to be in place before the
    // document is loaded.
    YXmlItem& knob = YStyleDocumentBuilder::Set(document.Element("rotator"), "image");
    knob.FindSubItem("normal")->AddSubItem("image")->SetAttribute("id", "knob");
    YXmlItem& pointer = YStyleDocumentBuilder::Set(document.Element("rotator"), "selector");
    pointer.FindSubItem("normal")->AddSubItem("image")->SetAttribute("id", "pointer");
    document.writer.AddImage("knob", YStyleDocumentBuilder::Image(40, 40, 0xFF404040u));
    document.writer.AddImage("pointer", YStyleDocumentBuilder::Image(4, 4, 0xFFFFFFFFu));
    YXmlItem& caption = *document.Element("panel").FindSubItem("normalcaption");
    // The attribute holds the alpha in its last two digits, while a recorded colour holds it in
    // the top byte; that is why 80 is checked there below.
    caption.SetAttribute("captiontextcolor", "FFFFFF80");
    YTexturedStyle style;
    document.Load(style);

    // The knob fitted into a smaller control; the pointer straight up at 0.5.
    ValueControl rotator(nullptr, YControlTypeRotator, 20, 30);
    rotator.value = 0.5;
    CallDrawer drawer;
    style.PaintControl(rotator, drawer);
    ASSERT_EQ(drawer.calls.size(), 2u);
    // The 40 x 40 knob shrinks to the control's smaller side, 20, and is centred in the height:
    // (30 - 20) / 2 = 5.
    EXPECT_EQ(drawer.calls[0].rect, (YRect{0, 5, 19, 24}));
    // From the centre (10, 15) the pointer goes up by half the radius, 5 pixels, to (10, 10), and
    // its 4 x 4 image is centred there.
    EXPECT_EQ(drawer.calls[1].rect, (YRect{8, 8, 11, 11}));
    EXPECT_EQ(drawer.clip, (YRect{0, 0, 999, 999}));

    // A captioned panel: frame, caption band, then its text.
    ValueControl panel(nullptr, YControlTypePanel, 60, 40);
    panel.SetCaptionType(YCaptionNormal);
    panel.caption = "Gain";
    CallDrawer panelDrawer;
    style.PaintControl(panel, panelDrawer);
    ASSERT_FALSE(panelDrawer.calls.empty());
    // The text has to be the last call, or the caption band would cover it.
    EXPECT_EQ(panelDrawer.calls.back().what, "text:Gain");
    EXPECT_EQ(panelDrawer.calls.back().value >> 24, 0x80u);

    // A window's own caption text, without any value interface.
    YStyledTestControl window(nullptr, YControlTypeWindow, 60, 40);
    window.SetCaption(YString("Equalizer"), YCaptionNormal);
    CallDrawer windowDrawer;
    style.PaintControl(window, windowDrawer);
    ASSERT_FALSE(windowDrawer.calls.empty());
    EXPECT_EQ(windowDrawer.calls.back().what, "text:Equalizer");

    // Kinds 0 and 1 draw nothing.
    ValueControl empty(nullptr, YControlTypeEmpty, 60, 40);
    CallDrawer none;
    style.PaintControl(empty, none);
    EXPECT_TRUE(none.calls.empty());
}

// A tracker showing a range.
class RangeControl : public ValueControl
{
public:
    using ValueControl::ValueControl;
    // Both ends start at 0. In the thumb test below, a range that begins at 0 shows one thumb at
    // its upper end; a range that begins higher shows two.
    void GetValueRange(double& l, double& h) override
    {
        l = low;
        h = high;
    }
    double low = 0.0, high = 0.0;
};

TEST(YTexturedStylePaintTest, ValueArcRunsFromTheMinimumToTheValue)
{
    YStyleDocumentBuilder document;
    YXmlItem& rotatorElement = document.Element("rotator");
    // Turns the arc on; the knob and the pointer are drawn either way.
    rotatorElement.SetAttributeInt("valuearc", 1);
    YStyleDocumentBuilder::Set(rotatorElement, "image").FindSubItem("normal")->AddSubItem("image")->SetAttribute("id", "knob");
    YStyleDocumentBuilder::Set(rotatorElement, "selector")
        .FindSubItem("normal")
        ->AddSubItem("image")
        ->SetAttribute("id", "pointer");
    document.writer.AddImage("knob", YStyleDocumentBuilder::Image(80, 80, 0xFF404040u));
    document.writer.AddImage("pointer", YStyleDocumentBuilder::Image(8, 8, 0xFFFFFFFFu));
    YTexturedStyle style;
    document.Load(style);

    struct Case
    {
        double value;
        size_t arcPointers;
    };
    // Centre (20, 20), reach trunc(20 x 0.5) = 10: one pointer per pixel of
    // the arc, ceil(3/2 pi x value x 10), plus the first.
    for (const Case& c : {Case{0.0, 1}, Case{0.5, 25}, Case{1.0, 49}})
    {
        SCOPED_TRACE(c.value);
        ValueControl rotator(nullptr, YControlTypeRotator, 40, 40);
        rotator.value = c.value;
        CallDrawer drawer;
        // Call 0 is the knob, calls 1 to arcPointers form the arc, and the last one is the normal
        // pointer. The checks below depend on this order.
        style.PaintControl(rotator, drawer);
        // The knob, the arc, then the pointer at the value as without the arc.
        ASSERT_EQ(drawer.calls.size(), c.arcPointers + 2);
        EXPECT_EQ(drawer.calls.front().rect, (YRect{0, 0, 39, 39}));
        // The arc's pointers take the knob's scale (halved: 4 x 4) and lie on
        // the circle; the first is at the minimum, down to the left.
        EXPECT_EQ(drawer.calls[1].rect, (YRect{11, 25, 14, 28}));
        for (size_t i = 1; i <= c.arcPointers; ++i)
        {
            const YRect& r = drawer.calls[i].rect;
            EXPECT_EQ(r.right - r.left, 3);
            // Takes the middle of the inclusive rectangle relative to 19.5, the middle of pixels 0
            // to 39. Pointers are placed on whole pixels, so the distance may miss 10 by up to 1.
            const double x = (r.left + r.right) / 2.0 - 19.5, y = (r.top + r.bottom) / 2.0 - 19.5;
            EXPECT_NEAR(std::hypot(x, y), 10.0, 1.0);
            // Up to the middle the arc stays on the left half.
            if (c.value <= 0.5)
                EXPECT_LE(x, 0.5);
        }
        const YRect& pointer = drawer.calls.back().rect;
        // The value's pointer keeps its own size of 8 x 8, unlike those of the arc.
        EXPECT_EQ(pointer.right - pointer.left, 7);
    }
}

TEST(YTexturedStylePaintTest, ThumbsSitAtTheValuesInsideTheTrack)
{
    YStyleDocumentBuilder document;
    YXmlItem& trackerElement = document.Element("tracker");
    YStyleDocumentBuilder::Set(trackerElement, "thumb").FindSubItem("normal")->AddSubItem("image")->SetAttribute("id", "thumb");
    // Drawn for twice the control's height: fitted to 5 x 20.
    document.writer.AddImage("thumb", YStyleDocumentBuilder::Image(10, 40, 0xFFFFFFFFu));
    YTexturedStyle style;
    document.Load(style);
    ASSERT_TRUE(style.tracker.hasThumb);
    // A 40 px value button: the track is 0 .. 158 of 200.
    style.tracker.enableValueButton = true;
    style.tracker.valueButton.states[0].shape.width = 40;

    struct Case
    {
        double low, high;
        bool valueButton;
        std::vector<int32_t> lefts;
    };
    // A thumb is centred on its value along the track and then held inside it. For 0.25 the point
    // is 158 * 0.25 = 39.5, cut to 39, and half the thumb further left is 37. For 1.0 the point is
    // 158, but the 5-pixel thumb has to end there, so it starts at 154.
    for (const Case& c : {Case{0.0, 0.0, true, {0}}, Case{0.0, 1.0, true, {154}}, Case{0.0, 0.5, true, {77}},
                          Case{0.25, 0.75, true, {37, 116}},
                          // Without the value button the text has the whole control: no thumb.
                          Case{0.0, 0.5, false, {}}})
    {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        RangeControl tracker(nullptr, YControlTypeTracker, 200, 20);
        tracker.low = c.low;
        tracker.high = c.high;
        tracker.valueButton = c.valueButton;
        CallDrawer drawer;
        style.PaintControl(tracker, drawer);
        std::vector<int32_t> lefts;
        // The thumb is recognised by its bitmap's own width of 10, which scaling does not change.
        // Other pieces of the tracker are ignored, and the order of the calls puts the lower thumb
        // first.
        for (const CallDrawer::Call& call : drawer.calls)
            if (call.bitmap != nullptr && call.bitmap->Width() == 10)
            {
                EXPECT_EQ(call.rect.right - call.rect.left, 4);
                EXPECT_EQ(call.rect.bottom - call.rect.top, 19);
                lefts.push_back(call.rect.left);
            }
        EXPECT_EQ(lefts, c.lefts);
    }

    // Without a "thumb" element nothing more is drawn.
    YStyleDocumentBuilder plain;
    YTexturedStyle plainStyle;
    plain.Load(plainStyle);
    EXPECT_FALSE(plainStyle.tracker.hasThumb);
}

TEST(YTexturedStylePaintTest, SmallElementsChooseTheirSets)
{
    YTexturedStyle style;
    // With no gradient, no layers and an opaque colour, each set produces exactly one fill
    // carrying its own value. The colours work as labels that show which set was chosen.
    const auto colour = [](YTexturedStyle::ImageSet& set, uint32_t value) {
        set.states[0].present = true;
        set.states[0].shape.fillColor = YColor(value);
        set.states[0].shape.gradient = 0;
    };
    colour(style.listSelector.selectedItem, 0xFF000001u);
    colour(style.listSelector.selector, 0xFF000002u);
    colour(style.menuSelector.selectedItem, 0xFF000003u);
    colour(style.splitter.vertical, 0xFF000004u);
    colour(style.splitter.horizontal, 0xFF000005u);
    YStyledTestControl list(nullptr, YControlTypeListBox, 50, 50);
    YStyledTestControl menu(nullptr, YControlTypeMenu, 50, 50);
    struct Case
    {
        const char* what;
        void (*draw)(YTexturedStyle&, YControl&, YControl&, CallDrawer&);
        std::vector<uint32_t> colours;
    };
    // In the item flags, 8 selects the item's background and 4 alone draws nothing. The final true
    // adds the selector on top, so the order of the colours matters. For splitters, 2 takes the
    // vertical set and 1 the horizontal one.
    const Case cases[] = {
        {"selected current item", [](YTexturedStyle& s, YControl& l, YControl&, CallDrawer& d) { s.DrawItemBackground(l, d, {}, 4 | 8, true); },
         {0xFF000001u, 0xFF000002u}},
        {"plain item", [](YTexturedStyle& s, YControl& l, YControl&, CallDrawer& d) { s.DrawItemBackground(l, d, {}, 4, false); }, {}},
        {"menu item", [](YTexturedStyle& s, YControl&, YControl& m, CallDrawer& d) { s.DrawItemBackground(m, d, {}, 8, false); },
         {0xFF000003u}},
        {"vertical splitter", [](YTexturedStyle& s, YControl& l, YControl&, CallDrawer& d) { s.DrawSplitter(l, d, {}, 2, false); },
         {0xFF000004u}},
        {"horizontal splitter", [](YTexturedStyle& s, YControl& l, YControl&, CallDrawer& d) { s.DrawSplitter(l, d, {}, 1, true); },
         {0xFF000005u}},
    };
    for (const Case& c : cases)
    {
        CallDrawer drawer;
        c.draw(style, list, menu, drawer);
        // Comparing whole lists checks the number and the order of the fills, not only that a
        // colour occurs.
        std::vector<uint32_t> drawn;
        for (const CallDrawer::Call& call : drawer.calls)
            drawn.push_back(call.value);
        EXPECT_EQ(drawn, c.colours) << c.what;
    }

    // An expander too small for a circle draws only its cross.
    CallDrawer small;
    style.DrawTreeExpander(list, small, YRect{0, 0, 4, 4}, false);
    EXPECT_EQ(small.Count("disc") + small.Count("circle"), 0);
    CallDrawer large;
    // A box of 11 x 11 has room for the circle, drawn as one disc and one outline.
    style.DrawTreeExpander(list, large, YRect{0, 0, 10, 10}, true);
    EXPECT_EQ(large.Count("disc"), 1);
    EXPECT_EQ(large.Count("circle"), 1);
}

// Records the lines drawn, as "x1,y1-x2,y2".
class LineDrawer : public YCallDrawer
{
public:
    void MoveTo(YPoint point) override { from = point; }
    // The end of a line becomes the start of the next, so a chain of LineTo calls is recorded
    // without a MoveTo between them.
    void LineTo(YPoint point, uint32_t, YColorOp) override
    {
        lines.push_back(std::to_string(from.x) + "," + std::to_string(from.y) + "-" + std::to_string(point.x) + "," +
                        std::to_string(point.y));
        from = point;
    }
    YPoint from{};
    std::vector<std::string> lines;
};

TEST(YTexturedStylePaintTest, ExpanderCrossKeepsItsMarginAtEverySizeFactor)
{
    YTexturedStyle style;
    style.treeCrossOffset = 3;
    YStyledTestControl tree(nullptr, YControlTypeTreeControl, 50, 50);
    struct Case
    {
        double scale;
        YRect box;
        std::vector<std::string> lines;
    } cases[] = {
        {1.0, {0, 0, 9, 9}, {"3,4-5,4", "4,3-4,5"}},
        {2.0, {0, 0, 18, 18}, {"6,9-11,9", "9,6-9,11"}},
    };
    for (const Case& k : cases)
    {
        style.scaleX = k.scale;
        LineDrawer drawer;
        style.DrawTreeExpander(tree, drawer, k.box, false);
        EXPECT_EQ(drawer.lines, k.lines) << k.scale;
    }
}
} // namespace

namespace
{
// The panel's normal caption: 20 high, the caption panel at (4, 2) with
// right and bottom borders 6 and 3.
YXmlItem& PanelCaption(YStyleDocumentBuilder& document)
{
    // The result refers into the document, so a test can add attributes to it, but only before
    // loading the style and while the document exists.
    YXmlItem& caption = *document.Element("panel").FindSubItem("normalcaption");
    caption.SetAttributeInt("captionheight", 20);
    caption.SetAttributeInt("contentleftborder", 4);
    caption.SetAttributeInt("contentrightborder", 6);
    caption.SetAttributeInt("contenttopborder", 2);
    caption.SetAttributeInt("contentbottomborder", 3);
    return caption;
}

TEST(YTexturedStyleCaptionPanelTest, PanelIsMadeOncePlacedAndReleased)
{
    YStyleDocumentBuilder document;
    PanelCaption(document);
    YTexturedStyle style;
    document.Load(style);

    YStyledTestControl panel(nullptr, YControlTypePanel, 100, 60);
    panel.SetCaptionType(YCaptionNormal);
    style.PrepareControl(panel);
    YTexturedStyle::ControlCaptionInstance* instance = YTexturedStyle::GetCaptionInstance(panel);
    ASSERT_NE(instance, nullptr);
    // The panel is a child item of the control. This pointer is good until the release below,
    // after which only the control is examined.
    YControl* band = instance->panel;
    ASSERT_EQ(panel.GetItemCount(), 1);
    EXPECT_EQ(panel.GetItem(0), band);
    EXPECT_EQ(YAscii(band->GetID()), "CaptionPanel");
    EXPECT_EQ(band->GetPosX(), 4);
    EXPECT_EQ(band->GetPosY(), 2);
    // The width is 100 - 4 - 6 = 90 and the height 20 - 2 - 3 = 15, the caption less its borders.
    EXPECT_EQ(band->GetSizeX(), 90);
    EXPECT_EQ(band->GetSizeY(), 15);
    EXPECT_TRUE(band->IsVisible());

    // Prepared again: the same panel, placed for the new width.
    panel.SetSizeX(120);
    style.PrepareControl(panel);
    EXPECT_EQ(YTexturedStyle::GetCaptionInstance(panel)->panel, band);
    EXPECT_EQ(band->GetSizeX(), 110);
    EXPECT_EQ(panel.GetItemCount(), 1);

    // Without a caption the panel hides; released, it goes.
    panel.SetCaptionType(YCaptionNone);
    style.PrepareControl(panel);
    // Losing the caption only hides the panel; it stays a child until the control is released.
    EXPECT_FALSE(band->IsVisible());
    style.ReleaseControl(panel);
    EXPECT_EQ(YTexturedStyle::GetCaptionInstance(panel), nullptr);
    EXPECT_EQ(panel.GetItemCount(), 0);

    // A kind without captions gets no panel.
    YStyledTestControl button(nullptr, YControlTypeButton, 40, 20);
    // Setting a caption type is not enough: the kind of control must have caption elements in the
    // style before a panel is made.
    button.SetCaptionType(YCaptionNormal);
    style.PrepareControl(button);
    EXPECT_EQ(YTexturedStyle::GetCaptionInstance(button), nullptr);
    EXPECT_EQ(button.GetItemCount(), 0);
}

// A rich caption that records how the style measures and draws it.
class RecordedCaption : public YCaptionContent
{
public:
    struct Drawn
    {
        YRect rect;
        int32_t font;
        uint32_t colour;
    };
    explicit RecordedCaption(int32_t width) : width(width) {}
    // Measuring is const in the interface, so the lists it records into are mutable. The answer is
    // the fixed width from the constructor, whatever the font.
    int32_t GetWidth(YDrawer&, int32_t font) const override
    {
        measuredFonts.push_back(font);
        return width;
    }
    void Draw(YDrawer&, const YRect& rect, int32_t font, uint32_t colour) const override
    {
        drawn.push_back(Drawn{rect, font, colour});
    }
    int32_t width;
    mutable std::vector<int32_t> measuredFonts;
    mutable std::vector<Drawn> drawn;
};

TEST(YTexturedStylePaintTest, ARichCaptionIsDrawnByItsContentInTheCaptionFontAndColour)
{
    YStyleDocumentBuilder document;
    YXmlItem& caption = PanelCaption(document);
    caption.SetAttributeInt("captiontextoffset", 1);
    caption.SetAttribute("captiontextcolor", "FFEEDD80");
    caption.SetAttribute("captionfont", "bold");
    YTexturedStyle style;
    document.Load(style);

    // The caption panel lies at (4, 2), 90 x 15; the text one pixel lower.
    struct Case
    {
        const char* name;
        int32_t width;
        YRect rect;
    } cases[] = {
        {"centred by its measured width", 30, YRect{34, 3, 63, 17}},
        {"wider than the band: clipped, not widened", 200, YRect{4, 3, 93, 17}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YStyledTestControl panel(nullptr, YControlTypePanel, 100, 60);
        panel.SetCaption(YString("Plain"), YCaptionNormal);
        style.PrepareControl(panel);
        // Shared with the control, so the recordings can still be read after the control has
        // dropped the content.
        auto rich = std::make_shared<RecordedCaption>(k.width);
        // Has to follow the call that sets the plain caption, because setting a caption text
        // discards any rich content.
        panel.SetCaptionContent(rich);
        EXPECT_EQ(panel.GetCaptionContent(), rich);
        CallDrawer drawer;
        style.PaintControl(panel, drawer);
        EXPECT_EQ(drawer.Count("text:Plain"), 0);
        ASSERT_EQ(rich->drawn.size(), 1u);
        EXPECT_EQ(rich->drawn[0].rect, k.rect);
        EXPECT_EQ(rich->drawn[0].font, YStdFontBold);
        // One entry means the width was measured exactly once for the paint, in the same bold font
        // used for drawing.
        EXPECT_EQ(rich->measuredFonts, std::vector<int32_t>{YStdFontBold});
        // The caption colour with its alpha, as an explicit colour.
        EXPECT_EQ(rich->drawn[0].colour, 0x80FFEEDDu);

        // A new caption text drops the rich caption.
        panel.SetCaption(YString("Plain"), YCaptionNormal);
        EXPECT_EQ(panel.GetCaptionContent(), nullptr);
        CallDrawer plain;
        style.PaintControl(panel, plain);
        EXPECT_EQ(plain.Count("text:Plain"), 1);
        // The count stays at 1 from the first paint, so the dropped content was not drawn again.
        EXPECT_EQ(rich->drawn.size(), 1u);
        style.ReleaseControl(panel);
    }
}
} // namespace
