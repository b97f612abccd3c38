/*
 * Shows the progress of a long operation in stacked rows and lets that operation notice a
 * confirmed Cancel. The setters store their values under pendingLock; on the user-interface thread
 * they then refresh the controls directly, while a worker posts a notification that ends in
 * ApplyPending. A bar also carries the scaled share of the bar below it, and the top bar drives
 * the time estimate. Cancelling only sets an atomic flag, which the operation meets as an
 * exception in its next progress, text or Update call, so those calls must be expected to throw.
 */
#include "framework/dialogs/YProgressWindow.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YDateTime.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSystemClock.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YStatic.h"

#include <algorithm>
#include <cmath>

namespace
{
// Values closer than this count as equal, which for ordinary doubles means exactly equal.
constexpr double Unchanged = 1e-50;
// At or below this fraction no total is estimated, since the elapsed time would be divided by
// almost zero.
constexpr double NoProgress = 1e-8;

YWindowSystem* SystemOf()
{
    YWindows* windows = YWindows::Get();
    return windows != nullptr ? windows->WindowSystem() : nullptr;
}
} // namespace

YProgressWindow::YProgressWindow(const YContent& message, YControl* owner, double minimum, double maximum,
                                 double initial, bool withCancel, int32_t count, const YString& caption)
    : YDialogWindow("ProgressWindow"), barMinimum(minimum), barMaximum(maximum)
{
    // Both clocks are set first because the start time at the end of this constructor is already
    // read through secondClock.
    millisecondClock = [] { return YGetMillisecondClock(); };
    secondClock = [] { return YDateTime::Now().ToSeconds(); };
    SetOwner(owner);
    SetCaption(YString(), CaptionNone);
    SetFlag(FlagCloseOnEscape, false);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    SetFlag(FlagAutoMinimalSize, true);

    captionPanel = new YPanelGradientBlack(
        this, "gradient", YContent(caption.IsEmpty() ? YTranslate(YString("Wait please...")) : caption), false);
    captionPanel->SetFont(YStdFontLarge3);
    (new YLayoutTop(this))->AddControl(captionPanel);
    new YLayoutOccupyBorder(this, 8, 8, 8, 8);

    cancelButton = new YButton(this, "cancel", YButton::KindCancel);
    // The click must not end the dialog by itself; CancelClicked asks the user first.
    cancelButton->modalValue = YButton::ModalNone;
    cancelButton->SetVisible(withCancel);
    cancelButton->OnButtonClick.Connect(this, &YProgressWindow::CancelClicked);
    (new YLayoutBottom(this))->AddControl(cancelButton);

    statisticsContainer = new YContainer(this, "StatisticsContainer");
    (new YLayoutBottom(this))->AddControl(statisticsContainer);
    auto* image = new YStatic(statisticsContainer, "image",
                              YContent::WithStdBitmap(YString(), YParseStdBitmap("notice"), YContentData::ImageLeft));
    (new YLayoutLeft(statisticsContainer))->AddControl(image);
    statistics = new YStatic(statisticsContainer, "Statistics", YContent(YString(), 0));
    statistics->SetMinimalClientSize(250, statistics->GetMinimalClientHeight());
    customStatistics = new YStatic(statisticsContainer, "CustomStatistics", YContent(YString(), 0));
    auto* texts = new YLayoutHorizontal(statisticsContainer);
    texts->AddControl(statistics);
    texts->AddControl(customStatistics);

    auto* column = new YLayoutVertical(this);
    // All four rows are created whatever the count, so SetRowCount only shows and hides them and
    // the row pointers are valid for hidden rows too.
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        row.info = new YStatic(this, "info", i == 0 ? message : YContent());
        row.info->SetLayoutRatio(100, 100);
        row.info->SetLayoutBorder(10, 10);
        row.info->SetMinimalClientSize(row.info->GetMinimalClientWidth(), 40);
        row.bar = new YProgressBar(this, "progress", minimum, maximum);
        row.bar->SetLayoutBorder(3, 3);
        // The style's height for a bar.
        row.bar->SetFlag(FlagAutoSize, true);
        row.value = minimum;
        column->AddControl(row.info);
        column->AddControl(row.bar);
    }
    // std::clamp needs its lower bound first, so a range that runs downwards, such as 100 to 0, is
    // put in order here.
    rows[0].value = std::clamp(initial, std::min(minimum, maximum), std::max(minimum, maximum));
    rows[0].bar->SetValue(rows[0].value);
    SetRowCount(count);
    statisticsContainer->SetVisible(true);
    startTime = secondClock();
    refresh.Connect(this, &YProgressWindow::ApplyPending);
}

