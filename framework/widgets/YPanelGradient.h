#pragma once

#include "framework/widgets/YStatic.h"

// A static drawn over a vertical colour gradient with optional one-pixel
// edge lines (headers, title bars). A left press raises its notify event;
// a creator that clears the passive flag gets the link cursor over it.
class YPanelGradient : public YStatic
{
public:
    // Edge indexes of the edge arrays: left, right, top, bottom.
    static constexpr int32_t EdgeLeft = 0;
    static constexpr int32_t EdgeRight = 1;
    static constexpr int32_t EdgeTop = 2;
    static constexpr int32_t EdgeBottom = 3;
    static constexpr int32_t NoEdge = -1;

    YPanelGradient(YControl* parent, const YString& identifier, const YContent& content);

    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    // Slot 41: posts the notify event.
    virtual void OnLeftPress() { PostNotify(); }

    // Style colours; a top or bottom colour whose alpha is not 0 is used as
    // it is instead of its index.
    int32_t topColourIndex = 3;
    int32_t bottomColourIndex = 4;
    uint32_t topColour = 0;
    uint32_t bottomColour = 0;
    // Style colour of each edge line; NoEdge draws none.
    int32_t edgeColourIndex[4] = {NoEdge, NoEdge, NoEdge, NoEdge};
    // Multiply the colour bytes of the style colours (each held at 255).
    float topColourFactor = 1.0f;
    float bottomColourFactor = 1.0f;
    float edgeColourFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    // A colour's three colour bytes times the factor, each held at 255;
    // the alpha is kept.
    static uint32_t ApplyFactor(uint32_t colour, float factor);
};

// The dark variant: white text on a gradient from (64, 64, 64) to black
// whatever the style, with explicit borders of 8 when bordered.
class YPanelGradientBlack : public YPanelGradient
{
public:
    YPanelGradientBlack(YControl* parent, const YString& identifier, const YContent& content, bool bordered);
};
