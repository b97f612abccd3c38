/*
 * Drives a vector editor in a test window and checks the vector it holds, the notifications it
 * posts and the shapes it draws. Setting a vector, clicking, dragging and loading a state all lead
 * to a stored direction of length 1, or zero where there is no direction. The fixture places each
 * editor at (20, 30) and hooks it to the shared notify counter, which is read and reset after the
 * posted events are delivered.
 */
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YVector2DEditor.h"
#include "tests/framework/widgets/YPaneTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

namespace
{
using E = YSystemEvent;
using Call = YShapeDrawer::Call;

class VectorEditorTest : public WidgetTest
{
protected:
    YVector2DEditor* Make(int32_t w = 64, int32_t h = 64, const YValueRef<YVector2D>& v = YValueRef<YVector2D>())
    {
        // Place also connects the editor to the notify counter, so Notified covers each editor
        // made here.
        auto* editor = new YVector2DEditor(&window, "vector", v);
        Place(*editor, 20, 30, w, h);
        return editor;
    }
    void Expect(const YVector2D& got, double x, double y)
    {
        EXPECT_NEAR(got.x, x, 1e-12);
        EXPECT_NEAR(got.y, y, 1e-12);
    }
};

TEST_F(VectorEditorTest, SetVectorNormalisesThroughTheBinding)
{
    YVector2DEditor* editor = Make();
    EXPECT_FALSE(editor->IsVectorSet());
    EXPECT_EQ(editor->GetFlag(YControl::FlagTabStop), true);
    EXPECT_EQ(editor->GetControlType(), YControlTypeControl);
    EXPECT_EQ(editor->GetLayoutRatioX(), 0);
    // (3, 4) is divided by its length 5. The square of 1e-300 underflows to 0, so that vector has
    // no usable length and must stay as it is, like (0, 0), without a division by zero. The 1e-12
    // tolerance of Expect does not tell 1e-300 from 0.
    struct Case
    {
        double x, y;
        double ex, ey;
    } cases[] = {{0, 1e-300, 0, 1e-300} /* squares to 0 */, {3, 4, 0.6, 0.8}, {0, 0, 0, 0}, {-10, 0, -1, 0}};
    for (const Case& k : cases)
    {
        editor->SetVector(YValueRef<YVector2D>(YVector2D{k.x, k.y}));
        Expect(editor->GetVector(), k.ex, k.ey);
    }
    EXPECT_TRUE(editor->IsVectorSet());

    // Bound: the owner's variable is written and normalised; an empty
    // reference goes back to the own vector.
    YVector2D owned{0, 5};
    editor->SetVector(YValueRef<YVector2D>::At(&owned));
    EXPECT_TRUE(editor->IsBound());
    Expect(owned, 0, 1);
    // While bound, a plain value does not replace the binding but is written through it: (-6, 8) /
    // 10 lands in owned.
    editor->SetVector(YValueRef<YVector2D>(YVector2D{-6, 8}));
    Expect(owned, -0.6, 0.8);
    editor->SetVector(YValueRef<YVector2D>());
    EXPECT_FALSE(editor->IsBound());
    // The own vector still holds the result of the last table case, {-10, 0}, because the writes
    // made while bound went to owned.
    Expect(editor->GetVector(), -1, 0);
    Expect(owned, -0.6, 0.8);
}

TEST_F(VectorEditorTest, AValueWithinToleranceChangesNothing)
{
    // A not normalised own vector from the constructor stays as it is when
    // the same value is set again: no normalising, no repaint.
    YVector2DEditor* editor = Make(64, 64, YValueRef<YVector2D>(YVector2D{3, 4}));
    // Delivers what creating and placing the editor posted, then clears the dirty state, so that
    // IsDirty below answers for SetVector alone.
    windows->ProcessEvents();
    editor->SetDirty(false);
    editor->SetDirtyRect(YRect{0, 0, -1, -1});
    editor->SetVector(YValueRef<YVector2D>(YVector2D{3, 4}));
    Expect(editor->GetVector(), 3, 4);
    EXPECT_FALSE(editor->IsDirty());
    // A difference of 0.0001 is beyond the tolerance, so the value is taken and normalised: 3 /
    // 5.00008 is just under 0.6.
    editor->SetVector(YValueRef<YVector2D>(YVector2D{3, 4.0001}));
    EXPECT_NEAR(editor->GetVector().x, 0.6, 1e-4);
    EXPECT_TRUE(editor->IsDirty());
}

TEST_F(VectorEditorTest, ClicksPointTheVectorAtThePointer)
{
    YVector2DEditor* editor = Make(); // window rectangle 20..83 x 30..93, centre (51, 61)
    // The vector runs from the centre to the pointer, with y negated when the axis points up. For
    // (48, 65) the offset is (-3, 4) with length 5, giving (-0.6, -0.8). A click on the centre
    // itself has no direction and stores zero.
    struct Case
    {
        bool up;
        int32_t x, y;
        double ex, ey;
    } cases[] = {
        {false, 51, 40, 0, -1}, {true, 51, 40, 0, 1},  {false, 81, 61, 1, 0},
        {true, 48, 65, -0.6, -0.8}, {false, 51, 61, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " up " << k.up);
        editor->SetYAxisUp(k.up);
        window.DispatchEvent(WidgetMouse(E::LeftButtonDown, k.x, k.y));
        Expect(editor->GetVector(), k.ex, k.ey);
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, k.x, k.y));
        // The press accounts for the one notification; the release adds none. Notified resets the
        // count, so each case starts from zero.
        EXPECT_EQ(Notified(), 1);
    }
    // A drag writes and notifies on every step; a move without press does nothing.
    editor->SetYAxisUp(false);
    window.DispatchEvent(WidgetMouse(E::MouseMove, 81, 61));
    // Zero is left over from the last case, the click on the centre.
    Expect(editor->GetVector(), 0, 0);
    EXPECT_EQ(Notified(), 0);
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 81, 61));
    window.DispatchEvent(WidgetMouse(E::MouseMove, 51, 91, 1));
    // Repeats the same point on purpose: it changes nothing in the vector yet still notifies, so
    // the press and two moves make 3.
    window.DispatchEvent(WidgetMouse(E::MouseMove, 51, 91, 1));
    Expect(editor->GetVector(), 0, 1);
    EXPECT_EQ(Notified(), 3);
}

