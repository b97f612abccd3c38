/*
 * Installs updates and packages for one installation, in one of two forms: from a list fetched
 * from the update server, or from a single package stream handed in by the caller. In the list
 * form StartLoadingIndex starts the fetch, OnTimer polls it, and TakeIndex turns the result into
 * mOffer and fills the two lists. OnProcess copies the choice into mChosen, switches to the
 * processing panel and starts the thread. Process does the work there and leaves its outcome in
 * mReport, which OnProcessingFinished reads after joining the thread. Messages raised during the
 * run wait in mNotices, under mNoticesLock, until then.
 */
#include "installer/interface/YUpdateInstallerWindow.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YWindows.h"
#include "framework/shell/YNetworkJob.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YStatic.h"
#include "installer/interface/YSetupHeader.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupProgressBar.h"

namespace {

constexpr int32_t Margin = 10;
constexpr int32_t SettingsMinimalHeight = 200;
constexpr int32_t ListMinimalHeight = 150;
constexpr int32_t PackageInfoMinimalWidth = 600;
constexpr int32_t WindowMinimalWidth = 400;
constexpr int32_t ListSpacing = 8;


// Adds a control below those stacked before it, as each call makes a new top layout. The space
// defaults to 0, so a label follows closely unless a caller asks for more.
void Stack(YControl& panel, YControl& control, int32_t space = 0)
{
    control.SetLayoutCellData(space);
    (new YLayoutTop(&panel))->AppendControl(&control);
}

} // namespace

// The installation's texts and bars as the processing panel's controls.
class YUpdateInstallerWindow::Progress : public YInstallationProgress
{
public:
    // Used by Process, so these methods are called during the run, while the window waits for the
    // finish notice. The window outlives this object, since its destructor waits for the thread.
    explicit Progress(YUpdateInstallerWindow& window) : mWindow(window) {}
    void SetStatusText(const YString& text) override
    {
        mWindow.mProcessingText->SetContent(YSetupMessages::RichText(text));
        YSetupInterface::RepaintSoon();
    }
    // Plain content, unlike the status text above, so a character such as & or < in a file name is
    // not read as markup.
    void SetFileText(const YString& text) override
    {
        mWindow.mFileText->SetContent(YContent(text));
        YSetupInterface::RepaintSoon();
    }
    void SetFileProgress(int64_t value, int64_t maximum) override
    {
        // SetShare's result limits the repaints: a step for which it returns false asks for none.
        if (mWindow.mFileProgress->SetShare(value, maximum))
            YSetupInterface::RepaintSoon();
    }
    void SetTotalProgress(int64_t value, int64_t maximum) override
    {
        if (mWindow.mTotalProgress->SetShare(value, maximum))
            YSetupInterface::RepaintSoon();
    }

private:
    YUpdateInstallerWindow& mWindow;
};

// What the installed entries ask to show waits for the end of the run,
// where the user-interface thread shows it.
class YUpdateInstallerWindow::Notices : public YUpdateNotices
{
public:
    // Lives on the stack of Process; what it collects goes into the window's mNotices and so
    // remains after the run.
    explicit Notices(YUpdateInstallerWindow& window) : mWindow(window) {}
    void ShowInformation(const YString& richText) override { Add(YSetupMessages::RichText(richText)); }
    void ShowRestartNotice() override
    {
        Add(YContent(YTranslate("The update requires the installer to exit. Please run the update installer again "
                                "later.")));
    }

private:
    void Add(const YContent& content)
    {
        // The thread adds here while OnProcessingFinished empties the same list. The content is
        // built before the lock is taken, so it is held for the push alone.
        std::lock_guard hold(mWindow.mNoticesLock);
        mWindow.mNotices.push_back(content);
    }
    YUpdateInstallerWindow& mWindow;
};

