// Windows shown on the headless window system paint their trees through the
// style the widgets find (the rendered "Default" package as the manager's
// style): the screen image equals the tree painted directly through that
// style, and a tree without a style keeps the plain paint.
#ifndef _WIN32
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/io/YStdFileStream.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
// The tree painted the direct way, each control with its own drawer: the
// style's (and the style's painting first) when given, else a plain one.
void PaintDirectly(YStyle* style, YControl& control, YBitmap& target)
{
    // A hidden control returns before the recursion below, so its children are left out with it.
    if (!control.IsShowing())
        return;
    // Declared before the drawer that points at it, so it is destroyed after that drawer.
    std::unique_ptr<YDrawerToYBitmap> base;
    if (style != nullptr)
        base = std::make_unique<YDrawerUsingStyle<YDrawerToYBitmap>>(&control, *style, &target, false);
    else
        base = std::make_unique<YDrawerToYBitmap>(&target);
    // The origin is the control's place in the window, so the style and the control paint in
    // coordinates that start at 0,0 while the pixels land in the shared bitmap.
    YDrawer drawer(base.get(), control.GetWindowX(), control.GetWindowY());
    // Right and bottom are inclusive, hence the - 1: the 90 by 24 button clips to 0..89 and 0..23.
    drawer.SetClipRect(YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1});
    // The style goes first as the background, then the control's Paint, then its content. Another
    // order would let the style's painting cover them.
    if (style != nullptr)
        style->PaintControl(control, drawer);
    control.Paint(drawer);
    control.PaintContent(drawer);
    // Children come after their parent and so lie on top of it; where two children overlap, the
    // later one covers the earlier.
    for (YControl* child : control.Children())
        PaintDirectly(style, *child, target);
}

// Counts the pixels whose colour differs. Alpha is forced to opaque on both sides, so 0x00102030
// and 0xFF102030 count as equal. The loops run over the size of a, so b must be at least as large.
int32_t Differences(const YBitmap& a, const YBitmap& b)
{
    int32_t count = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            count += (a.GetPixel(x, y) | 0xFF000000u) != (b.GetPixel(x, y) | 0xFF000000u) ? 1 : 0;
    return count;
}

// Counts the distinct colours inside the control's rectangle, alpha ignored; a flat fill gives 1.
// The rectangle is in window coordinates and is not clipped, so the control must lie wholly inside
// the image.
size_t ColoursIn(const YBitmap& image, const YControl& control)
{
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < control.GetCurrentHeight(); ++y)
        for (int32_t x = 0; x < control.GetCurrentWidth(); ++x)
            colours.insert(image.GetPixel(control.GetWindowX() + x, control.GetWindowY() + y) | 0xFF000000u);
    return colours.size();
}

// Loads just the resources; the definition has to wait until Start has a manager to pass to
// LoadDefinition. The unique_ptr frees the style if loading throws, and release hands ownership to
// the caller.
YStyle* DefaultPackageStyle()
{
    auto style = std::make_unique<YTexturedStyle>();
    YStdFileStream package(Y_STYLE_DIR "/Default.yrf", YStdFileStream::ReadFlag);
    style->LoadResources(package);
    return style.release();
}

// Holds one window with a button, a check box and a tracker. A test calls Start first, with the
// style it wants, since the pointers below stay null until then.
class WindowStylePaintTest : public ::testing::Test
{
protected:
    // A manager with the given style object (owned by it).
    void Start(YObject* style)
    {
        system = new YWindowSystemHeadless();
        windows = YWindows::Create(nullptr, style, system);
        ASSERT_NE(windows, nullptr);
        // Comes after Create because the definition is loaded against the manager. A plain YObject
        // fails the cast and skips this.
        if (auto* textured = dynamic_cast<YTexturedStyle*>(style))
            textured->LoadDefinition(windows);
        system->SetManualClock(true);
        window.SetSizeX(240);
        window.SetSizeY(120);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        button = new YButton(&window, "ok", "Apply");
        Put(*button, 10, 10, 90, 24);
        box = new YCheckBox(&window, "box", "Bypass", YValueRef<int8_t>(checked));
        Put(*box, 120, 10, 100, 20);
        tracker = new YTracker(&window, "gain", gain.get(), false);
        Put(*tracker, 10, 60, 200, 0);
        window.ShowWindow();
        // Pumps until a round handles nothing, so the first paint is done before a test reads the
        // surface. The cap of ten rounds keeps a window that goes on posting messages from hanging
        // the test.
        for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i) {
        }
        ASSERT_NE(Surface(), nullptr);
    }
    // The window closes while its manager still exists, and the global pointer is cleared before
    // the manager is deleted, so it is not left dangling.
    void TearDown() override
    {
        window.Close();
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // A zero height takes the style's default height (none: 24).
    void Put(YControl& control, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // The 24 stands when the manager's style is not a YStyle, which gives the tracker, placed
        // with height 0, a height of 24.
        int32_t defaultWidth = 0, defaultHeight = 24;
        if (auto* style = dynamic_cast<YStyle*>(windows->Style()); style != nullptr && h == 0)
            style->GetDefaultSize(control, defaultWidth, defaultHeight);
        control.SetPosition(x, y);
        control.SetSizeX(w);
        control.SetSizeY(h != 0 ? h : defaultHeight);
    }
    const YBitmap* Surface() { return system->GetWindowSurface(window.GetNativeWindow()); }
    YBitmap Direct(YStyle* style)
    {
        YBitmap image(window.GetCurrentWidth(), window.GetCurrentHeight());
        image.Fill(0xFF000000u);
        PaintDirectly(style, window, image);
        return image;
    }

    // checked and gain stand before window because the box and the tracker are built on them:
    // members are destroyed in reverse order, so both outlive the window.
    int8_t checked = 1;
    std::unique_ptr<YValueDouble> gain = RealValue(40);
    YWindowSystemHeadless* system = nullptr;
    YWindows* windows = nullptr;
    YTestWindow window;
    YButton* button = nullptr;
    YCheckBox* box = nullptr;
    YTracker* tracker = nullptr;
};

