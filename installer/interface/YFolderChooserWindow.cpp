/*
 * Lets the user pick a folder from a tree in a modal dialog. Choose drives it all: the constructor
 * builds the tree and selects the start folder, the window runs, and the selection is read back
 * while the window still exists.
 */
#include "installer/interface/YFolderChooserWindow.h"

#include "framework/core/YFileSystem.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"

namespace {
constexpr int32_t TreeWidth = 320;
constexpr int32_t TreeHeight = 360;

// The tree holds every drive where the system has drives (an empty root),
// else the file system's root.
YString TopFolder()
{
    YDirectoryLister drives(YString(), true, false);
    YDirectoryEntry entry;
    return drives.Next(entry) ? YString() : YString("/");
}
} // namespace

YFolderChooserWindow::YFolderChooserWindow(YControl* owner, const YString& start)
    : YDialogWindow(YString("SelectDirectory"))
{
    SetOwner(owner);
    SetCaption(YTranslate("Select directory"), YCaptionNormal);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    YButtonBar::AddOkCancelIcons(*this, false);
    mTree = new YDirectoryTreeControl(this, YString("tree"), TopFolder(), false, false);
    mTree->SetMinimalClientSize(TreeWidth, TreeHeight);
    SetClientControl(mTree);
    Select(start);
}

// Below a root, the tree is given the path without the root: with "/" as root, "/usr/lib" becomes
// "usr/lib". A folder equal to the root or outside it leaves the selection alone.
void YFolderChooserWindow::Select(const YString& folder)
{
    const YString root = mTree->GetRootPath();
    // Over the drives a path is its own way down from the root.
    if (root.IsEmpty())
        mTree->SelectPath(folder, false);
    else if (folder.Length() > root.Length() && YString::FindNoCase(folder, root) == 0)
        mTree->SelectPath(folder.Mid(root.Length(), folder.Length() - root.Length()), false);
}

bool YFolderChooserWindow::Choose(YControl& owner, const YString& start, YString& chosen)
{
    YFolderChooserWindow window(&owner, start);
    if (window.ShowModal() != YButton::ModalOk)
        return false;
    // Cancelling leaves the caller's string untouched, but confirming without a selection empties
    // it and returns false.
    chosen = window.GetTree().GetSelectedPath();
    return !chosen.IsEmpty();
}