// The list is created while the offer is still empty, so the constructor adds no rows. Fill reads
// the entries once TakeIndex has built the offer.
YUpdateInstallerWindow::ListBoxType::ListBoxType(YControl* parent, const YString& identifier,
                                                 const std::vector<YUpdateEntry>& entries, bool checks)
    : YListBox(parent, identifier), mEntries(entries), mChecks(checks)
{
    itemChecks = checks;
    // The rows are two-line rich texts: each is measured.
    itemHeight = 0;
    SetMinimalClientSize(0, ListMinimalHeight);
}

// Clears first, so a second call does not double the rows. Row i stands for entry i, which
// CheckedPackages relies on when it turns rows back into packages.
void YUpdateInstallerWindow::ListBoxType::Fill()
{
    ClearItems();
    for (const YUpdateEntry& entry : mEntries) {
        // The updates are listed without check boxes because they are not optional: OnProcess
        // takes all of them. Rows with boxes start in the default state.
        auto* item = new YListBoxItem(YString(), mChecks ? YListItemState::Default : YListItemState::Enabled);
        item->content = YSetupMessages::RichText(YUpdateRowText(entry));
        AddItem(item);
    }
}

// The item state is read under the tree's read lock. The index must be that of an existing row;
// CheckedPackages keeps it below the item count.
bool YUpdateInstallerWindow::ListBoxType::IsChecked(int32_t index) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return (GetItemState(index) & YListItemState::CheckMask) != 0;
}

YUpdateInstallerWindow::YProcessingThread::~YProcessingThread()
{
    // The body uses the owner's members.
    WaitFor(YSynchronizer::Infinite);
}

int32_t YUpdateInstallerWindow::YProcessingThread::Thread()
{
    owner->Process();
    // Process has just written the report on this same thread, so it is read without a lock.
    return owner->mReport.exitRequested ? 1 : 0;
}

// The package entry chooses the form and is kept as a pointer, so it must outlive the window. A
// state without a "name" makes the constructor throw.
YUpdateInstallerWindow::YUpdateInstallerWindow(const YString& folder, YXmlItem* packageEntry,
                                               YSetupMessages& messages)
    : YDialogWindow(YString("updateinstaller")), mMessages(messages), mSession(folder), mPackageEntry(packageEntry)
{
    SetCaption(YTranslate("Update installer"), CaptionNormal);
    new YSetupHeader(*this, mSession.GetState().GetRequiredAttribute("name") + YTranslate(" update manager"));
    new YLayoutOccupyBorder(this, Margin, Margin, Margin, Margin);

    mProcess = new YButton(this, YString("Process"),
                           IsPackageForm() ? YTranslate("Install") : YTranslate("Download and install"));
    mExit = new YButton(this, YString("Exit"), YTranslate("Exit"));
    YLayoutBottom* buttons = YButtonBar::AddRow(*this);
    for (YButton* button : {mProcess, mExit}) {
        button->SetFont(YStdFontLarge1);
        YButtonBar::AddToRow(*buttons, *button);
    }
    SetDefaultButton(mProcess);
    mProcess->OnButtonClick.Connect(this, &YUpdateInstallerWindow::OnProcess);
    mExit->OnButtonClick.Connect(this, &YUpdateInstallerWindow::OnExit);

    // Both panels share one place and the switch shows one of them: the settings first, the
    // processing panel once OnProcess starts the run.
    auto* panels = new YContainer(this, YString("panels"));
    mSwitch = new YLayoutSwitch(panels);
    mSettings = new YContainer(panels, YString("settings"));
    mSettings->SetMinimalClientSize(0, SettingsMinimalHeight);
    mProcessing = new YContainer(panels, YString("processing"));
    mSwitch->AddControl(mSettings);
    mSwitch->AddControl(mProcessing);
    SetClientControl(panels);
    SetMinimalClientSize(WindowMinimalWidth, 0);
    BuildSettings();
    BuildProcessing();
    mSwitch->Show(mSettings, false);
}

