/*
 * Moves the wizard from page to page. The button handlers ask the current page whether it may be
 * left, hide it and activate a neighbour through the next and previous links. Activation either
 * enters the page or, when the page wants to be skipped, passes the call on in the same direction.
 * Entering makes the page current, shows it and then refreshes the buttons, while a YException on
 * the way leads to the window's error page.
 */
#include "installer/interface/YSetupPage.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YSetupWindow.h"

#include <algorithm>

YStaticHeader::YStaticHeader(YControl* page, const YString& identifier, const YString& markup)
    : YStaticMultiLine(page, identifier, YString())
{
    SetLayoutRatio(DefaultLayoutRatio, 0);
    SetLayoutBorder(0, 4);
    // The title wraps to the page's width.
    SetFlag(FlagPlastic, true);
    SetMinimalClientSize(MinimalWidth, 0);
    SetMarkup(markup);
}

void YStaticHeader::SetMarkup(const YString& markup)
{
    mMarkup = markup;
    // Starts from a copy of the present content, so that settings other than the markup are kept.
    YContent content(GetContentRef());
    content.Private().SetSTMLText(markup);
    SetContent(content);
}

YSetupPage::YSetupPage(YSetupWindow& window, const YString& identifier)
    : YPanel(&window, identifier, false), mWindow(window)
{
    SetVisible(false);
}

YMarkupCheckBox::YMarkupCheckBox(YControl* parent, const YString& identifier, const YString& markup, bool ticked)
    : YCheckBox(parent, identifier, YString())
{
    SetMarkup(markup);
    SetCheck(static_cast<int8_t>(ticked ? On : Off));
}

YString YSetupPage::HeaderForm(const YString& title)
{
    if (title.IsEmpty())
        return title;
    return YFormat("<left><l1><cred>{0}</left><p>").ArgString(title).GetString();
}

void YSetupPage::Enter()
{
    mWindow.SetCurrentPage(this);
    mWindow.ShowPage(this);
    UpdateButtons();
}

void YSetupPage::Leave()
{
    SetVisible(false);
}

bool YSetupPage::IsFirst() const
{
    const auto& pages = mWindow.GetPages();
    return !pages.empty() && pages.front() == this;
}

bool YSetupPage::IsLast() const
{
    const auto& pages = mWindow.GetPages();
    // A page that is not in the list counts as last, which keeps "Next" disabled for it. In the
    // full wizard the list ends with the error page, so the success page is not last by this test;
    // its final flag is what hides "Next" there.
    return pages.empty() || pages.back() == this || std::find(pages.begin(), pages.end(), this) == pages.end();
}

void YSetupPage::UpdateButtons()
{
    mWindow.GetNextButton().SetVisible(!final);
    mWindow.GetPreviousButton().SetVisible(!final);
    mWindow.GetNextButton().SetEnabled(!IsLast() && CanGoNext());
    mWindow.GetPreviousButton().SetEnabled(!IsFirst() && CanGoBack());
    mWindow.GetExitButton().SetVisible(IsExitEnabled());
    // Showing or hiding buttons changes the space the row needs, so the sizes are invalidated
    // before the layout runs, and the repaint comes after it.
    mWindow.InvalidateSizes();
    mWindow.UpdateLayout();
    mWindow.Invalidate();
}

void YSetupPage::Activate(Direction direction)
{
    try {
        if (ShouldSkip(direction)) {
            YSetupPage* neighbour = direction == Forward ? next : previous;
            if (neighbour == nullptr) {
                mWindow.EndModal(YSetupWindow::ResultFinished);
                return;
            }
            // A skipped page still gets its LeaveForward call, so whatever a page does there also
            // happens when the user never sees it. The answer is not used.
            LeaveForward();
            Leave();
            neighbour->Activate(direction);
            return;
        }
        Enter();
    } catch (const YException& error) {
        // Enter may have shown the page before the failure, so it is hidden again.
        Leave();
        YSetupPage& errorPage = mWindow.GetErrorPage();
        if (&errorPage == this) {
            // The error page itself failed: nothing is left to show.
            YMessageDialogWindow::ShowError(YContent(error.Message()), &mWindow);
            mWindow.EndModal(YSetupWindow::ResultLeft);
            return;
        }
        errorPage.Activate(Forward);
        if (!error.Message().IsEmpty())
            YMessageDialogWindow::ShowError(YContent(error.Message()), &mWindow);
    }
}

void YSetupPage::OnNext()
{
    // The answers can have changed since UpdateButtons last set the button, so they are asked
    // again.
    if (IsLast() || !CanGoNext())
        return;
    // A refusal keeps the page; its message (when it has one) is shown.
    try {
        if (!LeaveForward())
            return;
    } catch (const YException& error) {
        if (!error.Message().IsEmpty())
            YMessageDialogWindow::ShowError(YContent(error.Message()), &mWindow);
        return;
    }
    Leave();
    if (next != nullptr)
        next->Activate(Forward);
    else
        mWindow.EndModal(YSetupWindow::ResultFinished);
}

void YSetupPage::OnPrevious()
{
    if (IsFirst() || !CanGoBack())
        return;
    if (!LeaveBack())
        return;
    Leave();
    if (previous != nullptr)
        previous->Activate(Backward);
}

void YSetupPage::OnExit()
{
    // On a final page "Exit" ends the modal run at once, without a question.
    if (final) {
        OnAbort();
        mWindow.EndModal(YSetupWindow::ResultLeft);
        return;
    }
    const YString question =
        mWindow.GetRoot().GetAttribute("exitconfirm", "Are you sure you want to exit the installation.");
    if (!YMessageDialogWindow::AskQuestion(YContent(question), &mWindow, false))
        return;
    // Reached only after a "Yes". The modal run goes on with the abort page, which is final, so a
    // second "Exit" there ends it with ResultLeft.
    OnAbort();
    Leave();
    mWindow.GetAbortPage().Activate(Forward);
}
