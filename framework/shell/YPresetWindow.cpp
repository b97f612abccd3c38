/*
 * Shows the folders and presets of a preset document and turns clicks into changes made through
 * the preset manager. Refresh is the centre: it lists the selected folder's presets and keeps
 * rows, the elements behind the list's rows, in step with the list. Button handlers run inside
 * Guard, find the selected folder or preset, ask the user where needed, call the manager and then
 * bring the view up to date. The manager may replace the document's content during a change, which
 * leaves element pointers in the tree, rows and pendingPreset stale until the tree is rebuilt.
 */
#include "framework/shell/YPresetWindow.h"

#include "framework/controls/YControlTreeLock.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YEnumNames.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/shell/YPresetTree.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <vector>

namespace {

// Style units above and below a row's content in the preset list.
constexpr int32_t RowGap = 3;

// The modal result of a window that closes after storing a preset.
constexpr int32_t StoredResult = 2;

// The values index both kButtons and buttons, so the order must match the table. The constructor
// puts values below PresetLoad under the tree and the rest under the list: FolderImport is 4 and
// goes to the tree, PresetLoad is 5 and goes to the list.
enum ButtonIndex : int32_t
{
    FolderAdd,
    FolderRename,
    FolderDelete,
    FolderExport,
    FolderImport,
    PresetLoad,
    PresetAdd,
    PresetReplace,
    PresetDelete,
};

struct ButtonRow
{
    const char* identifier;
    const char* caption;
    const char* icon;
    void (YPresetWindow::*handler)(const YOnClickParams&);
};

const ButtonRow kButtons[YPresetWindow::ButtonCount] = {
    {"add", "Add", "add", &YPresetWindow::OnNewFolder},
    {"rename", "Rename", "process", &YPresetWindow::OnRenameFolder},
    {"delete", "Delete", "delete", &YPresetWindow::OnDeleteFolder},
    {"export", "Export", "save", &YPresetWindow::OnExportFolder},
    {"import", "Import", "load", &YPresetWindow::OnImportFolder},
    {"load", "Load", "load", &YPresetWindow::OnLoadPreset},
    {"add", "Add", "add", &YPresetWindow::OnAddPreset},
    {"replace", "Replace", "process", &YPresetWindow::OnReplacePreset},
    {"delete", "Delete", "delete", &YPresetWindow::OnDeletePreset},
};

// The names of the folders from the root down to item, root excluded.
std::vector<YString> FolderPath(const YPresetTreeItem* item)
{
    std::vector<YString> names;
    // An item without a parent ends the walk, so the root or null gives an empty path. For folder
    // B inside A the loop collects B, A, and the reversal makes it A, B.
    for (; item != nullptr && item->parent != nullptr; item = item->parent)
        names.push_back(item->name);
    std::reverse(names.begin(), names.end());
    return names;
}

} // namespace

YPresetWindow::YPresetWindow(YPresetManager& manager, YControl* parent)
    : YWindow(manager.key + YString("presets")), manager(manager), document(manager.key + YString("presetspresets"))
{
    SetOwner(parent);
    SetCaption(YTranslate("Presets"), GetCaptionType());
    ReadDocument();
    SetHelp(YTranslate("<name>Preset management window</name> provides management for your presets."));

    auto* splitter = new YSplitter(this, "splitter", false);
    SetClientControl(splitter);
    splitter->SetGridSize(2, 1);

    tree = new YPresetTreeControl(splitter, "tree");
    tree->SetCaption(YTranslate("Folders"), 1);
    tree->showRoot = true;
    tree->SetHelp(YTranslate("<name>Folders tree</name> lets you organize your presets into any number of folders. Use the "
                    "buttons in the bottom to create, rename or delete subfolders."));
    // The handlers connected below call Refresh, which uses list and buttons. Those are still null
    // at this point, so nothing before the end of the button loop may raise a selection or open
    // event.
    rootItem = tree->Rebuild(document);
    tree->OnSelectionChange.Connect(this, &YPresetWindow::OnTreeSelection);
    tree->OnItemOpen.Connect(this, &YPresetWindow::OnTreeItemOpened);

    list = new YListBox(splitter, "listbox");
    list->SetCaption(YTranslate("Presets"), 1);
    list->itemHeight = 0;
    list->CreateList();
    // In style units: the list keeps its room at every size factor.
    list->SetMinimalClientSize(150, 300);
    list->OnLeftDoubleClick.Connect(this, &YPresetWindow::OnLoadPreset);
    list->OnItemActivate.Connect(this, &YPresetWindow::OnListActivate);
    list->SetHelp(YTranslate("<name>Presets list</name> contains all presets available in selected folder. "
                    "<control>Double-click</control> or a preset or use <control>Load</control> button to load a "
                    "preset. Use buttons in the bottom of the list to perform additional changes."));

    auto* treeButtons = new YLayoutBottom(tree);
    auto* listButtons = new YLayoutBottom(list);
    for (int32_t i = 0; i < ButtonCount; ++i) {
        const ButtonRow& row = kButtons[i];
        YControl* host = i < PresetLoad ? static_cast<YControl*>(tree) : list;
        auto* button = new YButton(host, YString(row.identifier), YTranslate(row.caption));
        button->SetIcon(YParseStdIcon(YString(row.icon)));
        button->SetFlag(FlagTabStop, false);
        button->OnButtonClick.Connect(this, row.handler);
        (i < PresetLoad ? treeButtons : listButtons)->AddControl(button);
        buttons[i] = button;
    }
    splitter->SetPaneControl(0, 0, tree);
    splitter->SetPaneControl(1, 0, list);
    list->SetFocus();

    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(document, presets);
    // currentPreset is a place in the order CollectPresets gives, and it may be out of range: with
    // 3 presets, 3 or -1 selects nothing. The element stays in pendingPreset as well, so that
    // LoadState can select it again over the saved selection.
    if (manager.currentPreset >= 0 && manager.currentPreset < static_cast<int32_t>(presets.size())) {
        pendingPreset = presets[static_cast<size_t>(manager.currentPreset)];
        SelectPreset(pendingPreset);
    }
    YButtonBar::AddCloseButton(*this);
    presetLoaded = false;
}