YUpdateInstallerWindow::~YUpdateInstallerWindow()
{
    // The fetch is let go without waiting, but the processing thread is waited for, since it uses
    // this window's members. RequestStop keeps a body that has not begun from running; a run under
    // way goes on to its end.
    CancelLoadingIndex();
    mThread.RequestStop();
    mThread.onFinished.CancelPending();
    mThread.WaitFor(YSynchronizer::Infinite);
}

void YUpdateInstallerWindow::BuildSettings()
{
    if (IsPackageForm()) {
        // A missing "package" attribute counts as "0" and gives the update wording; "1" gives the
        // package wording.
        const bool package = YString::ToInt64(mPackageEntry->GetAttribute("package", YString("0"))) != 0;
        YString text = package
                           ? YTranslate("<justify>You are going to install a package with following information:<p><p>")
                           : YTranslate("<justify>You are going to install an update with following information:<p><p>");
        YFormat details(YString("<b>{0}</b><p><p>{1}"));
        details.ArgString(mPackageEntry->GetAttribute("name", YString()));
        details.ArgString(mPackageEntry->GetText());
        text.Append(details.GetString());
        auto* info = new YStaticMultiLine(mSettings, YString("info"), YString());
        info->SetContent(YSetupMessages::RichText(text));
        info->SetMinimalClientSize(PackageInfoMinimalWidth, 0);
        mSettings->SetClientControl(info);
        // In this form the lists and the summary are not created, which is why UpdateSummary
        // returns early and CheckedPackages tests its list for null.
        return;
    }
    Stack(*mSettings, *new YStatic(mSettings, YString("updatesLabel"), YContent(YString("Available updates"))));
    mUpdatesList = new ListBoxType(mSettings, YString("UpdatesListBox"), mOffer.updates, false);
    Stack(*mSettings, *mUpdatesList, ListSpacing);
    Stack(*mSettings, *new YStatic(mSettings, YString("packagesLabel"), YContent(YString("Available packages"))));
    mPackagesList = new ListBoxType(mSettings, YString("PackagesListBox"), mOffer.packages, true);
    mPackagesList->OnItemCheck.Connect(this, &YUpdateInstallerWindow::OnPackageCheck);
    mSummary = new YStaticMultiLine(mSettings, YString("info"), YString());
    mSummary->SetLayoutCellData(ListSpacing);
    (new YLayoutBottom(mSettings))->AppendControl(mSummary);
    // Set as the client control after the labels, the updates and the summary have their places,
    // so the package list takes the room that is left.
    mSettings->SetClientControl(mPackagesList);
    UpdateSummary();
}

void YUpdateInstallerWindow::BuildProcessing()
{
    mProcessingText = new YStaticMultiLine(mProcessing, YString("info"), YTranslate("Processing files..."));
    mProcessingText->SetFont(YStdFontBold);
    Stack(*mProcessing, *mProcessingText, Margin);
    // Two columns, label and control. The file text gets an empty label, which puts it in the
    // control column between the two bars.
    new YLayoutGrid(mProcessing, 2, 0);
    mTotalProgress = new YSetupProgressBar(mProcessing, YString("totalprogress"));
    YAddLabeledControl(*mProcessing, YContent(YTranslate("Total progress")), *mTotalProgress);
    mFileText = new YStatic(mProcessing, YString("fileinfo"), YContent(YTranslate("Processing files...")));
    YAddLabeledControl(*mProcessing, YContent(), *mFileText);
    mFileProgress = new YSetupProgressBar(mProcessing, YString("opprogress"));
    YAddLabeledControl(*mProcessing, YContent(YTranslate("File progress")), *mFileProgress);
}

// Gives one flag for each package of the offer, in the offer's order: three packages with the
// second ticked give false, true, false. Before the list is filled it has no rows and all flags
// stay false.
std::vector<bool> YUpdateInstallerWindow::CheckedPackages() const
{
    std::vector<bool> checked(mOffer.packages.size(), false);
    if (mPackagesList != nullptr)
        for (int32_t i = 0; i < mPackagesList->GetItemCount() && i < static_cast<int32_t>(checked.size()); ++i)
            checked[static_cast<size_t>(i)] = mPackagesList->IsChecked(i);
    return checked;
}

