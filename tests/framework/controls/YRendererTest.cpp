/*
 * Checks the renderer that paints controls into bitmap back buffers. A dirty rectangle added to a
 * control travels up to the nearest ancestor with a buffer; painting a control fills its buffer
 * within the given rectangle and copies that part to the window when a window client is attached.
 * The fixture holds a buffered root, a buffered child with an unbuffered grandchild, and an
 * unbuffered child. Their translucent fills make the starting pixels of a buffer visible in the
 * result, and call counters show which paint methods ran.
 */
#include "framework/controls/YControl.h"
#include "framework/controls/YWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/controls/YRenderer_YBitmap.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "tests/framework/graphics/YWindowTestSupport.h"
#endif

namespace {

// Paints a translucent fill over its whole area and a marker as content.
class PaintedControl : public YControl
{
public:
    PaintedControl(YControl* parent, uint32_t fill) : YControl(parent), fill(fill) {}
    // The fill covers the whole control whatever part is being repainted, so pixels left untouched
    // outside the rectangle show that the renderer clips.
    void Paint(YDrawer& drawer) override
    {
        ++paints;
        drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1}, fill, YColorOp::Alphablend);
    }
    void PaintContent(YDrawer& drawer) override
    {
        ++contentPaints;
        // An opaque pixel over the fill, so a test can tell from the pixel alone whether the
        // content was painted.
        drawer.SetPixel(YPoint{0, 0}, 0xFF00FF00u);
    }
    uint32_t fill;
    int32_t paints = 0;
    int32_t contentPaints = 0;
};

class PaintedWindow : public YWindow
{
public:
    void Paint(YDrawer& drawer) override
    {
        drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1}, fill, YColorOp::Alphablend);
    }
    // Half transparent, so that painting twice without clearing gives a different colour than
    // painting once.
    uint32_t fill = 0x80FF0000u;
};

// A window of 40 x 30; a buffered child at 5, 6 (12 x 10) holding an
// unbuffered grandchild at 2, 3 (6 x 5); an unbuffered child at 30, 20.
class RendererTest : public ::testing::Test
{
protected:
    // Builds the tree and has it placed, after which the window positions are sums along the
    // parents: the grandchild is at y 6 + 3 = 9. The dirty rectangles are emptied at the end so
    // that each test sees only what it adds itself.
    void SetUp() override
    {
        root.SetBackBufferMode(YControl::BackBufferCleared);
        Place(root, 0, 0, 40, 30);
        Place(buffered, 5, 6, 12, 10);
        buffered.SetBackBufferMode(YControl::BackBufferCleared);
        Place(inner, 2, 3, 6, 5);
        Place(plain, 30, 20, 8, 8);
        // Placed as given: no size adaptation, no minimal size pass.
        root.SetFlag(YControl::FlagAdaptSizeDone, true);
        root.SetFlag(YControl::FlagAutoMinimalSize, false);
        root.PlaceTree();
        ASSERT_EQ(buffered.GetWindowX(), 5);
        ASSERT_EQ(inner.GetWindowY(), 9);
        ASSERT_EQ(root.GetCurrentWidth(), 40);
        for (YControl* control : {static_cast<YControl*>(&root), static_cast<YControl*>(&buffered),
                                  static_cast<YControl*>(&inner), static_cast<YControl*>(&plain)})
            control->SetDirtyRect(YRect{});
    }
    // Equal minimal, maximal and actual sizes leave placement no room to resize the control.
    static void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        control.SetPosition(x, y);
        control.SetSizeX(width);
        control.SetSizeY(height);
        control.SetMinimalWidth(width);
        control.SetMinimalHeight(height);
        control.SetMaximalSize(width, height);
    }

    // The order matters: each control takes the address of its parent, so parents are declared
    // first and destroyed last.
    PaintedWindow root;
    PaintedControl buffered{&root, 0x800000FFu};
    PaintedControl inner{&buffered, 0xFF00FF00u};
    PaintedControl plain{&root, 0xFFFFFFFFu};
    YRenderer_YBitmap renderer;
};

