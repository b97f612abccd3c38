/*
 * Puts a download's progress, messages and questions on screen through one owned progress window,
 * which exists from ShowProgress until HideProgress. Texts, values and statistics go through
 * Updating, so they are dropped while there is no window or once it has been cancelled. SetRange
 * only stores the maximum that later SetValue calls divide by. Messages and questions pass the
 * same window to the message object, or null when none is shown.
 */
#include "installer/interface/YWebDownloaderWindow.h"

#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YProgressWindow.h"
#include "installer/interface/YSetupMessages.h"

YWebDownloaderWindow::YWebDownloaderWindow(YSetupMessages& messages) : mMessages(messages) {}

YWebDownloaderWindow::~YWebDownloaderWindow()
{
    HideProgress();
}

void YWebDownloaderWindow::ShowProgress(const YString& caption, const YString& text)
{
    // A second call replaces the window of the first, so at most one is held.
    HideProgress();
    // Cancel asks "Are you sure you want to cancel the operation?" first.
    YProgressWindow::SetCancelQuestion(&YDialogWindow::AskBeforeCancelling);
    // The bar shows the share of the range, so the range may change later.
    mWindow = std::make_unique<YProgressWindow>(YContent(text), nullptr, 0, 1, 0, true, 1, caption);
    mWindow->ShowWindow();
}

YProgressWindow* YWebDownloaderWindow::Updating() const
{
    return mWindow != nullptr && !mWindow->IsCancelled() ? mWindow.get() : nullptr;
}

void YWebDownloaderWindow::SetText(const YString& text)
{
    if (YProgressWindow* window = Updating())
        window->SetText(0, YContent(text));
}

void YWebDownloaderWindow::SetRange(int64_t maximum)
{
    // Nothing is redrawn here; the new maximum takes effect with the next SetValue.
    mMaximum = maximum;
}

void YWebDownloaderWindow::SetValue(int64_t value)
{
    // The bar takes a share, so 25 of a maximum of 100 becomes 0.25. A maximum of zero or less
    // gives 0 instead of a division by zero.
    if (YProgressWindow* window = Updating())
        window->SetProgress(mMaximum > 0 ? static_cast<double>(value) / static_cast<double>(mMaximum) : 0, 0);
}

void YWebDownloaderWindow::SetStatistics(const YString& text)
{
    if (YProgressWindow* window = Updating())
        window->SetCustomStatistics(text);
}

bool YWebDownloaderWindow::IsCancelled()
{
    return mWindow != nullptr && mWindow->IsCancelled();
}

void YWebDownloaderWindow::HideProgress()
{
    if (mWindow == nullptr)
        return;
    mWindow->HideWindow();
    mWindow.reset();
}

void YWebDownloaderWindow::ShowInformation(const YString& text)
{
    mMessages.ShowInformation(mWindow.get(), YContent(text));
}

void YWebDownloaderWindow::ShowError(const YString& text)
{
    mMessages.ShowError(mWindow.get(), text);
}

bool YWebDownloaderWindow::AskYesNo(const YString& question)
{
    return mMessages.AskYesNo(mWindow.get(), question);
}