// For the list form only, as it writes to mSummary. False means that the address could not be read
// from the state; the user has been told and the window is hidden, so the caller must not go on to
// the modal run.
bool YUpdateInstallerWindow::StartLoadingIndex(int32_t deadlineMs)
{
    YUpdateServerAddress address;
    try {
        address = YUpdateServerAddress::FromState(mSession.GetState());
    } catch (const YException& failure) {
        mMessages.ShowError(this, failure.Message());
        HideWindow();
        return false;
    }
    // This client is kept for Process, which downloads with it later. The fetch makes another from
    // its own copy of the address, so it uses nothing that belongs to the window.
    mClient = std::make_unique<YUpdateClient>(address);
    // The fetch owns what it fills: a cancelled one may outlive the window.
    auto index = std::make_shared<YXmlItem>();
    mIndex = index;
    mLoadError.Clear();
    mSummary->SetContent(YContent(YTranslate("Loading the list of available updates...")));
    // Stays disabled until TakeIndex has filled the lists and UpdateSummary decides anew.
    mProcess->SetEnabled(false);
    mLoad = std::make_unique<YNetworkJob>([address, index] { YUpdateClient(address).LoadIndex(*index); }, deadlineMs);
    mLoad->Start();
    SetTimer(IndexPollPeriod);
    return true;
}

// Does nothing without a fetch, so it may be called again: OnExit, YRunUpdateManager and the
// destructor can all reach it for the same window.
void YUpdateInstallerWindow::CancelLoadingIndex()
{
    if (mLoad == nullptr)
        return;
    KillTimer();
    // Gives up the window's share of the index; the job's function holds its own, so the fetch can
    // still write to it.
    mIndex.reset();
    YNetworkJob::Release(std::move(mLoad));
}

// Needs a fetch in mLoad. Returns true with the lists filled, returns false after telling the user
// that nothing is on offer, and throws when the fetch failed.
bool YUpdateInstallerWindow::TakeIndex()
{
    // Taken out of the member first: while a message is open below, a late timer call finds mLoad
    // null and returns.
    std::unique_ptr<YNetworkJob> load = std::move(mLoad);
    KillTimer();
    load->WaitFor(YSynchronizer::Infinite);
    // Tested before the index is used, because a failed fetch may have left it empty or half
    // filled.
    if (load->Failed())
        throw YException(YString(), load->GetError(), YException::General);
    mOffer.Build(*mIndex, mSession.GetState());
    if (mOffer.IsEmpty()) {
        mMessages.ShowInformation(this, YContent(YTranslate("No updates or packages are available at the moment.")));
        return false;
    }
    mUpdatesList->Fill();
    mPackagesList->Fill();
    UpdateSummary();
    // Process was disabled while the index came, so the focus went on:
    // Enter is to start the processing again.
    if (mProcess->IsEnabled() && (GetFocusControl() == nullptr || GetFocusControl() == mExit))
        mProcess->SetFocus();
    // The filled lists change the layout: placed again, the window takes
    // its new size and the controls their new places before the next click.
    if (GetFlag(FlagShown))
        ShowWindow();
    return true;
}

// The waiting counterpart of the timer: it blocks until the fetch ends and lets the exception of a
// failed one through to its caller.
bool YUpdateInstallerWindow::LoadIndex()
{
    if (!StartLoadingIndex())
        return false;
    mLoad->WaitFor(YSynchronizer::Infinite);
    if (TakeIndex())
        return true;
    HideWindow();
    return false;
}

