/*
 * Runs the installation in a worker thread, shows its progress and then moves on to the next page
 * or the error page. ShouldSkip prepares the directories and starts the thread; Run passes the
 * thread itself to Install as the receiver of progress, and the end of the thread leads to
 * OnInstallFinished. The thread uses members of the page and the window while it runs, so the page
 * must wait for it before it goes away.
 */
#include "installer/interface/YProcessingSetupPage.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YStream.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YProgressBar.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSetupInstallation.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupWindow.h"

#include <memory>

namespace {

// Longer texts lose their middle, so that long paths leave the window's size alone.
constexpr int32_t ShownLength = 80;
constexpr int32_t ShownHead = 24;

// A text of 100 characters becomes its first 24, an ellipsis and its last 55, 80 in all; 80 or
// fewer stay as they are. The larger share goes to the end, where a path has its file name.
YString Shortened(const YString& text)
{
    if (text.Length() <= ShownLength)
        return text;
    const int32_t tail = ShownLength - ShownHead - 1;
    return text.Mid(0, ShownHead) + YString::YStringWide(u"\u2026") + text.Mid(text.Length() - tail, tail);
}

// A maximum of zero or less gives 0 instead of a division by zero. The values are converted before
// multiplying, so large byte counts cannot overflow an integer.
double Percent(int64_t value, int64_t maximum)
{
    return maximum > 0 ? 100.0 * static_cast<double>(value) / static_cast<double>(maximum) : 0.0;
}

} // namespace

// The wait has to be in this destructor: the thread runs this class's code and uses its members,
// which are gone by the time the base class is destroyed.
YProcessingSetupPage::InstallThread::~InstallThread()
{
    RequestStop();
    WaitFor(YSynchronizer::Infinite);
}

int32_t YProcessingSetupPage::InstallThread::Thread()
{
    // Whatever ends the run, the page is told: a failure never passes for
    // success, and the page never waits without end.
    try {
        Run();
    } catch (const YException& error) {
        // The text is written before the flag is stored with release order, so whoever sees
        // Failed() return true through its acquire load also sees the text.
        mErrorText = error.Message();
        if (mErrorText.IsEmpty())
            mErrorText = YTranslate("The installation has failed.");
        mFailed.store(true, std::memory_order_release);
    } catch (...) {
        // Other exceptions offer no message to show, so a fixed text stands in.
        mErrorText = YTranslate("The installation has stopped because of an unexpected error.");
        mFailed.store(true, std::memory_order_release);
    }
    return 0;
}

void YProcessingSetupPage::InstallThread::Run()
{
    YSetupWindow& window = mPage.GetWindow();
    administratorFlag = window.administratorFlag;
    const auto& programImage = window.GetServices().programImage;
    // The service may be unset or return no stream; both cases end in the same error below. The
    // stream is owned here and outlives the call to Install.
    std::unique_ptr<YStream> image = programImage ? programImage() : nullptr;
    if (image == nullptr)
        YThrow("The installer could not read its own program.");
    // Assigned only when Install returns; an exception leaves the window's value as it was.
    window.installedSetupProgram =
        YSetupInstallation::Install(window.GetRoot(), window.GetDefinition(), window.GetPathMacros(), mPage.mMainPath,
                                    administratorFlag != 0, *image, *this);
}

void YProcessingSetupPage::InstallThread::SetStatusText(const YString& text)
{
    mPage.mStatus->SetContent(YContent(Shortened(text)));
    YSetupInterface::RepaintSoon();
}

void YProcessingSetupPage::InstallThread::SetFileText(const YString& text)
{
    mPage.mFile->SetContent(YContent(Shortened(text)));
    YSetupInterface::RepaintSoon();
}

// The bars run from 0 to 100, so 50 of 200 sets this one to 25.
void YProcessingSetupPage::InstallThread::SetFileProgress(int64_t value, int64_t maximum)
{
    mPage.mOperation->SetValue(Percent(value, maximum));
    YSetupInterface::RepaintSoon();
}

void YProcessingSetupPage::InstallThread::SetTotalProgress(int64_t value, int64_t maximum)
{
    mPage.mTotal->SetValue(Percent(value, maximum));
    YSetupInterface::RepaintSoon();
}

