/*
 * Holds one shared maker through which controls get a preset bar without depending on the preset
 * library, and separately builds swatch pictures from colour lists.
 */
#include "framework/widgets/YPresetBarHook.h"

#include "framework/graphics/YBitmap.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YWidgetSupport.h"

#include <memory>
#include <utility>

namespace
{
YPresetBarMaker& Maker()
{
    // Built on first use, so a maker can be installed even during static initialisation.
    static YPresetBarMaker maker;
    return maker;
}
} // namespace

void YSetPresetBarMaker(YPresetBarMaker maker)
{
    Maker() = std::move(maker);
}

bool YAddPresetBar(YControl& control, const YPresetBarOwner& owner)
{
    if (!Maker())
        return false;
    Maker()(control, owner);
    return true;
}

YContent YColorSwatches(const std::vector<YColor>& colours, int32_t width, int32_t height, YControl* host)
{
    YStyle* style = host != nullptr ? YWidgetStyleOf(*host) : nullptr;
    const int32_t w = style != nullptr ? style->ScaleX(width) : width;
    const int32_t h = style != nullptr ? style->ScaleY(height) : height;
    const int32_t count = static_cast<int32_t>(colours.size());
    // The fill takes inclusive edges: with w = 10 the second colour covers columns 10 to 19. The
    // content takes over the bitmap at the end.
    auto picture = std::make_unique<YBitmap>(w * count, h);
    for (int32_t i = 0; i < count; ++i)
        picture->FillRectPlain(i * w, 0, (i + 1) * w - 1, h - 1, colours[static_cast<size_t>(i)].value | 0xFF000000u);
    YContent content;
    content.Private().SetOwnedBitmap(picture.release());
    return content;
}
