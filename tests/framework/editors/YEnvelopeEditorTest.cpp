/*
 * Checks the control and the window that host an envelope graph. Both edit the caller's envelope
 * in place, so the tests look at their own variable after a drag. DragMiddle turns the middle
 * point's values into window pixels and sends press, move and release through the window, which
 * requires the tree to be placed and the graph to know its view beforehand. The window also
 * remembers the envelope it was opened with and puts it back on Cancel or Restore.
 */
#include "framework/editors/YEnvelopeEditor.h"

#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/widgets/YButton.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using E = YSystemEvent;

// Ranges other than 0 to 1 and a switch that is on make a lost range or switch visible after a
// restore. The middle point lies at half the width and, with (0.5 + 1) / 2, three quarters of the
// height.
YEnvelope Curve()
{
    YEnvelope e;
    e.xMin = 0;
    e.xMax = 2;
    e.yMin = -1;
    e.yMax = 1;
    e.SnapToGridY = true;
    e.points = {YEnvelopePoint(0, -1), YEnvelopePoint(1, 0.5), YEnvelopePoint(2, 1)};
    return e;
}

// Drags the middle point of the editor's envelope by (dx, dy) pixels.
void DragMiddle(YWindow& window, YGraphEditor& editor, YEnvelopeGraph& graph, int32_t dx, int32_t dy)
{
    // A reference into the points: the drag changes it, so the start pixel is worked out before
    // the first event is sent.
    const YEnvelopePoint& p = graph.GetEnvelope().points[1];
    const int32_t x = editor.GetWindowX() + static_cast<int32_t>(graph.Column(p.x));
    const int32_t y = editor.GetWindowY() + static_cast<int32_t>(graph.Row(p.y));
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, x, y, E::LeftButtonBit));
    window.DispatchEvent(WidgetMouse(E::MouseMove, x + dx, y + dy, E::LeftButtonBit));
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, x + dx, y + dy));
}

class EnvelopeEditorTest : public WidgetTest
{
};

TEST_F(EnvelopeEditorTest, TheControlEditsTheCallersEnvelopeAndIsDisabledWithoutOne)
{
    auto* control = new YEnvelopeEditorControl(&window, "shape", nullptr);
    Place(*control, 0, 0, 300, 200);
    EXPECT_FALSE(control->GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(control->Graph().GetEnvelope().PointCount(), 0);
    EXPECT_EQ(control->Graph().GetEnvelope().xMax, 1);
    EXPECT_EQ(Text(control->Editor()->GetID()), "Graph");
    EXPECT_EQ(control->GetClientControl(), control->Editor());

    YEnvelope curve = Curve();
    control->SetEnvelope(&curve);
    EXPECT_TRUE(control->GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(&control->Graph().GetEnvelope(), &curve);
    // Handing over an envelope from code does not count as an edit, so no notification may be
    // waiting here.
    EXPECT_EQ(Notified(), 0);  // nothing posted

    window.PlaceTree();
    control->Graph().OnViewChanged(control->Editor()->Area());
    const double before = curve.points[1].y;
    // Rows grow downwards, so moving by -20 raises the value.
    DragMiddle(window, *control->Editor(), control->Graph(), 0, -20);
    EXPECT_GT(curve.points[1].y, before);
    EXPECT_GE(Notified(), 1);  // the graph's change reached the control's event

    // The control going leaves the caller's envelope intact.
    delete control;
    EXPECT_EQ(curve.PointCount(), 3);
}

TEST_F(EnvelopeEditorTest, TheWindowsCancelRestoresPointsRangesAndSwitches)
{
    YEnvelope curve = Curve();
    // A copy by value, needed for comparison because the editor changes curve itself.
    const YEnvelope opened = curve;
    {
        YEnvelopeEditor editor("envelope", "Edit", curve);
        editor.SetFlag(YControl::FlagAutoMinimalSize, false);
        editor.SetSizeX(400);
        editor.SetSizeY(300);
        editor.PlaceTree();
        editor.Graph().OnViewChanged(editor.Editor()->Area());
        DragMiddle(editor, *editor.Editor(), editor.Graph(), 30, -30);
        ASSERT_NE(curve.points[1].x, opened.points[1].x);
        curve.DrawingMode = true;
        curve.SnapToGridY = false;
        // A fourth point makes sure that the restore brings back the number of points and not
        // merely their positions.
        curve.points.push_back(YEnvelopePoint(1.5, 0));
        ASSERT_NE(editor.CancelButton(), nullptr);
        // The click is called directly, and ProcessEvents then lets anything it posted take effect
        // before the editor goes out of scope.
        editor.CancelButton()->OnClick(0, 0);
        windows->ProcessEvents();
    }
    ASSERT_EQ(curve.PointCount(), opened.PointCount());
    for (int32_t i = 0; i < curve.PointCount(); ++i) {
        EXPECT_EQ(curve.points[i].x, opened.points[i].x) << i;
        EXPECT_EQ(curve.points[i].y, opened.points[i].y) << i;
    }
    EXPECT_EQ(curve.xMax, 2);
    EXPECT_EQ(curve.yMin, -1);
    EXPECT_FALSE(curve.DrawingMode);
    EXPECT_TRUE(curve.SnapToGridY);

    // Without Cancel the moved point stays.
    YEnvelopeEditor kept("envelope", "Edit", curve);
    kept.SetFlag(YControl::FlagAutoMinimalSize, false);
    kept.SetSizeX(400);
    kept.SetSizeY(300);
    kept.PlaceTree();
    kept.Graph().OnViewChanged(kept.Editor()->Area());
    DragMiddle(kept, *kept.Editor(), kept.Graph(), 30, 0);
    EXPECT_GT(curve.points[1].x, opened.points[1].x);
}

TEST_F(EnvelopeEditorTest, CancelAfterAPresetPutsBackTheEnvelopeUnderItsLock)
{
    YEnvelope curve = Curve();
    // Declared before the editor, which keeps its address, so it is destroyed after it.
    YLock lock;
    YEnvelopeEditor editor("envelope", "Edit", curve, &lock);
    EXPECT_EQ(editor.Graph().lock, &lock);
    // The preset has the same ranges but a single point, so loading it replaces all three points
    // and Restore has to bring them back.
    auto preset = ParseXml("<p minx=\"0\" maxx=\"2\" miny=\"-1\" maxy=\"1\"><Point x=\"0.5\" y=\"0\"/></p>");
    ASSERT_TRUE(editor.Graph().LoadPreset(*preset));
    ASSERT_EQ(curve.PointCount(), 1);
    editor.Restore();
    EXPECT_EQ(curve.PointCount(), 3);
    EXPECT_DOUBLE_EQ(curve.points[1].y, 0.5);
}

} // namespace
