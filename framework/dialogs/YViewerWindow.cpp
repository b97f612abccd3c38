/*
 * Builds a window whose client area is a single viewer for the given document, with one closing
 * button, and falls back to a translated standard caption when none is given.
 */
#include "framework/dialogs/YViewerWindow.h"

#include "framework/core/YTranslate.h"
#include "framework/widgets/YViewer.h"

YViewerWindow::YViewerWindow(YControl* owner, const YString& name, const YContent& document, const YString& caption)
    : YDialogWindow(name)
{
    SetOwner(owner);
    SetCaption(caption.IsEmpty() ? YTranslate(YString("Information")) : caption, CaptionNormal);
    viewer = new YViewer(this, "viewer", document, false);
    viewer->SetControlType(ControlTypeFromName("nobackground"));
    SetClientControl(viewer);
    AddOkCancelButtons(false);
}
