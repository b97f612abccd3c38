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
    EXPECT_EQ(Text(progress.CaptionPanel().GetContent().GetText()), "Wait please...");
    EXPECT_EQ(Text(progress.Info(0).GetContent().GetText()), "Exporting");
    EXPECT_EQ(Text(progress.Info(0).GetID()), "info");
    EXPECT_EQ(Text(progress.Bar(0).GetID()), "progress");
    EXPECT_EQ(Text(progress.CancelButton().GetText()), "Cancel");
    EXPECT_TRUE(progress.CancelButton().IsVisible());
    EXPECT_EQ(progress.GetStoredValue(0), 30);
    EXPECT_EQ(progress.Bar(0).GetPosition(), 30);
    EXPECT_EQ(progress.GetOwner(), &window);
    struct Case
    {
        int32_t asked, shown;
    } cases[] = {{2, 2}, {0, 1}, {-3, 1}, {4, 4}, {9, 4}};
    for (const Case& c : cases) {
        progress.SetRowCount(c.asked);
        EXPECT_EQ(progress.GetRowCount(), c.shown) << c.asked;
        for (int32_t row = 0; row < YProgressWindow::MaxRows; ++row) {
            EXPECT_EQ(progress.Info(row).IsVisible(), row < c.shown) << c.asked << " " << row;
            EXPECT_EQ(progress.Bar(row).IsVisible(), row < c.shown) << c.asked << " " << row;
        }
    }
    YProgressWindow quiet(YContent(), nullptr, 0, 1, 0, false, 1, YString("Busy"));
    EXPECT_FALSE(quiet.CancelButton().IsVisible());
    EXPECT_EQ(Text(quiet.CaptionPanel().GetContent().GetText()), "Busy");
}

TEST_F(ProgressWindowTest, ValuesAreClampedAndANewStepRestartsTheRowsBelow)
{
    YProgressWindow progress(YContent(), nullptr, 0, 100, 0, false, 3);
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
    YProgressWindow fixed(YContent(), nullptr, 0, 10, 0, false, 1);
    fixed.Cancel();
    EXPECT_EQ(Raised([&] { fixed.AddProgress(1, 0); }), "(nothing raised)");
    EXPECT_EQ(fixed.GetStoredValue(0), 1);

    YProgressWindow progress(YContent(YString("Copying")), nullptr, 0, 10, 4, true, 2);
    EXPECT_EQ(Raised([&] { progress.CheckCancelled(); }), "(nothing raised)");
    // The Cancel button's click marks it cancelled.
    progress.CancelButton().OnClick(0, 0);
    windows->ProcessEvents();
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(Raised([&] { progress.CheckCancelled(); }), message);
    EXPECT_EQ(Raised([&] { progress.AddProgress(1, 0); }), message);
    EXPECT_EQ(Raised([&] { progress.SetProgress(9, 1); }), message);
    EXPECT_EQ(Raised([&] { progress.SetText(0, YContent(YString("other"))); }), message);
    EXPECT_EQ(progress.GetStoredValue(0), 4);
    EXPECT_EQ(progress.GetStoredValue(1), 0);
    EXPECT_EQ(Text(progress.Info(0).GetContent().GetText()), "Copying");
}

TEST_F(ProgressWindowTest, AWorkerThreadsUpdatesReachTheControlsOnlyOnTheUserInterfaceThread)
{
    YProgressWindow progress(YContent(YString("Start")), nullptr, 0, 100, 0, true, 2);
    std::thread worker([&] {
        progress.SetText(1, YContent(YString("file 3 of 8")));
        progress.SetProgress(25, 0);
        progress.AddProgress(5, 0);
        progress.SetProgress(50, 1);
    });
    worker.join();
    // Stored, not shown yet.
    EXPECT_EQ(progress.GetStoredValue(0), 30);
    EXPECT_EQ(progress.GetStoredValue(1), 50);
    EXPECT_EQ(progress.Bar(0).GetPosition(), 0);
    EXPECT_TRUE(progress.Info(1).GetContent().GetText().IsEmpty());
    windows->ProcessEvents();
    EXPECT_EQ(Text(progress.Info(1).GetContent().GetText()), "file 3 of 8");
    EXPECT_DOUBLE_EQ(progress.Bar(1).GetPosition(), 50);
    EXPECT_DOUBLE_EQ(progress.Bar(0).GetPosition(), 30.5);
    // A cancel seen by the worker throws there.
    progress.Cancel();
    std::string raised;
    std::thread cancelled([&] { raised = Raised([&] { progress.AddProgress(1, 0); }); });
    cancelled.join();
    EXPECT_EQ(raised, "Processing has been cancelled.");
}
