/*
 * Asks why the user wants to remove an installation, then removes it on a worker thread and
 * reports how that went. The constructor reads the installation's state and builds the controls
 * from it. OnUninstall freezes the user's answers in mNote and starts the thread, which sends the
 * note, runs the removal and passes its progress to the info line and the bar. OnFinished then
 * joins the thread, reads its error and failure count, and closes the dialog. OnUpdate leaves this
 * path and runs the update manager in place of the removal.
 */
#include "installer/interface/YUninstallWindow.h"

#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YWebForm.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YStatic.h"
#include "installer/YInstallDefinition.h"
#include "installer/YSetupInstallation.h"
#include "installer/YSetupText.h"
#include "installer/YUninstallEntry.h"
#include "installer/YUpdateSettings.h"
#include "installer/interface/YSetupHeader.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupProgressBar.h"
#include "installer/interface/YUpdateInstallerWindow.h"

namespace {

constexpr int32_t Margin = 10;
constexpr int32_t Gap = 10;
constexpr int32_t QuestionMinimalWidth = 500;
constexpr int32_t CommentsMinimalHeight = 64;
// The question's width (the window is at least 400 wide): the wrapping texts measure
// their height at the window's minimal width.
constexpr int32_t WindowMinimalWidth = QuestionMinimalWidth;

// A reason box whose caption is rich text.
class ReasonBox : public YCheckBox
{
public:
    ReasonBox(YControl* parent, const YString& identifier, const YString& markup)
        : YCheckBox(parent, identifier, markup)
    {
        // The base constructor takes the text as a caption; SetMarkup gives it again as rich text,
        // so that the italic hints in some reasons show as italics and not as tags.
        SetMarkup(markup);
    }
};

// The worker's status text as the info line and its total as the bar.
class WindowProgress : public YInstallationProgress
{
public:
    // Holds references to two of the window's controls, so it must not outlive them. Thread()
    // keeps it on its own stack, and the window's destructor waits for that thread.
    WindowProgress(YStatic& info, YSetupProgressBar& bar) : mInfo(info), mBar(bar) {}
    void SetStatusText(const YString& text) override
    {
        mInfo.SetContent(YContent(text));
        YSetupInterface::RepaintSoon();
    }
    void SetTotalProgress(int64_t value, int64_t maximum) override
    {
        // A repaint is asked for when SetShare returns true, so a long run of small steps does not
        // cost one repaint per call.
        if (mBar.SetShare(value, maximum))
            YSetupInterface::RepaintSoon();
    }

private:
    YStatic& mInfo;
    YSetupProgressBar& mBar;
};

// Each control gets a top layout of its own, so the order of the calls is the order on screen. The
// gap is set on the control before it joins the layout.
void Stack(YControl& window, YControl& control)
{
    control.SetLayoutCellData(Gap);
    (new YLayoutTop(&window))->AppendControl(&control);
}

} // namespace

// The position ties a text to its box: entry 4 labels the box "option4" and is what NoteText
// appends when that box is on. Keep as many entries as ReasonCount says: an entry left out would
// be a null pointer, which Build passes to YTranslate.
const std::array<const char*, YUninstallWindow::ReasonCount> YUninstallWindow::Reasons = {
    "I like it, I will install it again.",
    "It is too complicated for me.",
    "It is too slow.",
    "I just don't like it.",
    "It does not work... <i>(please specify what it does)</i>",
    "I use another software... <i>(please specify)</i>",
    "Something else... <i>(please specify)</i>",
};

// The wait belongs in this destructor and not in a base class: error and failures are destroyed
// right after this body, and the run writes to both.
UninstallThread::~UninstallThread()
{
    // The body uses the owner's controls and state.
    WaitFor(YSynchronizer::Infinite);
}

// Returns 0 when the removal reached its end, even if some deletions failed, and 1 when error
// holds a message. With three files that could not be deleted, failures is 3, error is empty and
// the result is 0.
int32_t UninstallThread::Thread()
{
    YUninstallWindow& window = *owner;
    // The note goes first and never stops the removal.
    if (!window.mNote.IsEmpty()) {
        // SendNote runs on this same thread, so the removal begins after it has returned or
        // thrown. Whatever it throws is dropped and the user is not told.
        try {
            YFeedbackForm form;
            form.note = window.mNote;
            // The maker's server of the update manager takes the notes too.
            YString address = YGetUpdateSettings().serverAddress;
            // The two parts are joined as they are, so a slash between them has to come from one
            // of them.
            address.AppendLiteral(YSubmissionScript);
            form.SendNote(address, window.NoteSubject(), YSubmissionCheckText());
        } catch (...) {
        }
    }
    WindowProgress progress(*window.mInfo, *window.mProgress);
    int32_t counted = 0;
    // Each kind of exception ends as text in error, because OnFinished tells a stopped run from a
    // complete one by that text alone.
    try {
        YSetupInstallation::Uninstall(window.mState, progress, counted);
    } catch (const YException& failure) {
        error = failure.Message();
    } catch (const std::exception& failure) {
        error = YString::YStringCopy8Bit(failure.what());
    } catch (...) {
        error = YTranslate("Unexpected error.");
    }
    // Stored after the try block, so the deletions counted before a step threw are kept too.
    failures.store(counted);
    return error.IsEmpty() ? 0 : 1;
}