TEST_F(WindowStylePaintTest, AShownTreePaintsThroughTheDefaultStyle)
{
    Start(DefaultPackageStyle());
    YStyle* style = YWidgetStyleOf(window);
    ASSERT_NE(style, nullptr);
    const YBitmap* surface = Surface();
    // The sizes are asserted first because Differences reads both images by the surface's size.
    ASSERT_EQ(surface->Width(), window.GetCurrentWidth());
    ASSERT_EQ(surface->Height(), window.GetCurrentHeight());
    EXPECT_EQ(Differences(*surface, Direct(style)), 0);
    // The style really painted: frames and text give each widget more than
    // a flat fill, which the plain paint does not.
    const YBitmap plain = Direct(nullptr);
    EXPECT_GT(Differences(*surface, plain), 0);
    // The casts give the list one element type; with three different pointer types the loop would
    // not compile.
    for (const YControl* control : {static_cast<YControl*>(button), static_cast<YControl*>(box),
                                    static_cast<YControl*>(tracker)})
        EXPECT_GT(ColoursIn(*surface, *control), 2u) << Text(control->GetID());

    const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    system->SaveWindowPNG(window.GetNativeWindow(),
                          YString::YStringCopy8Bit((folder / "YWindowStylePaintTest-default.png").string().c_str()));
}

TEST_F(WindowStylePaintTest, TheRootsOwnStyleComesFirstAndRepaintsFollowIt)
{
    Start(DefaultPackageStyle());
    YTexturedStyle own; // no package: plain frames, no element images
    // own is a local, so it has to be taken off the window before the test body ends, which the
    // last line does.
    YSetWidgetStyle(window, &own);
    // Marks the full window, edges inclusive, so no pixel of the default style's painting stays in
    // the surface.
    window.MarkDirty(YRect{0, 0, window.GetCurrentWidth() - 1, window.GetCurrentHeight() - 1});
    window.Update();
    // Read after Update and before the pump, so a higher count shows that processing the messages
    // repainted the window.
    const int32_t before = system->PaintCount(window.GetNativeWindow());
    for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i) {
    }
    EXPECT_GT(system->PaintCount(window.GetNativeWindow()), before);
    EXPECT_EQ(Differences(*Surface(), Direct(&own)), 0);
    // The match above would prove little if both styles painted alike, so the image must also
    // differ from the manager's style.
    EXPECT_GT(Differences(*Surface(), Direct(dynamic_cast<YStyle*>(windows->Style()))), 0);
    YSetWidgetStyle(window, nullptr);
}

TEST_F(WindowStylePaintTest, ATreeWithoutAStyleKeepsThePlainPaint)
{
    Start(new YObject());
    ASSERT_EQ(YWidgetStyleOf(window), nullptr);
    EXPECT_EQ(Differences(*Surface(), Direct(nullptr)), 0);
}
TEST_F(WindowStylePaintTest, InfoCheckBoxesWrapAtAReadableWidthNotAWordALine)
{
    Start(DefaultPackageStyle());
    auto* info = new YCheckBoxWithInfo(&window, "faster", "Faster smoothing",
                                       "Enables slightly faster algorithm, which can however often cause "
                                       "unnecessary curving.");
    int32_t width = 0, height = 0;
    info->GetContentSize(width, height);
    int32_t titleWidth = 0, lineHeight = 0;
    // A plain check box with the same title gives the measure of one unwrapped line. With a line
    // height of 16, the height limit below would be 64.
    auto* title = new YCheckBox(&window, "title", "Faster smoothing");
    title->GetContentSize(titleWidth, lineHeight);
    ASSERT_GT(lineHeight, 0);
    EXPECT_LE(width, info->ScaleX(320) + 40);     // wrapped at the readable width
    EXPECT_GT(width, titleWidth);                 // wider than its longest word
    EXPECT_LE(height, 4 * lineHeight);            // the title and a line or two
}

} // namespace
#endif
