#include "framework/widgets/YProgressWindow.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YSystemClock.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YStatic.h"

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
} // namespace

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

    const YString title = caption.IsEmpty() ? YTranslate(YString("Wait please...")) : caption;
    mCaption = new YPanelGradientBlack(this, YString("gradient"), YContent(title, 1 | 8 | 16), true);
    mCaption->GetContentRef().Private().fontIndex = YStdFontLarge3;
    (new YLayoutTop(this))->AppendControl(mCaption);
    new YLayoutOccupyBorder(this, Margin, Margin, Margin, Margin);
    mCancel = new YButton(this, YString("cancel"), YButton::KindCancel);
    mCancel->modalValue = YButton::ModalNone;
    mCancel->SetVisible(cancellable);
    mCancel->OnButtonClick.Connect(this, &YProgressWindow::OnCancelClick);
    (new YLayoutBottom(this))->AppendControl(mCancel);
    auto* column = new YLayoutVertical(this);
    for (int32_t row = 0; row < MaxRows; ++row) {
        mInfo[row] = new YStatic(this, YString("info"), row == 0 ? message : YContent());
        mInfo[row]->SetLayoutBorder(InfoBorder, InfoBorder);
        mInfo[row]->SetMinimalClientSize(0, InfoMinimalHeight);
        column->AppendControl(mInfo[row]);
        mBars[row] = new YProgressBar(this, YString("progress"), minimum, maximum);
        mBars[row]->SetLayoutBorder(BarBorder, BarBorder);
        column->AppendControl(mBars[row]);
    }
    mValues[0] = std::clamp(initial, std::min(minimum, maximum), std::max(minimum, maximum));
    for (int32_t row = 1; row < MaxRows; ++row)
        mValues[row] = minimum;
    mApply.Connect(this, &YProgressWindow::ApplyPending);
    SetRowCount(rows);
    ShowProgress();
}

void YProgressWindow::CheckCancelled() const
{
    if (mCancellable && mCancelled.load())
        throw YException(YString(), YTranslate(YString("Processing has been cancelled.")), 0);
}

double YProgressWindow::GetStoredValue(int32_t row) const
{
    YScopedLock hold(&mStateLock);
    return mValues[Row(row)];
}

void YProgressWindow::SetRowCount(int32_t rows)
{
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
        if (std::fabs(mValues[row] - clamped) < Unchanged)
            return;
        mValues[row] = clamped;
        for (int32_t below = row + 1; below < MaxRows; ++below)
            mValues[below] = mMinimum;
    }
    if (OnUserInterfaceThread())
        ShowProgress();
    else
        Post();
}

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
        for (int32_t row = mRows - 1; row >= 0; --row) {
            mBars[row]->SetValue(mValues[row] + below);
            below = std::clamp(mBars[row]->GetValue(), 0.0, 1.0);
        }
    }
    Repaint(true);
}

void YProgressWindow::Repaint(bool throttled)
{
    const uint32_t now = YGetMillisecondClock();
    if (throttled && mLastRepaint != 0 && now - mLastRepaint < RepaintInterval)
        return;
    mLastRepaint = now == 0 ? 1 : now;
    YWindows* windows = YWindows::Get();
    YWindowClient* native = GetNativeWindow();
    if (windows == nullptr || windows->WindowSystem() == nullptr || native == nullptr)
        return;
    Update();
    windows->WindowSystem()->ProcessMessages(native);
}

void YProgressWindow::Post()
{
    YWindows* windows = YWindows::Get();
    {
        YScopedLock hold(&mStateLock);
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
