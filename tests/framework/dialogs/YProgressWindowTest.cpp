/*
 * Checks the progress window's values, bars, statistics text, repaint limit, cancelling and use
 * from a worker thread. The fixture replaces both of the window's clocks with its own fields, so
 * time moves just when a test changes them and no test has to wait. A row's stored value and its
 * bar's position are read separately, because they may differ: an upper bar also includes the
 * progress of the row below, and updates from a worker reach the bars only when events are
 * processed.
 */
#include "framework/core/YException.h"
#include "framework/dialogs/YProgressWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YStatic.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

#include <thread>

namespace
{
// A window over 0 .. 1 whose clocks the test sets.
class ProgressWindowTest : public DialogTest
{
protected:
    // The window's clocks read this fixture's fields through the captured this pointer, so the
    // window must not outlive the test. Set seconds before calling: the elapsed time counts from
    // the value found here.
    std::unique_ptr<YProgressWindow> Make(int32_t rows = 1, bool withCancel = true, const YString& caption = YString())
    {
        auto window = std::make_unique<YProgressWindow>(YContent(YString("Working")), &owner, 0.0, 1.0, 0.0,
                                                        withCancel, rows, caption);
        window->millisecondClock = [this] { return milliseconds; };
        window->secondClock = [this] { return seconds; };
        // Back at the minimum: the clock starts on the test's time.
        window->SetProgress(0);
        return window;
    }
    std::string Statistics(YProgressWindow& window)
    {
        return Text(window.GetStatistics().GetContentRef().GetText());
    }
    // Starts above zero, so the first repaint is not measured from a clock that reads 0.
    uint32_t milliseconds = 5000;
    int64_t seconds = 0;
};

TEST_F(ProgressWindowTest, CaptionRowsAndCancelButtonAsBuilt)
{
    auto window = Make(2, true);
    EXPECT_EQ(Text(window->GetCaptionPanel().GetContentRef().GetText()), "Wait please...");
    EXPECT_EQ(window->GetCaptionType(), 0);
    EXPECT_FALSE(window->GetFlag(YControl::FlagCloseOnEscape));
    EXPECT_EQ(Text(window->GetInfo(0).GetContentRef().GetText()), "Working");
    EXPECT_TRUE(window->GetInfo(1).GetContentRef().IsEmpty());
    EXPECT_EQ(Text(window->GetCancelButton().GetText()), "Cancel");
    EXPECT_TRUE(window->GetCancelButton().GetFlag(YControl::FlagVisible));
    // A caption passed by the caller replaces the default "Wait please...".
    EXPECT_EQ(Text(Make(1, false, "Exporting")->GetCaptionPanel().GetContentRef().GetText()), "Exporting");
    EXPECT_FALSE(Make(1, false)->GetCancelButton().GetFlag(YControl::FlagVisible));
}

TEST_F(ProgressWindowTest, RowCountIsClampedAndHidesTheRowsBeyond)
{
    struct Case
    {
        // Counts are held within 1 to MaxRows: 0 and -2 give one row, 9 gives four.
        int32_t asked, shown;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {9, 4}, {-2, 1}};
    // One window takes all the counts in turn, so rows hidden by a small count must also come
    // back: going from 1 to 3 shows rows 1 and 2 again.
    auto window = Make();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asked);
        window->SetRowCount(k.asked);
        EXPECT_EQ(window->GetRowCount(), k.shown);
        // Visits the hidden rows too. They still exist beyond the current count, so GetInfo and
        // GetBar may be asked for any row below MaxRows.
        for (int32_t row = 0; row < YProgressWindow::MaxRows; ++row) {
            EXPECT_EQ(window->GetInfo(row).GetFlag(YControl::FlagVisible), row < k.shown);
            EXPECT_EQ(window->GetBar(row).GetFlag(YControl::FlagVisible), row < k.shown);
        }
    }
}

