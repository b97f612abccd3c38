/*
 * Drives a progress window of up to four rows through row counts, clamping, cancelling, updates
 * from a worker thread, time statistics and repaint pacing. An update changes the stored value at
 * once, while the matching bar and text follow on the user-interface thread, so tests that use a
 * worker run the pending events before they look at the controls. A bar shows its row's stored
 * value plus the fraction reached by the row below, times the row's scale. The statistics tests
 * replace the window's clocks with two variables, which makes elapsed times and repaint moments
 * exact.
 */
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YProgressWindow.h"
#include "framework/widgets/YStatic.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <functional>
#include <string>
#include <thread>

namespace
{
// Runs the body and turns a YException into its message, so that a throw and a normal return are
// both compared as strings. Exceptions of other types pass through. On a worker thread the catch
// has to happen in here, since an exception that leaves a thread's function ends the process.
std::string Raised(const std::function<void()>& body)
{
    try {
        body();
    } catch (const YException& e) {
        return Text(e.Message());
    }
    return "(nothing raised)";
}

using ProgressWindowTest = WidgetTest;
} // namespace

TEST_F(ProgressWindowTest, BuildsRowsCaptionAndCancelAndClampsTheRowCount)
{
    YProgressWindow progress(YContent(YString("Exporting")), &window, 0, 100, 30, true, 2);
    EXPECT_EQ(Text(progress.CaptionPanel().GetContent().GetText()), "Please wait...");
    EXPECT_EQ(Text(progress.Info(0).GetContent().GetText()), "Exporting");
    EXPECT_EQ(Text(progress.Info(0).GetID()), "info");
    EXPECT_EQ(Text(progress.Bar(0).GetID()), "progress");
    EXPECT_EQ(Text(progress.CancelButton().GetText()), "Cancel");
    EXPECT_TRUE(progress.CancelButton().IsVisible());
    EXPECT_EQ(progress.GetStoredValue(0), 30);
    EXPECT_EQ(progress.Bar(0).GetPosition(), 30);
    EXPECT_EQ(progress.GetOwner(), &window);
    // The shown count is the asked one clamped to 1..4: -3 and 0 give 1, 9 gives 4. The same
    // window is resized each time, so rows have to reappear as well as vanish.
    struct Case
    {
        int32_t asked, shown;
    } cases[] = {{2, 2}, {0, 1}, {-3, 1}, {4, 4}, {9, 4}};
    for (const Case& c : cases) {
        progress.SetRowCount(c.asked);
        EXPECT_EQ(progress.GetRowCount(), c.shown) << c.asked;
        // Walks all rows, not just the shown ones, so a row left visible beyond the count is
        // noticed.
        for (int32_t row = 0; row < YProgressWindow::MaxRows; ++row) {
            EXPECT_EQ(progress.Info(row).IsVisible(), row < c.shown) << c.asked << " " << row;
            EXPECT_EQ(progress.Bar(row).IsVisible(), row < c.shown) << c.asked << " " << row;
        }
    }
    // With no owner, no cancelling and a caption of its own, the button stays hidden and the
    // default caption gives way to "Busy".
    YProgressWindow quiet(YContent(), nullptr, 0, 1, 0, false, 1, YString("Busy"));
    EXPECT_FALSE(quiet.CancelButton().IsVisible());
    EXPECT_EQ(Text(quiet.CaptionPanel().GetContent().GetText()), "Busy");
}

TEST_F(ProgressWindowTest, ValuesAreClampedAndANewStepRestartsTheRowsBelow)
{
    YProgressWindow progress(YContent(), nullptr, 0, 100, 0, false, 3);
    // The steps act on one window in this order, and each expects all three stored values. Setting
    // row 0 to 10 returns rows 1 and 2 from 40 and 100 to 0; adding 2.5 then gives 12.5. Setting
    // 100 again on row 2 leaves everything as it is, and row numbers 4 and -1 are ignored without
    // a throw.
    struct Step
    {
        const char* name;
        std::function<void()> act;
        double row0, row1, row2;
    } steps[] = {
        {"inner rows", [&] { progress.SetProgress(40, 1); progress.SetProgress(70, 2); }, 0, 40, 70},
        {"below the minimum", [&] { progress.SetProgress(-5, 2); }, 0, 40, 0},
        {"above the maximum", [&] { progress.SetProgress(250, 2); }, 0, 40, 100},
        {"the same value again", [&] { progress.SetProgress(100, 2); }, 0, 40, 100},
        {"an outer step", [&] { progress.SetProgress(10, 0); }, 10, 0, 0},
        {"added", [&] { progress.AddProgress(2.5, 0); progress.AddProgress(30, 1); }, 12.5, 30, 0},
        {"rows outside 0 to 3", [&] { progress.SetProgress(5, 4); progress.AddProgress(1, -1); }, 12.5, 30, 0},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(progress.GetStoredValue(0), s.row0) << s.name;
        EXPECT_EQ(progress.GetStoredValue(1), s.row1) << s.name;
        EXPECT_EQ(progress.GetStoredValue(2), s.row2) << s.name;
    }
    // Each bar adds the run of the row below to its own value: row 1 at 30
    // of 100 moves row 0 from 12.5 to 12.8.
    EXPECT_DOUBLE_EQ(progress.Bar(1).GetPosition(), 30);
    EXPECT_DOUBLE_EQ(progress.Bar(0).GetPosition(), 12.8);
}

