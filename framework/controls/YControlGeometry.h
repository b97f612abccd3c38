#pragma once

#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YSystemEvent.h"

#include <cstdint>

class YControl;
class YCursor;

// What sizing, placing, the layouts and the event routing ask of the style
// that draws a tree:
// frame and caption adjustments, unit scaling, the layout spacing metric
// "deflayoutspace", minimal and default sizes by control type. A window
// names its geometry; a window without one (and a tree without window) uses
// the process default. The base class answers for a style without frames,
// captions or minimums at scale 1; a style overrides what it draws.
// User-interface thread only.
class YControlGeometry
{
public:
    // Axis numbers: 0 widths, 1 heights.
    static constexpr int32_t AxisX = 0;
    static constexpr int32_t AxisY = 1;

    YControlGeometry();
    explicit YControlGeometry(int32_t layoutSpace);
    YControlGeometry(const YControlGeometry& other);
    YControlGeometry& operator=(const YControlGeometry& other) = default;
    virtual ~YControlGeometry();

    // Whether the geometry still exists: a tree may outlive the style whose
    // geometry it names, and then has no parts of it to release.
    static bool IsAlive(const YControlGeometry* geometry);

    // The metric "deflayoutspace": the gap a layout leaves between controls.
    virtual int32_t LayoutSpace() const { return mLayoutSpace; }
    void SetLayoutSpace(int32_t space) { mLayoutSpace = space; }

    // Style units to pixels (truncated).
    virtual int32_t ScaleX(int32_t length) const { return length; }
    virtual int32_t ScaleY(int32_t length) const { return length; }

    // An outer length of the control on an axis to the length its content
    // gets (frame removed), and back.
    virtual int32_t OuterToContent(const YControl& control, int32_t axis, int32_t outer) const;
    virtual int32_t ContentToOuter(const YControl& control, int32_t axis, int32_t content) const;

    // Smallest content size for the control's type.
    virtual YPoint MinimalContentSize(const YControl& control) const;
    // The outer size for a content size (frame borders and caption added).
    virtual YPoint MinimalOuterSize(const YControl& control, YPoint content) const;
    // Default size of the control's type (the default-size pass of
    // placing). Base: the control's own size (no type defaults).
    virtual YPoint DefaultSize(const YControl& control) const;
    // The default size of the control's type alone, 0 in a direction in
    // which the geometry has none. Base: none.
    virtual YPoint TypeDefaultSize(const YControl& control) const { return YPoint{0, 0}; }
    // Size while collapsed; 0 in a direction keeps the normal size. Base:
    // the collapsed size the control already has.
    virtual YPoint CollapsedSize(const YControl& control) const;
    // The active and client rectangles (own coordinates) for the control's
    // current size. Base: both the whole control.
    virtual void ComputeClientRects(const YControl& control, YRect& active, YRect& client) const;

    // The screen area a plastic control adapts its proportions to: the work
    // area of the monitor under the centre of the control's window. Base:
    // asks the window manager's back end; false without a manager.
    virtual bool ReferenceArea(const YControl& control, YRect& area) const;

    // The style's hit test (own coordinates): base, inside the visible
    // rectangle, edges included.
    virtual bool HitTest(const YControl& control, int32_t x, int32_t y) const;
    // The style sees every event routed to a control first; non-zero
    // consumes it. Base: 0.
    virtual intptr_t PreviewEvent(YControl& control, const YSystemEvent& event) const { return 0; }
    // Whether a window point lies in the caption area the style draws (a
    // window that moves only by its caption). Base: false.
    virtual bool IsInCaption(const YControl& control, int32_t x, int32_t y) const { return false; }
    // The cursor object for a cursor number and the control. Base: null
    // (the window system's cursor for the number).
    virtual YCursor* Cursor(const YControl& control, int32_t number) const { return nullptr; }
    // Called when the control has been placed, before its rectangles are
    // computed: the style prepares its parts of the control (caption
    // panels). Base: nothing.
    virtual void PrepareControl(YControl& control) const {}
    // Called for a control whose parts PrepareControl made when it is
    // destroyed or its tree leaves this geometry: the style forgets and
    // deletes what it attached to the control. Base: nothing.
    virtual void ReleaseControl(YControl& control) const {}

    // The geometry of trees whose window names none: the one set, else the
    // provider's answer, else the built-in plain geometry. Never null; the
    // argument is not owned (null clears it).
    static YControlGeometry& Default();
    static void SetDefault(YControlGeometry* geometry);
    // Where Default looks when none is set: the styles library installs the
    // geometry of the window manager's style. Null answers fall through.
    using Provider = YControlGeometry* (*)();
    static void SetProvider(Provider provider);

private:
    int32_t mLayoutSpace = 0;
};
