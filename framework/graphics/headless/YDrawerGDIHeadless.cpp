// Without GDI every drawing goes to the software members.
#include "framework/graphics/YDrawerGDI.h"

// Answers false whatever the bitmap, in line with the drawing members below, which also return
// false and leave their target untouched, so the caller has to draw by other means.
bool YDrawerGDI::CanDrawInto(const YBitmap&)
{
    return false;
}

bool YDrawerGDI::AlphaBlend(YBitmap&, const YRect&, const YBitmap&, const YRect&, uint8_t, Layout)
{
    return false;
}

bool YDrawerGDI::CopyStretch(YBitmap&, const YRect&, const YBitmap&, const YRect&)
{
    return false;
}

bool YDrawerGDI::DrawShape(YBitmap&, Shape, const YRect&, int32_t, uint32_t)
{
    return false;
}

bool YDrawerGDI::DrawPolyLine(YBitmap&, const YPoint*, int32_t, uint32_t, bool)
{
    return false;
}
