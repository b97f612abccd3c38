/*
 * Builds the wizard window from the loaded definition and connects its pages into a chain. The
 * constructor first deals with earlier products and the path macros, then makes the header, the
 * optional images, the button row and the pages, and activates the first page last. The button
 * handlers only forward to the current page, which in turn calls back into the window to show
 * itself, become current or end the modal run. The pages reach the macros, services and buttons
 * through the window.
 */
#include "installer/interface/YSetupWindow.h"

#include "framework/controls/YColorBox.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YShell.h"
#include "framework/core/YStringList.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YStatic.h"
#include "installer/YInstallDefinition.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YRegistryKey.h"
#include "installer/YUninstallEntry.h"
#include "installer/interface/YComponentSetupPage.h"
#include "installer/interface/YConfigurationSetupPage.h"
#include "installer/interface/YDirectorySetupPage.h"
#include "installer/interface/YFolderChooserWindow.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YLicenceSetupPage.h"
#include "installer/interface/YProcessingSetupPage.h"

#include <algorithm>

namespace {

constexpr int32_t ClientMargin = 8;
constexpr int32_t PageWidthHint = 400;
constexpr int32_t ButtonWidth = 88;
constexpr uint8_t ButtonBandOpacity = 128;

bool HasChild(YXmlItem& root, const char* name)
{
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i)
        if (root.GetSubItem(i)->IsNamed(name))
            return true;
    return false;
}

void LoadImage(YLargeResourceLibrary& library, YXmlItem& element, YBitmap& image)
{
    // The pointer owns the stream, so it is released even when the image cannot be decoded and
    // LoadPNG throws.
    std::unique_ptr<YLargeResourceLibraryStream> entry(YLargeResourceLibraryStream::Open(library, element, false));
    image.LoadPNG(*entry);
}

} // namespace

