#include "framework/controls/YWindow.h"

#include "framework/controls/YControlTreeLock.h"

YWindow::YWindow(const YString& identifier) : YControl(nullptr, identifier)
{
    mTreeLock = new YControlTreeLock();
    SetControlType(TypeWindow);
    SetFlag(FlagTabStop, false);
    SetBackBufferMode(BackBufferCleared);
}
