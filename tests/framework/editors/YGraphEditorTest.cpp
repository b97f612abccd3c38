/*
 * Drives a YGraphEditor placed in a test window and checks painting, mouse and key handling, zoom,
 * help, saved state and value texts. Most tests share one fixture that lays the editor out at a
 * fixed spot, so expected values can be worked out from pixel positions. Input goes through the
 * window's dispatch or straight to the editor in window coordinates, while pictures and the graph
 * rectangle use the editor's own coordinates, 10 less on both axes. A recording graph stands in
 * for real ones where only the editor's own behaviour matters, and envelope graphs are used where
 * editing, hints or ranges count.
 */
#include "framework/editors/YGraphEditor.h"

#include "framework/core/YValueText.h"

#include "framework/editors/YEnvelopeGraph.h"
#include "framework/styles/YBaseStyle.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/widgets/YZoomer.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using E = YSystemEvent;

// A graph that fills the whole graph rectangle in its colour and records
// what reached it.
struct Solid : YGraph
{
    explicit Solid(uint32_t c) { ownColour = YColor(c); }
    // Covers the whole graph rectangle with one flat colour, so reading a single pixel inside it
    // tells which graph was painted last.
    void Paint(YBitmap& b, YGraphArea& area, YColor colour) override
    {
        const YRect& r = area.GraphRect();
        b.FillRectPlain(r.left, r.top, r.right, r.bottom, colour.value);
    }
    // Counts and records an event even when it refuses it, so a test can tell that the event
    // arrived apart from whether it was consumed. Only a left press is ever consumed, and only
    // while takes is set.
    bool OnMouse(YGraphArea&, const YGraphMouse& m) override
    {
        ++events;
        lastType = m.type;
        return takes && m.type == YGraphMouse::LeftPress;
    }
    int32_t GetCursor(int32_t, int32_t, uint32_t) override { return cursor; }
    // Writes the same attribute that Load reads, so a value surviving a save and a load proves
    // that this graph was given its own element.
    bool Store(YXmlItem& item) override
    {
        item.SetAttributeInt("v", value);
        return true;
    }
    void Load(YXmlItem& item) override { value = static_cast<int32_t>(YString::ToInt64(item.GetAttribute("v"))); }
    int events = 0;
    YGraphMouse::Type lastType = YGraphMouse::Move;
    bool takes = false;
    int32_t cursor = -1;
    int32_t value = 0;
};

// Gives each test a fresh editor in a 460 x 260 window. The constants in the tests depend on the
// placement made here, so changing the position or the size means recomputing them.
class GraphEditorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(460);
        window.SetSizeY(260);
        editor = new YGraphEditor(&window, "graph");
        // The margins are 41 left, 5 right, 5 top and 17 bottom: 445 - 5 = 440 and 221 - 17 = 204.
        // The rectangle therefore spans 399 steps across and 199 down, the divisors used in the
        // zoom checks.
        Place(*editor, 10, 10, 446, 222);  // graph rectangle 41 ... 440 x 5 ... 204 inside
    }
    // Window coordinates of a point inside the editor.
    E At(uint32_t type, int32_t x, int32_t y, uint8_t state = 0) { return WidgetMouse(type, x + 10, y + 10, state); }
    YGraphEditor* editor = nullptr;
};

