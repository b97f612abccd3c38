#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YContent.h"

class YViewer;

// Shows a rich-text document (a content holding it, shared with the
// caller) in a scrolling viewer with an OK button.
class YViewerWindow : public YDialogWindow
{
public:
    // An empty caption is "Information".
    YViewerWindow(YControl* owner, const YString& name, const YContent& document, const YString& caption);

    YViewer& GetViewer() const { return *viewer; }

private:
    YViewer* viewer;
};
