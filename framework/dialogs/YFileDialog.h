#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/dialogs/YNamedStringList.h"

class YButton;
class YContainer;
class YEdit;
class YFileSelector;
class YStatic;
struct YFileRequest;

// The framework's window for choosing a file to open or a name to save to:
// the path field, a file selector below the root path, in save mode the file
// name field, the filter button when filters are given, an empty panel for
// the caller's controls, and OK and Cancel. ShowModal answers 1 when a file
// was chosen; GetFileName then gives its full path.
class YFileDialog : public YDialogWindow
{
public:
    // The filters are not owned and must outlive the dialog (null: none);
    // the selector flags are YFileSelector's.
    YFileDialog(const YString& identifier, bool saveMode, const YString& title, const YFileFilters* filters,
                const YString& rootPath, uint8_t selectorFlags);
    ~YFileDialog() override;

    // The selector's folder joined with GetName.
    YString GetFileName() const;
    YString GetFilePath() const { return GetFileName(); }
    // Open mode: the selected file (empty for a folder or nothing). Save
    // mode: the typed name without surrounding blanks, with "." and the
    // current filter's single pattern added unless it already ends so;
    // empty when no name is typed.
    YString GetName() const;
    // Below the root.
    YString GetPath() const;
    YString GetSelectedRelativePath() const { return GetPath(); }
    YString GetRootPath() const;
    // Goes to a folder below the root; "Sorry, this directory is not
    // accessible." when it cannot be listed.
    void SetPath(const YString& relativePath, bool fromState);
    void SetFileName(const YString& name, bool fromState);
    void ApplyFilter();
    // "Caption (a;b)", or the caption alone without patterns.
    YString GetFilterCaption(int32_t index) const;
    YString GetFilterText(int32_t index) const { return GetFilterCaption(index); }
    int32_t GetFilterIndex() const { return filterIndex; }

    // OK: refuses folders, missing files when opening and empty names when
    // saving ("You have to select a file."); true when the dialog closed.
    bool OnOK();
    // A result of 1 in save mode asks before overwriting; true when the
    // modal loop was ended.
    bool Close(int32_t result);
    using YDialogWindow::Close;

    void OnPathEntered();
    void UpdatePathField();
    void UpdateFileNameField();
    void OnFileClicked();
    void OnFileChosen();
    void OnFilterButton();

    // The file chooser of the framework's windows: the dialog over every
    // drive (the file system's root where there are no drives) with the
    // request's one filter; true with the chosen full path.
    static bool Choose(YControl* over, const YFileRequest& request, YString& path);
    // Makes Choose the installed file chooser.
    static void Install();

    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    YEdit& GetPathField() const { return *pathField; }
    YFileSelector& GetSelector() const { return *selector; }
    // Save mode only (null otherwise).
    YEdit* GetFileNameField() const { return fileNameField; }
    YStatic* GetFileNameLabel() const { return fileNameLabel; }
    // Only with filters.
    YButton* GetFilterButton() const { return filterButton; }
    YContainer& GetCustom() const { return *custom; }
    YButton& GetOk() const { return *ok; }
    YButton& GetCancel() const { return *cancel; }
    bool IsSaveMode() const { return saveMode; }
    bool confirmOverwrite = true;

private:
    void CreateControls(const YString& title, const YString& rootPath, uint8_t selectorFlags);
    int32_t FilterCount() const { return filters != nullptr ? filters->Count() : 0; }
    // The name without the single pattern's extension.
    YString WithoutFilterExtension(const YString& name) const;
    void OnPathEnter(const YOnNotifyParams&) { OnPathEntered(); }
    void OnDirectoryChanged(const YOnNotifyParams&) { UpdatePathField(); }
    void OnSelectorClick(const YOnClickParams&) { OnFileClicked(); }
    void OnSelectorChosen(const YOnNotifyParams&) { OnFileChosen(); }
    void OnFilterClicked(const YOnClickParams&) { OnFilterButton(); }
    void OnOkClicked(const YOnClickParams&) { OnOK(); }

    const YFileFilters* filters;
    int32_t filterIndex = 0;
    YFileFilters currentFilter;
    bool saveMode;
    YEdit* pathField = nullptr;
    YFileSelector* selector = nullptr;
    YStatic* fileNameLabel = nullptr;
    YEdit* fileNameField = nullptr;
    YButton* filterButton = nullptr;
    YContainer* custom = nullptr;
    YButton* ok = nullptr;
    YButton* cancel = nullptr;
};