YProgressWindow::~YProgressWindow()
{
    // A worker's refresh may still be queued; it is withdrawn so that ApplyPending does not run on
    // a destroyed window.
    refresh.CancelPending();
    KillTimer();
}

bool YProgressWindow::OnUIThread() const
{
    // Without a window system there is no other thread to hand over to, so updates are applied
    // directly.
    YWindowSystem* system = SystemOf();
    return system == nullptr || system->IsUIThread();
}

void YProgressWindow::ShowAndUpdate()
{
    SetFlag(FlagShown, true);
    ShowWindow();
    YWindow::Update();
}

void YProgressWindow::SetRowCount(int32_t count)
{
    rowCount = std::clamp(count, 1, MaxRows);
    for (int32_t i = 0; i < MaxRows; ++i) {
        const bool shown = i < rowCount;
        rows[static_cast<size_t>(i)].info->SetVisible(shown);
        rows[static_cast<size_t>(i)].bar->SetVisible(shown);
    }
    UpdateLayout();
}

void YProgressWindow::CheckCancelled() const
{
    // The exception needs a visible Cancel button as well as the flag; with the button hidden the
    // operation runs on.
    if (cancelled.load() && throwWhenCancelled && cancelButton->GetFlag(FlagVisible))
        throw YException(YString(), YTranslate(YString("Processing has been cancelled.")), 0);
}

double YProgressWindow::GetRowValue(int32_t row) const
{
    // An index out of range is clamped here, so row 7 reads row 3, while the progress and text
    // setters ignore such a row.
    std::lock_guard hold(pendingLock);
    return rows[static_cast<size_t>(std::clamp(row, 0, MaxRows - 1))].value;
}

void YProgressWindow::SetRowScale(int32_t row, double scale)
{
    // Only stored; the bars follow at the next RefreshBars.
    std::lock_guard hold(pendingLock);
    rows[static_cast<size_t>(std::clamp(row, 0, MaxRows - 1))].scale = scale;
}

void YProgressWindow::SetCustomStatistics(const YString& text)
{
    // Only stored; the text appears at the next UpdateStatistics.
    std::lock_guard hold(pendingLock);
    customText = text;
}

void YProgressWindow::SetProgress(double value, int32_t row)
{
    CheckCancelled();
    if (row < 0 || row >= MaxRows)
        return;
    {
        // The block ends the lock before Update or RequestRefresh is called, because both lock the
        // same non-recursive mutex again.
        std::lock_guard hold(pendingLock);
        const double minimum = barMinimum, maximum = barMaximum;
        const double clamped = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
        // A value at the minimum restarts the elapsed time. This stands before the test for an
        // unchanged value, so it also works when the row is already there.
        if (clamped == minimum && showStatistics)
            startTime = secondClock();
        Row& target = rows[static_cast<size_t>(row)];
        if (std::fabs(target.value - clamped) < Unchanged)
            return;
        target.value = clamped;
        // A step in one row starts the rows under it afresh: a new value in row 0 puts rows 1 to 3
        // back to the minimum.
        for (int32_t below = row + 1; below < MaxRows; ++below)
            rows[static_cast<size_t>(below)].value = minimum;
    }
    if (OnUIThread())
        Update();
    else
        RequestRefresh();
}

void YProgressWindow::AddProgress(double amount, int32_t row)
{
    CheckCancelled();
    if (row < 0 || row >= MaxRows)
        return;
    // Adds to the stored value and not to the bar's, which may already include the share of the
    // row below.
    SetProgress(GetRowValue(row) + amount, row);
}

void YProgressWindow::SetText(const YContent& content, int32_t row)
{
    CheckCancelled();
    if (row < 0 || row >= MaxRows)
        return;
    if (!OnUIThread()) {
        {
            // Texts set before the refresh runs replace one another, so only the last one for a
            // row is shown.
            std::lock_guard hold(pendingLock);
            pendingTexts[static_cast<size_t>(row)] = content;
            textPending[static_cast<size_t>(row)] = true;
        }
        RequestRefresh();
        return;
    }
    rows[static_cast<size_t>(row)].info->SetContent(content);
    // A new text is painted at once, without the time limit that Update keeps.
    YWindow::Update();
    if (YWindowSystem* system = SystemOf(); system != nullptr && GetNativeWindow() != nullptr)
        system->ProcessMessages(GetNativeWindow());
}

void YProgressWindow::RequestRefresh()
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        return;
    {
        std::lock_guard hold(pendingLock);
        // One queued notification covers every change stored until ApplyPending runs, so a busy
        // worker does not flood the queue.
        if (refreshPosted)
            return;
        refreshPosted = true;
    }
    refresh.Post(windows, intptr_t{0});
    windows->SetPendingFlag();
    if (windows->WindowSystem() != nullptr)
        windows->WindowSystem()->WakeUp();
}

