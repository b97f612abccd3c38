#include "framework/dialogs/YShellIcon.h"

// No shell icons here: rows show the generic folder icon or none.
bool YLoadShellIcon(const YString&, bool, YBitmap&, int32_t)
{
    return false;
}
