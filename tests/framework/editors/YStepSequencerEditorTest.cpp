/*
 * Drives the step sequencer window through synthetic mouse events, its count tracker, its cancel
 * button and its presets. The editor works directly on the fixture's count and values, so results
 * are read from those fields, while change notifications are posted and have to be processed
 * before they are counted. The last test replaces the maker of the preset buttons, which the
 * editor asks for while it is being constructed.
 */
#include "framework/editors/YStepSequencerEditor.h"

#include "framework/widgets/YPresetBarHook.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using E = YSystemEvent;

class StepEditorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Every bar starts at an end of the range, so a bar set to about 0 from the middle of the
        // graph stands out.
        for (int32_t i = 0; i < 32; ++i)
            values[i] = i % 2 ? -1.0f : 1.0f;
        steps = std::make_unique<YStepSequencerEditor>("steps", "Step sequencer", &count, values);
        steps->SetFlag(YControl::FlagAutoMinimalSize, false);
        steps->SetSizeX(460);
        steps->SetSizeY(320);
        notified.Watch(*steps);
        steps->PlaceTree();
    }
    YGraphEditor& Graph() { return *steps->GraphEditor(); }
    // Window coordinates of a point of the graph rectangle (fractions).
    YPoint At(double fx, double fy)
    {
        const YRect& g = Graph().Area().GraphRect();
        return YPoint{Graph().GetWindowX() + g.left + static_cast<int32_t>(fx * (g.right - g.left)),
                      Graph().GetWindowY() + g.top + static_cast<int32_t>(fy * (g.bottom - g.top))};
    }
    void Mouse(uint32_t type, YPoint p, uint8_t state = 0) { steps->DispatchEvent(WidgetMouse(type, p.x, p.y, state)); }
    // Runs the pending events first, then hands out the count and clears it, so each call answers
    // only the notifications since the previous one.
    int32_t Posted()
    {
        windows->ProcessEvents();
        const int32_t n = notified.count;
        notified.count = 0;
        return n;
    }

    int32_t count = 8;
    float values[32] = {};
    // Declared after count and values, so it is destroyed before the variables it points to.
    std::unique_ptr<YStepSequencerEditor> steps;
};

TEST_F(StepEditorTest, DraggingAcrossTheGraphSetsEveryBarThePointerPasses)
{
    const YRect& g = Graph().Area().GraphRect();
    // With more than 200 pixels a bar is over 25 wide, so the rounding to whole pixels in At
    // cannot move a bar's middle into its neighbour.
    ASSERT_GT(g.right - g.left, 200);
    // Press above bar 0 (stores 1), then across bars 1 to 3 in the middle,
    // below the graph over bar 5 (stores -1).
    const YPoint above{At(0.5 / 8, 0).x, Graph().GetWindowY() + g.top - 3};
    Mouse(E::LeftButtonDown, above, E::LeftButtonBit);
    for (int32_t bar = 1; bar <= 3; ++bar)
        Mouse(E::MouseMove, At((bar + 0.5) / 8, 0.5), E::LeftButtonBit);
    Mouse(E::MouseMove, YPoint{At(5.5 / 8, 0).x, Graph().GetWindowY() + g.bottom + 3}, E::LeftButtonBit);
    Mouse(E::LeftButtonUp, At(5.5 / 8, 1));
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    for (int32_t bar = 1; bar <= 3; ++bar)
        EXPECT_NEAR(values[bar], 0.0f, 0.02f) << bar;
    // The pointer jumps from bar 3 to bar 5 in one move. Bars between two events are not filled
    // in.
    EXPECT_FLOAT_EQ(values[4], 1.0f);  // not passed: unchanged
    EXPECT_FLOAT_EQ(values[5], -1.0f);
    EXPECT_GE(Posted(), 4);
    // A move without the button draws nothing.
    Mouse(E::MouseMove, At(6.5 / 8, 0.5));
    EXPECT_FLOAT_EQ(values[6], 1.0f);
}

