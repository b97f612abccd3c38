/*
 * Tests the property menu of an envelope graph mostly by calling its handlers, without running it
 * modally. A test makes a menu for a list of point indexes and a kind of click, finds its controls
 * by identifier, sets them and calls the matching handler. The handlers write into the graph's
 * envelope, and a counter on onChange shows how many change events came of it. Commands that act
 * once the menu has closed go through Perform with their result value. The icons are tested
 * separately by drawing them into a bitmap.
 */
#include "framework/editors/YEnvelopeGraphMenu.h"

#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/plugin/YPlugin.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YSelector.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Menu = YEnvelopeGraphMenu;
constexpr uint32_t kLocked = YEnvelopePoint::LockedPointFlag;

class EnvelopeMenuTest : public WidgetTest
{
protected:
    // The points ascend in x, and the expected indexes in the tests rely on that. Assigning them
    // directly to the envelope sends no change event, so changes is still 0 when a test starts.
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(460);
        window.SetSizeY(260);
        editor = new YGraphEditor(&window, "graph");
        Place(*editor, 10, 10, 446, 222);
        editor->AddGraph(&graph);
        graph.onChange = [this] { ++changes; };
        E().points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.1, 0.5), YEnvelopePoint(0.2, 0.2),
                      YEnvelopePoint(0.9, 0.7), YEnvelopePoint(1, 1)};
    }
    YEnvelope& E() { return graph.GetEnvelope(); }
    std::unique_ptr<Menu> Make(std::vector<int32_t> targets, int32_t kind)
    {
        return std::make_unique<Menu>(*editor, graph, YPoint{200, 100}, targets, kind);
    }
    // Gives null both for an unknown identifier and for a control of another type.
    template <class T>
    T* Get(Menu& menu, const char* id)
    {
        return dynamic_cast<T*>(menu.Find(YString(id)));
    }

    YGraphEditor* editor = nullptr;
    YEnvelopeGraph graph;
    int changes = 0;
};

TEST_F(EnvelopeMenuTest, CaptionAndCommandsFollowTheTargets)
{
    // The caption goes by the number of targets: one, all five, or some of them, here two. Insert
    // and Distribute are expected only where the click was not on a point.
    struct Case
    {
        std::vector<int32_t> targets;
        int32_t kind;
        const char* caption;
        bool insert, distribute, curvature;
    } cases[] = {
        {{2}, Menu::OnPoint, "Point properties", false, false, true},
        {{0, 1, 2, 3, 4}, Menu::Elsewhere, "Properties of all points", true, true, true},
        {{1, 3}, Menu::OnPoint, "Properties of 2 points", false, false, true},
    };
    for (const Case& c : cases) {
        auto menu = Make(c.targets, c.kind);
        EXPECT_EQ(Text(menu->GetCaption()), c.caption);
        EXPECT_EQ(menu->Find("Insert") != nullptr, c.insert) << c.caption;
        EXPECT_EQ(menu->Find("Distribute") != nullptr, c.distribute) << c.caption;
        EXPECT_EQ(menu->Find("Curvature") != nullptr, c.curvature) << c.caption;
        EXPECT_NE(menu->Find("StepSequencer"), nullptr);
        // Linear axes draw lines but give no grid values: no snapping boxes.
        EXPECT_EQ(menu->Find("SnaptogridX"), nullptr);
        EXPECT_NE(menu->Find("okbutton"), nullptr);
    }
    // A renderer's labels give x grid values: then "Snap to grid X" shows.
    YAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    editor->Area().horizontal = &frequencies;
    YBitmap picture(446, 222);
    YFixedTestFont font;
    // Has to come before the menu is made: the renderer's labels belong to painting, and the menu
    // looks for their grid values when it decides which boxes to show.
    editor->PaintTo(picture, YColor(0xFFE6E8EBu), &font);
    auto snapping = Make({2}, Menu::OnPoint);
    EXPECT_NE(snapping->Find("SnaptogridX"), nullptr);
    // Only the horizontal axis was given a renderer, so there are still no y grid values.
    EXPECT_EQ(snapping->Find("SnaptogridY"), nullptr);
    // The renderer is a local of this test while the editor lives on in the fixture, so the area
    // must drop the pointer before the test ends.
    editor->Area().horizontal = nullptr;

    // No points: all of them, the Locked box on, only the first groups.
    E().points.clear();
    auto empty = Make({}, Menu::Elsewhere);
    EXPECT_EQ(Text(empty->GetCaption()), "Properties of all points");
    EXPECT_EQ(Get<YCheckBox>(*empty, "Locked")->GetCheck(), 1);
    EXPECT_EQ(empty->Find("Randomize"), nullptr);
    EXPECT_EQ(empty->Find("Smoothing"), nullptr);
    EXPECT_NE(empty->Find("Insert"), nullptr);
}

