#pragma once

#include <cstdint>
#include <memory>

class YBitmap;
class YControl;
class YDrawer;
class YDrawerToYBitmap;

// How the paint passes of this library reach the style of a tree, which
// lives in a library above it: the widgets library installs the painter.
// Without one (or for a tree without a style) the passes paint with plain
// drawers and only the controls' own painting.
class YStylePainter
{
public:
    virtual ~YStylePainter() = default;
    // A drawer on the target (null: for measuring) that answers the style
    // queries for the control; null when the control's tree has no style.
    virtual std::unique_ptr<YDrawerToYBitmap> CreateDrawer(YControl& control, YBitmap* target, bool gdiShapes) = 0;
    // What the style paints of the control (frame, background, caption,
    // element images) before the control's own painting, with a drawer
    // over one made by CreateDrawer.
    virtual void PaintControl(YControl& control, YDrawer& drawer) = 0;
};

void YSetStylePainter(YStylePainter* painter);
YStylePainter* YGetStylePainter();
