/*
 * Builds a modal window around a folder and file selector and turns the user's picks into one full
 * path. Selector events flow into the path field and, in save mode, the name field. The result is
 * then computed from that name field when saving and from the list selection when opening. OK and
 * a double-clicked file both end in Close, which can still refuse when a file would be
 * overwritten. State loading runs in a fixed order: selector, custom panel, filter, path and last
 * the name, because the later steps build on the earlier ones.
 */
#include "framework/dialogs/YFileDialog.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YFileBrowserPrompts.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/dialogs/YFileOperations.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
constexpr int32_t DialogRows = 16;
// The fields' whole height in style units: 20 for the text and the 3 px
// frames of the default skin at 100 %, twice that at 200 % although the
// skin's frames stay.
constexpr int32_t RowHeight = 26;

// Passes 0 and the length as the range, so "abc" gives 0 and 3; an empty text gives 0 and -1
// instead of 0 and 0.
void SelectAllText(YEdit& field)
{
    const int32_t length = field.GetText().Length();
    field.SetSelection(0, length == 0 ? -1 : length);
}
} // namespace

YFileDialog::YFileDialog(const YString& identifier, bool saveMode, const YString& title, const YFileFilters* filters,
                         const YString& rootPath, uint8_t selectorFlags)
    : YDialogWindow(identifier), filters(filters), saveMode(saveMode)
{
    // Reads filters and saveMode to decide which controls to make, so both must already be set by
    // the initialiser list.
    CreateControls(title, rootPath, selectorFlags);
}

YFileDialog::~YFileDialog() = default;

void YFileDialog::CreateControls(const YString& title, const YString& rootPath, uint8_t selectorFlags)
{
    // A third of the screen each way at 100 %, in style units so that it
    // scales with the style, also when restyled (at the largest factor two
    // thirds, still on the screen); the user may make it larger.
    int32_t width = 600, height = 450;
    // Without a window system the 600 by 450 above stands.
    if (YWindows* windows = YWindows::Get(); windows != nullptr && windows->WindowSystem() != nullptr)
    {
        YRect area{};
        windows->WindowSystem()->GetWorkArea(area, nullptr);
        // The edges of the area are inclusive, hence the + 1: left 0 and right 1919 give 1920 / 3
        // = 640. The lower bound keeps an empty area from giving a size of zero.
        width = std::max<int32_t>((area.right - area.left + 1) / 3, 1);
        height = std::max<int32_t>((area.bottom - area.top + 1) / 3, 1);
    }
    SetPosition(0, 0);
    SetSizeX(1);
    SetSizeY(1);
    SetMinimalOuterSize(width, height);
    SetCaption(title, CaptionNormal);
    // SaveState and LoadState handle the selector and the custom panel themselves, each under its
    // own sub-item, so the general saving of sub-controls is switched off.
    SetFlag(FlagSaveSubControlState, false);
    SetHelp(YTranslate(YString(
        "<p><name>File selection window</name> serves to select a file to save data to or load from.</p>"
        "<p>The <name>directory tree</name> at the left shows the folders; select one to see its files in the "
        "<name>file list</name> at the right. Double-click a folder in the list to open it, or a file to choose it "
        "at once. Drag the splitter between the two to share the space.</p>")));

    pathField = new YEdit(this, "path", YString());
    YAddLabeledControl(*this, YContent(YTranslate(YString("Path"))), *pathField);
    pathField->SetHelp(YTranslate(YString(
        "<name>Path</name> contains current path. Write a different one and press enter to get into it.")));
    pathField->OnEnter.Connect(this, &YFileDialog::OnPathEnter);
    // Hidden rather than left out: UpdatePathField, SetPath and LoadState use the field without a
    // null check.
    if ((selectorFlags & YFileSelector::ListOnly) != 0)
        pathField->SetVisible(false);

    selector = new YFileSelector(this, "fileselector", rootPath, nullptr, selectorFlags);
    selector->SetMinVisibleRows(DialogRows);
    // The selector fills the client area and its splitter the selector: the
    // sizes the last placement gave them (at another size factor, or the
    // user's) are no minimum of the window, and neither has a default size
    // of its own.
    for (YControl* filling : {static_cast<YControl*>(selector), static_cast<YControl*>(selector->GetSplitter())})
    {
        // The selector may have no splitter.
        if (filling == nullptr)
            continue;
        filling->SetFlag(FlagSizeIsMinimal, true);
        filling->SetSizeX(1);
        filling->SetSizeY(1);
    }
    SetClientControl(selector);
    selector->OnDirectoryChange.Connect(this, &YFileDialog::OnDirectoryChanged);
    selector->OnFileClick.Connect(this, &YFileDialog::OnSelectorClick);
    selector->OnFileChosen.Connect(this, &YFileDialog::OnSelectorChosen);

    if (saveMode)
    {
        fileNameLabel = new YStatic(this, "filenamelabel", YContent(YTranslate(YString("Filename"))), false);
        fileNameField = new YEdit(this, "filename", YString());
        fileNameField->SetHelp(YTranslate(YString(
            "<name>Filename</name> contains current filename to save data to. It is modified automatically when you "
            "select an existing file or you can modify it manually.")));
    }
    if (FilterCount() > 0)
    {
        filterButton = new YButton(this, "filter", YTranslate(YString("Filter")));
        // A single filter is only displayed; there is nothing to switch to, and OnFilterButton
        // returns early in that case too.
        filterButton->SetEnabled(FilterCount() >= 2);
        filterButton->OnButtonClick.Connect(this, &YFileDialog::OnFilterClicked);
        filterButton->SetHelp(YTranslate(YString(
            "<name>Filter button</name> changes current filter, which modifies files shown in the file list. It may "
            "also define resulting file extension.")));
        // Needs both the selector and the button in place, since it hands the filter to the one
        // and writes the caption on the other.
        ApplyFilter();
    }
    else
        selector->UpdateFileList(YString());
    custom = new YContainer(this, "custom");

    ok = new YButton(this, "ok", YString());
    ok->SetIcon(YParseStdIcon("ok"));
    SetDefaultButton(ok);
    ok->OnButtonClick.Connect(this, &YFileDialog::OnOkClicked);
    cancel = new YButton(this, "cancel", YString());
    cancel->SetIcon(YParseStdIcon("cancel"));
    // Cancel carries a modal value instead of a click handler, while OK is routed through OnOK so
    // that a click can be refused.
    cancel->modalValue = YButton::ModalCancel;

    // Fields of at least the row height; OK and Cancel at the right, as in
    // the stock dialogs' bar.
    for (YControl* control : std::initializer_list<YControl*>{filterButton, pathField, fileNameField})
        if (control != nullptr)
            control->SetMinimalOuterSize(0, RowHeight);
    YLayoutBottom* buttons = YButtonBar::AddRow(*this);
    YButtonBar::AddToRow(*buttons, *ok);
    YButtonBar::AddToRow(*buttons, *cancel);
    (new YLayoutBottom(this))->AddControl(custom);
    if (filterButton != nullptr)
        (new YLayoutBottom(this))->AddControl(filterButton);
    if (saveMode)
    {
        auto* row = new YLayoutBottom(this);
        row->AddControl(fileNameLabel);
        row->AddControl(fileNameField);
        fileNameField->SetFocus();
    }
    else
        selector->GetList().SetFocus();
    // The field was created empty, before there was a selector to ask for the path.
    UpdatePathField();
}