// Presses on the middle point, drags it and releases, then checks the envelope, the change
// callback and the picture.
TEST_F(GraphEditorTest, DragsAnEnvelopePointThroughTheWindowSystem)
{
    YEnvelopeGraph graph;
    graph.GetEnvelope().points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)};
    int changes = 0;
    graph.onChange = [&] { ++changes; };
    editor->AddGraph(&graph);
    // The middle point lies at 240.5, 104.5 and the casts truncate this to 240, 104. The press is
    // thus half a pixel off the point and still has to catch it.
    const int32_t x = static_cast<int32_t>(41 + 399 * 0.5), y = static_cast<int32_t>(204 - 199 * 0.5);
    // GetCursor wants a YCursor* variable it can refer to. The temporary unique_ptr supplies one
    // holding null, and it lives until the call has returned.
    EXPECT_EQ(editor->GetCursor(x + 10, y + 10, *std::make_unique<YCursor*>(nullptr)),
              static_cast<int32_t>(YGraphCursor::Move));
    EXPECT_NE(window.DispatchEvent(At(E::LeftButtonDown, x, y, E::LeftButtonBit)), 0);
    window.DispatchEvent(At(E::MouseMove, x + 40, y - 20, E::LeftButtonBit));
    window.DispatchEvent(At(E::LeftButtonUp, x + 40, y - 20));
    const YEnvelopePoint& p = graph.GetEnvelope().points[1];
    // The point must land exactly under the pointer: pixel 280 gives 239 / 399, about 0.599.
    // Keeping the half pixel offset of the press would give about 0.600 and fail the tolerance.
    EXPECT_NEAR(p.x, graph.XAt(x + 40), 1e-12);
    EXPECT_NEAR(p.y, graph.YAt(y - 20), 1e-12);
    EXPECT_GT(changes, 0);

    // Painted: the fill below the moved point, the ground above the curve.
    YBitmap picture(446, 222);
    YFixedTestFont font;
    editor->PaintTo(picture, YColor(0xFFE6E8EBu), &font);
    EXPECT_NE(picture.GetPixel(x + 40, 200), 0u);
    // Row 8 lies well above the curve, which passes near row 84 here. Alpha 0 shows that PaintTo
    // leaves the ground transparent, unlike PaintContent, which lays down an opaque well.
    EXPECT_EQ(picture.GetPixel(x + 40, 8) >> 24, 0u);
}

// The margins grow with the style's size factor, so the larger labels of
// a larger size keep their room.
TEST_F(GraphEditorTest, MarginsFollowTheStylesSizeFactor)
{
    auto* style = dynamic_cast<YBaseStyle*>(windows->Style());
    ASSERT_NE(style, nullptr);
    for (double factor : {1.0, 2.0}) {
        // The factor is set before Place because the rectangle is read right after that layout.
        // With factor 2 the expected edges are left 82, right 445 - 82 = 363, top 10 and bottom
        // 221 - 34 = 187.
        style->scaleX = factor;
        // With a right axis the right margin is as wide as the left one, 41 instead of 5.
        editor->Area().flags |= YGraphArea::RightAxis;
        Place(*editor, 10, 10, 446, 222);
        const YRect& g = editor->Area().GraphRect();
        EXPECT_EQ(g.left, static_cast<int32_t>(41 * factor + 0.5)) << factor;
        EXPECT_EQ(g.right, 445 - static_cast<int32_t>(41 * factor + 0.5)) << factor;
        EXPECT_EQ(g.top, static_cast<int32_t>(5 * factor + 0.5)) << factor;
        EXPECT_EQ(g.bottom, 221 - static_cast<int32_t>(17 * factor + 0.5)) << factor;
    }
    style->scaleX = 1.0;
}

// The three graphs cover the same rectangle, so the pixel at 100, 100 shows the topmost one: first
// the graph added first, then the foreground graph although it was added last.
TEST_F(GraphEditorTest, LaterGraphsPaintBelowEarlierOnesAndForegroundAboveAll)
{
    Solid first(0xFF0000FFu), second(0xFFFF0000u), top(0xFF00FF00u);
    editor->AddGraph(&first);
    editor->AddGraph(&second);
    YBitmap picture(446, 222);
    YFixedTestFont font;
    editor->PaintTo(picture, YColor(0xFFFFFFFFu), &font);
    EXPECT_EQ(picture.GetPixel(100, 100), 0xFF0000FFu);
    top.flags |= YGraph::Foreground;
    editor->AddGraph(&top);
    editor->PaintTo(picture, YColor(0xFFFFFFFFu), &font);
    EXPECT_EQ(picture.GetPixel(100, 100), 0xFF00FF00u);
    first.ownColour = YColor(0);  // no own colour: the style's
    // The foreground graph has to be hidden here, or its green would cover the first graph and the
    // colour passed to PaintTo could not be seen.
    top.flags &= ~YGraph::Visible;
    editor->PaintTo(picture, YColor(0xFF123456u), &font);
    EXPECT_EQ(picture.GetPixel(100, 100), 0xFF123456u);
}