// Follows single calls of AddDirtyRect through the tree. The first rectangle reaches the buffered
// child moved by 2, 3, so 1, 1 becomes 3, 4. It goes no further, and the root stays clean.
TEST_F(RendererTest, DirtyRectanglesGrowAndReachTheBufferedAncestor)
{
    EXPECT_TRUE(renderer.AddDirtyRect(inner, YRect{1, 1, 2, 2}));
    EXPECT_EQ(inner.GetDirtyRect(), (YRect{1, 1, 2, 2}));
    EXPECT_TRUE(inner.IsDirty());
    // Moved by the grandchild's place in the buffered child.
    EXPECT_EQ(buffered.GetDirtyRect(), (YRect{3, 4, 4, 5}));
    EXPECT_TRUE(root.GetDirtyRect().IsEmpty());

    // Inside what is dirty already: false, nothing else changes.
    buffered.SetDirtyRect(YRect{});
    buffered.SetDirty(false);
    EXPECT_FALSE(renderer.AddDirtyRect(inner, YRect{2, 2, 2, 2}));
    EXPECT_TRUE(buffered.GetDirtyRect().IsEmpty());
    EXPECT_FALSE(buffered.IsDirty());

    // The union; then the ancestor part is clipped to its visible bounds.
    EXPECT_TRUE(renderer.AddDirtyRect(inner, YRect{4, 0, 40, 3}));
    EXPECT_EQ(inner.GetDirtyRect(), (YRect{1, 0, 40, 3}));
    // Only the new rectangle is passed on, not the union, which would start at x 3. Moved by 2, 3
    // it is 6 to 42 by 3 to 6, and the right edge is cut to 11, the last column of the child. The
    // grandchild's own rectangle is not cut and keeps its 40.
    EXPECT_EQ(buffered.GetDirtyRect(), (YRect{6, 3, 11, 6}));

    // A control with its own buffer stops there.
    EXPECT_TRUE(renderer.AddDirtyRect(buffered, YRect{0, 0, 1, 1}));
    EXPECT_TRUE(root.GetDirtyRect().IsEmpty());

    // An empty rectangle sets the flag and leaves the rectangle.
    inner.SetDirty(false);
    EXPECT_TRUE(renderer.AddDirtyRect(inner, YRect{20, 20, 10, 10}));
    EXPECT_TRUE(inner.IsDirty());
    EXPECT_EQ(inner.GetDirtyRect(), (YRect{1, 0, 40, 3}));

    // Unbuffered child of the root: reaches the root.
    EXPECT_TRUE(renderer.AddDirtyRect(plain, YRect{0, 0, 20, 20}));
    // Moved by 30, 20 the rectangle would reach 50, 40; the root's last pixel at 39, 29 cuts it.
    EXPECT_EQ(root.GetDirtyRect(), (YRect{30, 20, 39, 29}));
}

// Without a buffer mode the renderer neither calls Paint nor stores a buffer among the control's
// properties.
TEST_F(RendererTest, ControlsWithoutBufferModeAreNotPainted)
{
    renderer.PaintControl(plain, YRect{0, 0, 7, 7});
    EXPECT_EQ(plain.paints, 0);
    EXPECT_EQ(YRenderer_YBitmap::GetBackBuffer(plain), nullptr);
    EXPECT_EQ(plain.Properties().Count(), 0);
}

// Uses the translucent fill to tell what each paint started from. A repaint that gives the same
// colour began with black; a changed colour means the fill was blended over the earlier pixels.
TEST_F(RendererTest, RootStartsFromBlackEachPaintUnlessModeTwo)
{
    renderer.PaintControl(root, YRect{0, 0, 39, 29});
    YBitmap* back = YRenderer_YBitmap::GetBackBuffer(root);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Width(), 40);
    const uint32_t once = back->GetPixel(10, 10);
    EXPECT_EQ(back->ClipRect(), (YRect{0, 0, 39, 29})); // reset after painting
    // The expected colour comes from the same blend on a single pixel, so the test does not depend
    // on how the blend rounds.
    YBitmap expected(1, 1);
    expected.Fill(0xFF000000u);
    expected.FillRectClipped<YColorOp::Alphablend>(0, 0, 0, 0, 0x80FF0000u);
    EXPECT_EQ(once, expected.GetPixel(0, 0));

    renderer.PaintControl(root, YRect{5, 5, 20, 20});
    EXPECT_EQ(back->GetPixel(10, 10), once);
    EXPECT_EQ(YRenderer_YBitmap::GetBackBuffer(root), back); // kept, same size

    root.SetBackBufferMode(YControl::BackBufferNotCleared);
    renderer.PaintControl(root, YRect{5, 5, 20, 20});
    EXPECT_NE(back->GetPixel(10, 10), once); // blended over the previous paint
    EXPECT_EQ(back->GetPixel(30, 25), once); // outside the rectangle: untouched

    // Without the root fill switch the previous pixels stay as well.
    YRenderer_YBitmap noFill(false, false);
    const uint32_t before = back->GetPixel(30, 25);
    root.SetBackBufferMode(YControl::BackBufferCleared);
    noFill.PaintControl(root, YRect{30, 25, 30, 25});
    EXPECT_NE(back->GetPixel(30, 25), before);
}