YString YFileDialog::GetRootPath() const
{
    return selector->GetRootPath();
}

YString YFileDialog::GetPath() const
{
    return selector->GetPath();
}

YString YFileDialog::GetName() const
{
    if (!saveMode)
        return selector->GetSelectedFileName();
    const YString typed = YFileOperations::TrimName(fileNameField->GetText());
    // An empty base name never becomes a bare extension.
    if (typed.IsEmpty())
        return typed;
    // With the single pattern "txt", a typed "notes" becomes "notes.txt", and "notes.txt" stays as
    // it is.
    return YAddFilterExtension(typed, &currentFilter);
}

YString YFileDialog::GetFileName() const
{
    return YJoinPath(selector->GetAbsolutePath(), GetName());
}

// Undoes what GetName adds, so that the field shows the bare name. With the single pattern "txt"
// the last dot of "report.final.txt" is at 12 and the rest matches, which leaves "report.final";
// "report.bak" comes back unchanged. With no pattern or several, nothing is cut, because GetName
// could not know which extension to put back.
YString YFileDialog::WithoutFilterExtension(const YString& name) const
{
    if (YCountFilterPatterns(&currentFilter) != 1)
        return name;
    for (const YNamedStringList* filter : currentFilter)
        if (!filter->list.IsEmpty())
        {
            const int32_t dot = name.FindReverse(u'.');
            if (dot >= 0 && YString::CompareRegion(name, dot + 1, filter->list[0], 0) == 0)
                return name.Mid(0, dot);
        }
    return name;
}