YPresetWindow::~YPresetWindow() = default;

void YPresetWindow::ReadDocument()
{
    // A missing file opens the window empty. One that cannot be read whole
    // opens it empty too, and every change is refused while that lasts (the
    // manager reads the file again before each), so it is never replaced
    // by the part that could be read; the user is told on opening.
    readError.Clear();
    try {
        if (!manager.ReadCurrentPresetFile(document)) {
            document.name = manager.key + YString("presetspresets");
            return;
        }
    } catch (const YException& e) {
        readError = e.Message();
        document.ClearChildren();
        document.ClearAttributes();
        document.text.Clear();
        return;
    }
    // A compressing save that fails leaves the file; the next change finds
    // that it differs and works on it as it is.
    try {
        if (YPresetManagerBase::CompressPresets(document) > 0)
            manager.SavePresetFile(document);
    } catch (const YException&) {
    }
}

void YPresetWindow::RunAutomaticExchange()
{
    if (manager.exchangeAddress.IsEmpty() || !manager.automaticExchange)
        return;
    try {
        if (!manager.automaticExchange(manager, document, GetOwner()))
            return;
    } catch (const YException&) {
        return;
    }
    // pendingPreset points into the document that ReadDocument is about to fill again, so it is
    // dropped first and looked up anew from the manager's index afterwards.
    pendingPreset = nullptr;
    ReadDocument();
    RebuildTree();
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(document, presets);
    if (manager.currentPreset >= 0 && manager.currentPreset < static_cast<int32_t>(presets.size())) {
        pendingPreset = presets[static_cast<size_t>(manager.currentPreset)];
        SelectPreset(pendingPreset);
    }
}

void YPresetWindow::AfterChange()
{
    // The change was made on the file as another window left it: every
    // element of the old document is gone.
    if (!manager.DocumentReloaded())
        return;
    pendingPreset = nullptr;
    RebuildTree();
}

// Runs when the old items may already point at elements that are gone. It reads just their names
// and parents, and copies the names before Rebuild replaces the items.
void YPresetWindow::RebuildTree()
{
    // The selected folder is found again by its path of names.
    const std::vector<YString> path = FolderPath(tree->GetCurrentItem());
    listedFolder = nullptr;
    rows.clear();
    list->ClearItems();
    rootItem = tree->Rebuild(document);
    YPresetTreeItem* item = rootItem;
    // The walk stops at the first name that is no longer found. For the path A, B, C with B gone,
    // A ends up selected; an empty path selects the root.
    for (const YString& name : path) {
        const int32_t i = tree->FindChildById(item, name);
        if (i < 0)
            break;
        item = item->children[static_cast<size_t>(i)];
    }
    tree->SetAncestorsOpen(item, true);
    tree->SetCurrentItem(item, false);
    tree->Refresh();
    Refresh();
}

