/*
 * Drives peak and gain reduction meters from fed sample blocks to bar positions, value texts and
 * axis labels. A set holds one item per slot and passes on channel count, rate and the window of
 * shown channels; fed blocks go through each item's ballistics, UpdateDisplay turns the result
 * into bar ranges, and the value box shows the maximum. The set feeds its items only while a panel
 * is attached. Tests that need particular channels or rates set them on the set before creating
 * items, and anything that depends on positions needs a layout first.
 */
#include "framework/editors/YPeakMeter.h"

#include "framework/editors/YPeakMeterAxis.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YStatic.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Meter = YPeakMeter;


// Gives each test a window with a 300 x 200 panel and a new set. googletest builds a separate
// fixture object per test, so channel counts, rates and items do not carry over, and the set,
// being a member, is destroyed only after TearDown.
class PeakMeterTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        panel = new YContainer(&window, "Meters");
        Place(*panel, 0, 0, 300, 200);
    }
    // Places the panel's children.
    void Layout() { window.PlaceTree(); }

    YContainer* panel = nullptr;
    Meter::MeterSet set;
};

TEST_F(PeakMeterTest, AnItemHasATitleEightChannelBarsAndAValueBox)
{
    Meter::PeakMeter* in = Meter::CreatePeakMeter(set, panel, Meter::InputSlot, "In");
    EXPECT_EQ(set.GetItem(Meter::InputSlot), in);
    ASSERT_NE(in->Title(), nullptr);
    EXPECT_EQ(Text(in->Title()->GetID()), "name");
    EXPECT_EQ(Text(in->ValueButton()->GetID()), "Content");
    // A single space, not an empty text, stands in the box until a value is shown.
    EXPECT_EQ(Text(in->ValueButton()->GetText()), " ");
    for (int32_t i = 0; i < Meter::MaxChannels; ++i)
        EXPECT_EQ(Text(in->Channel(i)->GetID()), "Channel" + std::to_string(i));
    // A set without channels yet shows none.
    EXPECT_EQ(in->GetChannelCount(), 0);
    // Without an identifier there is no title.
    Meter::PeakMeter untitled(panel, YString());
    EXPECT_EQ(untitled.Title(), nullptr);
}

TEST_F(PeakMeterTest, PeakBallisticsFillTheBarHoldThePeakAndFallAfterTwoSeconds)
{
    // Count and rate come before the item, which takes them over when it is created, as the hold
    // of 2000 samples shows.
    set.SetChannelCount(2);
    set.SetRate(1000);  // 1000 samples per second: a hold of 2000 samples
    Meter::PeakMeter* in = Meter::CreatePeakMeter(set, panel, Meter::InputSlot, "In");
    EXPECT_EQ(in->Ballistics(0).HoldLength(), 2000);
    EXPECT_NEAR(in->Ballistics(0).Decay(), std::exp(-1.0 / 300), 1e-15);

    in->FeedPeak(0, 1.0, 100);  // a full-scale block
    // UpdateDisplay sets the own ends of the ranges. The from and to ends are read only after each
    // range has been refreshed, while the later checks read ownTo directly and need no refresh.
    in->UpdateDisplay();
    in->Channel(0)->Ranges()[0]->Refresh();
    in->Channel(0)->Ranges()[1]->Refresh();
    EXPECT_NEAR(in->LevelRange(0).to, 1.0, 1e-6);
    // Equal ends make the hold a thin line at the peak and not a bar.
    EXPECT_DOUBLE_EQ(in->HoldRange(0).from, 1.0);
    EXPECT_DOUBLE_EQ(in->HoldRange(0).to, 1.0);

    // Silence: the level falls at once, the hold stays for 2 s.
    for (int32_t block = 0; block < 19; ++block)
        in->FeedPeak(0, 0.0, 100);
    in->UpdateDisplay();
    EXPECT_DOUBLE_EQ(in->HoldRange(0).ownTo.load(), 1.0);
    // After 1900 samples at a decay length of 300 the level has fallen to about 0.002 of its
    // start, while the hold has not moved.
    EXPECT_LT(in->LevelRange(0).ownTo.load(), 0.9);
    in->FeedPeak(0, 0.0, 100);  // 2000 samples later
    in->UpdateDisplay();
    EXPECT_DOUBLE_EQ(in->HoldRange(0).ownTo.load(), 0.0);

    // 0.81 reaches exactly the split of both ranges.
    in->FeedPeak(1, 0.81, 100);
    in->UpdateDisplay();
    // The hold sits at the square root of the peak, and the root of 0.81 is 0.9.
    EXPECT_NEAR(in->HoldRange(1).ownTo.load(), 0.9, 1e-12);
    EXPECT_DOUBLE_EQ(in->HoldRange(1).split, 0.9);
    EXPECT_DOUBLE_EQ(in->LevelRange(1).split, 0.9);
    // The box shows the highest value of every channel.
    EXPECT_DOUBLE_EQ(in->Maximum(), 1.0);
}

