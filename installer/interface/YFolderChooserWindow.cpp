#include "installer/interface/YFolderChooserWindow.h"

#include "framework/core/YTranslate.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"

namespace {
constexpr int32_t TreeWidth = 320;
constexpr int32_t TreeHeight = 360;
} // namespace

YFolderChooserWindow::YFolderChooserWindow(YControl* owner, const YString& start)
    : YDialogWindow(YString("SelectDirectory"))
{
    SetOwner(owner);
    SetCaption(YTranslate("Select directory"), YCaptionNormal);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    YButtonBar::AddOkCancelIcons(*this, false);
    mTree = new YDirectoryTreeControl(this, YString("tree"), YString(), false, false);
    mTree->SetMinimalClientSize(TreeWidth, TreeHeight);
    SetClientControl(mTree);
    if (!start.IsEmpty())
        mTree->SelectAbsolutePath(start, false);
}

bool YFolderChooserWindow::Choose(YControl& owner, const YString& start, YString& chosen)
{
    YFolderChooserWindow window(&owner, start);
    if (window.ShowModal() != YButton::ModalOk)
        return false;
    chosen = window.GetTree().GetSelectedPath();
    return !chosen.IsEmpty();
}