// Only the fetch's end: the window repaints what changes itself.
void YUpdateInstallerWindow::OnTimer()
{
    if (mLoad == nullptr || !mLoad->IsFinished())
        return;
    YEntryGuard("YUpdateInstallerWindow::OnTimer", [this] {
        try {
            if (!TakeIndex())
                EndModal(1);
        } catch (const YException& failure) {
            // The caller of the modal run reports it.
            mLoadError = failure.Message();
            // YRunUpdateManager takes an empty text for success, so a failure that brings no
            // message gets a general one.
            if (mLoadError.IsEmpty())
                mLoadError = YTranslate("Could not connect the server. Please try again later.");
            EndModal(1);
        }
    });
}

// Called again for each ticked or cleared package, so the text and the Process button follow the
// current choice.
void YUpdateInstallerWindow::UpdateSummary()
{
    if (IsPackageForm())
        return;
    const YUpdateSummary summary = YUpdateSummary::Of(mOffer, CheckedPackages());
    mSummary->SetContent(YSetupMessages::RichText(summary.Text()));
    // The test of mStarted keeps the button disabled once a run has begun, whatever the summary
    // allows.
    mProcess->SetEnabled(summary.CanProcess() && !mStarted);
}

void YUpdateInstallerWindow::OnPackageCheck(const YOnItemParams<YListBoxItem*>&)
{
    YEntryGuard("YUpdateInstallerWindow::OnPackageCheck", [this] { UpdateSummary(); });
}

void YUpdateInstallerWindow::OnProcess(const YOnClickParams&)
{
    YEntryGuard("YUpdateInstallerWindow::OnProcess", [this] {
        if (mStarted)
            return;
        if (!IsPackageForm()) {
            // All updates come first, then the ticked packages: two updates and three packages
            // with the second ticked give three entries. The choice is copied before the thread
            // starts, so later changes in the lists do not reach the run.
            mChosen = mOffer.updates;
            const std::vector<bool> checked = CheckedPackages();
            for (size_t i = 0; i < mOffer.packages.size(); ++i)
                if (checked[i])
                    mChosen.push_back(mOffer.packages[i]);
            if (mChosen.empty())
                return;
        }
        // Set after the test for an empty choice, so a click that had nothing to do can be
        // repeated.
        mStarted = true;
        mSwitch->Show(mProcessing, true);
        mProcess->SetEnabled(false);
        // A single package has no point between entries at which to stop, and Process does not
        // look at mStopRequested in this form.
        if (IsPackageForm())
            mExit->SetEnabled(false);
        mThread.notifyWindows = YWindows::Get();
        mThread.onFinished.Connect(this, &YUpdateInstallerWindow::OnProcessingFinished);
        // The thread's body goes straight through owner, so it is set before Start.
        mThread.owner = this;
        mThread.Start();
    });
}

void YUpdateInstallerWindow::OnExit(const YOnClickParams&)
{
    YEntryGuard("YUpdateInstallerWindow::OnExit", [this] {
        // During a run the window stays open even after a yes: the flag asks the run to end early,
        // and OnProcessingFinished closes the window when it has.
        if (IsProcessing()) {
            if (mMessages.AskYesNo(this, YTranslate("Are you sure you want to terminate the installation?"))) {
                // A flag of the run's own: the thread's stop request would
                // skip its body, and with it the finish event, when it came
                // before the body started.
                mStopRequested.store(true);
                mMessages.ShowInformation(
                    this, YContent(YTranslate("Program will terminate as soon as current update is installed.")));
            }
            return;
        }
        if (mMessages.AskYesNo(this, YTranslate("Are you sure you want to close the application?"))) {
            // Dropped before the modal run ends, so the timer cannot take the index in a window
            // that is closing.
            CancelLoadingIndex();
            EndModal(1);
        }
    });
}