TEST_F(ProgressWindowTest, ACancelledWindowThrowsBeforeItChangesAnything)
{
    const std::string message = "Processing has been cancelled.";
    // A window built without cancelling does not throw even after Cancel: the addition goes
    // through and the stored value becomes 1.
    YProgressWindow fixed(YContent(), nullptr, 0, 10, 0, false, 1);
    fixed.Cancel();
    EXPECT_EQ(Raised([&] { fixed.AddProgress(1, 0); }), "(nothing raised)");
    EXPECT_EQ(fixed.GetStoredValue(0), 1);

    YProgressWindow progress(YContent(YString("Copying")), nullptr, 0, 10, 4, true, 2);
    EXPECT_EQ(Raised([&] { progress.CheckCancelled(); }), "(nothing raised)");
    // The Cancel button's click marks it cancelled.
    progress.CancelButton().OnClick(0, 0);
    // The pending events are run before the flag is read, so that the click has reached the
    // window.
    windows->ProcessEvents();
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(Raised([&] { progress.CheckCancelled(); }), message);
    EXPECT_EQ(Raised([&] { progress.AddProgress(1, 0); }), message);
    EXPECT_EQ(Raised([&] { progress.SetProgress(9, 1); }), message);
    EXPECT_EQ(Raised([&] { progress.SetText(0, YContent(YString("other"))); }), message);
    // Three refused updates later the row still holds 4, not 5, row 1 holds 0, not 9, and the text
    // is the old one: the check comes before the write.
    EXPECT_EQ(progress.GetStoredValue(0), 4);
    EXPECT_EQ(progress.GetStoredValue(1), 0);
    EXPECT_EQ(Text(progress.Info(0).GetContent().GetText()), "Copying");
}

TEST_F(ProgressWindowTest, AWorkerThreadsUpdatesReachTheControlsOnlyOnTheUserInterfaceThread)
{
    YProgressWindow progress(YContent(YString("Start")), nullptr, 0, 100, 0, true, 2);
    std::thread worker([&] {
        progress.SetText(1, YContent(YString("file 3 of 8")));
        // Row 0 is updated before row 1, because a new step on row 0 returns the rows below to the
        // minimum. In the other order the 50 would be lost.
        progress.SetProgress(25, 0);
        progress.AddProgress(5, 0);
        progress.SetProgress(50, 1);
    });
    // Joining first means the checks below see all four updates finished, with no access left on
    // the other thread.
    worker.join();
    // Stored, not shown yet.
    EXPECT_EQ(progress.GetStoredValue(0), 30);
    EXPECT_EQ(progress.GetStoredValue(1), 50);
    EXPECT_EQ(progress.Bar(0).GetPosition(), 0);
    EXPECT_TRUE(progress.Info(1).GetContent().GetText().IsEmpty());
    // Carries the stored state over to the controls. Row 1 at 50 of 100 adds half a unit to row 0,
    // so its bar stands at 30 + 0.5.
    windows->ProcessEvents();
    EXPECT_EQ(Text(progress.Info(1).GetContent().GetText()), "file 3 of 8");
    EXPECT_DOUBLE_EQ(progress.Bar(1).GetPosition(), 50);
    EXPECT_DOUBLE_EQ(progress.Bar(0).GetPosition(), 30.5);
    // A cancel seen by the worker throws there.
    progress.Cancel();
    // Written by the thread and read after the join, so the two accesses cannot overlap.
    std::string raised;
    std::thread cancelled([&] { raised = Raised([&] { progress.AddProgress(1, 0); }); });
    cancelled.join();
    EXPECT_EQ(raised, "Processing has been cancelled.");
}

namespace
{
// Kept outside the fixture so that the clock functions, which capture nothing, can read them.
int64_t testSeconds = 0;
uint32_t testMilliseconds = 0;

// The window's clocks read the two numbers while the fixture lives.
class ProgressStatisticsTest : public WidgetTest
{
protected:
    // Every test starts from the same two readings. The first clock gives milliseconds, for the
    // pacing of repaints, the second seconds, for the statistics.
    void SetUp() override
    {
        WidgetTest::SetUp();
        testSeconds = 100000;
        testMilliseconds = 5000;
        YProgressWindow::SetClocks([] { return testMilliseconds; }, [] { return testSeconds; });
    }
    void TearDown() override
    {
        // The clocks are set for the class, not for one window, so later tests would go on reading
        // these frozen variables if they stayed in place.
        YProgressWindow::SetClocks(nullptr, nullptr);
        WidgetTest::TearDown();
    }
    static std::string Shown(YStatic& control) { return Text(control.GetContent().GetText()); }
};
} // namespace

