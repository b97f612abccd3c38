#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YContent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class YButton;
class YContainer;
class YPanelGradientBlack;
class YProgressBar;
class YStatic;

// The window of a long operation: a caption band, up to four rows of a
// message over a progress bar (each row advancing by one row scale over a
// full run of the row below it), elapsed, estimated and remaining time and
// an optional Cancel button. Updates repaint and pump the window's messages
// at most every 100 ms; once the user confirms Cancel, the next update
// throws "Processing has been cancelled.".
//
// Value and text updates may come from a worker thread: there they only
// store the new state and ask the user-interface thread to show it; the
// controls are touched on the user-interface thread alone.
class YProgressWindow : public YDialogWindow
{
public:
    static constexpr int32_t MaxRows = 4;
    static constexpr uint32_t RepaintInterval = 100;
    static constexpr int32_t StatisticsPeriod = 1000;

    YProgressWindow(const YContent& message, YControl* owner, double minimum, double maximum, double initial,
                    bool withCancel, int32_t rowCount, const YString& caption = YString());
    ~YProgressWindow() override;

    // Shows the window and paints it at once.
    void ShowAndUpdate();
    // Clamped to 1 .. 4; the rows beyond hide.
    void SetRowCount(int32_t count);
    int32_t GetRowCount() const { return rowCount; }

    void SetProgress(double value, int32_t row = 0);
    void AddProgress(double amount, int32_t row = 0);
    void SetText(const YContent& content, int32_t row = 0);
    // The amount by which a row advances over one full run of the row below.
    void SetRowScale(int32_t row, double scale);
    void SetCustomStatistics(const YString& text);
    double GetRowValue(int32_t row) const;

    // Throws the cancellation exception once Cancel was confirmed.
    void CheckCancelled() const;
    bool IsCancelled() const { return cancelled.load(); }
    // The Cancel click: asks, and on "Yes" marks the window cancelled.
    void ConfirmCancel();

    // Bars, statistics, and at most every 100 ms a repaint and a message pass.
    void Update();
    void UpdateStatistics();

    void OnPlaced() override;
    void OnTimer() override;

    YStatic& GetInfo(int32_t row) const { return *rows[static_cast<size_t>(row)].info; }
    YProgressBar& GetBar(int32_t row) const { return *rows[static_cast<size_t>(row)].bar; }
    YButton& GetCancelButton() const { return *cancelButton; }
    YStatic& GetStatistics() const { return *statistics; }
    YStatic& GetCustomStatisticsStatic() const { return *customStatistics; }
    YPanelGradientBlack& GetCaptionPanel() const { return *captionPanel; }
    // Repaints with message passes done so far.
    int32_t RepaintCount() const { return repaints; }

    // The clocks (milliseconds, wrapping; whole seconds), replaceable.
    std::function<uint32_t()> millisecondClock;
    std::function<int64_t()> secondClock;

private:
    struct Row
    {
        YStatic* info = nullptr;
        YProgressBar* bar = nullptr;
        double value = 0;
        double scale = 1;
    };

    bool OnUIThread() const;
    // From a worker: the user-interface thread applies the stored state.
    void RequestRefresh();
    void ApplyPending(const struct YOnNotifyParams&);
    void CancelClicked(const struct YOnClickParams&);
    void RefreshBars();

    double barMinimum;
    double barMaximum;
    std::array<Row, MaxRows> rows{};
    int32_t rowCount = 1;
    double startFraction = 0;
    int64_t startTime = 0;
    uint32_t lastRepaint = 0;
    bool repaintedOnce = false;
    int32_t repaints = 0;
    YString customText;
    std::atomic<bool> cancelled{false};
    bool showStatistics = true;
    bool throwWhenCancelled = true;

    // Worker updates waiting for the user-interface thread.
    mutable std::mutex pendingLock;
    std::array<YContent, MaxRows> pendingTexts{};
    std::array<bool, MaxRows> textPending{};
    bool refreshPosted = false;
    YNotifyEvent refresh;

    YPanelGradientBlack* captionPanel;
    YButton* cancelButton;
    YContainer* statisticsContainer;
    YStatic* statistics;
    YStatic* customStatistics;
};
