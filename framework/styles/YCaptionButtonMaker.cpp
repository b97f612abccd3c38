/*
 * Keeps one process-wide pointer to the installed maker, null until set and never deleted here,
 * and supplies the caption button tag.
 */
#include "framework/styles/YCaptionButtonMaker.h"

#include "framework/controls/YControl.h"

namespace
{
YCaptionButtonMaker* Maker = nullptr;
} // namespace

uint32_t YCaptionButtonMaker::CaptionButtonTag()
{
    return YPropertyTag("CCBI");
}

void YSetCaptionButtonMaker(YCaptionButtonMaker* maker)
{
    Maker = maker;
}

YCaptionButtonMaker* YGetCaptionButtonMaker()
{
    return Maker;
}