TEST_F(PeakMeterTest, GainReductionHangsFromTheTopOnBothScales)
{
    set.SetChannelCount(1);
    set.SetRate(44100);
    // Built directly and not through the set, so it gets its channel count by hand below, whereas
    // the logarithmic meter takes its count from the set.
    Meter::GainReductionMeter linear(panel, "R", 1);
    Meter::GainReductionMeterLogarithmic* log =
        Meter::CreateGainReductionMeterLogarithmic(set, panel, Meter::ReductionSlot, "R", -20, 1);
    EXPECT_EQ(set.GetItem(Meter::ReductionSlot), log);
    linear.SetChannelCount(1);
    struct Case
    {
        // For a gain of 0.5 the linear bar starts at 0.707 and the logarithmic one at (-6.02 + 20)
        // / 20, about 0.699. For 0.05 the latter would be (-26.02 + 20) / 20 = -0.3 and is held at
        // 0.
        double gain;
        double linearFrom;  // sqrt of the remaining gain
        double logFrom;     // (20 log10 g + 20) / 20
        const char* text;
    } cases[] = {
        {0.5, std::sqrt(0.5), (20 * std::log10(0.5) + 20) / 20, "-6.02"},
        {1.0, 1.0, 1.0, "silence"},
        {1.5, 1.0, 1.0, "silence"},  // above 1: no reduction
        {0.0, 0.0, 0.0, "silence"},  // full reduction: no NaN anywhere
        {0.05, std::sqrt(0.05), 0.0, "-26.0"},  // below the floor
    };
    for (const Case& c : cases) {
        for (Meter::GainReductionMeter* m : {&linear, static_cast<Meter::GainReductionMeter*>(log)}) {
            // Both resets are needed, because this one keeps the maximum reduction. Otherwise the
            // full reduction of the 0.0 case would remain, and the 0.05 case would read "silence"
            // instead of "-26.0".
            m->ResetLevels();
            m->ResetMaximum();
            m->FeedPeak(0, c.gain, 64);
            m->UpdateDisplay();
            const double expected = m == &linear ? c.linearFrom : c.logFrom;
            const double from = m->LevelRange(0).ownFrom.load();
            ASSERT_FALSE(std::isnan(from)) << c.gain;
            EXPECT_NEAR(from, expected, 1e-6) << c.gain;
            // The upper end stays at 1 and only the lower one moves, so a stronger reduction makes
            // the bar longer downwards.
            EXPECT_DOUBLE_EQ(m->LevelRange(0).ownTo.load(), 1.0);
            EXPECT_NEAR(m->HoldRange(0).ownFrom.load(), expected, 1e-9) << c.gain;
        }
        // The box shows the remaining gain in dB (1 - maximum reduction).
        if (c.gain > 0 && c.gain < 1)
            EXPECT_EQ(Text(linear.FormatValue(linear.Maximum())), c.text) << c.gain;
    }
    EXPECT_EQ(linear.LevelRange(0).colorIndex, 1);
}

TEST_F(PeakMeterTest, ResettingLevelsKeepsTheReductionMaximumButClearsThePeakMaximum)
{
    set.SetChannelCount(2);
    set.SetRate(48000);
    Meter::PeakMeter* in = Meter::CreatePeakMeter(set, panel, Meter::InputSlot, "In");
    Meter::GainReductionMeterLogarithmic* r =
        Meter::CreateGainReductionMeterLogarithmic(set, panel, Meter::ReductionSlot, "R", -20, 1);
    in->FeedPeak(0, 0.5, 64);
    // The same number means something else here: it is a gain, so the reduction is 1 - 0.5 = 0.5,
    // whereas the peak meter above takes it as a level.
    r->FeedPeak(0, 0.5, 64);
    in->ResetLevels();
    r->ResetLevels();
    EXPECT_EQ(in->Maximum(), 0.0);
    EXPECT_EQ(in->Ballistics(0).Level(), 0.0);
    EXPECT_DOUBLE_EQ(r->Maximum(), 0.5);
    EXPECT_EQ(r->Ballistics(0).Held(), 0.0);
    // A click on the box resets the maximum; silence then reads "silence".
    in->FeedPeak(0, 0.5, 64);
    // The click below uses the button's position in the window, which is known only after the
    // layout.
    Layout();
    in->ValueButton()->OnClick(2, in->ValueButton()->GetWindowY() + 2);
    // Runs the queue before the check, so that a notification posted by the click has arrived.
    windows->ProcessEvents();
    EXPECT_EQ(in->Maximum(), 0.0);
    in->FeedPeak(0, 0.0, 64);
    in->UpdateDisplay();
    // The box is read only after this call; in an attached set the invalidator's handler brings
    // the texts up to date.
    in->ShowValueText();
    EXPECT_EQ(Text(in->ValueButton()->GetText()), "silence");
}