TEST_F(ProgressStatisticsTest, TheStatisticsShowElapsedEstimatedAndRemainingTime)
{
    YProgressWindow progress(YContent(YString("Exporting")), &window, 0, 100, 0, true, 2);
    EXPECT_EQ(Text(progress.StatisticsContainer().GetID()), "StatisticsContainer");
    EXPECT_EQ(Text(progress.Statistics().GetID()), "Statistics");
    EXPECT_EQ(Text(progress.CustomStatistics().GetID()), "CustomStatistics");
    EXPECT_EQ(progress.Statistics().GetMinimalClientWidth(), YProgressWindow::StatisticsMinimalWidth);
    EXPECT_TRUE(progress.StatisticsContainer().IsVisible());
    // The estimate is the elapsed time divided by the part done, and the remaining time is the
    // difference. 30 s at 25 % give 120 s in all. With row 1 full, row 0 counts as 26 %: 60 / 0.26
    // is 230.8 s, shown as 3 min, 50 sec. The two largest units are shown and the rest is cut:
    // 266400 s are 3 days, 2 hours. The steps build on each other, so the order matters.
    struct Step
    {
        const char* name;
        int64_t seconds; // the clock moves by this first
        std::function<void()> act;
        const char* shown;
    } steps[] = {
        {"no progress: only the elapsed time", 0, [] {}, "Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: "},
        {"a quarter after 30 s", 30, [&] { progress.SetProgress(25, 0); },
         "Elapsed: 0 min, 30 sec\nEstimated: 2 min, 0 sec\nRemaining: 1 min, 30 sec"},
        {"the timer refreshes without a new value", 30, [&] { progress.OnTimer(); },
         "Elapsed: 1 min, 0 sec\nEstimated: 4 min, 0 sec\nRemaining: 3 min, 0 sec"},
        {"a lower row moves the estimate", 0, [&] { progress.SetProgress(100, 1); },
         "Elapsed: 1 min, 0 sec\nEstimated: 3 min, 50 sec\nRemaining: 2 min, 50 sec"},
        {"back to the minimum restarts the clock", 50, [&] { progress.SetProgress(0, 0); },
         "Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: "},
        {"hours", 7200, [&] { progress.SetProgress(50, 0); },
         "Elapsed: 2 hours, 0 min\nEstimated: 4 hours, 0 min\nRemaining: 2 hours, 0 min"},
        {"days", 86400 * 3, [&] { progress.SetProgress(75, 0); },
         "Elapsed: 3 days, 2 hours\nEstimated: 4 days, 2 hours\nRemaining: 1 days, 0 hours"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        testSeconds += s.seconds;
        s.act();
        EXPECT_EQ(Shown(progress.Statistics()), s.shown);
    }
    EXPECT_EQ(Shown(progress.CustomStatistics()), "");
    progress.SetCustomStatistics(YString("12 of 40 presets"));
    EXPECT_EQ(Shown(progress.CustomStatistics()), "12 of 40 presets");
}

TEST_F(ProgressStatisticsTest, RepaintsArePacedAndRowScalesWeighTheRowsBelow)
{
    YProgressWindow progress(YContent(), nullptr, 0, 100, 0, false, 2);
    // A repaint needs 100 ms since the last one: at 50 and 99 ms the old time stays, at 100 it
    // moves on, and 150 ms later it moves again to 250.
    struct Step
    {
        uint32_t milliseconds; // the clock moves by this first
        double value;
        uint32_t lastRepaint; // offset from the start, after the update
    } steps[] = {{0, 10, 0}, {50, 20, 0}, {49, 30, 0}, {1, 40, 100}, {150, 50, 250}};
    // A full second after construction, so the first update below is due for a repaint and sets
    // the time the offsets count from.
    const uint32_t start = testMilliseconds + 1000;
    testMilliseconds = start;
    progress.SetProgress(5, 0); // the first repaint
    for (const Step& s : steps) {
        testMilliseconds += s.milliseconds;
        progress.SetProgress(s.value, 0);
        EXPECT_EQ(progress.GetLastRepaint(), start + s.lastRepaint) << s.value;
    }
    // Row 0 advances by its scale over one full run of row 1.
    progress.SetRowScale(0, 10);
    progress.SetProgress(30, 1);
    EXPECT_DOUBLE_EQ(progress.Bar(0).GetPosition(), 50 + 10 * 0.3);
    // Changing the scale moves the bar by itself, without a new value: at scale 0 the row below no
    // longer adds anything.
    progress.SetRowScale(0, 0);
    EXPECT_DOUBLE_EQ(progress.Bar(0).GetPosition(), 50);
}