// A graph with the overlay flag is painted by its own child control on the
// overlay rectangle, not into the editor's picture; the mouse still reaches
// it through the editor.
TEST_F(GraphEditorTest, AnOverlayGraphHasItsOwnPainterOverTheOverlayRectangle)
{
    Solid under(0xFF0000FFu), overlay(0xFF00FF00u);
    // The flag is set before AddGraph, and the painter is expected to exist as soon as that call
    // returns.
    overlay.flags |= YGraph::Overlay;
    editor->AddGraph(&under);
    editor->AddGraph(&overlay);
    ASSERT_NE(overlay.overlayPainter, nullptr);
    EXPECT_EQ(under.overlayPainter, nullptr);
    EXPECT_EQ(overlay.overlayPainter->GetParent(), editor);
    // The fixture placed the editor before the overlay graph was added. Placing it again runs the
    // layout with the painter present, so its position and size can be compared with the overlay
    // rectangle.
    Place(*editor, 10, 10, 446, 222);
    const YRect& rect = editor->Area().OverlayRect();
    EXPECT_EQ(overlay.overlayPainter->GetPosX(), rect.left);
    EXPECT_EQ(overlay.overlayPainter->GetPosY(), rect.top);
    EXPECT_EQ(overlay.overlayPainter->GetCurrentWidth(), rect.right - rect.left + 1);
    EXPECT_EQ(overlay.overlayPainter->GetCurrentHeight(), rect.bottom - rect.top + 1);

    // The editor's picture holds only the other graph.
    YBitmap picture(446, 222);
    YFixedTestFont font;
    editor->PaintTo(picture, YColor(0xFFFFFFFFu), &font);
    EXPECT_EQ(picture.GetPixel(100, 100), 0xFF0000FFu);
    // The painter draws the graph in the editor's coordinates, shifted by
    // the overlay rectangle's corner.
    YBitmap own(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    own.Fill(0xFF000000u);
    YDrawerToYBitmap base(&own);
    YDrawer drawer(&base, 0, 0);
    drawer.SetClipRect(YRect{0, 0, own.Width() - 1, own.Height() - 1});
    overlay.overlayPainter->PaintContent(drawer);
    const YRect& graph = editor->Area().GraphRect();
    // Graph coordinates become painter coordinates by subtracting the overlay rectangle's corner.
    // The extra 5 pixels step inside the graph, away from its edge.
    const uint32_t painted = own.GetPixel(graph.left - rect.left + 5, graph.top - rect.top + 5);
    EXPECT_GE((painted >> 8) & 0xFF, 250u);     // green, blended opaquely
    EXPECT_LE(painted & 0xFF00FFu, 0x040004u);  // over black

    // A press over the graph reaches the graphs through the editor.
    const int before = overlay.events;
    // Neither graph takes the press, so it is not stopped at one of them and the overlay's count
    // has to rise.
    window.DispatchEvent(At(E::LeftButtonDown, 100, 100, E::LeftButtonBit));
    EXPECT_GT(overlay.events, before);
}

TEST_F(GraphEditorTest, GraphsTakeEventsFirstThenWheelDigitsAndAltZoom)
{
    Solid graph(0xFF0000FFu);
    graph.cursor = static_cast<int32_t>(YGraphCursor::Pen);
    editor->AddGraph(&graph);
    YCursor* custom = nullptr;
    EXPECT_EQ(editor->GetCursor(110, 110, custom), static_cast<int32_t>(YGraphCursor::Pen));
    graph.takes = true;
    EXPECT_NE(window.DispatchEvent(At(E::LeftButtonDown, 100, 100)), 0);
    EXPECT_EQ(graph.lastType, YGraphMouse::LeftPress);
    graph.takes = false;

    YSystemEvent wheel = WidgetWheel(-60);  // truncates to 0 notches: zooms in
    // Window coordinates again: 251, 115 is 241, 105 inside the editor, close to the middle of the
    // graph. One step halves the visible width from 1 to 0.5.
    wheel.x = 251;
    wheel.y = 115;
    editor->OnEvent(wheel);
    EXPECT_NEAR(editor->Area().view.xEnd - editor->Area().view.xStart, 0.5, 1e-12);
    // Despite its name this event carries the digit 1, which brings back the full view from 0 to
    // 1. It is sent again further down to undo the deep zoom.
    YSystemEvent zero;
    zero.type = E::Character;
    zero.character = u'1';
    EXPECT_EQ(editor->OnEvent(zero), 1);
    EXPECT_DOUBLE_EQ(editor->Area().view.xStart, 0);
    EXPECT_DOUBLE_EQ(editor->Area().view.xEnd, 1);

    // Alt-drag a rectangle: the view becomes it.
    window.DispatchEvent(At(E::LeftButtonDown, 41 + 100, 204 - 50, E::AltBit | E::LeftButtonBit));
    window.DispatchEvent(At(E::MouseMove, 41 + 200, 204 - 150, E::AltBit | E::LeftButtonBit));
    window.DispatchEvent(At(E::LeftButtonUp, 41 + 200, 204 - 150, E::AltBit));
    // These fractions hold because the view was full when the drag began. Column 141 is 100 of 399
    // steps from the left edge, and y counts upwards from row 204, so row 154 is 50 of 199 steps.
    EXPECT_NEAR(editor->Area().view.xStart, 100.0 / 399, 1e-12);
    EXPECT_NEAR(editor->Area().view.xEnd, 200.0 / 399, 1e-12);
    EXPECT_NEAR(editor->Area().view.yStart, 50.0 / 199, 1e-12);
    EXPECT_NEAR(editor->Area().view.yEnd, 150.0 / 199, 1e-12);

    // At the deepest zoom a rectangle of one pixel still spans the minimum,
    // inside the full range.
    for (int i = 0; i < 40; ++i)
        editor->OnEvent(wheel);
    // One pixel is only 1/399 of a view that is already at its smallest, so the result has to be
    // widened to the minimum. The bounds below allow for rounding but not for a view that is
    // clearly larger than that.
    window.DispatchEvent(At(E::LeftButtonDown, 141, 154, E::AltBit | E::LeftButtonBit));
    window.DispatchEvent(At(E::MouseMove, 142, 153, E::AltBit | E::LeftButtonBit));
    window.DispatchEvent(At(E::LeftButtonUp, 142, 153, E::AltBit));
    // A reference to the live view, not a copy, so it holds these values only until the digit
    // event resets the zoom.
    const YGraphView& deep = editor->Area().view;
    EXPECT_GE(deep.xEnd - deep.xStart, YGraphArea::MinimumZoom * (1 - 1e-6));
    EXPECT_GE(deep.yEnd - deep.yStart, YGraphArea::MinimumZoom * (1 - 1e-6));
    EXPECT_LT(deep.xEnd - deep.xStart, YGraphArea::MinimumZoom * 1.5);
    EXPECT_GE(deep.xStart, 0.0);
    EXPECT_LE(deep.yEnd, 1.0);
    editor->OnEvent(zero);

    // With y zoom off Alt gestures are the graphs' events.
    editor->Area().flags &= ~YGraphArea::ZoomY;
    // Clears the type left by earlier events, so that only the next press can make the check
    // succeed. Horizontal zoom is still on, which shows that the Alt gestures need both axes.
    graph.lastType = YGraphMouse::Move;
    window.DispatchEvent(At(E::LeftButtonDown, 141, 154, E::AltBit));
    EXPECT_EQ(graph.lastType, YGraphMouse::LeftPress);
    EXPECT_DOUBLE_EQ(editor->Area().view.xStart, 0);  // no zoom
}

TEST_F(GraphEditorTest, ZoomersBelowAndRightShowTheViewAndChangeIt)
{
    YZoomer& zx = *editor->ZoomerX();
    YZoomer& zy = *editor->ZoomerY();
    EXPECT_EQ(Text(zx.GetID()), "ZoomerX");
    EXPECT_EQ(Text(zy.GetID()), "ZoomerY");
    // As a style sizes them: a strip below and one at the right.
    zx.SetMinimalClientSize(0, 16);
    zy.SetMinimalClientSize(16, 0);
    // The new strip sizes have to be computed before Place, which then takes their room from the
    // graph. The zoomers end flush with the editor's edges at 222 and 446.
    editor->ComputeMinimalSizes();
    Place(*editor, 10, 10, 446, 222);
    const YRect& g = editor->Area().GraphRect();
    ASSERT_TRUE(zx.IsVisible());
    ASSERT_TRUE(zy.IsVisible());
    EXPECT_GE(zx.GetCurrentHeight(), 16);
    EXPECT_GE(zy.GetCurrentWidth(), 16);
    EXPECT_LT(g.bottom, zx.GetPosY());
    EXPECT_LT(g.right, zy.GetPosX());
    EXPECT_EQ(zx.GetPosY() + zx.GetCurrentHeight(), 222);
    EXPECT_EQ(zy.GetPosX() + zy.GetCurrentWidth(), 446);

    // Gestures show on the zoomers: '3' keeps 0.75^2 of both axes.
    YSystemEvent three;
    three.type = E::Character;
    three.character = u'3';
    EXPECT_EQ(editor->OnEvent(three), 1);
    // Refers to the live view, so the checks further down see each change without fetching it
    // again.
    const YGraphView& v = editor->Area().view;
    EXPECT_NEAR(zx.GetViewSize(), 0.5625, 1e-9);
    EXPECT_NEAR(zx.GetViewStart(), v.xStart, 1e-9);
    EXPECT_NEAR(zy.GetViewSize(), 0.5625, 1e-9);
    // The vertical bar counts from the top while the view counts from the bottom, so the bar's
    // start is the distance of yEnd from 1.
    EXPECT_NEAR(zy.GetViewStart(), 1 - v.yEnd, 1e-9);

    // A zoomer moved by the user moves the view; the vertical one counts
    // from the top.
    zy.SetViewStart(0, true);
    zx.SetViewStart(0.125, true);
    // Pending events are run before the view is checked, as the view is only expected to follow
    // the zoomers by then.
    windows->ProcessEvents();
    EXPECT_NEAR(v.yEnd, 1, 1e-9);
    EXPECT_NEAR(v.yStart, 1 - 0.5625, 1e-9);
    EXPECT_NEAR(v.xStart, 0.125, 1e-9);
    EXPECT_NEAR(v.xEnd, 0.125 + 0.5625, 1e-9);

    // The arrow keys take a small step of a zoomer's bar.
    struct Case
    {
        uint32_t key;
        // The order matters. The view touches the top at this point, so 40 moves it down first and
        // 38 brings it back; 38 first would have no room. In the same way 37 undoes the step made
        // by 39.
        int32_t dx, dy;  // the direction the view start moves in
    } cases[] = {{39, 1, 0}, {37, -1, 0}, {40, 0, -1}, {38, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A copy is needed here because v changes with the key, and the differences below would
        // otherwise always be 0.
        const YGraphView before = v;
        EXPECT_EQ(editor->OnEvent(WidgetKey(E::KeyDown, c.key)), 1);
        EXPECT_EQ(editor->OnEvent(WidgetKey(E::KeyUp, c.key)), 1);
        windows->ProcessEvents();
        // A step is 15 percent of the visible size, 0.084375 here. It moves both ends of the view
        // alike, so the size stays 0.5625.
        const double step = 0.15 * 0.5625;
        EXPECT_NEAR(v.xStart - before.xStart, c.dx * step, 1e-6);
        EXPECT_NEAR(v.yStart - before.yStart, c.dy * step, 1e-6);
        EXPECT_NEAR(v.xEnd - v.xStart, 0.5625, 1e-6);
        EXPECT_NEAR(v.yEnd - v.yStart, 0.5625, 1e-6);
    }

    // An axis that does not zoom has no zoomer: the graph takes its room.
    editor->Area().flags &= ~YGraphArea::ZoomY;
    // The flag takes effect on the layout through this second Place: the vertical zoomer
    // disappears and the right margin is the plain 5 again.
    Place(*editor, 10, 10, 446, 222);
    EXPECT_FALSE(zy.IsVisible());
    EXPECT_TRUE(zx.IsVisible());
    EXPECT_EQ(editor->Area().GraphRect().right, 445 - 5);
}

TEST_F(GraphEditorTest, HelpNamesTheZoomGesturesItAllowsThenTheGraphsHints)
{
    YEnvelopeGraph envelope;
    Solid plain(0xFF0000FFu);
    editor->AddGraph(&plain);
    editor->AddGraph(&envelope);
    EXPECT_TRUE(editor->HasItemHelp());
    // Builds a new help document on each call, so hints from one zoom setting cannot add up with
    // those of the next. The sub items are returned as texts in document order.
    const auto hints = [&] {
        YXmlItem document;
        editor->GetHelp(document);
        EXPECT_EQ(Text(document.GetAttribute("controlname")), "Graph editor");
        EXPECT_EQ(Text(document.GetAttribute("control")), "Graph editor will show and edit one or more graphs.");
        std::vector<std::string> texts;
        for (int32_t i = 0; i < document.GetSubItemCount(); ++i)
            texts.push_back(Text(document.GetSubItem(i)->GetText()));
        return texts;
    };
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    const auto starts = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    struct Case
    {
        const char* name;
        uint32_t zoom;
        // Hints the editor adds for itself before those of the graphs. The wheel and drag gestures
        // are named only when both axes zoom; a single axis leaves just the sentence on the
        // zoomers.
        size_t editorHints;
    } cases[] = {
        {"both axes", YGraphArea::ZoomX | YGraphArea::ZoomY, 4},
        {"x only", YGraphArea::ZoomX, 1},
        {"y only", YGraphArea::ZoomY, 1},
        {"none", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces only the two zoom bits and keeps the other flags of the area as they are.
        editor->Area().flags = (editor->Area().flags & ~uint32_t(YGraphArea::ZoomX | YGraphArea::ZoomY)) | c.zoom;
        // The plain graph adds no hints although it was added first, so the totals are 10, 7, 7
        // and 6.
        const std::vector<std::string> h = hints();
        // The envelope graph's six come after the editor's own.
        ASSERT_EQ(h.size(), c.editorHints + 6);
        if (c.editorHints > 0)
            EXPECT_EQ(h[0], "<control>Zoomers</control> below and on the right control zoom and position of the view.");
        if (c.editorHints > 1) {
            EXPECT_TRUE(starts(h[1], "<control>Mouse wheel</control> zooms in or out."));
            EXPECT_TRUE(starts(h[3], "<control>Drag using the left mouse button while holding Alt and Ctrl</control>"));
        }
        // The number of editor hints is also the index of the first envelope hint: 4 with both
        // axes, 0 with none.
        EXPECT_TRUE(starts(h[c.editorHints], "<control>Left mouse button</control> can be used to select points."));
        EXPECT_EQ(h.back(), "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all "
                            "selected points.");
    }
}

TEST_F(GraphEditorTest, StateHoldsOneElementPerGraph)
{
    Solid a(0xFF0000FFu), b(0xFF00FF00u), c(0xFFFF0000u);
    a.value = 1;
    b.value = 2;
    c.value = 3;
    for (Solid* g : {&a, &b, &c})
        editor->AddGraph(g);
    YXmlItem state("state");
    EXPECT_TRUE(editor->SaveState(state));
    // Elements are numbered from 0 in the order the graphs were added, so graph2 belongs to the
    // third and graph1 to the second.
    ASSERT_NE(state.FindSubItem("graph2"), nullptr);
    YXmlItem::Delete(state.FindSubItem("graph1"));
    // Sets the values to 0 so that a 1 or 3 afterwards can only come from the saved state.
    a.value = b.value = c.value = 0;
    editor->LoadState(state);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 0);  // no element: unchanged
    // The third graph finds its element by name: graph2 still reaches it although it is now the
    // second element in the state.
    EXPECT_EQ(c.value, 3);
}

} // namespace

namespace {

TEST(YGraphValueTexts, EditorsShowDecibelsFrequenciesAndShapeMixes)
{
    struct Case
    {
        // The formatting functions share one signature, so a table can hold them by pointer next
        // to their input and expected text.
        YString (*text)(double);
        double value;
        const char* shown;
    } cases[] = {
        {&YGraphDecibelText, 3, "+3.00 dB"},
        {&YGraphDecibelText, -12.345, "-12.35 dB"},
        {&YGraphShapeMixText, 5.3, "70% Sine, 30% Harmonics"},
        {&YGraphShapeMixText, 15, "Mess"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.text(c.value)), c.shown) << c.value;
    // The argument is a power of ten: 3 stands for 10^3 = 1000, shown as the plain frequency text
    // would show it.
    EXPECT_EQ(Text(YGraphLogFrequencyText(3)), Text(YFrequencyToText(1000)));
    YGraphArea area;
    EXPECT_EQ(Text(area.PointText(0.5, 0.25)), "50.0%\n25.0%");
    // The function replaces the whole text, so the second line for y goes away too. It receives x
    // as a value, not as a percentage: 1 is shown as +1.00 dB.
    area.pointToText = [](double x, double) { return YGraphDecibelText(x); };
    EXPECT_EQ(Text(area.PointText(1, 0)), "+1.00 dB");
}

TEST_F(GraphEditorTest, AltOverTheGraphAsksForTheZoomCursors)
{
    YCursor* custom = nullptr;
    // GetCursor takes no key state, so the editor has to know the held keys from the last mouse
    // event. The move therefore comes before the question, at the same point: 100 inside is 110 in
    // the window.
    window.DispatchEvent(At(E::MouseMove, 100, 100, E::AltBit));
    EXPECT_EQ(editor->GetCursor(110, 110, custom), static_cast<int32_t>(YGraphCursor::Cross));
    window.DispatchEvent(At(E::MouseMove, 100, 100, E::AltBit | E::ControlBit));
    EXPECT_EQ(editor->GetCursor(110, 110, custom), static_cast<int32_t>(YGraphCursor::Move));
    // No new move is sent, so Alt and Ctrl still count as held. Without zoom on either axis they
    // must no longer give the zoom cursor.
    editor->Area().flags &= ~(YGraphArea::ZoomX | YGraphArea::ZoomY);
    EXPECT_NE(editor->GetCursor(110, 110, custom), static_cast<int32_t>(YGraphCursor::Move));
}

} // namespace

namespace {

TEST_F(GraphEditorTest, TheFirstGraphsRangesBecomeTheEditorsAndItPaintsOnAnOpaqueWell)
{
    YEnvelopeGraph graph;
    graph.GetEnvelope().xMin = 20;
    graph.GetEnvelope().xMax = 20000;
    graph.GetEnvelope().yMin = -1;
    // Passing true asks the editor to adopt the envelope's ranges, which therefore have to be set
    // before this call.
    editor->AddGraph(&graph, true);
    EXPECT_EQ(editor->Area().xMinimum, 20);
    EXPECT_EQ(editor->Area().xMaximum, 20000);
    EXPECT_EQ(editor->Area().yMinimum, -1);
    YEnvelopeGraph second;
    editor->AddGraph(&second, true);  // only the first sets them
    EXPECT_EQ(editor->Area().xMaximum, 20000);

    // The editor covers what lies under it with its well (here without a
    // style: opaque black).
    YBitmap target(446, 222);
    // Starts from a colour that the editor does not paint here, so a pixel it left alone or only
    // blended over would show.
    target.Fill(0xFFFF00FFu);
    YDrawerToYBitmap drawer(&target);
    editor->PaintContent(drawer);
    EXPECT_EQ(target.GetPixel(200, 100), 0xFF000000u);
}

} // namespace