TEST_F(VectorEditorTest, PaintsCircleCentreAndDirection)
{
    YShapeDrawer drawer;
    const uint32_t shape = drawer.colours[YStdColorShape]; // alpha 0xC0
    // The alpha is scaled in integers: 193 x 120 / 256 = 90, with the colour bits kept.
    const uint32_t faint = (shape & 0x00FFFFFFu) | (((0xC0 + 1) * 120 / 256) << 24);
    // The centre is (size - 1) / 2 and the radius half the shorter side. Line offsets are
    // truncated towards zero before they are added: 0.6 x 16 = 9.6 gives 31 + 9 = 40, and -9.6
    // gives 31 - 9 = 22. With the axis up, 0.8 goes to 15 - 12 = 3.
    struct Case
    {
        int32_t w, h;
        double x, y;
        bool up;
        std::vector<Call> calls;
    } cases[] = {
        // 64 x 32: radius 16 round (31, 15).
        {64, 32, 0.6, 0.8, false,
         {{"disc", 31, 15, 3, 0, faint, YColorOp::Alphablend},
          {"circle", 31, 15, 16, 0, faint, YColorOp::Alphablend},
          {"line", 31, 15, 40, 27, shape, YColorOp::Alphablend}}},
        {64, 32, -0.6, 0.8, true,
         {{"disc", 31, 15, 3, 0, faint, YColorOp::Alphablend},
          {"circle", 31, 15, 16, 0, faint, YColorOp::Alphablend},
          {"line", 31, 15, 22, 3, shape, YColorOp::Alphablend}}},
        // The zero vector is a point at the centre.
        {40, 40, 0, 0, false,
         {{"disc", 19, 19, 3, 0, faint, YColorOp::Alphablend},
          {"circle", 19, 19, 20, 0, faint, YColorOp::Alphablend},
          {"line", 19, 19, 19, 19, shape, YColorOp::Alphablend}}},
    };
    for (const Case& k : cases)
    {
        YVector2DEditor* editor = Make(k.w, k.h, YValueRef<YVector2D>(YVector2D{k.x, k.y}));
        editor->SetYAxisUp(k.up);
        // The drawer is shared by the cases, so the calls of the previous one must go before the
        // comparison.
        drawer.calls.clear();
        editor->PaintContent(drawer);
        EXPECT_EQ(drawer.calls, k.calls);
        delete editor;
    }
}

TEST_F(VectorEditorTest, PropertiesAndStateCarryTheVector)
{
    YVector2DEditor* editor = Make();
    YXmlItem element("vector");
    // One attribute carries both components, x first; the result is normalised like a vector set
    // in code.
    element.SetAttribute("value", "0,-2");
    editor->LoadProperties(element);
    Expect(editor->GetVector(), 0, -1);

    YXmlItem state("vector");
    EXPECT_TRUE(editor->SaveState(state));
    EXPECT_DOUBLE_EQ(YString::ToDouble(state.GetAttribute("y")), -1);
    YXmlItem partial("vector");
    partial.SetAttribute("x", "1");
    editor->LoadState(partial); // y stays -1: (1, -1) normalised
    Expect(editor->GetVector(), 1 / std::sqrt(2.0), -1 / std::sqrt(2.0));
    editor->LoadState(state);
    Expect(editor->GetVector(), 0, -1);

    int32_t w = 0, h = 0;
    editor->GetContentSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
}
} // namespace