TEST_F(ProgressWindowTest, StatisticsShowElapsedEstimatedAndRemaining)
{
    // The estimate is elapsed time divided by the share done, and the remainder is their
    // difference: 30 s at 0.25 give 120 s in total and 90 s to go. At 0 there is nothing to divide
    // by, so both texts stay empty. From an hour upwards the text changes to hours and minutes.
    struct Case
    {
        double progress;
        int64_t after;
        const char* text;
    } cases[] = {
        {0, 30, "Elapsed: 0 min, 30 sec\nEstimated: \nRemaining: "},
        {0.25, 30, "Elapsed: 0 min, 30 sec\nEstimated: 2 min, 0 sec\nRemaining: 1 min, 30 sec"},
        {0.5, 3600, "Elapsed: 1 hours, 0 min\nEstimated: 2 hours, 0 min\nRemaining: 1 hours, 0 min"},
        {1, 10, "Elapsed: 0 min, 10 sec\nEstimated: 0 min, 10 sec\nRemaining: 0 min, 0 sec"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // Must come before Make, which starts the window's clock at this value; the later step to
        // 100 + after is then exactly the elapsed time.
        seconds = 100;
        auto window = Make();
        window->SetProgress(k.progress);
        seconds = 100 + k.after;
        window->UpdateStatistics();
        EXPECT_EQ(Statistics(*window), k.text);
    }
}

TEST_F(ProgressWindowTest, BackToTheMinimumRestartsTheClock)
{
    seconds = 10;
    auto window = Make();
    window->SetProgress(0.5);
    seconds = 70;
    // Setting the minimum moves the start of the clock from 10 to 70. At 75 the elapsed time is
    // therefore 5 s and not 65, and half done makes an estimate of 10 s.
    window->SetProgress(0);
    seconds = 75;
    window->SetProgress(0.5);
    EXPECT_EQ(Statistics(*window), "Elapsed: 0 min, 5 sec\nEstimated: 0 min, 10 sec\nRemaining: 0 min, 5 sec");
}

TEST_F(ProgressWindowTest, ValuesAreClampedAndLowerRowsRestart)
{
    auto window = Make(2);
    // Row 1 is set first so that the next update of row 0 has something to reset.
    window->SetProgress(0.5, 1);
    EXPECT_DOUBLE_EQ(window->GetRowValue(1), 0.5);
    window->SetProgress(7, 0);
    EXPECT_DOUBLE_EQ(window->GetRowValue(0), 1);
    EXPECT_DOUBLE_EQ(window->GetRowValue(1), 0) << "a new step of the outer row restarts the inner one";
    // Values outside the range are pulled to its nearer end instead of being refused: 7 became 1
    // and -3 becomes 0. The two additions below start from that 0.
    window->SetProgress(-3, 0);
    EXPECT_DOUBLE_EQ(window->GetRowValue(0), 0);
    window->AddProgress(0.25, 0);
    window->AddProgress(0.25, 0);
    EXPECT_DOUBLE_EQ(window->GetRowValue(0), 0.5);
}

TEST_F(ProgressWindowTest, UpperRowMovesWithTheRowBelow)
{
    struct Case
    {
        // The upper bar stands at outer + scale * inner, so 0.5 with scale 0.25 and a finished
        // inner row gives 0.75. The last row reaches 0.75 + 0.5 = 1.25: the sum is not cut at the
        // maximum of 1.
        double outer, scale, inner, outerBar;
    } cases[] = {{0, 0.25, 0.5, 0.125}, {0.5, 0.25, 1, 0.75}, {0.25, 0.5, 0, 0.25}, {0.75, 0.5, 1, 1.25}};
    for (const Case& k : cases) {
        auto window = Make(2);
        window->SetRowScale(0, k.scale);
        // The outer row goes first, because setting it sends the rows below back to their minimum.
        window->SetProgress(k.outer, 0);
        window->SetProgress(k.inner, 1);
        EXPECT_DOUBLE_EQ(window->GetBar(1).GetPosition(), k.inner);
        EXPECT_DOUBLE_EQ(window->GetBar(0).GetPosition(), k.outerBar);
    }
}

TEST_F(ProgressWindowTest, RepaintsAtMostEvery100Milliseconds)
{
    auto window = Make();
    window->ShowAndUpdate();
    struct Step
    {
        // Milliseconds since the previous step, while the limit counts from the last repaint. The
        // steps at 50 and 99 ms after the first repaint are skipped, the one at 100 repaints, the
        // next 100 ms later does so again, and one 99 ms after that does not.
        uint32_t later;
        double value;
        int32_t repaints;
    } steps[] = {{0, 0.1, 1}, {50, 0.2, 1}, {49, 0.3, 1}, {1, 0.4, 2}, {100, 0.5, 3}, {99, 0.6, 3}};
    for (const Step& s : steps) {
        milliseconds += s.later;
        window->SetProgress(s.value);
        EXPECT_EQ(window->RepaintCount(), s.repaints) << s.value;
        EXPECT_DOUBLE_EQ(window->GetBar(0).GetPosition(), s.value) << "the bar itself always follows";
    }
    window->HideWindow();
}

#ifndef _WIN32
TEST_F(ProgressWindowTest, CancelAsksAndOnlyYesMakesTheNextUpdateThrow)
{
    auto window = Make();
    window->ShowAndUpdate();
    // "No" is the default: Enter keeps the operation running.
    WhileModal({[&](YWindowClient* question) { Key(question, Enter); }});
    window->ConfirmCancel();
    EXPECT_FALSE(window->IsCancelled());
    EXPECT_NO_THROW(window->SetProgress(0.2));

    WhileModal({[&](YWindowClient* question) {
        Key(question, Left);
        Key(question, Enter);
    }});
    window->ConfirmCancel();
    ASSERT_TRUE(window->IsCancelled()) << "Left moves to Yes";
    // Each way of updating must notice the cancel, since a long operation may use just one of
    // them. The window stays cancelled after the first exception, so the later ones throw too.
    for (const std::function<void()>& update : std::vector<std::function<void()>>{
             [&] { window->SetProgress(0.9); }, [&] { window->AddProgress(0.1); },
             [&] { window->SetText(YContent(YString("x"))); }, [&] { window->Update(); }}) {
        try {
            update();
            ADD_FAILURE() << "no exception";
        } catch (const YException& e) {
            EXPECT_EQ(Text(e.Message()), "Processing has been cancelled.");
            EXPECT_EQ(e.Code(), 0u);
        }
    }
    // 0.2 is the last value accepted before the cancel; neither the 0.9 nor the added 0.1 was
    // stored.
    EXPECT_DOUBLE_EQ(window->GetRowValue(0), 0.2) << "nothing changed";
    window->HideWindow();
}
#endif

TEST_F(ProgressWindowTest, WorkerUpdatesWaitForTheUserInterfaceThread)
{
    auto window = Make(2);
    std::thread worker([&] {
        // The upper row is set before the lower one; the other way round, this call would reset
        // row 1 to its minimum.
        window->SetProgress(0.5, 0);
        window->SetProgress(0.25, 1);
        window->SetText(YContent(YString("Step two")), 1);
    });
    // The thread must have ended before the values are read here; after that, what is still
    // missing from the bars is waiting for the events.
    worker.join();
    EXPECT_DOUBLE_EQ(window->GetRowValue(0), 0.5);
    EXPECT_DOUBLE_EQ(window->GetBar(0).GetPosition(), 0) << "the bar is not touched off the UI thread";
    EXPECT_TRUE(window->GetInfo(1).GetContentRef().IsEmpty());
    // Carries the waiting changes over to the controls on this thread. The upper bar then shows
    // 0.5 + 0.25 = 0.75, with the row scale left at its default of 1.
    windows->ProcessEvents();
    EXPECT_DOUBLE_EQ(window->GetBar(1).GetPosition(), 0.25);
    EXPECT_DOUBLE_EQ(window->GetBar(0).GetPosition(), 0.75);
    EXPECT_EQ(Text(window->GetInfo(1).GetContentRef().GetText()), "Step two");
}

TEST_F(ProgressWindowTest, WithoutCancelButtonNothingThrows)
{
    auto window = Make(1, false);
    // With no Cancel button there is no pending cancel to report, so the check and an update both
    // pass quietly.
    EXPECT_NO_THROW(window->CheckCancelled());
    EXPECT_NO_THROW(window->SetProgress(0.5));
}
} // namespace
