#pragma once

#include "framework/core/YColor.h"

#include <cstdint>

class YBitmap;
class YGraphArea;
class YXmlItem;

// Cursor numbers of the control cursors a graph asks for.
enum class YGraphCursor : int32_t
{
    None = -1,
    Arrow = 0,
    Cross = 2,
    Link = 4,
    Pen = 6,
    Move = 9,
    ArrowUpDown = 11,
    ArrowLeftRight = 12,
};

// A mouse or key event as a graph receives it.
struct YGraphMouse
{
    enum Type
    {
        LeftPress,
        LeftRelease,
        LeftDoubleClick,
        RightPress,
        RightRelease,
        RightDoubleClick,
        MiddlePress,
        MiddleRelease,
        Move,
        Wheel,
        KeyDown,
        KeyUp,
        Character,
    };
    enum : uint32_t
    {
        Shift = 1,
        Ctrl = 2,
        Alt = 4,
    };
    enum : uint32_t
    {
        LeftHeld = 1,
        MiddleHeld = 2,
        RightHeld = 4,
    };

    Type type = Move;
    int32_t x = 0;  // relative to the editor
    int32_t y = 0;
    uint32_t modifiers = 0;
    uint32_t buttons = 0;  // held buttons of the editor
    int32_t delta = 0;     // wheel, units of 120
    int32_t key = 0;       // key events: a key code (YKeys); characters
};

// One layer of a graph editor: painted into the editor's picture in its
// coordinates, asked for mouse events and the cursor while enabled and
// visible, stored in the editor's state.
class YGraph
{
public:
    enum : uint32_t
    {
        Enabled = 1,
        Visible = 2,
        Overlay = 4,
        Foreground = 8,
        // Without an own colour: the editor's second curve colour (a second
        // channel beside the first).
        SecondColour = 16,
    };

    virtual ~YGraph() = default;

    // colour: the graph's own colour when its alpha is not 0, else the
    // editor's style colour, with the alpha scaled by the opacity.
    virtual void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) = 0;
    // Labels the editor paints after every graph's Paint, so that no curve
    // of a later graph covers them.
    virtual void PaintLabels(YBitmap&, YGraphArea&, YColor) {}
    virtual bool OnMouse(YGraphArea&, const YGraphMouse&) { return false; }
    // A cursor number, or -1 to leave the choice to the editor.
    virtual int32_t GetCursor(int32_t, int32_t, uint32_t) { return -1; }
    virtual void OnViewChanged(const YGraphArea&) {}
    // Adds the graph's usage hints to its editor's help document.
    virtual void GetHelp(YXmlItem&) {}
    // The value ranges the graph shows. Base: 0 ... 1 on both axes.
    virtual void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
    {
        xMinimum = yMinimum = 0;
        xMaximum = yMaximum = 1;
    }
    virtual bool Store(YXmlItem&) { return false; }
    virtual void Load(YXmlItem&) {}

    // The colour the editor paints this graph in.
    YColor ColourFor(YColor style) const;

    uint32_t flags = Enabled | Visible;
    YColor ownColour;
    double opacity = 1;

    // The child control an editor paints a graph with the overlay flag on
    // (YGraphEditor.h); set by the editor, valid while the editor lives.
    class YOverlayPainter;
    YOverlayPainter* overlayPainter = nullptr;
};