YSetupWindow::YSetupWindow(YLargeResourceLibrary& definition, YSetupWindowServices services)
    : YWindow(YString("YSetupWindow")), mDefinition(definition), mServices(std::move(services))
{
    // The defaults are filled in first because RemoveEarlierProducts below already calls execute.
    if (!mServices.execute)
        mServices.execute = [](const YString& file, const YStringList* arguments, const YString& folder, bool wait) {
            YExecute(file, arguments, folder, wait);
        };
    if (!mServices.chooseFolder)
        mServices.chooseFolder = YFolderChooserWindow::Choose;
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    SetFlag(FlagCloseOnEscape, false);

    YXmlItem& root = GetRoot();
    // Runs before the window has any controls, and its question is therefore asked without an
    // owner.
    RemoveEarlierProducts();
    CreatePathMacros();
    administratorFlag = 1;

    mInstallationName = root.GetRequiredAttribute("name");
    SetCaption(mInstallationName + YTranslate(" installer"), YCaptionNormal);
    // No caption buttons: the wizard is left through its pages.
    SetCaptionOptions(0);

    YContent headerContent(mInstallationName, 1 | 8 | 16);
    // A top image takes the place of the title: the content is made anew with an empty text. It is
    // given the bitmap's address, so the bitmap is a member and not a local that would be gone
    // after this block.
    if (YXmlItem* top = root.FindSubItem("topimage")) {
        LoadImage(mDefinition, *top, mTopImage);
        headerContent = YContent(YString(), &mTopImage, YContentData::ImageLeft);
    }
    auto* header = new YPanelGradientBlack(this, YString("gradient"), headerContent, true);
    header->GetContentRef().Private().fontIndex = YStdFontLarge3;
    (new YLayoutTop(this))->AppendControl(header);

    if (YXmlItem* left = root.FindSubItem("leftimage")) {
        LoadImage(mDefinition, *left, mLeftImage);
        auto* image = new YStatic(this, YString("leftimage"), YContent(YString(), &mLeftImage, YContentData::ImageLeft));
        (new YLayoutLeft(this))->AppendControl(image);
    }

    // The buttons span the bottom edge below the pages.
    auto* buttons = new YColorBox(this, YString("Buttons"));
    buttons->colorIndex = YStdColorDark;
    buttons->styleColorOpacity = ButtonBandOpacity;
    (new YLayoutBottom(this))->AppendControl(buttons);
    YLayoutBottom* row = YButtonBar::AddRow(*buttons);
    mPreviousButton = new YButton(buttons, YString("Prev"), YTranslate("< Previous"));
    mNextButton = new YButton(buttons, YString("Next"), YTranslate("Next >"));
    mExitButton = new YButton(buttons, YString("Exit"), YTranslate("Exit"));
    for (YButton* button : {mPreviousButton, mNextButton, mExitButton}) {
        // The buttons carry no modal result of their own; the run ends when a page calls EndModal.
        button->modalValue = YButton::ModalNone;
        button->SetFont(YStdFontLarge1);
        YButtonBar::AddToRow(*row, *button);
        // Short captions are widened to a common width and long translations keep theirs: a
        // minimum of 60 becomes 88, while 120 stays 120.
        button->SetMinimalClientSize(std::max(button->GetMinimalClientWidth(), ButtonWidth),
                                     button->GetMinimalClientHeight());
    }
    mPreviousButton->OnButtonClick.Connect(this, &YSetupWindow::OnPreviousClick);
    mNextButton->OnButtonClick.Connect(this, &YSetupWindow::OnNextClick);
    mExitButton->OnButtonClick.Connect(this, &YSetupWindow::OnExitClick);

    new YLayoutOccupyBorder(this, ClientMargin, ClientMargin, ClientMargin, 0);
    mSwitch = new YLayoutSwitch(this);

    // The order of these calls is the order of the wizard. A page is made only when the definition
    // has its element, apart from the processing and success pages, which are always there. A
    // definition with just "licence" and "files" gives licence, components, processing and
    // onsuccess.
    if (YXmlItem* start = root.FindSubItem("onstart"))
        AddPage(new YInfoSetupPage(*this, YString("onstart"), start, false), true);
    if (YXmlItem* licence = root.FindSubItem("licence"))
        AddPage(new YLicenceSetupPage(*this, YString("licence"), *licence), true);
    if (HasChild(root, "configuration"))
        AddPage(new YConfigurationSetupPage(*this, YString("configuration")), true);
    if (HasChild(root, "files"))
        AddPage(new YComponentSetupPage(*this, YString("components")), true);
    if (HasChild(root, "directory"))
        AddPage(new YDirectorySetupPage(*this, YString("directories")), true);
    AddPage(new YProcessingSetupPage(*this, YString("processing")), true);
    auto* success =
        new YInfoSetupPage(*this, YString("onsuccess"), root.FindSubItem("onsuccess"), root.HasAttribute("updateaddress"));
    AddPage(success, true);
    // Set after AddPage has linked the page to the processing page. From here on AddPage links
    // nothing behind it.
    success->final = true;

    // The default size in style units.
    YStyle* style = YWidgetStyleOf(*this);
    SetSizeX(style != nullptr ? style->ScaleX(DefaultWidth) : DefaultWidth);
    SetSizeY(style != nullptr ? style->ScaleY(DefaultHeight) : DefaultHeight);

    // Both pages must exist before the first page is activated below, because a YException during
    // that activation already asks for the error page.
    mAbortPage = new YInfoSetupPage(*this, YString("onabort"), root.FindSubItem("onabort"), false);
    mErrorPage = new YInfoSetupPage(*this, YString("onerror"), root.FindSubItem("onerror"), false);
    for (YInfoSetupPage* page : {mAbortPage, mErrorPage}) {
        page->final = true;
        // Added without links, so "Next" and "Previous" never lead here; the pages are reached by
        // a direct Activate call. They follow the success page in the list, which makes the error
        // page its last entry.
        AddPage(page, false);
    }

    mNextButton->SetFocus();
    setupFlag = 1;
    // The list cannot be empty, since the processing page is always added. Activate may still pass
    // over this page and enter a later one.
    ShowPage(mPages.front());
    mPages.front()->Activate(YSetupPage::Forward);
}

YSetupWindow::~YSetupWindow() = default;