YUninstallWindow::YUninstallWindow(YControl* parent, const YString& folder, YSetupMessages& messages)
    : YDialogWindow(YString("uninstaller")), mMessages(messages), mFolder(folder)
{
    SetOwner(parent);
    SetCaption(YTranslate("Uninstaller"), CaptionNormal);
    // The boxes start unticked each time and the uninstaller writes nothing.
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    try {
        mState.LoadFromFile(YJoinPath(folder, YString(YInstallDefinition::StateFileName)));
        mHasState = true;
    } catch (const YException&) {
        // Returning before Build leaves the control pointers null, so the accessors that
        // dereference them may be used only while HasState() is true.
        mMessages.ShowError(parent, YTranslate("Sorry. The software definition file has not been found."));
        return;
    }
    mName = mState.GetRequiredAttribute("name");
    mMainPath = mState.GetRequiredAttribute("mainpath");
    Build();
}

YUninstallWindow::~YUninstallWindow()
{
    // A finish notice not yet delivered is dropped, as its handler would use this window. Nothing
    // asks the thread to stop: a removal under way is waited for to its end.
    mThread.onFinished.CancelPending();
    mThread.WaitFor(YSynchronizer::Infinite);
}

// The controls get this window as their parent, and the class keeps plain pointers that it does
// not delete. The button row takes the bottom; the rest is stacked from the question down to the
// progress bar.
void YUninstallWindow::Build()
{
    new YSetupHeader(*this, mName + YTranslate(" uninstaller"));
    new YLayoutOccupyBorder(this, Margin, Margin, Margin, Margin);

    mUninstall = new YButton(this, YString("Uninstall"), YTranslate("Uninstall"));
    mUpdate = new YButton(this, YString("Update"), YTranslate("Update"));
    mCancel = new YButton(this, YString("Cancel"), YTranslate("Cancel"));
    YLayoutBottom* buttons = YButtonBar::AddRow(*this);
    for (YButton* button : {mUninstall, mUpdate, mCancel}) {
        button->SetFont(YStdFontLarge1);
        YButtonBar::AddToRow(*buttons, *button);
    }
    // Cancel needs no handler: its modal value ends the modal run.
    mCancel->modalValue = YButton::ModalCancel;
    mUninstall->OnButtonClick.Connect(this, &YUninstallWindow::OnUninstall);
    mUpdate->OnButtonClick.Connect(this, &YUninstallWindow::OnUpdate);

    auto* question = new YStatic(this, YString("top"),
                                 YContent(YSetupFormatted(YTranslate("Are you sure you want to uninstall {0}?"), mName)));
    question->SetFont(YStdFontLarge1);
    question->SetMinimalClientSize(QuestionMinimalWidth, 0);
    Stack(*this, *question);
    auto* request = new YStaticMultiLine(
        this, YString("top2"),
        YTranslate("If you are certain you want to remove the software from your computer, please help us improve "
                   "it by selecting the reasons you are doing so. We would appreciate any information that would "
                   "help us make our software better. Thank you!"));
    // Wraps at the window's width instead of widening it.
    request->SetFlag(FlagPlastic, true);
    Stack(*this, *request);
    for (int32_t i = 0; i < ReasonCount; ++i) {
        mReasons[static_cast<size_t>(i)] = new ReasonBox(this, YString("option") + YString::FromInt64(i, 10),
                                                         YTranslate(Reasons[static_cast<size_t>(i)]));
        // The reasons do not go through Stack, so they get no gap and read as one group.
        auto* row = new YLayoutTop(this);
        row->AppendControl(mReasons[static_cast<size_t>(i)]);
    }
    mComments = new YMultiLineEdit(this, YString("details"));
    mComments->SetCaption(YTranslate("Comments"), CaptionNormal);
    // The field has no help of its own to offer.
    mComments->SetCaptionOptions(static_cast<uint8_t>(mComments->GetCaptionOptions() & ~CaptionHelpButton));
    mComments->SetMinimalClientSize(0, CommentsMinimalHeight);
    mComments->SetFlag(FlagEnableSaveState, false);
    Stack(*this, *mComments);
    // Nothing leaves the computer unless the user asks for it.
    mSend = new YCheckBox(this, YString("send"),
                          YSetupFormatted(YTranslate("Send the reasons and the comment to {0}"),
                                    YString(YUninstallEntry::Publisher)));
    Stack(*this, *mSend);
    // Visible from the start; the first status text of the removal replaces it.
    mInfo = new YStatic(this, YString("info"), YContent(YTranslate("Preparing...")));
    Stack(*this, *mInfo);
    mProgress = new YSetupProgressBar(this, YString("progress"));
    Stack(*this, *mProgress);
    SetMinimalClientSize(WindowMinimalWidth, 0);
    // The width stays and the height follows the wrapped texts.
    SetSizeX(ScaleX(WindowMinimalWidth + 2 * Margin));
    // The width was set to 500 + 2 * 10 = 520 before scaling, borders included. A height of 1 is
    // less than the content needs, so the content decides it.
    SetSizeY(1);
    SetFlag(FlagKeepSize, true);
}