// The folder is checked by its full path, but the selector is given the relative one. With
// fromState true the path field's save flag is cleared, after which LoadState leaves the stored
// path alone; false sets the flag.
void YFileDialog::SetPath(const YString& relativePath, bool fromState)
{
    const YString root = GetRootPath();
    // With an empty root the path is already complete, as when the dialog ranges over the drives.
    const YString full = root.IsEmpty() ? relativePath : YJoinPath(root, relativePath);
    if (!YDriveReady(full))
    {
        // Returning here leaves the selector, the flag and the text in the field as they were, so
        // the user can correct a mistyped path.
        YFileBrowserPrompts::Get().ShowError(YTranslate(YString("Sorry, this directory is not accessible.")), this);
        return;
    }
    selector->SetPath(relativePath, YString());
    // Shows the path the selector now reports, not the text that was passed in.
    UpdatePathField();
    pathField->SetFlag(FlagEnableSaveState, !fromState);
}

void YFileDialog::OnPathEntered()
{
    SetPath(pathField->GetText(), false);
}

void YFileDialog::UpdatePathField()
{
    pathField->SetText(GetPath());
}

void YFileDialog::UpdateFileNameField()
{
    if (!saveMode)
        return;
    fileNameField->SetText(WithoutFilterExtension(selector->GetSelectedFileName()));
    SelectAllText(*fileNameField);
}

void YFileDialog::OnFileClicked()
{
    const YFileListBoxItem* item = selector->GetList().GetCurrentItem();
    // A click on a folder must not touch the name field: the selected file name is empty for a
    // folder, and a name already typed would be lost.
    if (item != nullptr && !item->isFolder)
        UpdateFileNameField();
}

void YFileDialog::OnFileChosen()
{
    const YFileListBoxItem* item = selector->GetList().GetCurrentItem();
    if (item == nullptr)
        return;
    if (item->isFolder)
    {
        const YString relative = GetPath();
        // The conditional yields a temporary string, so the name stays valid even if listing the
        // new folder destroys the item it came from.
        SetPath(relative.IsEmpty() ? item->fileName : YJoinPath(relative, item->fileName), false);
        return;
    }
    // Must come before Close, which in save mode takes the name for its overwrite question from
    // this field. OnOK's checks are passed over because the entry was just picked from the list.
    UpdateFileNameField();
    Close(YButton::ModalOk);
}

// The list is searched for the full name, while the field gets it without the filter's extension.
// With fromState true the selector's save flag is cleared, and LoadState then skips both the
// stored selector state and the stored file name.
void YFileDialog::SetFileName(const YString& name, bool fromState)
{
    selector->SelectFile(name);
    selector->SetFlag(FlagEnableSaveState, !fromState);
    if (!saveMode)
        return;
    fileNameField->SetText(WithoutFilterExtension(name));
    SelectAllText(*fileNameField);
}

YString YFileDialog::GetFilterCaption(int32_t index) const
{
    // Any index outside the filters, or no filters at all, gives an empty caption.
    if (index < 0 || index >= FilterCount())
        return YString();
    const YNamedStringList& filter = *filters->Get(index);
    const YString caption = filter.name;
    if (filter.list.IsEmpty())
        return YFormat(YString("{0}")).ArgString(caption).GetString();
    return YFormat(YString("{0} ({1})")).ArgString(caption).ArgString(filter.list.Join(YString(";"))).GetString();
}

void YFileDialog::ApplyFilter()
{
    if (FilterCount() == 0)
    {
        currentFilter.Clear();
        selector->SetFilters(nullptr);
        if (filterButton != nullptr)
            filterButton->SetVisible(false);
        return;
    }
    // The early return above guarantees an upper bound of at least 0, which std::clamp needs. With
    // three filters an index of 5 becomes 2.
    filterIndex = std::clamp(filterIndex, 0, FilterCount() - 1);
    currentFilter.Clear();
    // A copy goes in, since the original belongs to the caller's list. The selector is given the
    // new content only after the old filter has been replaced.
    currentFilter.Append(new YNamedStringList(*filters->Get(filterIndex)));
    selector->SetFilters(&currentFilter);
    filterButton->SetVisible(true);
    filterButton->SetText(GetFilterCaption(filterIndex));
}

void YFileDialog::OnFilterButton()
{
    if (FilterCount() < 2)
        return;
    YStringList captions;
    for (int32_t i = 0; i < FilterCount(); ++i)
        captions.Append(GetFilterCaption(i));
    // The captions were added in filter order, so the chosen position is the filter index itself;
    // a negative answer means nothing was chosen.
    const int32_t chosen = YFileBrowserPrompts::Get().ChooseItem(captions, filterButton);
    if (chosen < 0)
        return;
    filterIndex = chosen;
    ApplyFilter();
}

