/*
 * Checks how YDisplayLink passes the size of a display control to a reader, and how a control owns
 * its display object. UpdateRect stores a rectangle and GetRect returns the stored one, so a
 * change of the control shows only after the next update. The link reports a display only while a
 * window manager exists.
 */
#include "framework/controls/YDisplayLink.h"

#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(YDisplayLink, TheRectangleFollowsTheDisplaysCurrentSizeWhileAWindowManagerExists)
{
    YTestControl display(nullptr, 120, 40);
    display.SetCollapsedSize(0, 12);
    YDisplayLink link;
    // No window manager: no display, nothing stored.
    link.SetDisplay(&display);
    EXPECT_FALSE(link.HasDisplay());
    link.UpdateRect();
    EXPECT_TRUE(link.GetRect().IsEmpty());

    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    ASSERT_NE(windows, nullptr);
    // The display set before the manager existed was remembered and needs no second SetDisplay.
    EXPECT_TRUE(link.HasDisplay());
    link.UpdateRect();
    // Edges are inclusive, so 120 by 40 ends at 119 and 39.
    EXPECT_EQ(link.GetRect(), (YRect{0, 0, 119, 39}));
    // Collapsed: the collapsed height, the normal width where none is set.
    display.SetCollapsed(true);
    link.UpdateRect();
    EXPECT_EQ(link.GetRect(), (YRect{0, 0, 119, 11}));
    // Cleared: no display and the rectangle gone.
    link.SetDisplay(nullptr);
    EXPECT_FALSE(link.HasDisplay());
    link.UpdateRect();
    EXPECT_TRUE(link.GetRect().IsEmpty());
    // The global pointer is cleared first, so it never refers to a deleted manager.
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST(YDisplayLink, TheProcessingReadsWhileTheInterfaceSetsAndClearsTheDisplay)
{
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    ASSERT_NE(windows, nullptr);
    YDisplayLink link;
    std::atomic<bool> stop{false};
    std::thread processing([&] {
        while (!stop.load())
        {
            link.UpdateRect();
            const YRect rect = link.GetRect();
            // Either no display or the full 60 by 30; a mix of both would mean a half-written
            // rectangle was read.
            EXPECT_TRUE(rect.IsEmpty() || (rect.right == 59 && rect.bottom == 29));
        }
    });
    for (int32_t i = 0; i < 2000; ++i)
    {
        auto* display = new YTestControl(nullptr, 60, 30);
        link.SetDisplay(display);
        // Has to come before the delete, as the other thread may be updating from this display.
        link.SetDisplay(nullptr);
        delete display;
    }
    stop = true;
    // The thread uses the link and the manager, so it must end before either goes.
    processing.join();
    YSetGlobalWindows(nullptr);
    delete windows;
}

// An object that counts its deletions.
class Counted : public YObject
{
public:
    explicit Counted(int32_t& deleted) : deleted(deleted) {}
    ~Counted() override { ++deleted; }
    int32_t& deleted;
};

TEST(YControlDisplayObject, AnOwnedObjectGoesWhenReplacedAndWithTheControl)
{
    int32_t deleted = 0;
    // Declared outside the block so that it outlives the control that borrows it.
    Counted kept(deleted);
    {
        YTestControl control(nullptr, 10, 10);
        auto* owned = new Counted(deleted);
        control.SetDisplayObject(owned, true);
        EXPECT_EQ(control.GetDisplayObject(), owned);
        // The same object again stays.
        control.SetDisplayObject(owned, true);
        EXPECT_EQ(deleted, 0);
        control.SetDisplayObject(&kept, false);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(control.GetDisplayObject(), &kept);
        control.SetDisplayObject(new Counted(deleted), true);
        EXPECT_EQ(deleted, 1);
    }
    // The owned one went with the control, the borrowed one stayed.
    EXPECT_EQ(deleted, 2);
}
} // namespace