TEST_F(PeakMeterTest, TheSetFeedsOnlyTheShownChannelsWhileAPanelIsAttached)
{
    set.SetChannelCount(10);  // eight shown
    set.SetRate(48000);
    Meter::PeakMeter* in = Meter::CreatePeakMeter(set, panel, Meter::InputSlot, "In");
    Meter::PeakMeter* out = Meter::CreatePeakMeter(set, panel, Meter::OutputSlot, "Out");
    Meter::GainReductionMeterLogarithmic* r =
        Meter::CreateGainReductionMeterLogarithmic(set, panel, Meter::ReductionSlot, "R", -20, 1);
    EXPECT_EQ(set.GetShownChannelCount(), 8);
    EXPECT_EQ(in->GetChannelCount(), 8);

    // Each channel is silent except for one sample. The peaks are negative, so a meter that
    // ignored the sign would show nothing.
    std::vector<std::vector<float>> blocks(10, std::vector<float>(32, 0.0f));
    for (int32_t c = 0; c < 10; ++c)
        blocks[c][7] = -0.1f * (c + 1);  // channel c peaks at 0.1 (c + 1)
    std::vector<const float*> pointers;
    for (auto& b : blocks)
        pointers.push_back(b.data());
    float gains[8] = {1, 0.5f, 1, 1, 1, 1, 1, 1};

    // Not attached: nothing is fed.
    set.FeedInput(pointers.data(), 10, 32);
    EXPECT_EQ(in->Maximum(), 0.0);

    set.SetPanel(panel);
    // Item channel i now shows channel i + 2: the first bar gets 0.1 x 3 = 0.3 and the last one
    // 0.1 x 10 = 1.0.
    set.SetFirstShownChannel(2);
    set.FeedInput(pointers.data(), 10, 32);
    set.FeedOutput(pointers.data(), 10, 32, gains);
    // Item channel 0 is channel 2; channels 0 and 1 are not shown.
    EXPECT_FLOAT_EQ(static_cast<float>(in->Ballistics(0).Held()), 0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(out->Ballistics(7).Held()), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(in->Maximum()), 1.0f);
    // Channel 1's reduction (gain 0.5) is not shown; the shown channels have gain 1.
    EXPECT_EQ(r->Maximum(), 0.0);
    // Moves the window back over channel 1, so its gain of 0.5 now counts as a reduction of 0.5.
    set.SetFirstShownChannel(0);
    set.FeedOutput(pointers.data(), 10, 32, gains);
    EXPECT_DOUBLE_EQ(r->Maximum(), 0.5);
    ASSERT_NE(YControlInvalidatorThread::Instance().Manager(), nullptr);
    // Feeding alone leaves an area marked for repainting.
    EXPECT_FALSE(set.Invalidator().DirtyRect().IsEmpty());

    // The invalidator's repaint on the user-interface thread puts the texts in place.
    set.Invalidator().OnInvalidateHandler(YOnNotifyParams{windows, 0});
    // The maximum of 1.0 from the first feed has survived the change of window. The second feed
    // showed peaks up to 0.8 only, which would read "-1.94".
    EXPECT_EQ(Text(out->ValueButton()->GetText()), "0.00");
    EXPECT_EQ(Text(r->ValueButton()->GetText()), "-6.02");

    // A first channel past the end is held inside the channels.
    set.SetFirstShownChannel(9);
    EXPECT_EQ(set.GetFirstShownChannel(), 2);
    set.SetChannelCount(3);
    EXPECT_EQ(set.GetFirstShownChannel(), 0);
    EXPECT_EQ(set.GetShownChannelCount(), 3);
    set.SetPanel(nullptr);
    EXPECT_FALSE(set.IsAttached());
}

TEST_F(PeakMeterTest, ShowingTwoChannelsLeavesTwoBarsAndTheOthersTakeNoSpace)
{
    set.SetChannelCount(2);
    // Created after the count is set, so it starts with two channels. Position and size must be
    // set before the layout that the visibility and width checks rely on.
    Meter::PeakMeter* in = Meter::CreatePeakMeter(set, panel, Meter::InputSlot, "In");
    in->SetPosition(0, 0);
    in->SetSizeX(60);
    in->SetSizeY(150);
    Layout();
    EXPECT_TRUE(in->Channel(0)->IsVisible());
    EXPECT_TRUE(in->Channel(1)->IsVisible());
    for (int32_t i = 2; i < Meter::MaxChannels; ++i)
        EXPECT_FALSE(in->Channel(i)->IsVisible()) << i;
    // The two bars share the width between them.
    EXPECT_GE(in->Channel(0)->GetCurrentWidth() + in->Channel(1)->GetCurrentWidth(), 40);
}

