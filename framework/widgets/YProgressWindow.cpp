/*
 * Reports a long operation in up to four nested progress rows with a time estimate and an optional
 * Cancel button. Progress updates are stored under mStateLock first. On the constructing thread
 * they go straight on to ShowProgress, which fills the bars, rewrites the times and lets waiting
 * messages run; on another thread they go to Post, whose queued notification leads through
 * ApplyPending to the same ShowProgress. Cancelling only sets an atomic flag, which the next
 * SetText, SetProgress or AddProgress turns into an exception. Where both locks are needed, the
 * tree lock is taken before mStateLock.
 */
#include "framework/widgets/YProgressWindow.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YDateTime.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YSystemClock.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t Margin = 8;
constexpr int32_t InfoBorder = 10;
constexpr int32_t InfoMinimalHeight = 40;
constexpr int32_t BarBorder = 3;
// Two values closer than this are the same.
constexpr double Unchanged = 1e-50;
// Progress below this estimates nothing.
constexpr double NoEstimate = 1e-8;

// The static's text, its format kept.
void ShowText(YStatic& control, const YString& text)
{
    YContent content = control.GetContent();
    content.Private().SetText(text);
    control.SetContent(content);
}

int64_t SystemSeconds()
{
    return YDateTime::Now().ToSeconds();
}

YProgressWindow::MillisecondClock millisecondClock = &YGetMillisecondClock;
YProgressWindow::SecondClock secondClock = &SystemSeconds;
YProgressWindow::CancelQuestion cancelQuestion = nullptr;
} // namespace

void YProgressWindow::SetClocks(MillisecondClock milliseconds, SecondClock seconds)
{
    millisecondClock = milliseconds != nullptr ? milliseconds : &YGetMillisecondClock;
    secondClock = seconds != nullptr ? seconds : &SystemSeconds;
}

void YProgressWindow::SetCancelQuestion(CancelQuestion question)
{
    cancelQuestion = question;
}

YProgressWindow::YProgressWindow(const YContent& message, YControl* owner, double minimum, double maximum,
                                 double initial, bool cancellable, int32_t rows, const YString& caption)
    : YWindow(YString("progress")), mMinimum(minimum), mMaximum(maximum), mCancellable(cancellable),
      mUserInterfaceThread(std::this_thread::get_id())
{
    SetOwner(owner);
    SetCaptionType(0);
    SetFlag(FlagCloseOnEscape, false);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    SetFlag(FlagAutoMinimalSize, true);

    const YString title = caption.IsEmpty() ? YTranslate(YString("Please wait...")) : caption;
    mCaption = new YPanelGradientBlack(this, YString("gradient"), YContent(title, 1 | 8 | 16), true);
    mCaption->GetContentRef().Private().fontIndex = YStdFontLarge3;
    (new YLayoutTop(this))->AppendControl(mCaption);
    (new YLayoutOccupyBorder(this, Margin, Margin, Margin, Margin))->SetMarginsInStyleUnits(true);
    mCancel = new YButton(this, YString("cancel"), YButton::KindCancel);
    mCancel->modalValue = YButton::ModalNone;
    mCancel->SetVisible(cancellable);
    mCancel->OnButtonClick.Connect(this, &YProgressWindow::OnCancelClick);
    (new YLayoutBottom(this))->AppendControl(mCancel);

    mStatisticsBox = new YContainer(this, YString("StatisticsContainer"));
    auto* image = new YStatic(mStatisticsBox, YString("image"),
                              YContent::WithStdBitmap(YString(), YParseStdBitmap(YString("notice")),
                                                      YContentData::ImageLeft));
    (new YLayoutLeft(mStatisticsBox))->AppendControl(image);
    auto* texts = new YLayoutHorizontal(mStatisticsBox);
    mStatistics = new YStaticMultiLine(mStatisticsBox, YString("Statistics"), YString());
    mStatistics->SetMinimalClientSize(StatisticsMinimalWidth, mStatistics->GetMinimalClientHeight());
    texts->AppendControl(mStatistics);
    mCustomStatistics = new YStaticMultiLine(mStatisticsBox, YString("CustomStatistics"), YString());
    texts->AppendControl(mCustomStatistics);
    (new YLayoutBottom(this))->AppendControl(mStatisticsBox);

    auto* column = new YLayoutVertical(this);
    // Every row is built whatever count was asked for, so Info and Bar can dereference any row and
    // SetRowCount only has to show or hide them.
    for (int32_t row = 0; row < MaxRows; ++row) {
        mInfo[row] = new YStatic(this, YString("info"), row == 0 ? message : YContent());
        mInfo[row]->SetLayoutRatio(100, 100);
        mInfo[row]->SetLayoutBorder(InfoBorder, InfoBorder);
        mInfo[row]->SetLayoutGapsInStyleUnits(true);
        mInfo[row]->SetMinimalClientSize(0, InfoMinimalHeight);
        column->AppendControl(mInfo[row]);
        mBars[row] = new YProgressBar(this, YString("progress"), minimum, maximum);
        mBars[row]->SetLayoutBorder(BarBorder, BarBorder);
        mBars[row]->SetLayoutGapsInStyleUnits(true);
        // The style's height for a bar (none without a style).
        if (YStyle* style = YWidgetStyleOf(*mBars[row])) {
            int32_t width = 0, height = 0;
            style->GetDefaultSize(*mBars[row], width, height);
            mBars[row]->SetMinimalClientSize(0, height);
        }
        column->AppendControl(mBars[row]);
    }
    // std::clamp needs its lower bound first, so the bounds are sorted: a range from 100 down to 0
    // clamps between 0 and 100, and an initial value of 120 starts at 100.
    mValues[0] = std::clamp(initial, std::min(minimum, maximum), std::max(minimum, maximum));
    for (int32_t row = 1; row < MaxRows; ++row)
        mValues[row] = minimum;
    mApply.Connect(this, &YProgressWindow::ApplyPending);
    SetRowCount(rows);
    mStatisticsBox->SetVisible(mShowStatistics);
    RestartClock();
    ShowProgress();
}