// A buffered child first copies what lies beneath it in its parent's buffer. Its pixel 2, 2 is at
// 5 + 2, 6 + 2 in the root, so the colour planted at 7, 8 must appear under the child's blended
// fill.
TEST_F(RendererTest, BufferedChildStartsFromItsBackgroundAndPaintsContentUnlessFlagged)
{
    renderer.PaintControl(root, YRect{0, 0, 39, 29});
    YBitmap* rootBack = YRenderer_YBitmap::GetBackBuffer(root);
    rootBack->SetPixel(7, 8, 0xFF123456u); // under the child's pixel 2, 2
    renderer.PaintControl(buffered, YRect{0, 0, 11, 9});
    YBitmap* back = YRenderer_YBitmap::GetBackBuffer(buffered);
    ASSERT_NE(back, nullptr);
    YBitmap expected(1, 1);
    expected.SetPixel(0, 0, 0xFF123456u);
    expected.FillRectClipped<YColorOp::Alphablend>(0, 0, 0, 0, 0x800000FFu);
    EXPECT_EQ(back->GetPixel(2, 2), expected.GetPixel(0, 0));
    EXPECT_EQ(back->GetPixel(0, 0), 0xFF00FF00u); // the content marker
    EXPECT_EQ(buffered.paints, 1);
    EXPECT_EQ(buffered.contentPaints, 1);

    const uint32_t outside = back->GetPixel(8, 8);
    buffered.SetFlag(YControl::FlagNoContent, true);
    renderer.PaintControl(buffered, YRect{0, 0, 3, 3});
    EXPECT_EQ(buffered.paints, 2);
    EXPECT_EQ(buffered.contentPaints, 1);
    // The repaint started from the background again, so the marker of the first paint is gone and
    // not merely left unpainted.
    EXPECT_NE(back->GetPixel(0, 0), 0xFF00FF00u);
    // Only the rectangle was repainted.
    EXPECT_EQ(back->GetPixel(8, 8), outside);

    // A new size gives a new buffer of that size.
    buffered.SetSizeX(20);
    renderer.PaintControl(buffered, YRect{0, 0, 19, 9});
    // The buffer is fetched again because the earlier pointer belonged to the old size.
    EXPECT_EQ(YRenderer_YBitmap::GetBackBuffer(buffered)->Width(), 20);
}

// Releasing must work before a buffer exists and again after it is gone, and it removes the stored
// property as well as the bitmap.
TEST_F(RendererTest, ReleasingFreesTheBufferAndIsHarmlessTwice)
{
    renderer.ReleaseControl(buffered); // none yet
    renderer.PaintControl(buffered, YRect{0, 0, 11, 9});
    ASSERT_NE(YRenderer_YBitmap::GetBackBuffer(buffered), nullptr);
    renderer.ReleaseControl(buffered);
    EXPECT_EQ(YRenderer_YBitmap::GetBackBuffer(buffered), nullptr);
    renderer.ReleaseControl(buffered);
    EXPECT_EQ(buffered.Properties().Find(YRenderer_YBitmap::BackBufferTag), nullptr);

    YDrawer* drawer = renderer.CreateDrawer(buffered);
    ASSERT_NE(drawer, nullptr);
    // With no back buffer a drawer is still created, but it has no width. Destroying a null drawer
    // is accepted too.
    EXPECT_EQ(drawer->GetWidth(), 0);
    renderer.DestroyDrawer(buffered, drawer);
    renderer.DestroyDrawer(buffered, nullptr);
}

#ifndef _WIN32
// Attaches a headless native window to the root. Controls below the root find the same client, and
// their painted rectangles arrive in the window shifted by their window position.
TEST_F(RendererTest, PaintedRectanglesAreCopiedIntoTheWindowDrawer)
{
    auto* system = new YWindowSystemHeadless();
    YWindows windows(nullptr, nullptr, system);
    system->SetManualClock(true);
    YWindowTest::RecordingWindow client(40, 30, 0xFF101010u);
    system->CreateNativeWindow(&client, "Renderer", false, 0, 0, 40, 30, 0);
    system->ShowNativeWindow(&client);
    system->ProcessMessages(nullptr);
    renderer.SetWindows(&windows);
    YSetRendererWindowClient(root, &client);
    EXPECT_EQ(YGetRendererWindowClient(inner), &client);

    renderer.PaintControl(root, YRect{0, 0, 39, 29});
    renderer.PaintControl(buffered, YRect{1, 1, 4, 4});
    YBitmap* window = system->GetWindowDrawer(&client)->Target();
    YBitmap* back = YRenderer_YBitmap::GetBackBuffer(buffered);
    EXPECT_EQ(window->GetPixel(5 + 2, 6 + 2), back->GetPixel(2, 2));
    // The child's pixel 0, 0 lies outside the repainted 1 to 4 range, so the window still shows
    // the root there. This proves that only the rectangle is copied and not the whole buffer.
    EXPECT_EQ(window->GetPixel(5 + 0, 6 + 0), YRenderer_YBitmap::GetBackBuffer(root)->GetPixel(5, 6));
    EXPECT_EQ(window->GetPixel(30, 25), YRenderer_YBitmap::GetBackBuffer(root)->GetPixel(30, 25));

    // The client is detached before its native window is destroyed, so the root does not keep
    // pointing to it.
    YSetRendererWindowClient(root, nullptr);
    EXPECT_EQ(YGetRendererWindowClient(root), nullptr);
    system->DestroyNativeWindow(&client);
}
#endif

} // namespace