YProcessingSetupPage::YProcessingSetupPage(YSetupWindow& window, const YString& identifier)
    : YSetupPage(window, identifier), mThread(*this)
{
    auto* header = new YStaticHeader(this, YString("header"),
                                     HeaderMarkup("Setup is now installing the software, please wait."));
    (new YLayoutTop(this))->AppendControl(header);
    // A blank line each until the run writes them: the rows have the
    // height of their text from the start, as the layout is not redone
    // when the thread writes.
    mStatus = new YStatic(this, YString("Info"), YContent(YString(" ")));
    mFile = new YStatic(this, YString("FileInfo"), YContent(YString(" ")));
    mTotal = new YProgressBar(this, YString("TotalProgess"), 0, 100);
    mOperation = new YProgressBar(this, YString("OpProgress"), 0, 100);
    for (YControl* text : {static_cast<YControl*>(mStatus), static_cast<YControl*>(mFile)})
        text->SetLayoutRatio(DefaultLayoutRatio, 0);
    // Bars of the style's height.
    for (YProgressBar* bar : {mTotal, mOperation})
        if (YStyle* style = YWidgetStyleOf(*bar)) {
            int32_t width = 0, height = 0;
            style->GetDefaultSize(*bar, width, height);
            bar->SetMinimalClientSize(0, height);
        }
    new YLayoutGrid(this, 2);
    YAddLabeledControl(*this, YContent(YTranslate("Actually performing")), *mStatus);
    YAddLabeledControl(*this, YContent(), *mFile);
    YAddLabeledControl(*this, YContent(), *new YSpacer(this, YString("space"), YPoint{0, 12}));
    YAddLabeledControl(*this, YContent(YTranslate("Total progress")), *mTotal);
    YAddLabeledControl(*this, YContent(YTranslate("File progress")), *mOperation);
    // A first value only; ShouldSkip replaces it with the path that DefineDirectories returns.
    mMainPath = YGetSystemPath(YCommonAppData);
    mThread.notifyWindows = YWindows::Get();
    mThread.onFinished.Connect(this, &YProcessingSetupPage::OnInstallFinished);
}

// Disconnecting comes first, so that no finish notification reaches a page being destroyed. The
// wait then keeps the controls alive until the thread has stopped writing to them.
YProcessingSetupPage::~YProcessingSetupPage()
{
    mThread.onFinished.Disconnect(this);
    mThread.RequestStop();
    mThread.WaitFor(YSynchronizer::Infinite);
}

bool YProcessingSetupPage::ShouldSkip(Direction)
{
    YSetupWindow& window = GetWindow();
    // Has to be done before the thread starts, because Run reads this path and the window's macros
    // from the other thread.
    mMainPath = YSetupInstallation::DefineDirectories(window.GetRoot(), window.GetPathMacros());
    mThread.notifyWindows = YWindows::Get();
    mRunning = true;
    mThread.Start();
    return false;
}

// Without the disconnect, the end of the thread would still activate another page after the abort.
// The wait has no time limit, so this call returns only once the thread has ended.
void YProcessingSetupPage::OnAbort()
{
    mThread.onFinished.Disconnect(this);
    mThread.RequestStop();
    mThread.WaitFor(YSynchronizer::Infinite);
    mRunning = false;
}

void YProcessingSetupPage::OnInstallFinished(const YOnThreadNotifyParams&)
{
    // The notification can arrive before the thread has fully ended; after the wait its result no
    // longer changes.
    mThread.WaitFor(YSynchronizer::Infinite);
    mRunning = false;
    YSetupWindow& window = GetWindow();
    if (mThread.Failed()) {
        // The message comes before Leave, so the page is left only once the user has closed it.
        YMessageDialogWindow::ShowError(YContent(mThread.GetErrorText()), &window);
        Leave();
        window.GetErrorPage().Activate(Forward);
        return;
    }
    Leave();
    // Without a following page the wizard itself ends, reporting a finished installation.
    if (next != nullptr)
        next->Activate(Forward);
    else
        window.EndModal(YSetupWindow::ResultFinished);
}
