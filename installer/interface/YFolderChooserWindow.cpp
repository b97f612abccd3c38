#include "installer/interface/YFolderChooserWindow.h"

#include "framework/core/YTranslate.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"

namespace {
constexpr int32_t TreeWidth = 320;
constexpr int32_t TreeHeight = 360;

// The tree starts at the top of the path: its drive ("C:/") or "/".
YString RootOf(const YString& path)
{
    const int32_t slash = path.Find(u'/');
    return slash < 0 ? path : path.Mid(0, slash + 1);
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
    mTree = new YDirectoryTreeControl(this, YString("tree"), RootOf(start), false, false);
    mTree->SetMinimalClientSize(TreeWidth, TreeHeight);
    SetClientControl(mTree);
    Select(start);
}

void YFolderChooserWindow::Select(const YString& folder)
{
    const YString root = mTree->GetRootPath();
    if (folder.Length() > root.Length() && YString::FindNoCase(folder, root) == 0)
        mTree->SelectPath(folder.Mid(root.Length(), folder.Length() - root.Length()), false);
}

bool YFolderChooserWindow::Choose(YControl& owner, const YString& start, YString& chosen)
{
    YFolderChooserWindow window(&owner, start);
    if (window.ShowModal() != YButton::ModalOk)
        return false;
    chosen = window.GetTree().GetSelectedPath();
    return !chosen.IsEmpty();
}