YPresetTreeItem* YPresetWindow::SelectedFolder()
{
    YPresetTreeItem* folder = tree->GetCurrentItem();
    if (folder == nullptr && rootItem != nullptr) {
        tree->SetCurrentItem(rootItem, false);
        folder = rootItem;
    }
    return folder;
}

YXmlItem* YPresetWindow::SelectedPreset() const
{
    // The index is checked against rows as well as the list, because other methods clear rows
    // before the list's items.
    const int32_t index = list->GetSelectedIndex();
    if (!list->IsValidIndex(index) || index >= static_cast<int32_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(index)];
}

void YPresetWindow::Refresh()
{
    Invalidate();
    // The row number is kept, not the preset. After the preset in row 2 of 5 is deleted, its
    // successor moves to row 2 and is selected; after the last one, row 4, is deleted, the number
    // is no longer valid and is not put back.
    const int32_t remembered = list->GetSelectedIndex();
    YPresetTreeItem* folder = SelectedFolder();
    int32_t widest = 0;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        rows.clear();
        auto& items = list->CreateList();
        items.Clear();
        listedFolder = folder;
        // Measured as the list draws its rows: with its own font.
        std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*list);
        YStyle* style = YWidgetStyleOf(*this);
        const int32_t rowGap = style != nullptr ? style->ScaleY(RowGap) : RowGap;
        if (folder != nullptr && folder->element != nullptr) {
            for (int32_t i = 0; i < folder->element->GetSubItemCount(); ++i) {
                YXmlItem* element = folder->element->GetSubItem(i);
                if (!YPresetManagerBase::IsPresetElement(*element))
                    continue;
                YContent content;
                // The owner decides whether a preset is listed. A row number is therefore not a
                // position among the folder's sub-items: with a sub-folder, then P, then Q, row 0
                // is P although its position is 1.
                if (manager.owner == nullptr || !manager.owner->MakePresetContent(*element, content, this))
                    continue;
                // Rows as high as the folder tree's.
                YContentData& data = content.Private();
                data.borderY = static_cast<int16_t>(data.borderY + rowGap);
                int32_t width = 0, height = 0;
                content.Measure(*drawer, width, height);
                widest = std::max(widest, width);
                auto* row = new YListBoxItem();
                row->state = 0x24;
                row->content = content;
                items.Append(row);
                rows.push_back(element);
            }
        }
    }
    list->SetColumnWidth(widest + 10);
    list->SetComputeColumnCount(true);
    if (list->IsValidIndex(remembered))
        list->SetSelectedIndex(remembered, false);
    list->Refresh();
    const bool below = folder != nullptr && folder != rootItem;
    buttons[FolderRename]->SetEnabled(below);
    buttons[FolderDelete]->SetEnabled(below);
    // The preset buttons depend on there being rows, not on a selected row, so their handlers
    // still have to deal with SelectedPreset returning null.
    const bool any = !rows.empty();
    buttons[PresetLoad]->SetEnabled(any);
    buttons[PresetReplace]->SetEnabled(any);
    buttons[PresetDelete]->SetEnabled(any);
}

void YPresetWindow::OnPlaced()
{
    YWindow::OnPlaced();
    // When the constructor found no current preset it did not call Refresh, so this call can be
    // the first to fill the list and set the buttons.
    Refresh();
}

void YPresetWindow::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // State is loaded twice because a saved row can be selected only once the list has rows. In
    // the first pass the list sits out while the tree gets its folder, Refresh then fills the
    // list, and in the second pass the tree sits out.
    list->SetFlag(FlagEnableSaveState, false);
    YWindow::LoadState(element);
    list->SetFlag(FlagEnableSaveState, true);
    Refresh();
    tree->SetFlag(FlagEnableSaveState, false);
    YControl::LoadState(element);
    tree->SetFlag(FlagEnableSaveState, true);
    // Selected last, so it wins over the saved state. Clearing it lets a later LoadState keep what
    // was saved.
    if (pendingPreset != nullptr) {
        SelectPreset(pendingPreset);
        pendingPreset = nullptr;
    }
}

// A missing prompt counts as a refusal, so the handlers that ask first then delete or replace
// nothing.
bool YPresetWindow::Confirm(const YString& question)
{
    return manager.prompts.askQuestion && manager.prompts.askQuestion(*this, question);
}

bool YPresetWindow::AskText(const YString& prompt, YString& text)
{
    return manager.prompts.askText && manager.prompts.askText(*this, prompt, text);
}

