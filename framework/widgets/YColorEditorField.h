#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YColor.h"
#include "framework/graphics/YBitmap.h"

// The interactive field of the colour editor: a 256 x 256 plane of two of
// hue, saturation and value, and right of it a 24 x 256 strip for the third
// (the slider mode: 0 hue, 1 saturation, 2 value). Layout from the field's
// corner in style units: plane x 0..255, strip x 272..295, ticks x 264..304;
// 312 x 256 in all, scaled by the style (the 256 x 256 bitmaps stretched).
// The bitmaps are rendered only when what they show changes.
class YColorEditorField : public YControl
{
public:
    static constexpr int32_t PlaneSize = 256;
    static constexpr int32_t StripWidth = 24;
    static constexpr int32_t StripLeft = PlaneSize + 16;
    // Clicks from this x on belong to the strip.
    static constexpr int32_t StripSide = 264;

    YColorEditorField(YControl* parent, const YString& identifier);

    // Red, green and blue from the field's hue, saturation and value; the
    // alpha is left as it is.
    void GetColor(YColor& colour) const;
    // Takes the colour's value; its saturation unless it is black; its hue
    // unless it is black or grey. Renders and repaints; raises no event.
    void SetColor(const YColor& colour);
    // Stores the three components; renders nothing (SetColor or the mode
    // renders afterwards).
    void SetHSV(uint8_t h, uint8_t s, uint8_t v);
    uint8_t GetHue() const { return hue; }
    uint8_t GetSaturation() const { return saturation; }
    uint8_t GetValue() const { return value; }
    int32_t GetSliderMode() const { return sliderMode; }
    // Held to 0..2; renders both bitmaps and repaints.
    void SetSliderMode(int32_t mode);
    void RenderStrip();
    void RenderPlane();
    const YBitmap& Plane() const { return plane; }
    const YBitmap& Strip() const { return strip; }
    // How often each bitmap was rendered.
    int32_t PlaneRenders() const { return planeRenders; }
    int32_t StripRenders() const { return stripRenders; }

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;

private:
    // The component the slider strip controls.
    uint8_t& SliderComponent();
    YPoint Marker() const;
    // A component 0..255 to the middle of its pixels along the plane at the
    // style's scale, and a plane pixel back to its component.
    int32_t ToPixel(int32_t component, bool vertical) const;
    int32_t ToComponent(int32_t pixel, bool vertical) const;

    uint8_t hue = 0;
    uint8_t saturation = 128;
    uint8_t value = 128;
    int32_t sliderMode = 0;
    YBitmap plane;
    YBitmap strip;
    int32_t planeRenders = 0;
    int32_t stripRenders = 0;
};