TEST_F(EnvelopeMenuTest, DistributeSpacesTheTargetsAndKeepsTheListAscending)
{
    // The first and last targets stay where they are and the others are spread between them: (0.9
    // - 0) / 3 gives steps of 0.3. The point at 1 is no target and does not count.
    auto menu = Make({0, 1, 2, 3}, Menu::Elsewhere);
    menu->OnDistribute({});
    EXPECT_DOUBLE_EQ(E().points[0].x, 0);
    EXPECT_DOUBLE_EQ(E().points[1].x, 0.3);
    EXPECT_DOUBLE_EQ(E().points[2].x, 0.6);
    EXPECT_DOUBLE_EQ(E().points[3].x, 0.9);
    EXPECT_EQ(changes, 1);

    // Targets that skip a point: the moved one passes it, the list is
    // sorted again and the targets follow their points.
    E().points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.1, 0.5), YEnvelopePoint(0.2, 0.2), YEnvelopePoint(0.9, 0.7),
                  YEnvelopePoint(1, 1)};
    // The middle target goes to (0 + 1) / 2 = 0.5 and passes the point at 0.2, which is not a
    // target. The sorted list is 0, 0.2, 0.5, 0.9, 1, so that target changes from index 1 to index
    // 2.
    auto skipping = Make({0, 1, 4}, Menu::OnPoint);
    skipping->OnDistribute({});
    for (int32_t i = 1; i < E().PointCount(); ++i)
        EXPECT_LT(E().points[i - 1].x, E().points[i].x) << i;
    EXPECT_DOUBLE_EQ(E().points[2].x, 0.5);
    EXPECT_EQ(skipping->Targets(), (std::vector<int32_t>{0, 2, 4}));
}

TEST_F(EnvelopeMenuTest, RandomizeMovesTargetsByAtMostATenthOfTheRange)
{
    // A fixed seed makes the draws repeatable, so the exact results below can be checked.
    YFrameworkRandom::SetSeed(1);
    auto menu = Make({1, 2}, Menu::OnPoint);
    menu->OnRandomize({});
    // State 1 -> 2745024 -> 3357800067: e = 41 - 16383 and 18467 - 16383.
    EXPECT_NEAR(E().points[1].y, 0.5 + 0.1 * (41 - 16383) / 16384.0, 1e-12);
    // The offsets are about -0.0997 and +0.0127, which puts the two points near 0.4003 and 0.2127.
    EXPECT_NEAR(E().points[2].y, 0.2 + 0.1 * (18467 - 16383) / 16384.0, 1e-12);
    // The state after the second draw, which shows that each target used up exactly one number.
    EXPECT_EQ(YFrameworkRandom::GetSeed(), 3357800067u);
    // Clamped into the range.
    E().points[1].y = 0.0;
    // Starting at the lower limit, a negative offset would leave the range at once if it were not
    // clamped.
    for (int round = 0; round < 20; ++round)
        menu->OnRandomize({});
    for (const YEnvelopePoint& p : E().points)
        EXPECT_TRUE(p.y >= 0 && p.y <= 1);
}