// A YException skips the rest of the body, so when the manager throws, the tree and list updates
// that follow its call do not run. Other exception types pass through.
template <class Body>
void YPresetWindow::Guard(Body&& body)
{
    try {
        body();
    } catch (const YException& e) {
        if (manager.prompts.showError)
            manager.prompts.showError(*this, e.Message());
    }
}

void YPresetWindow::OnTreeItemOpened(const YOnItemParams<YPresetTreeItem*>&)
{
    if (tree->GetCurrentItem() != listedFolder)
        Refresh();
}

void YPresetWindow::OnListActivate(const YOnNotifyParams&)
{
    OnLoadPreset(YOnClickParams{});
}

void YPresetWindow::SelectPreset(YXmlItem* preset)
{
    if (preset == nullptr)
        return;
    YXmlItem* folder = preset;
    // Climbs to the nearest folder element, or to the document's root, which ends the loop by
    // having no parent and is the element of rootItem.
    while (folder->GetParent() != nullptr && !YPresetManagerBase::IsFolderElement(*folder))
        folder = folder->GetParent();
    YPresetTreeItem* item = YPresetTreeItem::FindFolderItem(rootItem, folder);
    if (item == nullptr)
        return;
    tree->SetAncestorsOpen(item, true);
    tree->SetCurrentItem(item, false);
    tree->EnsureVisible(item);
    // Has to come before the search below, since it fills rows for the folder just selected.
    Refresh();
    // The row is the one that shows the element: presets the owner does not
    // list have no row.
    const auto row = std::find(rows.begin(), rows.end(), preset);
    if (row != rows.end()) {
        const int32_t index = static_cast<int32_t>(row - rows.begin());
        list->SetSelectedIndex(index, false);
        list->EnsureVisible(index);
    }
}

void YPresetWindow::SelectFolderElement(YXmlItem* element)
{
    YPresetTreeItem* item = element != nullptr ? YPresetTreeItem::FindFolderItem(rootItem, element) : nullptr;
    if (item == nullptr)
        return;
    tree->SetAncestorsOpen(item, true);
    tree->SetCurrentItem(item, false);
    tree->Refresh();
    Refresh();
}

void YPresetWindow::SetCurrentPresetIndex(YXmlItem* preset)
{
    manager.SetCurrentPreset(document, preset);
}

void YPresetWindow::OnNewFolder(const YOnClickParams&)
{
    Guard([&] {
        YPresetTreeItem* folder = SelectedFolder();
        if (folder == nullptr)
            return;
        YString name = YTranslate("New folder ");
        if (!AskText(YTranslate("Enter name of the new folder"), name))
            return;
        YXmlItem* element = manager.AddFolder(document, *folder->element, name);
        // After a reload folder belongs to a tree built from the old content, so the new folder is
        // found through the element the manager returned. Otherwise the one new item is added in
        // place and the tree is not rebuilt.
        if (manager.DocumentReloaded()) {
            AfterChange();
            SelectFolderElement(element);
            return;
        }
        YPresetTreeItem* item = folder->AddChild(name, element);
        tree->SetAncestorsOpen(item, true);
        tree->SetCurrentItem(item, false);
        tree->Refresh();
        Refresh();
    });
}

void YPresetWindow::OnRenameFolder(const YOnClickParams&)
{
    Guard([&] {
        YPresetTreeItem* folder = SelectedFolder();
        if (folder == nullptr || folder == rootItem)
            return;
        YString name = folder->name;
        if (!AskText(YTranslate("Enter new name of the folder"), name))
            return;
        YXmlItem* element = manager.RenameFolder(document, *folder->element, name);
        if (manager.DocumentReloaded()) {
            AfterChange();
            SelectFolderElement(element);
            return;
        }
        // Changed after the manager has done its part, so an exception there leaves the old name
        // in the tree.
        folder->SetName(name);
        tree->Refresh();
        Refresh();
    });
}

void YPresetWindow::OnDeleteFolder(const YOnClickParams&)
{
    Guard([&] {
        YPresetTreeItem* folder = SelectedFolder();
        if (folder == nullptr || folder == rootItem)
            return;
        if (!Confirm(YTranslate("Are you sure you want to delete selected folder including all presets and subfolders?")))
            return;
        YPresetTreeItem* parentItem = folder->parent;
        manager.DeleteFolder(document, folder->element);
        if (manager.DocumentReloaded()) {
            // The tree finds the folder's path again up to its parent.
            AfterChange();
            return;
        }
        // The list may show presets of the removed folder: it goes first.
        rows.clear();
        list->ClearItems();
        // Cleared before the item goes, so it does not keep pointing at the removed folder or one
        // below it.
        listedFolder = nullptr;
        tree->RemoveItem(folder, false);
        tree->SetCurrentItem(parentItem, false);
        tree->Refresh();
        Refresh();
    });
}

