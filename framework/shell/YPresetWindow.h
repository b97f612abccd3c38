// The modal preset window: the folder tree of the preset file on the left,
// the presets of the selected folder on the right, five folder buttons
// (add, rename, delete, export, import) and four preset buttons (load, add,
// replace, delete). It works on its own copy of the preset file and saves
// every change at once; a change whose save fails is taken back, so the
// window always shows what the file holds.
#pragma once

#include "framework/controls/YWindow.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YListBox.h"

#include <cstdint>
#include <vector>

class YButton;
class YPresetManager;
class YPresetTreeControl;
class YPresetTreeItem;
struct YOnClickParams;

class YPresetWindow : public YWindow
{
public:
    // Reads the preset file (and compresses it once when needed) and builds
    // the controls. Nothing in the file stops it from opening.
    YPresetWindow(YPresetManager& manager, YControl* parent);
    ~YPresetWindow() override;

    // Refills the list from the selected folder (the root when none is)
    // and enables the buttons.
    void Refresh();
    // The manager's automatic exchange (ShowPresetWindow runs it before the
    // modal run); when it wrote the file the window reads it again.
    void RunAutomaticExchange();
    void OnPlaced() override;
    // Window, splitter and tree first, then the list's row once it is filled;
    // the manager's current preset wins over both.
    void LoadState(YXmlItem& element) override;

    void OnNewFolder(const YOnClickParams&);
    void OnRenameFolder(const YOnClickParams&);
    void OnDeleteFolder(const YOnClickParams&);
    void OnExportFolder(const YOnClickParams&);
    void OnImportFolder(const YOnClickParams&);
    void OnLoadPreset(const YOnClickParams&);
    void OnAddPreset(const YOnClickParams&);
    void OnReplacePreset(const YOnClickParams&);
    void OnDeletePreset(const YOnClickParams&);

    // Selects the preset's folder and its row, without notifications.
    void SelectPreset(YXmlItem* preset);
    // The manager's current preset becomes the preset's place in the preset
    // order (-1 when it is not there).
    void SetCurrentPresetIndex(YXmlItem* preset);

    bool IsPresetLoaded() const { return presetLoaded; }
    // Why the preset file could not be read whole when the window opened;
    // empty when it could (or there was none). While it is not empty the
    // window shows no presets and changes nothing.
    const YString& GetReadError() const { return readError; }
    YXmlItem& GetDocument() { return document; }
    YPresetTreeControl& GetTree() const { return *tree; }
    YListBox& GetList() const { return *list; }
    YPresetTreeItem* GetRootItem() const { return rootItem; }
    // The folder whose presets the list shows.
    YPresetTreeItem* GetListedFolder() const { return listedFolder; }
    // "add", "rename", "delete", "export", "import" of the tree, then "load",
    // "add", "replace", "delete" of the list.
    YButton& GetButton(int32_t index) const { return *buttons[static_cast<size_t>(index)]; }
    static constexpr int32_t ButtonCount = 9;

private:
    void ReadDocument();
    void RebuildTree();
    // After a change: when the manager replaced the document by the file's
    // content, the tree and the list are built anew.
    void AfterChange();
    // Selects the folder item of the element (after a rebuild).
    void SelectFolderElement(YXmlItem* element);
    // Runs a handler's body, showing a YException in the error dialog.
    template <class Body>
    void Guard(Body&& body);
    // The prompts; false when none is installed.
    bool Confirm(const YString& question);
    bool AskText(const YString& prompt, YString& text);
    // The element of the list's selected row, or null.
    YXmlItem* SelectedPreset() const;
    YPresetTreeItem* SelectedFolder();
    // The tree moved its selection without telling (a folder closed over
    // it): the list follows.
    void OnTreeItemOpened(const YOnItemParams<YPresetTreeItem*>&);
    void OnTreeSelection(const YOnNotifyParams&) { Refresh(); }
    void OnListActivate(const YOnNotifyParams&);

    YPresetManager& manager;
    YXmlItem document;
    YPresetTreeItem* rootItem = nullptr;
    YPresetTreeItem* listedFolder = nullptr;
    YPresetTreeControl* tree = nullptr;
    YListBox* list = nullptr;
    // The element of each list row, in row order.
    std::vector<YXmlItem*> rows;
    YButton* buttons[ButtonCount] = {};
    YXmlItem* pendingPreset = nullptr;
    bool presetLoaded = false;
    YString readError;
};