void YProgressWindow::RestartClock()
{
    YScopedLock hold(&mStateLock);
    mStartTime = secondClock();
}

void YProgressWindow::ConfirmCancel()
{
    if (cancelQuestion == nullptr || cancelQuestion(*this))
        Cancel();
}

void YProgressWindow::SetRowScale(int32_t row, double scale)
{
    if (row < 0 || row >= MaxRows)
        return;
    {
        YScopedLock hold(&mStateLock);
        mScales[row] = scale;
    }
    if (OnUserInterfaceThread())
        ShowProgress();
    else
        Post();
}

void YProgressWindow::SetCustomStatistics(const YString& text)
{
    {
        YScopedLock hold(&mStateLock);
        mCustomText = text;
    }
    if (OnUserInterfaceThread())
        UpdateStatistics();
    else
        Post();
}

void YProgressWindow::UpdateStatistics()
{
    if (!mShowStatistics)
        return;
    int64_t start;
    YString custom;
    {
        YScopedLock hold(&mStateLock);
        start = mStartTime;
        custom = mCustomText;
    }
    // Row 0's bar already includes the share of the rows below it, so the estimate moves with
    // nested work too.
    double progress = std::clamp(mBars[0]->GetValue(), 0.0, 1.0);
    if (std::fabs(mStartFraction - 1) >= Unchanged)
        progress = std::clamp((progress - mStartFraction) / (1 - mStartFraction), 0.0, 1.0);
    // A clock set back during the run would give a negative time; it counts as 0.
    const int64_t elapsed = std::max<int64_t>(secondClock() - start, 0);
    YString estimated, remaining;
    if (progress > NoEstimate) {
        // Assumes an even pace: 30 seconds at a progress of 0.25 give a total of 120 and 90
        // remaining. Up to NoEstimate both texts stay empty, which also avoids a division by zero.
        const auto total = static_cast<int64_t>(static_cast<double>(elapsed) / progress);
        estimated = YTimeSpanToText(total);
        remaining = YTimeSpanToText(total - elapsed);
    }
    ShowText(*mStatistics, YFormat(YTranslate(YString("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}")))
                                      .ArgString(YTimeSpanToText(elapsed))
                                      .ArgString(estimated)
                                      .ArgString(remaining)
                                      .GetString());
    if (!custom.IsEmpty())
        ShowText(*mCustomStatistics, custom);
}

void YProgressWindow::OnPlaced()
{
    YWindow::OnPlaced();
    SetTimer(mShowStatistics ? StatisticsInterval : 0);
    ShowProgress();
}

// Keeps the times moving between updates; the bars stay as the last update left them.
void YProgressWindow::OnTimer()
{
    UpdateStatistics();
}

void YProgressWindow::CheckCancelled() const
{
    // The flag stays set once stored, so every later check throws again; a window built without
    // cancelling ignores it.
    if (mCancellable && mCancelled.load())
        throw YException(YString(), YTranslate(YString("Processing has been cancelled.")), 0);
}

// Gives the value as set, without the share of nested rows that the bar shows. An outside row
// reads the nearest one, so row 9 reads row 3, while the setters ignore it.
double YProgressWindow::GetStoredValue(int32_t row) const
{
    YScopedLock hold(&mStateLock);
    return mValues[Row(row)];
}

void YProgressWindow::SetRowCount(int32_t rows)
{
    // The write lock keeps mRows steady for ShowProgress, which walks the rows under the same
    // lock. Hidden rows keep their stored values but add nothing to the rows above.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mRows = std::clamp(rows, 1, MaxRows);
    for (int32_t row = 0; row < MaxRows; ++row) {
        mInfo[row]->SetVisible(row < mRows);
        mBars[row]->SetVisible(row < mRows);
    }
    UpdateLayout();
}

