#pragma once

#include "framework/graphics/YRenderer.h"

#include <cstdint>

class YWindowClient;

// The renderer over YBitmap back buffers. A control whose back-buffer mode
// is not 0 keeps its own buffer in its property table under "YBCP" (owned,
// freed with the table or by ReleaseControl); a control without one is
// painted into the buffer of its nearest ancestor that has one.
//
// Painting starts from what the background shows: the ancestor's pixels
// under the rectangle, or for a parentless control opaque black (unless its
// mode is 2 or the root fill switch is off). Then the control's Paint and,
// unless it has the no-content flag, its PaintContent run with a drawer on
// the buffer clipped to the rectangle, and the rectangle is copied (blend
// mode Copy) into the drawer of the tree's native window, when the tree is
// bound to one (YSetRendererWindowClient) and it has been painted once.
class YRenderer_YBitmap : public YRenderer
{
public:
    static constexpr uint32_t BackBufferTag = 0x50434259u; // "YBCP", first character in the low byte
    static constexpr uint32_t RootFillColour = 0xFF000000u;

    YRenderer_YBitmap(bool gdiShapes = false, bool rootFill = true) : gdiShapes(gdiShapes), rootFill(rootFill) {}
    ~YRenderer_YBitmap() override;

    void SetWindows(YWindows* manager) override { windows = manager; }
    bool AddDirtyRect(YControl& control, const YRect& rect) override;
    void PaintControl(YControl& control, const YRect& rect) override;
    YDrawer* CreateDrawer(YControl& control) override;
    void DestroyDrawer(YControl& control, YDrawer* drawer) override;
    void UpdateBitmap(YBitmap& bitmap) override;
    void CreateBitmap(YBitmap& bitmap, int32_t width, int32_t height) override;
    void ReleaseControl(YControl& control) override;

    // The control's back buffer, or null.
    static YBitmap* GetBackBuffer(const YControl& control);
    YWindows* Windows() const { return windows; }

private:
    YWindows* windows = nullptr;
    bool gdiShapes;
    bool rootFill;
};

// The native window that shows a tree, as the window system knows it: kept
// (not owned) in the root's property table under "YRWC". Null unbinds.
void YSetRendererWindowClient(YControl& root, YWindowClient* client);
YWindowClient* YGetRendererWindowClient(const YControl& control);
