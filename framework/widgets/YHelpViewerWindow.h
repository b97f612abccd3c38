#pragma once

#include "framework/controls/YWindow.h"

class YContent;
class YViewer;

// The window of the help viewer: a content in a scrolling viewer above an
// OK button; an empty title shows the translated "Information". Keeps no
// state file and is at least 400 pixels high inside its frame; OK is the
// default button (Enter).
class YHelpViewerWindow : public YWindow
{
public:
    static constexpr int32_t MinimalClientHeight = 400;

    YHelpViewerWindow(YControl* owner, const YString& identifier, const YContent& content, const YString& title);

    YViewer* GetViewer() const { return viewer; }

private:
    YViewer* viewer;
};