TEST_F(StepEditorTest, TheCountTrackerWidensTheBarsAndKeepsTheLaterValues)
{
    YTracker* tracker = steps->CountTracker();
    EXPECT_EQ(Text(tracker->GetID()), "Count");
    // Positions run from 0 to 1 over the counts 2 to 32, so the two ends give the limits.
    tracker->GetValue()->SetPosition(0);  // the smallest count
    EXPECT_EQ(count, 2);
    tracker->GetValue()->SetPosition(1);
    EXPECT_EQ(count, 32);
    tracker->GetValue()->SetDisplayText("4");
    EXPECT_EQ(count, 4);
    // Four bars over the whole width: the pointer at 0.3 is bar 1.
    Mouse(E::LeftButtonDown, At(0.3, 0.5), E::LeftButtonBit);
    Mouse(E::LeftButtonUp, At(0.3, 0.5));
    EXPECT_NEAR(values[1], 0.0f, 0.02f);
    // 0.3 * 4 is 1.2, bar 1. With the former eight bars it would be 2.4, so a stale count would
    // have changed this value instead.
    EXPECT_FLOAT_EQ(values[2], 1.0f);
    for (int32_t i = 4; i < 8; ++i)
        EXPECT_FLOAT_EQ(values[i], i % 2 ? -1.0f : 1.0f) << i;
}

TEST_F(StepEditorTest, CancelPutsBackTheCountAndAllThirtyTwoValues)
{
    float before[32];
    std::copy(values, values + 32, before);
    Mouse(E::LeftButtonDown, At(0.01, 0.5), E::LeftButtonBit);
    Mouse(E::LeftButtonUp, At(0.01, 0.5));
    // Count and value 20 are changed behind the editor's back, and 20 lies beyond the count.
    // Cancel has to bring both back from its own copy, not by undoing the mouse edits.
    count = 3;
    values[20] = 0.25f;
    ASSERT_NE(steps->CancelButton(), nullptr);
    EXPECT_EQ(Text(steps->CancelButton()->GetID()), "cancelbutton");
    steps->CancelButton()->OnClick(0, 0);
    windows->ProcessEvents();
    EXPECT_EQ(count, 8);
    // Compared exactly, since the values are copied back and not calculated.
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(values[i], before[i]) << i;
}

TEST_F(StepEditorTest, PresetsHoldTheCountAndAllValues)
{
    count = 5;
    values[31] = 0.5f;
    YXmlItem preset;
    ASSERT_TRUE(steps->StorePreset(preset));
    EXPECT_EQ(Text(preset.GetAttribute("Count")), "5");
    EXPECT_DOUBLE_EQ(YString::ToDouble(preset.GetAttribute("Item31")), 0.5);
    EXPECT_EQ(preset.GetAttributeCount(), 33);

    struct Case
    {
        const char* xml;
        int32_t count;
        float item0;
    } cases[] = {
        {"<p Count=\"4\" Item0=\"0.25\"/>", 4, 0.25f},
        {"<p Count=\"99\" Item0=\"3\"/>", 32, 1.0f},  // held inside 2 ... 32 and -1 ... 1
        {"<p Item0=\"-0.5\"/>", 32, -0.5f},           // without a count: the count stays
    };
    count = 4;
    // The order of the cases matters: the third has no count and expects the 32 that the second
    // left behind.
    for (const Case& c : cases) {
        auto item = ParseXml(c.xml);
        EXPECT_TRUE(steps->LoadPreset(*item));
        EXPECT_EQ(count, c.count) << c.xml;
        EXPECT_FLOAT_EQ(values[0], c.item0) << c.xml;
        EXPECT_EQ(values[1], 0.0f);  // absent values read as 0
        // One notification for a whole load, however many values it replaces.
        EXPECT_EQ(Posted(), 1);
    }
}

// The preset buttons come from the maker the shell installs.
class RecordingPresetMaker
{
public:
    RecordingPresetMaker()
    {
        // The installed maker is global and captures this object, so the destructor has to remove
        // it before the object goes away.
        YSetPresetBarMaker([this](YControl& host, const YPresetBarOwner& owner) {
            hosts.push_back(&host);
            keys.push_back(Text(owner.key));
            this->owner = owner;
        });
    }
    ~RecordingPresetMaker() { YSetPresetBarMaker(nullptr); }
    std::vector<YControl*> hosts;
    std::vector<std::string> keys;
    YPresetBarOwner owner;
};

TEST_F(StepEditorTest, TheWindowAsksTheInstalledMakerForItsPresetButtons)
{
    // Installed before the second editor is built, since the request comes from its constructor.
    // The fixture's editor was built earlier, so exactly one key is recorded.
    RecordingPresetMaker maker;
    // A count other than the fixture's 8 shows that the store callback reaches this editor.
    int32_t own = 6;
    YStepSequencerEditor other("other", "Steps", &own, values);
    ASSERT_EQ(maker.keys, std::vector<std::string>{"StepSequence"});
    EXPECT_EQ(maker.hosts[0], &other);
    YXmlItem preset;
    maker.owner.store(preset);
    EXPECT_EQ(Text(preset.GetAttribute("Count")), "6");
}

} // namespace