TEST_F(PeakMeterTest, TheChannelMenuOffersEveryWindowOfShownChannels)
{
    struct Case
    {
        int32_t total;
        // One entry per possible start, 10 - 8 + 1 = 3, and none while all channels fit. The texts
        // count channels from 1, the identifiers from 0.
        std::vector<std::string> entries;
    } cases[] = {
        {2, {}},
        {8, {}},
        {10, {"Show channels 1 & 2 & 3 & 4 & 5 & 6 & 7 & 8", "Show channels 2 & 3 & 4 & 5 & 6 & 7 & 8 & 9",
              "Show channels 3 & 4 & 5 & 6 & 7 & 8 & 9 & 10"}},
    };
    for (const Case& c : cases) {
        set.SetChannelCount(c.total);
        // A new menu for each case, so that the item count belongs to this call alone.
        YMenu menu(nullptr, "menu");
        set.FillChannelMenu(menu);
        ASSERT_EQ(menu.GetMenuItemCount(), static_cast<int32_t>(c.entries.size())) << c.total;
        for (int32_t i = 0; i < menu.GetMenuItemCount(); ++i) {
            EXPECT_EQ(Text(menu.MenuItemAt(i).GetText()), c.entries[i]);
            EXPECT_EQ(menu.MenuItemAt(i).identifier, i);
        }
    }
}

TEST_F(PeakMeterTest, MeterAxesLabelDecibelsBesideTheBars)
{
    // A quarter of the range: 20 / 4 = 5, which gives the five labels from -20 to 0 below.
    EXPECT_EQ(Meter::LogarithmicTickStep(-20, 0), 5);
    EXPECT_EQ(Meter::LogarithmicTickStep(-30, 0), 8);  // 7.5 rounded up
    Meter::AxisdBLogarithmic* log = Meter::CreateAxisdBLogarithmic(panel, false, false, -20, 0);
    std::vector<std::string> texts;
    for (const auto& label : log->Renderer().Labels())
        texts.push_back(Text(label->text));
    EXPECT_EQ(texts, (std::vector<std::string>{"-20 dB", "-15 dB", "-10 dB", "-5 dB", "0 dB"}));
    EXPECT_FALSE(log->Axis()->drawTicks);
    EXPECT_EQ(Text(log->Axis()->GetID()), "dB");
    EXPECT_EQ(log->GetClientControl(), log->Axis());
    Meter::AxisdB* db = Meter::CreateAxisdB(panel, true, true);
    EXPECT_TRUE(db->Axis()->mirrored);
    // The linear scale starts at level zero, which has no finite decibel number, so its first
    // label is a word.
    EXPECT_EQ(Text(db->Renderer().Labels().front()->text), "silence");
    EXPECT_EQ(db->Title()->GetMinimalClientWidth(), 32);
    EXPECT_EQ(log->Title()->GetMinimalClientWidth(), 32);  // with the unit: the wide column
}

} // namespace

namespace {

// Looks at the axis control without a meter around it: its defaults first, then where a tick lies
// for each side and direction.
TEST(YStaticAxis, TicksSitOnTheInnerEdgeUnlessMirrored)
{
    YAxisRendererVolumedBValues renderer(-20, 0, 5, true);
    YFixedTestFont font;
    YAxisLabelList list;
    renderer.Render(font, YRect{0, 0, 39, 100}, YAxisVertical, list, 10, 0, 1);
    ASSERT_GE(list.labels.size(), 2u);
    // The widest label ("-20 dB") with the tick beside it sizes the column.
    YTestWindow window;
    YStaticAxis axis(&window, "dB", &renderer);
    EXPECT_EQ(axis.gap, 10);
    EXPECT_TRUE(axis.drawTicks);
    EXPECT_FALSE(axis.mirrored);
    EXPECT_EQ(axis.tickLength, 2);
    // The gap of 10 plus the tick length of 2.
    EXPECT_EQ(axis.GetMinimalClientWidth(), 12);
    const YRect client{0, 0, 39, 100};
    struct Case
    {
        bool mirrored, horizontal;
        // Both ends belong to the rectangle, so 38 to 39 is a tick two pixels long, and equal
        // coordinates in the other direction make it one pixel thick.
        YRect tick;
    } cases[] = {
        {false, false, {38, 50, 39, 50}},  // vertical: at the right edge
        {true, false, {0, 50, 1, 50}},
        {false, true, {50, 99, 50, 100}},  // horizontal: along the bottom
        {true, true, {50, 0, 50, 1}},
    };
    for (const Case& c : cases) {
        // TickRect reads the flag at each call, so one axis serves all four cases.
        axis.mirrored = c.mirrored;
        EXPECT_EQ(axis.TickRect(client, 50, c.horizontal), c.tick) << c.mirrored << c.horizontal;
    }
}

} // namespace
