#include "framework/controls/YWindow.h"

#include "framework/core/YSynchronizationObject.h"

YWindow::YWindow(const YString& identifier) : YControl(nullptr, identifier)
{
    mTreeLock = new YERWLock();
    SetControlType(TypeWindow);
    SetFlag(FlagTabStop, false);
    SetBackBufferMode(BackBufferCleared);
}