YXmlItem& YSetupWindow::GetRoot() const
{
    return mDefinition.GetRoot();
}

void YSetupWindow::AddPage(YSetupPage* page, bool linked)
{
    // Links both ways, but only to a predecessor that does not end the wizard. A page added
    // without links still joins the list and the switch layout, so it can be shown.
    if (linked && !mPages.empty() && !mPages.back()->final) {
        mPages.back()->next = page;
        page->previous = mPages.back();
    }
    page->SetMinimalClientSize(PageWidthHint, 0);
    mPages.push_back(page);
    mSwitch->AppendControl(page);
}

void YSetupWindow::ShowPage(YSetupPage* page)
{
    mSwitch->Show(page, IsTreePlaced());
}

void YSetupWindow::OnNextClick(const YOnClickParams&)
{
    // Null until a page has been entered for the first time.
    if (mCurrentPage != nullptr)
        mCurrentPage->OnNext();
}

void YSetupWindow::OnPreviousClick(const YOnClickParams&)
{
    if (mCurrentPage != nullptr)
        mCurrentPage->OnPrevious();
}

void YSetupWindow::OnExitClick(const YOnClickParams&)
{
    if (mCurrentPage != nullptr)
        mCurrentPage->OnExit();
}

// The close request itself is always refused. OnExit ends the modal run where that is due: at once
// on a final page, elsewhere after the question and the abort page. While the current page
// disables "Exit", the request does nothing.
bool YSetupWindow::QueryClose()
{
    if (mCurrentPage != nullptr && mCurrentPage->IsExitEnabled())
        mCurrentPage->OnExit();
    return false;
}

void YSetupWindow::CreatePathMacros()
{
    // The flag is read at the moment of the call, so a later change of x64Flag does not reach the
    // macros by itself.
    mMacros.CreateBuiltIn(x64Flag != 0, mServices.folders);
}

YString YSetupWindow::ExpandPathMacros(const YString& text) const
{
    return mMacros.Expand(text);
}

// Works in two passes: the first collects the named products whose uninstall program is found, the
// second runs those programs after a single question for all of them. Without a match nothing is
// asked. A "No" only skips the removal, and the wizard is built all the same.
void YSetupWindow::RemoveEarlierProducts()
{
    YXmlItem& root = GetRoot();
    YStringList names;
    YStringList programs;
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& element = *root.GetSubItem(i);
        if (!element.IsNamed("uninstall"))
            continue;
        // The try block is inside the loop so that an entry that cannot be read, such as one whose
        // key does not open, is passed over and the remaining ones are still looked at.
        try {
            YString key(YUninstallEntry::ParentKey);
            key.AppendLiteral("\\");
            key.Append(element.GetText());
            YRegistryKey entry;
            entry.Open(YRegistryKey::LocalMachine(), key, YRegistryKey::ReadAccess);
            const YString program =
                YMakeAbsolutePath(YUninstallEntry::UnquotedCommand(entry.GetValue("UninstallString")));
            // An entry left in the registry without its program is not offered. Both lists grow
            // together, so each name in the question stands for one program to run.
            if (YFileExists(program) && !program.IsEmpty()) {
                names.Append(element.GetText());
                programs.Append(program);
            }
        } catch (const YException&) {
        }
    }
    if (names.Count() == 0)
        return;
    YString question = YTranslate("Setup needs to uninstall following software from your computer.");
    question.AppendLiteral("\n\n");
    question.Append(names.Join(YString("\n")));
    question.AppendLiteral("\n\n");
    question.Append(YTranslate("Do you want to proceed?"));
    if (!YMessageDialogWindow::AskQuestion(YContent(question), nullptr, true))
        return;
    YStringList arguments;
    arguments.Append(YString("uninstall"));
    for (int32_t i = 0; i < programs.Count(); ++i) {
        try {
            // Each program runs in its own folder with the single argument "uninstall". Waiting
            // for its end makes the removals run one after another, before the rest of the window
            // is built. One that cannot start is passed over.
            mServices.execute(programs[i], &arguments, YInstallDefinition::FolderOf(programs[i]), true);
        } catch (const YException&) {
        }
    }
}
