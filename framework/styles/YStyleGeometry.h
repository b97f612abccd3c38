#pragma once

#include "framework/controls/YControlGeometry.h"

class YStyle;

// The control geometry of a style: sizing, placing and the layouts ask the
// style for borders, caption bands, scales, the layout space and the
// minimal, default and collapsed sizes of each control type, and the style
// prepares its parts of a control (the caption panel) when the control is
// placed. Each style owns one (YStyle::Geometry); it is the geometry of every
// tree whose window names none while its style is the window manager's.
class YStyleGeometry : public YControlGeometry
{
public:
    explicit YStyleGeometry(YStyle& style) : style(style) {}

    YStyle& Style() const { return style; }

    int32_t LayoutSpace() const override;
    int32_t ScaleX(int32_t length) const override;
    int32_t ScaleY(int32_t length) const override;
    int32_t OuterToContent(const YControl& control, int32_t axis, int32_t outer) const override;
    int32_t ContentToOuter(const YControl& control, int32_t axis, int32_t content) const override;
    YPoint MinimalContentSize(const YControl& control) const override;
    YPoint MinimalOuterSize(const YControl& control, YPoint content) const override;
    // The style's default size of the control's type; a direction in which
    // the style has none (types without a row, "empty" containers) keeps the
    // control's own size.
    YPoint DefaultSize(const YControl& control) const override;
    YPoint TypeDefaultSize(const YControl& control) const override;
    YPoint CollapsedSize(const YControl& control) const override;
    // Active: inside the type's borders of set 0; client: of set 1; both
    // below the caption band.
    void ComputeClientRects(const YControl& control, YRect& active, YRect& client) const override;
    bool IsInCaption(const YControl& control, int32_t x, int32_t y) const override;
    // The style's cursor object for the number (the package's cursors).
    YCursor* Cursor(const YControl& control, int32_t number) const override;
    void PrepareControl(YControl& control) const override;
    void ReleaseControl(YControl& control) const override;

    // The geometry of the window manager's style; null without a manager or
    // when its style is not a YStyle.
    static YControlGeometry* OfWindowManager();

private:
    YStyle& style;
};