bool YFileDialog::OnOK()
{
    const YString name = GetFileName();
    // When saving, a file that does not exist yet is fine and only an empty name is refused. When
    // opening, a selected folder gives an empty name, so no file is found at the joined path. An
    // existing folder is refused in both modes.
    const bool refused = (saveMode && GetName().IsEmpty()) || (!saveMode && !YFileExists(name)) ||
                         YDirectoryExists(name);
    if (refused)
    {
        YFileBrowserPrompts::Get().ShowInformation(YTranslate(YString("You have to select a file.")), this);
        return false;
    }
    return Close(YButton::ModalOk);
}

bool YFileDialog::Close(int32_t result)
{
    // Only an accepting result in save mode can lead to the question; cancelling passes straight
    // through. It is asked before EndModal, so that a "no" leaves the dialog open with its
    // contents. Callers that ask for themselves can turn it off through confirmOverwrite.
    if (result == YButton::ModalOk && saveMode && confirmOverwrite)
    {
        const YString name = GetFileName();
        if (YFileExists(name) && !YDirectoryExists(name) &&
            !YFileBrowserPrompts::Get().AskQuestion(
                YFormatPrompt("Are you sure you want to rewrite file \"{0}\"?", name), this))
            return false;
    }
    EndModal(result);
    return true;
}

bool YFileDialog::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YDialogWindow::SaveState(element);
    selector->SaveState(*element.GetOrAddSubItem("Selector"));
    custom->SaveState(*element.GetOrAddSubItem("Custom"));
    // With fewer than two filters there is no choice worth storing, and LoadState applies the same
    // test.
    if (FilterCount() >= 2)
        element.SetAttributeInt("filterindex", filterIndex);
    element.SetAttribute("Path", GetPath());
    element.SetAttribute("FileName", GetName());
    return true;
}

void YFileDialog::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YDialogWindow::LoadState(element);
    if (selector->GetFlag(FlagEnableSaveState))
        if (YXmlItem* sub = element.FindSubItem("Selector"))
            selector->LoadState(*sub);
    if (YXmlItem* sub = element.FindSubItem("Custom"))
        custom->LoadState(*sub);
    if (FilterCount() >= 2 && element.HasAttribute("filterindex"))
    {
        // A stored index beyond the filters keeps the current one.
        const int32_t index = LenientInteger(element.GetAttribute("filterindex"));
        if (index >= 0 && index < FilterCount())
        {
            // Done before the file name is restored, because SetFileName strips the extension of
            // the filter then in force: a stored "a.csv" shows as "a" only once the "csv" filter
            // is back.
            filterIndex = index;
            ApplyFilter();
        }
    }
    if (saveMode)
        selector->SelectFile(GetName());
    // The folder comes before the name, so that SetFileName looks for the file in the restored
    // folder.
    if (pathField->GetFlag(FlagEnableSaveState) && element.HasAttribute("Path"))
        SetPath(element.GetAttribute("Path"), false);
    if (selector->GetFlag(FlagEnableSaveState) && element.HasAttribute("FileName"))
        SetFileName(element.GetAttribute("FileName"), true);
}

bool YFileDialog::Choose(YControl* over, const YFileRequest& request, YString& path)
{
    YFileFilters filters;
    // Without an extension the list stays empty, and the dialog then has no filter button.
    if (!request.extension.IsEmpty())
    {
        auto* filter = new YNamedStringList();
        filter->name = request.filterName;
        filter->list.Append(request.extension);
        filters.Append(filter);
    }
    YString root;
    {
        YDirectoryLister drives(root, true, false);
        YDirectoryEntry entry;
        // One successful Next is enough to show that there are drives, and the empty root then
        // stands for all of them. The inner scope ends the listing before the dialog opens.
        if (!drives.Next(entry))
            root = YString("/");
    }
    YDialogCursorScope cursor(over);
    // The dialog keeps only a pointer to filters, which is declared earlier and therefore
    // destroyed later.
    YFileDialog dialog(request.identifier, request.save, request.caption, &filters, root, YFileSelector::DefaultFlags);
    dialog.SetOwner(over);
    if (dialog.ShowModal() != YButton::ModalOk)
        return false;
    // Written only after OK, so any other ending leaves the caller's value alone.
    path = dialog.GetFileName();
    return true;
}

void YFileDialog::Install()
{
    // From here on YChooseFile opens this dialog instead of its text prompt, until another chooser
    // is set.
    YSetFileChooser(&YFileDialog::Choose);
}
