#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YSynchronizer.h"
#include "framework/widgets/YContent.h"

#include <atomic>
#include <cstdint>
#include <thread>

class YButton;
class YContainer;
class YPanelGradientBlack;
class YProgressBar;
class YStatic;

// The window of a long operation: a caption band, up to four rows of a
// message and a progress bar (each row nested in the one above it) and an
// optional Cancel button. The operation drives it row by row; a cancelled
// window makes the next update throw "Processing has been cancelled.", so
// the operation's own clean-up runs while the exception travels up.
//
// Threads: build, show and delete it on the user-interface thread. The
// operation may run there (each update then repaints at most every 100 ms
// and lets the window system process the window's messages, so Cancel can
// be clicked) or on a worker thread: a worker's updates only store the new
// texts and values and post them; the user-interface thread shows them when
// it delivers its events. CheckCancelled may be called from any thread.
//
// Below the rows a statistics line shows the elapsed, the estimated and the
// remaining time of the run from row 0's progress, refreshed on every update
// and by a 1 s timer while the window is placed.
class YProgressWindow : public YWindow
{
public:
    static constexpr int32_t MaxRows = 4;
    // Milliseconds between two repaints of updates on the user-interface thread.
    static constexpr uint32_t RepaintInterval = 100;
    static constexpr int32_t StatisticsInterval = 1000;
    static constexpr int32_t StatisticsMinimalWidth = 250;

    // The clocks of the repaint pacing (milliseconds, wrapping) and of the
    // statistics (whole seconds); null restores the system's.
    using MillisecondClock = uint32_t (*)();
    using SecondClock = int64_t (*)();
    static void SetClocks(MillisecondClock milliseconds, SecondClock seconds);
    // What a click on Cancel asks before the window counts as cancelled:
    // true to cancel. Installed by the dialogs library (a yes/no question,
    // "No" the default); without one a click cancels at once.
    using CancelQuestion = bool (*)(YProgressWindow& window);
    static void SetCancelQuestion(CancelQuestion question);

    // Row 0 shows the message and starts at the initial value; the bars run
    // from minimum to maximum. An empty caption is the translated "Please wait...".
    YProgressWindow(const YContent& message, YControl* owner, double minimum, double maximum, double initial,
                    bool cancellable, int32_t rows, const YString& caption = YString());

    // Throws the translated "Processing has been cancelled." (code 0) once a
    // cancellable window was cancelled.
    void CheckCancelled() const;
    // The row's message (rows outside 0 to 3 are ignored).
    void SetText(int32_t row, const YContent& content);
    // The row's value, clamped to the bar range; a new value sets every row
    // below back to the minimum. A value equal to the stored one does nothing.
    void SetProgress(double value, int32_t row);
    void AddProgress(double delta, int32_t row);
    // Rows shown, clamped to 1 to 4; the others hide.
    void SetRowCount(int32_t rows);
    int32_t GetRowCount() const { return mRows; }
    // The Cancel button's click: asks the cancel question, and marks the
    // window cancelled when it is answered yes.
    void ConfirmCancel();
    // Marks the window cancelled: the next update throws.
    void Cancel() { mCancelled.store(true); }
    bool IsCancelled() const { return mCancelled.load(); }
    bool IsCancellable() const { return mCancellable; }
    double GetStoredValue(int32_t row) const;
    // How far a row advances over one full run of the row below it (1
    // unless set).
    void SetRowScale(int32_t row, double scale);
    // A text shown beside the times (empty: none).
    void SetCustomStatistics(const YString& text);
    // Rewrites the statistics text (user-interface thread).
    void UpdateStatistics();
    // The millisecond reading of the last repaint (0 before the first).
    uint32_t GetLastRepaint() const { return mLastRepaint; }

    void OnPlaced() override;
    void OnTimer() override;

    YStatic& Info(int32_t row) const { return *mInfo[Row(row)]; }
    YProgressBar& Bar(int32_t row) const { return *mBars[Row(row)]; }
    YButton& CancelButton() const { return *mCancel; }
    YPanelGradientBlack& CaptionPanel() const { return *mCaption; }
    YContainer& StatisticsContainer() const { return *mStatisticsBox; }
    YStatic& Statistics() const { return *mStatistics; }
    YStatic& CustomStatistics() const { return *mCustomStatistics; }

private:
    static int32_t Row(int32_t row) { return row < 0 ? 0 : row >= MaxRows ? MaxRows - 1 : row; }
    bool OnUserInterfaceThread() const { return std::this_thread::get_id() == mUserInterfaceThread; }
    // Shows the stored values in the bars, each with the part of its run
    // that the rows below it have done; then repaints and processes the
    // window's messages when the last repaint is RepaintInterval old.
    void ShowProgress();
    void Repaint(bool throttled);
    // Posted by worker updates: shows what they stored.
    void ApplyPending(const YOnNotifyParams&);
    void Post();
    void OnCancelClick(const YOnClickParams&) { ConfirmCancel(); }
    // The start of the timing becomes now.
    void RestartClock();

    YPanelGradientBlack* mCaption = nullptr;
    YStatic* mInfo[MaxRows] = {};
    YProgressBar* mBars[MaxRows] = {};
    YButton* mCancel = nullptr;
    YContainer* mStatisticsBox = nullptr;
    YStatic* mStatistics = nullptr;
    YStatic* mCustomStatistics = nullptr;
    YString mCustomText;
    bool mShowStatistics = true;
    double mStartFraction = 0;
    int32_t mRows = 1;
    double mMinimum;
    double mMaximum;
    bool mCancellable;
    std::atomic<bool> mCancelled{false};
    std::thread::id mUserInterfaceThread;
    uint32_t mLastRepaint = 0;

    // Guards the values and the texts that wait for the user-interface thread.
    mutable YLock mStateLock;
    double mValues[MaxRows] = {};
    double mScales[MaxRows] = {1, 1, 1, 1};
    int64_t mStartTime = 0;
    YContent mPendingText[MaxRows];
    bool mTextPending[MaxRows] = {};
    bool mPosted = false;
    YNotifyEvent mApply;
};
