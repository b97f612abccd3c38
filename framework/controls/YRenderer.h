#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>

class YBitmap;
class YControl;
class YDrawer;
class YWindows;

// The link between a control tree and the drawing front end: records what
// needs repainting, paints controls into back buffers and copies them to
// their window, and makes drawers for measuring. User-interface thread only;
// no locks (callers hold the tree lock).
class YRenderer
{
public:
    YRenderer() = default;
    YRenderer(const YRenderer&) = delete;
    YRenderer& operator=(const YRenderer&) = delete;
    virtual ~YRenderer();

    virtual void SetWindows(YWindows* windows) = 0;
    // Grows the control's dirty rectangle (control coordinates); true when
    // something became dirty.
    virtual bool AddDirtyRect(YControl& control, const YRect& rect) = 0;
    virtual void PaintControl(YControl& control, const YRect& rect) = 0;
    // A drawer without target for measuring; give it back to DestroyDrawer.
    virtual YDrawer* CreateDrawer(YControl& control) = 0;
    virtual void DestroyDrawer(YControl& control, YDrawer* drawer) = 0;
    virtual void UpdateBitmap(YBitmap& bitmap) = 0;
    virtual void CreateBitmap(YBitmap& bitmap, int32_t width, int32_t height) = 0;
    // Frees the control's back buffer (nothing when it has none).
    virtual void ReleaseControl(YControl& control) = 0;
};
