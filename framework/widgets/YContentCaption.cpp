/*
 * Lends a content to a control as its caption. Measuring and drawing both go through one prepared
 * copy, so the width is measured with the same alignment that is drawn.
 */
#include "framework/widgets/YContentCaption.h"

#include "framework/controls/YControl.h"

std::shared_ptr<const YCaptionContent> YContentCaption::Of(const YContent& content)
{
    return std::make_shared<const YContentCaption>(content);
}

YContent YContentCaption::Prepared(int32_t font, uint32_t colour) const
{
    YContent copy = content;
    // The copied handle still shares its block with the held content, so Private must come before
    // the writes.
    YContentData& data = copy.Private();
    data.fontIndex = font;
    data.textColourIndex = YContentData::ExplicitColour;
    data.textColour = colour;
    data.alignment = static_cast<uint8_t>(YControl::AlignLeftCenter);
    return copy;
}

int32_t YContentCaption::GetWidth(YDrawer& drawer, int32_t font) const
{
    int32_t width = 0, height = 0;
    Prepared(font, 0).Measure(drawer, width, height);
    return width;
}

void YContentCaption::Draw(YDrawer& drawer, const YRect& rect, int32_t font, uint32_t colour) const
{
    Prepared(font, colour).Draw(drawer, rect);
}