TEST_F(EnvelopeMenuTest, ClearPointsKeepsPointsFixedInXOrY)
{
    E().points[1].flags |= YEnvelopePoint::FixedInXFlag;    // fixed in x
    E().points[2].flags |= YEnvelopePoint::FixedInYFlag;  // fixed in y
    E().points[3].flags |= kLocked;                     // locked: deleted all the same
    auto menu = Make({0, 1, 2, 3}, Menu::Elsewhere);
    // Of the four targets, points 0 and 3 go and points 1 and 2 stay. Point 4 was not a target.
    // Both deletions together send one change event.
    menu->Perform(Menu::ClearResult);
    ASSERT_EQ(E().PointCount(), 3);
    EXPECT_DOUBLE_EQ(E().points[0].x, 0.1);
    EXPECT_DOUBLE_EQ(E().points[1].x, 0.2);
    EXPECT_DOUBLE_EQ(E().points[2].x, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(EnvelopeMenuTest, PropertyBoxesStartFromTheTargetsAndApplyToAllOfThem)
{
    E().points[0].flags |= kLocked;
    E().points[1].flags |= kLocked;
    E().points[0].type = YEnvelopePointStairs;
    auto menu = Make({0, 1, 2}, Menu::Elsewhere);
    auto* locked = Get<YCheckBox>(*menu, "Locked");
    // The box is on only if all the targets are locked. Toggling it therefore locks all three, the
    // unlocked one included.
    EXPECT_EQ(locked->GetCheck(), 0);  // two of three
    locked->Toggle();
    menu->OnLockChange({});
    for (int32_t i : {0, 1, 2})
        EXPECT_TRUE(E().points[i].Has(kLocked)) << i;
    EXPECT_FALSE(E().points[3].Has(kLocked));

    auto* selector = Get<YSelector>(*menu, "Value");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetItemCount(), 8);
    EXPECT_EQ(Text(selector->GetItemText(7)), "Pulses");
    // The addresses are compared, not the pictures: the selector shows the menu's own icons, which
    // have to stay alive as long as it does.
    for (int32_t t = 0; t < YEnvelopePointTypeCount; ++t)
        EXPECT_EQ(selector->GetItemImage(t), &menu->TypeIcon(t)) << t;
    // The selector's index is used as the point type itself, so the order of its items has to
    // match the type constants.
    EXPECT_EQ(selector->GetSelectedIndex(), YEnvelopePointStairs);  // the first target's
    selector->SetSelectedIndex(YEnvelopePointFree1, false);
    menu->OnCurvatureChange({});
    for (int32_t i : {0, 1, 2})
        EXPECT_EQ(E().points[i].type, YEnvelopePointFree1);

    Get<YCheckBox>(*menu, "FasterSmoothness")->Toggle();
    menu->OnSmoothnessCheckChange({});
    EXPECT_EQ(E().points[2].smoothingType, YEnvelopeSmoothingCubic);
    Get<YCheckBox>(*menu, "LockSides")->Toggle();  // on by default: off now
    menu->OnLockSidesChange({});
    EXPECT_FALSE(E().points[1].Has(YEnvelopePoint::SymmetricFlag));
    // Set directly in the envelope, without an event, so that the two clearing handlers have
    // something to reset.
    E().points[2].c = 0.5;
    E().points[2].SmoothX1 = 0.3;
    menu->OnClearCurvature({});
    menu->OnClearSmoothing({});
    EXPECT_EQ(E().points[2].c, 0);
    EXPECT_EQ(E().points[2].SmoothX1, 0);
    // One event for each handler called so far: lock, curvature, smoothness, sides, clear
    // curvature and clear smoothing.
    EXPECT_EQ(changes, 6);

    // The drawing mode repaints without a change event.
    Get<YCheckBox>(*menu, "DrawingMode")->Toggle();
    menu->OnGlobalChange({});
    EXPECT_TRUE(E().DrawingMode);
    EXPECT_EQ(changes, 6);
}

TEST_F(EnvelopeMenuTest, InsertAndClearAreEnabledByThePointLimits)
{
    // With five points, a maximum of 5 leaves no room to insert and a minimum of 5 leaves nothing
    // to delete. Limits of 6 and 2 allow both. They are set before each menu is built.
    graph.maximumPoints = 5;
    graph.minimumPoints = 5;
    auto full = Make({0, 1, 2, 3, 4}, Menu::Elsewhere);
    EXPECT_FALSE(full->Find("Insert")->GetFlag(YControl::FlagEnabled));
    EXPECT_FALSE(full->Find("Clear")->GetFlag(YControl::FlagEnabled));
    graph.maximumPoints = 6;
    graph.minimumPoints = 2;
    auto room = Make({0, 1, 2, 3, 4}, Menu::Elsewhere);
    EXPECT_TRUE(room->Find("Insert")->GetFlag(YControl::FlagEnabled));
    // The button does not insert anything itself: it closes the menu with this value, which is
    // then passed to Perform.
    EXPECT_EQ(dynamic_cast<YButton*>(room->Find("Insert"))->modalValue, Menu::InsertResult);
    // "Insert point" acts at the right click once the menu has closed.
    graph.OnViewChanged(editor->Area());
    room->Perform(Menu::InsertResult);
    EXPECT_EQ(E().PointCount(), 6);
}

TEST(YEnvelopeGraphMenuIcons, EachTypeDrawsItsCurveInTheUnitSquare)
{
    constexpr uint32_t c = 0xFFFFFFFFu;
    // The ground is transparent, so a pixel counts as drawn as soon as its alpha is not 0.
    const auto lit = [](const YBitmap& b, int32_t x, int32_t y) { return (b.GetPixel(x, y) >> 24) > 0; };
    YBitmap icon(64, 64);
    // Stairs: along the bottom to u = 0.25, up to 0.33 ...
    Menu::DrawTypeIcon(icon, YEnvelopePointStairs, c);
    // The unit square covers pixels 3 to 61, so x = 3 + 58 u and y = 61 - 58 v. Column 10 is u =
    // 0.12, on the flat start; the riser at u = 0.25 falls at column 17.5.
    EXPECT_TRUE(lit(icon, 10, 61));
    EXPECT_TRUE(lit(icon, 17, 50));
    EXPECT_FALSE(lit(icon, 40, 10));
    // Pulses: straight up at the left edge first.
    Menu::DrawTypeIcon(icon, YEnvelopePointPulses, c);
    // Column 3 is u = 0 and row 3 is v = 1: the left edge and then the top.
    EXPECT_TRUE(lit(icon, 3, 30));
    EXPECT_TRUE(lit(icon, 10, 3));
    // Mode 1: u squared with its dot at k = 29 (u = 0.5, v = 0.25).
    Menu::DrawTypeIcon(icon, YEnvelopePointMode1, c);
    EXPECT_TRUE(lit(icon, 32, static_cast<int32_t>(61 - 58 * 0.25)));
    EXPECT_FALSE(lit(icon, 32, 20));
    EXPECT_TRUE(lit(icon, 33, static_cast<int32_t>(61 - 58 * 0.25) + 2));  // the dot's radius
    // Free 1: its dot at (61, 50).
    Menu::DrawTypeIcon(icon, YEnvelopePointFree1, c);
    EXPECT_TRUE(lit(icon, 61, 50));
    // Outside the curves nothing: the ground stays transparent black.
    EXPECT_EQ(icon.GetPixel(1, 1), 0u);
}

} // namespace
