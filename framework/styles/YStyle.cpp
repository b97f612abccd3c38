/*
 * Supplies the neutral defaults a concrete style inherits, and two small numeric helpers. Lengths
 * pass through unscaled, and configuration and window shaping do nothing. The style owns two
 * helpers: a renderer handed in through SetRenderer, whose drawers refer back to the style, and a
 * geometry adapter built on first request.
 */
#include "framework/styles/YStyle.h"

#include "framework/controls/YControl.h"
#include "framework/core/YFileSystem.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyleGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// The folder of the installed styles inside the common application data.
constexpr const char* StylesFolderName = "YStyles";
}

YStyle::YStyle() = default;

YStyle::~YStyle() = default;

YString YStyle::GetStylesFolder()
{
    if (!stylesFolder.IsEmpty())
        return stylesFolder;
    return YJoinPath(YGetSystemPath(YCommonAppData), StylesFolderName);
}

void YStyle::ApplyConfiguration(YXmlItem&) {}

void YStyle::GetConfiguration(YXmlItem&) {}

void YStyle::LoadDefinition(YWindows* windows)
{
    windowManager = windows;
}

bool YStyle::ShowConfigurationWindow(YControl*)
{
    return false;
}

uint8_t YStyle::GetTextShadowAlpha(YControl&)
{
    return 255;
}

YRect YStyle::GetValueTextRect(YControl& control)
{
    // Rectangles are inclusive, hence the minus one: a 200 x 30 control gives 0, 0, 199, 29.
    return YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1};
}

int32_t YStyle::GetCaptionTextShortfall(YControl&)
{
    return 0;
}

int32_t YStyle::ScaleX(int32_t length)
{
    return length;
}

int32_t YStyle::ScaleY(int32_t length)
{
    return length;
}

YControlGeometry& YStyle::Geometry()
{
    // Later calls return this same object, which holds a reference to the style and is destroyed
    // with it.
    if (geometry == nullptr)
        geometry = std::make_unique<YStyleGeometry>(*this);
    return *geometry;
}

YRenderer_YBitmap* YStyle::GetRenderer(YControl*)
{
    return renderer.get();
}

void YStyle::UpdateWindowShape(YControl&, YAlphaMask&) {}

void YStyle::SetRenderer(YRenderer_YBitmap* newRenderer)
{
    // Passing null drops the current renderer, and GetRenderer then returns null.
    renderer.reset(newRenderer);
    if (renderer == nullptr)
        return;
    // The style owns the renderer, so it outlives every drawer made here.
    renderer->SetDrawerFactory([this](YControl& control, YBitmap* target, bool gdiShapes) {
        return std::unique_ptr<YDrawerToYBitmap>(
            std::make_unique<YDrawerUsingStyle<YDrawerToYBitmap>>(&control, *this, target, gdiShapes));
    });
}

int32_t YSelectorIndex(int32_t count, double position)
{
    // The negated comparison also sends NaN to index 0.
    if (count <= 1 || !(position > 0.0))
        return 0;
    const double scaled = std::min(position, 1.0) * (count - 1);
    const double whole = std::floor(scaled);
    // Rounds halves up to the nearest index: count 5 at position 0.4 scales to 1.6 and gives 2.
    const int32_t index = static_cast<int32_t>(whole) + (scaled - whole >= 0.5 ? 1 : 0);
    return std::min(index, count - 1);
}

uint32_t YScaleAlpha(uint32_t alpha, float factor)
{
    const float scaled = static_cast<float>(alpha) * factor;
    // Both bounds are tested before the cast, because converting an out-of-range or NaN float to
    // an integer is undefined. The fraction is cut off: 255 at 0.7 gives 178.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}
