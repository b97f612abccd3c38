/*
 * Keeps one painter pointer for the whole process, null until installed.
 */
#include "framework/controls/YStylePainter.h"

namespace
{
YStylePainter* Painter = nullptr;
}

void YSetStylePainter(YStylePainter* painter)
{
    Painter = painter;
}

YStylePainter* YGetStylePainter()
{
    return Painter;
}
