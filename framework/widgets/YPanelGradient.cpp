/*
 * Paints a vertical two-colour gradient behind a static's content and posts a notification on a
 * left press. PaintContent draws the edge lines first, shrinks the rectangle by a pixel for each
 * one drawn, fills what remains and lets the static draw on top. Each end of the gradient takes
 * either an explicit colour or a style colour scaled by ApplyFactor. The black variant only
 * presets these fields and the content data in its constructor.
 */
#include "framework/widgets/YPanelGradient.h"

#include "framework/graphics/YDrawer.h"
#include "framework/styles/YStyleTypes.h"

namespace
{
constexpr uint32_t Opaque = 0xFF000000u;
constexpr uint32_t DarkGrey = 0xFF404040u;
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr int32_t BlackBorder = 8;
// FillRectangleGradient direction: top to bottom.
constexpr int32_t TopToBottom = 2;
} // namespace

YPanelGradient::YPanelGradient(YControl* parent, const YString& identifier, const YContent& content)
    : YStatic(parent, identifier, content, false)
{
    SetControlType(YControlTypeNoBackground);
    SetLayoutRatio(DefaultLayoutRatio, DefaultLayoutRatio);
}

uint32_t YPanelGradient::ApplyFactor(uint32_t colour, float factor)
{
    uint32_t result = colour & Opaque;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const float scaled = static_cast<float>((colour >> shift) & 0xFFu) * factor;
        // The range is tested before the cast because converting a negative or too large float to
        // an unsigned integer is undefined. With factor 1.5 a byte of 128 becomes 192, while 176
        // would give 264 and is held at 255.
        const uint32_t byte = scaled >= 255.0f ? 255u : scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
        result |= byte << shift;
    }
    return result;
}

void YPanelGradient::PaintContent(YDrawer& drawer)
{
    YRect r = GetFullClientRect();
    auto edge = [&](int32_t which, YPoint from, YPoint to) {
        if (edgeColourIndex[which] == NoEdge)
            return false;
        drawer.MoveTo(from);
        drawer.LineTo(to, ApplyFactor(drawer.GetStdColor(edgeColourIndex[which]), edgeColourFactor[which]),
                      YColorOp::Alphablend);
        return true;
    };
    // The order matters: once the left line is drawn the top line starts one pixel further in, and
    // so on, so the gradient fill does not cover the lines.
    if (edge(EdgeLeft, {r.left, r.top}, {r.left, r.bottom}))
        ++r.left;
    if (edge(EdgeTop, {r.left, r.top}, {r.right, r.top}))
        ++r.top;
    if (edge(EdgeRight, {r.right, r.top}, {r.right, r.bottom}))
        --r.right;
    if (edge(EdgeBottom, {r.left, r.bottom}, {r.right, r.bottom}))
        --r.bottom;
    const uint32_t top = (topColour >> 24) != 0 ? topColour
                                                : ApplyFactor(drawer.GetStdColor(topColourIndex), topColourFactor);
    const uint32_t bottom = (bottomColour >> 24) != 0
                                ? bottomColour
                                : ApplyFactor(drawer.GetStdColor(bottomColourIndex), bottomColourFactor);
    // Both ends are forced opaque, so an explicit colour's alpha only selects it and never makes
    // the fill translucent.
    drawer.FillRectangleGradient(r, top | Opaque, bottom | Opaque, TopToBottom, YColorOp::Alphablend);
    YStatic::PaintContent(drawer);
}

intptr_t YPanelGradient::OnEvent(const YSystemEvent& event)
{
    if (event.type == YSystemEvent::LeftButtonDown) {
        OnLeftPress();
        return 1;
    }
    return YStatic::OnEvent(event);
}

int32_t YPanelGradient::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    if (GetFlag(FlagPassive))
        return YStatic::GetCursor(x, y, custom);
    return CursorLink;
}

YPanelGradientBlack::YPanelGradientBlack(YControl* parent, const YString& identifier, const YContent& content,
                                         bool bordered)
    : YPanelGradient(parent, identifier, content)
{
    topColour = DarkGrey;
    // Black needs its alpha set, since a value of 0 would select the style colour instead.
    bottomColour = Opaque;
    YContentData& data = GetContentRef().Private();
    data.textColourIndex = YContentData::ExplicitColour;
    data.textColour = White;
    if (bordered)
        data.SetBorders(BlackBorder, BlackBorder);
}
