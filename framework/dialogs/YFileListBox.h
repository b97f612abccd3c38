#pragma once

#include "framework/core/YList.h"
#include "framework/dialogs/YNamedStringList.h"
#include "framework/graphics/YBitmap.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YListBoxT.h"

#include <string>

class YLayout;

// One entry of a file list: a file or a sub-folder of the listed folder.
class YFileListBoxItem
{
public:
    YFileListBoxItem(const YString& fileName, const YString& shownName, bool isFolder);

    // The identity in saved state and in "selected": the file name.
    YString GetText() const { return fileName; }
    YString GetName() const { return fileName; }
    // The row: the icon (or the "directory" icon for a folder without one)
    // left of the shown name.
    YContent GetContent() const;

    uint32_t state = YListItemState::Default;
    // As the file system returned it, extension included.
    YString fileName;
    // What is drawn and sorted on.
    YString shownName;
    bool isFolder;
    YBitmap icon;

    // Sets the shown name and its sort key.
    void SetShownName(const YString& name);
    // The shown name folded as the name comparison folds it (accents to
    // their base letters, A-Z to a-z): comparing keys unit by unit orders
    // as YString::CompareRegion does, without folding at every comparison.
    const std::u16string& GetSortKey() const { return sortKey; }

private:
    std::u16string sortKey;
};

// The files of one folder that pass the filters, optionally with its
// sub-folders, sorted files first and then by shown name (accents folded,
// ASCII case ignored).
class YFileListBox : public YListBoxT<YList<YFileListBoxItem, 2>>
{
public:
    static constexpr int32_t IconSize = 16;
    static constexpr int32_t IconRowHeight = 18;

    YFileListBox(YControl* parent, const YString& identifier, bool listFolders, bool showIcons);
    ~YFileListBox() override;

    // Replaces the entries with those of the folder; the filters are not
    // owned (null: every file). Raises "Could not access path "{0}" to get
    // file list." for a folder that cannot be read, leaving the list empty.
    void SetDirectory(const YString& folder, const YFileFilters* filters);
    YString GetDirectory() const;
    const YFileFilters* GetFilters() const { return filters; }
    bool ListsFolders() const { return listFolders; }
    bool ShowsIcons() const { return showIcons; }

    // Null when the list is empty.
    YFileListBoxItem* GetCurrentItem() const;
    // Empty for an empty list or a folder entry.
    YString GetSelectedFileName() const;
    // The folder joined with the current entry's file name (file or folder).
    YString GetCurrentPath() const;
    // The current entry's shown name (file or folder).
    YString GetSelectedShownName() const;
    // Accents folded, ASCII case ignored; -1 when none.
    int32_t FindFile(const YString& name) const;
    // A folder keeps its name; a file loses its extension when the filters
    // hold exactly one pattern in total.
    YString MakeShownName(const YFileListBoxItem& item) const;

    // The same reads under the names the dialog side uses.
    YString GetFolder() const { return GetDirectory(); }
    YString GetCurrentFileName() const { return GetSelectedFileName(); }
    YString GetCurrentItemText() const { return GetSelectedShownName(); }
    YString GetDisplayName(const YFileListBoxItem& item) const { return MakeShownName(item); }
    int32_t IndexOf(const YString& name) const { return FindFile(name); }
    // The folder joined with the current file's name; empty for a folder
    // entry or an empty list.
    YString GetCurrentFilePath() const;

    // Files before folders, then by shown name.
    static int32_t CompareItems(const YFileListBoxItem& a, const YFileListBoxItem& b);

    // The operation buttons "rename" and "delete" (flat: no background) into
    // the layout, or a new bottom row on the list.
    void AddFileButtons(YLayout* layout, bool flat);
    // Asks for a new name of the current entry and renames it on disk.
    void OnRenameFile();
    // Asks, then deletes the current file or folder tree.
    void OnDeleteFile();

    void LoadProperties(YXmlItem& element) override;
    void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState) override;

private:
    void OnRenameClicked(const YOnClickParams&) { OnRenameFile(); }
    void OnDeleteClicked(const YOnClickParams&) { OnDeleteFile(); }
    void LoadIcon(YFileListBoxItem& item);

    YString folder;
    bool listFolders;
    bool showIcons;
    const YFileFilters* filters = nullptr;
};