void YProgressWindow::SetText(int32_t row, const YContent& content)
{
    CheckCancelled();
    if (row < 0 || row >= MaxRows)
        return;
    if (!OnUserInterfaceThread()) {
        {
            YScopedLock hold(&mStateLock);
            mPendingText[row] = content;
            mTextPending[row] = true;
        }
        Post();
        return;
    }
    mInfo[row]->SetContent(content);
    Repaint(false);
}

void YProgressWindow::SetProgress(double value, int32_t row)
{
    CheckCancelled();
    if (row < 0 || row >= MaxRows)
        return;
    {
        YScopedLock hold(&mStateLock);
        const double clamped = std::clamp(value, std::min(mMinimum, mMaximum), std::max(mMinimum, mMaximum));
        if (clamped == mMinimum && mShowStatistics)
            mStartTime = secondClock();
        if (std::fabs(mValues[row] - clamped) < Unchanged)
            return;
        mValues[row] = clamped;
        // Moving a row starts its nested rows over: setting row 0 from 2 to 3 puts rows 1 to 3
        // back at the minimum.
        for (int32_t below = row + 1; below < MaxRows; ++below)
            mValues[below] = mMinimum;
    }
    if (OnUserInterfaceThread())
        ShowProgress();
    else
        Post();
}

// Adds to the stored value rather than the shown one, so a worker's steps add up even before the
// bars have caught up. The sum is clamped in SetProgress.
void YProgressWindow::AddProgress(double delta, int32_t row)
{
    CheckCancelled();
    if (row < 0 || row >= MaxRows)
        return;
    SetProgress(GetStoredValue(row) + delta, row);
}

void YProgressWindow::ShowProgress()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YScopedLock hold(&mStateLock);
        // From the last shown row up: each bar shows its value plus the part
        // of one step that the row below has run.
        double below = 0;
        // With bars from 0 to 10 and scales of 1, row 1 at 5 is half done, so row 0 at 3 shows
        // 3.5. The walk has to go upwards because each bar's fraction feeds the row above.
        for (int32_t row = mRows - 1; row >= 0; --row) {
            mBars[row]->SetValue(mValues[row] + mScales[row] * below);
            below = std::clamp(mBars[row]->GetValue(), 0.0, 1.0);
        }
    }
    UpdateStatistics();
    Repaint(true);
}

void YProgressWindow::Repaint(bool throttled)
{
    const uint32_t now = millisecondClock();
    // The unsigned difference survives the wrap of the clock: from 4294967290 to 50 it is 56,
    // still under the interval. A last reading of 0 means no repaint yet and holds nothing back.
    if (throttled && mLastRepaint != 0 && now - mLastRepaint < RepaintInterval)
        return;
    // A reading of 0 is stored as 1 because 0 is reserved for no repaint yet. Storing comes before
    // ProcessMessages, so an update made by a handler in there is already throttled.
    mLastRepaint = now == 0 ? 1 : now;
    YWindows* windows = YWindows::Get();
    YWindowClient* native = GetNativeWindow();
    if (windows == nullptr || windows->WindowSystem() == nullptr || native == nullptr)
        return;
    Update();
    // This lets Cancel respond while the operation keeps the thread busy; it also means that
    // handlers can run in the middle of an update.
    windows->WindowSystem()->ProcessMessages(native);
}

void YProgressWindow::Post()
{
    YWindows* windows = YWindows::Get();
    {
        YScopedLock hold(&mStateLock);
        // One notification in the queue is enough, as ApplyPending takes whatever is stored by
        // then. Without a YWindows nothing is marked, so a later update can still post.
        if (mPosted || windows == nullptr)
            return;
        mPosted = true;
    }
    mApply.Post(windows, YOnNotifyParams{windows, reinterpret_cast<intptr_t>(this)});
    windows->SetPendingFlag();
}

void YProgressWindow::ApplyPending(const YOnNotifyParams&)
{
    YContent texts[MaxRows];
    bool pending[MaxRows] = {};
    {
        YScopedLock hold(&mStateLock);
        // Cleared in the same locked section that takes the texts: an update stored afterwards
        // posts anew, and one stored before is picked up here or by ShowProgress.
        mPosted = false;
        for (int32_t row = 0; row < MaxRows; ++row) {
            pending[row] = mTextPending[row];
            mTextPending[row] = false;
            if (pending[row])
                texts[row] = mPendingText[row];
        }
    }
    for (int32_t row = 0; row < MaxRows; ++row)
        if (pending[row])
            mInfo[row]->SetContent(texts[row]);
    ShowProgress();
}