int32_t YUninstallWindow::ShowModal()
{
    // Build has not run in this case, so there would be no controls to show.
    if (!mHasState)
        return 1;
    return YDialogWindow::ShowModal();
}

YString YUninstallWindow::NoteSubject() const
{
    return YString("UNINSTALLATION - ") + mName;
}

// With boxes 0 and 2 on and the comment "slow start", the result is both texts with a line feed
// after each, two more line feeds and then "slow start". With the comment alone it begins with the
// two line feeds.
YString YUninstallWindow::NoteText() const
{
    YString reasons;
    for (int32_t i = 0; i < ReasonCount; ++i)
        if (mReasons[static_cast<size_t>(i)]->GetCheck() == YCheckBox::On)
            reasons.AppendLiteral(Reasons[static_cast<size_t>(i)]).AppendLiteral("\n");
    YString comment = mComments->GetText();
    YString::Trim(comment);
    if (reasons.IsEmpty() && comment.IsEmpty())
        return YString();
    return reasons + YString("\n\n") + comment;
}

void YUninstallWindow::SetInfo(const YString& text)
{
    mInfo->SetContent(YContent(text));
}

void YUninstallWindow::OnUninstall(const YOnClickParams&)
{
    YEntryGuard("YUninstallWindow::OnUninstall", [this] {
        if (mStarted)
            return;
        // Not reset anywhere, so a window starts one removal at most.
        mStarted = true;
        // An empty note tells the thread to send nothing, whether the box is off or nothing was
        // filled in. It is taken before the start, so the thread has no need to read the boxes.
        mNote = mSend->GetCheck() == YCheckBox::On ? NoteText() : YString();
        // The reasons and the comment stay enabled, but changes made from here on do not reach the
        // note.
        EnableAll({mUninstall, mUpdate, mCancel, mSend}, false);
        mThread.notifyWindows = YWindows::Get();
        mThread.onFinished.Connect(this, &YUninstallWindow::OnFinished);
        // Has to be set before Start, because the thread's body dereferences owner first.
        mThread.owner = this;
        mThread.Start();
    });
}

// The update manager runs inside this handler, so this window must exist until it has closed. The
// window is hidden first, which is why the manager and the error message get no owner.
void YUninstallWindow::OnUpdate(const YOnClickParams&)
{
    YEntryGuard("YUninstallWindow::OnUpdate", [this] {
        EndModal(1);
        HideWindow();
        // A failed load of the update list arrives here as an exception, thrown once the manager's
        // window has closed.
        try {
            YRunUpdateManager(mFolder, mMessages, nullptr);
        } catch (const YException& failure) {
            mMessages.ShowError(nullptr, failure.Message());
        }
    });
}

void YUninstallWindow::OnFinished(const YOnThreadNotifyParams&)
{
    YEntryGuard("YUninstallWindow::OnFinished", [this] {
        // The notice may come while the thread is still ending; after the wait, error and failures
        // are final.
        mThread.WaitFor(YSynchronizer::Infinite);
        mProgress->SetValue(100);
        // The error is tested before the count: a stopped run may have failed deletions as well,
        // and then the message of the step that stopped it is what the user gets.
        if (!mThread.error.IsEmpty()) {
            // A step that stopped the run: what was removed stays removed.
            SetInfo(YTranslate("Uninstallation has not been completed."));
            mMessages.ShowError(this, YSetupFormatted(YTranslate("Uninstallation has not been completed.\n\n{0}"),
                                                mThread.error));
        } else if (mThread.failures.load() == 0) {
            mMessages.ShowInformation(this, YContent(YTranslate("Uninstallation has been completed.")));
        } else {
            mMessages.ShowInformation(
                this, YSetupMessages::RichText(YTranslate(
                          "<b>Uninstallation has been completed.</b><p><p>Some of the files could not be deleted. "
                          "You may delete them manually, but they are completely harmless.")));
        }
        EndModal(1);
    });
}
