#pragma once

#include "framework/dialogs/YDialogWindow.h"

class YDirectoryTreeControl;

// The folder chooser of the directory page: the folder tree of every drive
// with "OK" and "Cancel"; the tree starts with a given folder selected.
class YFolderChooserWindow : public YDialogWindow
{
public:
    YFolderChooserWindow(YControl* owner, const YString& start);

    YDirectoryTreeControl& GetTree() const { return *mTree; }
    // Selects the deepest existing folder of an absolute path.
    void Select(const YString& folder);

    // Runs the window modally; true with the chosen folder when the user
    // confirms a folder.
    static bool Choose(YControl& owner, const YString& start, YString& chosen);

private:
    YDirectoryTreeControl* mTree;
};