void YPresetWindow::OnExportFolder(const YOnClickParams&)
{
    Guard([&] {
        YPresetTreeItem* folder = SelectedFolder();
        if (folder == nullptr)
            return;
        YString path;
        // true asks for a path to write to; OnImportFolder passes false for one to read. Exporting
        // changes neither the tree nor the list, so no refresh follows.
        if (!manager.prompts.choosePath || !manager.prompts.choosePath(*this, true, path))
            return;
        manager.ExportFolder(*folder->element, path);
    });
}

void YPresetWindow::OnImportFolder(const YOnClickParams&)
{
    Guard([&] {
        YPresetTreeItem* folder = SelectedFolder();
        if (folder == nullptr)
            return;
        YString path;
        if (!manager.prompts.choosePath || !manager.prompts.choosePath(*this, false, path))
            return;
        // Read into an item of its own before the question, so a file that cannot be read raises
        // its error while the document is still unchanged.
        YXmlItem imported;
        YPresetManagerBase::ReadPresetDirectory(path, imported);
        if (!Confirm(YTranslate("This function will replace remove all presets in selected "
                                                  "directory and replace them with presets loaded from the file. "
                                                  "Are you sure you want to continue?")))
            return;
        manager.ReplaceFolderContents(document, *folder->element, imported);
        // The folder's old sub-folders are gone: the tree is built anew and
        // shows the root.
        pendingPreset = nullptr;
        rows.clear();
        list->ClearItems();
        listedFolder = nullptr;
        // The selection is let go before Rebuild replaces the items. Since the tree is built anew
        // in either case, no test of DocumentReloaded is needed.
        tree->SetCurrentItem(nullptr, false);
        rootItem = tree->Rebuild(document);
        tree->SetCurrentItem(rootItem, false);
        tree->Refresh();
        Refresh();
    });
}

void YPresetWindow::OnLoadPreset(const YOnClickParams&)
{
    Guard([&] {
        YXmlItem* preset = SelectedPreset();
        if (preset == nullptr)
            return;
        // If this throws, presetLoaded and the manager's current preset are not set by the lines
        // below. The window stays open after loading, unlike after adding or replacing.
        manager.ApplyPreset(*preset);
        presetLoaded = true;
        SetCurrentPresetIndex(preset);
    });
}

void YPresetWindow::OnAddPreset(const YOnClickParams&)
{
    Guard([&] {
        YPresetTreeItem* folder = SelectedFolder();
        if (folder == nullptr)
            return;
        YString name;
        if (manager.owner != nullptr && manager.owner->NamesPresets()) {
            // The suggestion counts the listed presets: with 4 rows it is Preset 5. An empty
            // answer asks again, and cancelling ends without a change. For an owner that does not
            // name presets, the name stays empty.
            name = YTranslate("Preset ") + YString::FromInt64(static_cast<int64_t>(rows.size()) + 1);
            do {
                if (!AskText(YTranslate("Enter name of the new preset"), name))
                    return;
            } while (name.IsEmpty());
        }
        YXmlItem* added = manager.AddPreset(document, *folder->element, name);
        // Comes before the null test, because the manager may have reloaded the document even when
        // it added nothing, and the tree and rows must follow.
        AfterChange();
        if (added == nullptr)
            return;
        EndModal(StoredResult);
    });
}

void YPresetWindow::OnReplacePreset(const YOnClickParams&)
{
    Guard([&] {
        YXmlItem* preset = SelectedPreset();
        if (preset == nullptr)
            return;
        if (!Confirm(YTranslate("Are you sure you want to replace selected preset?")))
            return;
        const bool replaced = manager.ReplacePreset(document, *preset);
        AfterChange();
        if (!replaced)
            return;
        EndModal(StoredResult);
    });
}

void YPresetWindow::OnDeletePreset(const YOnClickParams&)
{
    Guard([&] {
        if (SelectedFolder() == nullptr)
            return;
        YXmlItem* preset = SelectedPreset();
        if (preset == nullptr)
            return;
        if (!Confirm(YTranslate("Are you sure you want to delete selected preset?")))
            return;
        // From the folder that holds it, whichever folder the tree shows now.
        manager.DeletePreset(document, preset);
        if (manager.DocumentReloaded()) {
            AfterChange();
            return;
        }
        // rows still holds the deleted element until this refill, which also selects the preset
        // that moved into the same row.
        Refresh();
    });
}
