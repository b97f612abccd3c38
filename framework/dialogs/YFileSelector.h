#pragma once

#include "framework/controls/YPanel.h"
#include "framework/dialogs/YNamedStringList.h"

class YDirectoryTreeControl;
class YFileListBox;
class YLayout;
class YSplitter;

// A directory tree beside the file list of its selected folder, split by a
// divider; double clicks (and Enter) on a folder open it, on a file choose it.
class YFileSelector : public YPanel
{
public:
    // Creation flags.
    static constexpr uint8_t Captions = 0x01;
    static constexpr uint8_t DirectoryButtons = 0x02;
    static constexpr uint8_t FileButtons = 0x04;
    static constexpr uint8_t FolderSettings = 0x10;
    static constexpr uint8_t FileIcons = 0x20;
    // With FileIcons: none when the filters hold exactly one pattern.
    static constexpr uint8_t NoIconsForOnePattern = 0x40;
    // No splitter; the tree exists but is hidden.
    static constexpr uint8_t ListOnly = 0x80;
    static constexpr uint8_t DefaultFlags = 0x76;

    // The root path is created on disk when missing; the filters are not
    // owned (null: every file).
    YFileSelector(YControl* parent, const YString& identifier, const YString& rootPath, const YFileFilters* filters,
                  uint8_t flags);

    YDirectoryTreeControl& GetTree() const { return *tree; }
    YFileListBox& GetList() const { return *list; }
    YSplitter* GetSplitter() const { return splitter; }
    uint8_t GetFlags() const { return flags; }

    // Refills the list for the tree's selected folder (disabled and empty
    // when that folder is not accessible) and selects the file when found.
    void UpdateFileList(const YString& fileName);
    // Makes the file current without an event (the only selected item in
    // multiple selection).
    void SelectFile(const YString& fileName);
    // Selects the folder (no event) and refills the list, selecting the file.
    void SetPath(const YString& relativePath, const YString& fileName);
    // Refills the list, keeping the current file.
    void SetFilters(const YFileFilters* newFilters);
    const YFileFilters* GetFilters() const { return filters; }

    YString GetSelectedFileName() const;
    YString GetSelectedFile() const { return GetSelectedFileName(); }
    YString GetPath() const;
    YString GetSelectedRelativePath() const { return GetPath(); }
    YString GetAbsolutePath() const;
    YString GetSelectedPath() const { return GetAbsolutePath(); }
    YString GetRootPath() const;
    void SetMinVisibleRows(int32_t rows);

    // The kind's help: "File selector" and its description.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }

    static void AddDirectoryButtons(YDirectoryTreeControl& tree, YLayout* layout, bool flat);
    static void AddFileButtons(YFileListBox& list, YLayout* layout, bool flat);

    // A double click or Enter on the list's current entry.
    void OnFileDoubleClick();

    // The tree first (it selects the remembered folder), then the list
    // filled for that folder, then the list's own state.
    void LoadState(YXmlItem& element) override;

    // After every selection change of the tree.
    YNotifyEvent OnDirectoryChange;
    // After every left click in the list.
    YClickEvent OnFileClick;
    // After a double click on a file.
    YNotifyEvent OnFileChosen;

private:
    void OnTreeSelection(const YOnNotifyParams&);
    void OnListSelection(const YOnNotifyParams&) { PostNotify(); }
    void OnListClick(const YOnClickParams& params);
    void OnListDoubleClick(const YOnClickParams&) { OnFileDoubleClick(); }
    void OnListActivate(const YOnNotifyParams&) { OnFileDoubleClick(); }

    const YFileFilters* filters;
    uint8_t flags;
    YSplitter* splitter = nullptr;
    YDirectoryTreeControl* tree;
    YFileListBox* list;
};