void YProgressWindow::ApplyPending(const YOnNotifyParams&)
{
    std::array<YContent, MaxRows> texts;
    std::array<bool, MaxRows> changed{};
    {
        std::lock_guard hold(pendingLock);
        // Cleared under the same lock that takes the texts, so a change stored after this block
        // posts a new refresh and is not lost.
        refreshPosted = false;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (textPending[i]) {
                texts[i] = pendingTexts[i];
                pendingTexts[i] = YContent();
            }
            changed[i] = textPending[i];
            textPending[i] = false;
        }
    }
    // The controls are filled outside the lock, from the local copies, so a worker need not wait
    // for them.
    for (size_t i = 0; i < texts.size(); ++i)
        if (changed[i])
            rows[i].info->SetContent(texts[i]);
    // The worker sees the cancellation at its own next update.
    RefreshBars();
    UpdateStatistics();
    YWindow::Update();
}

void YProgressWindow::RefreshBars()
{
    // Works on a copy so that the lock is not held while the bars are set.
    std::array<Row, MaxRows> values;
    {
        std::lock_guard hold(pendingLock);
        values = rows;
    }
    double below = 0;
    // Runs from the lowest visible row upwards, as each bar needs the finished bar below it. With
    // a range of 0 to 1, row 1 at 0.5 and row 0 at 0.3 with a scale of 0.1, the top bar shows 0.3
    // + 0.1 * 0.5 = 0.35.
    for (int32_t i = rowCount - 1; i >= 0; --i) {
        const Row& row = values[static_cast<size_t>(i)];
        row.bar->SetValue(row.value + row.scale * below);
        below = row.bar->GetValue();
    }
}

void YProgressWindow::Update()
{
    CheckCancelled();
    if (!OnUIThread()) {
        RequestRefresh();
        return;
    }
    RefreshBars();
    UpdateStatistics();
    const uint32_t now = millisecondClock();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it is 32
    // ms. The flag lets the first repaint through even if the clock starts near 0.
    if (repaintedOnce && now - lastRepaint < RepaintInterval)
        return;
    repaintedOnce = true;
    lastRepaint = now;
    ++repaints;
    YWindow::Update();
    if (YWindowSystem* system = SystemOf(); system != nullptr && GetNativeWindow() != nullptr)
        system->ProcessMessages(GetNativeWindow());
}

void YProgressWindow::UpdateStatistics()
{
    if (!showStatistics)
        return;
    // The top bar already includes the shares of the rows below it.
    double progress = std::clamp(rows[0].bar->GetValue(), 0.0, 1.0);
    int64_t started = 0;
    YString custom;
    {
        std::lock_guard hold(pendingLock);
        // Measures from the start fraction: with 0.2, a bar at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
        // A start fraction of 1 is left out because it would divide by zero.
        if (std::fabs(startFraction - 1) >= Unchanged)
            progress = std::clamp((progress - startFraction) / (1 - startFraction), 0.0, 1.0);
        started = startTime;
        custom = customText;
    }
    // Stays at 0 if the system clock is set back.
    const int64_t elapsed = std::max<int64_t>(secondClock() - started, 0);
    YString estimated, remaining;
    if (progress > NoProgress) {
        // 30 seconds at a progress of 0.25 give a total of 120 and leave 90.
        const auto total = static_cast<int64_t>(static_cast<double>(elapsed) / progress);
        estimated = YTimeSpanToText(total);
        remaining = YTimeSpanToText(std::max<int64_t>(total - elapsed, 0));
    }
    YFormat text(YTranslate(YString("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}")));
    text.ArgString(YTimeSpanToText(elapsed)).ArgString(estimated).ArgString(remaining);
    statistics->SetContent(YContent(text.GetString(), 0));
    if (!custom.IsEmpty())
        customStatistics->SetContent(YContent(custom, 0));
}

void YProgressWindow::ConfirmCancel()
{
    // Does not throw here; CheckCancelled picks the flag up in the operation's next call.
    if (YMessageDialogWindow::AskQuestion(YContent(YTranslate(YString("Are you sure you want to cancel the operation?"))),
                                          this, false))
        cancelled.store(true);
}

void YProgressWindow::CancelClicked(const YOnClickParams&)
{
    ConfirmCancel();
}

void YProgressWindow::OnPlaced()
{
    YDialogWindow::OnPlaced();
    SetTimer(showStatistics ? StatisticsPeriod : 0);
    RefreshBars();
    UpdateStatistics();
}

void YProgressWindow::OnTimer()
{
    // Keeps the times moving while the operation reports nothing.
    UpdateStatistics();
}