// Runs on the processing thread. The list form needs StartLoadingIndex to have been called, as it
// dereferences mClient. No exception leaves this method; its text goes into the report.
void YUpdateInstallerWindow::Process()
{
    Progress progress(*this);
    Notices notices(*this);
    try {
        if (IsPackageForm()) {
            const YString name = mPackageEntry->GetAttribute("name", YString());
            try {
                // Without a stream there is nothing to install, so this ends the attempt before
                // the pointer is dereferenced.
                if (mPackageStream == nullptr)
                    YThrow("The update has not been downloaded correctly. Please try again.");
                mReport.exitRequested = mSession.InstallEntry(nullptr, *mPackageStream, false, progress, notices);
                mReport.installed.push_back(name);
            } catch (const YException& failure) {
                mReport.error = failure.Message();
                // The inner catch exists for this line: the report then names the package as
                // skipped as well as giving the error.
                mReport.skipped.push_back(name);
            }
            return;
        }
        // The whole report is replaced when the session returns. If it throws, the report keeps
        // its earlier contents and the handlers below add the error.
        mReport = mSession.Process(
            mChosen, *mClient, [this] { return mStopRequested.load(); }, progress, notices);
    } catch (const std::exception& failure) {
        // Whatever stops the run ends it with its message: the window never waits.
        mReport.error = YString::YStringCopy8Bit(failure.what());
    } catch (...) {
        mReport.error = YTranslate("Unexpected error.");
    }
}

void YUpdateInstallerWindow::OnProcessingFinished(const YOnThreadNotifyParams&)
{
    YEntryGuard("YUpdateInstallerWindow::OnProcessingFinished", [this] {
        // The notice may arrive while the thread is still ending; after the wait the report no
        // longer changes.
        mThread.WaitFor(YSynchronizer::Infinite);
        mFinished = true;
        std::vector<YContent> notices;
        {
            // The list is swapped out and the lock released before any message opens, so the lock
            // is not held while the user reads.
            std::lock_guard hold(mNoticesLock);
            notices.swap(mNotices);
        }
        for (const YContent& notice : notices)
            mMessages.ShowInformation(this, notice);
        // The error comes first, then an empty line and the report's own text, so the user also
        // sees what was done before the run stopped.
        if (!mReport.error.IsEmpty())
            mMessages.ShowError(this, mReport.error + YString("\n\n") + mReport.Text());
        else
            mMessages.ShowInformation(this, YContent(mReport.Text()));
        EndModal(1);
    });
}

// Runs the list form from start to end. A failed fetch is thrown from here after the window has
// closed, so the caller has to catch and report it.
void YRunUpdateManager(const YString& folder, YSetupMessages& messages, YControl* owner)
{
    YUpdateInstallerWindow window(folder, nullptr, messages);
    window.SetOwner(owner);
    window.ShowWindow();
    // StartLoadingIndex has already shown the reason and hidden the window, so this returns
    // without an exception.
    if (!window.StartLoadingIndex())
        return;
    window.ShowModal();
    // Closed while the index was on its way: nothing to report.
    window.CancelLoadingIndex();
    if (!window.GetLoadError().IsEmpty())
        throw YException(YString(), window.GetLoadError(), YException::General);
}

bool YRunUpdatePackageWindow(const YString& folder, YStream& payload, YSetupMessages& messages)
{
    // What the window shows comes from the signed package only.
    YXmlItem information("updateinformation");
    // A package that does not pass is reported without an owner, as no window exists yet, and
    // counts as not installed.
    try {
        YUpdateSession::ReadVerifiedInformation(payload, information);
    } catch (const YException& failure) {
        messages.ShowError(nullptr, failure.Message());
        return false;
    }
    YUpdateInstallerWindow window(folder, &information, messages);
    // Set before the modal run, as Process treats a missing stream as a failed download. The
    // stream and the information were there before the window and outlive it, so plain pointers
    // are enough.
    window.SetPackageStream(&payload);
    window.ShowModal();
    const YUpdateSession::Report& report = window.GetReport();
    // Both conditions are needed: closing the window without installing leaves no error but no
    // installed entry either, and gives false.
    return report.error.IsEmpty() && !report.installed.empty();
}
