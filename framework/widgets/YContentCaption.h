#pragma once

#include "framework/controls/YCaptionContent.h"
#include "framework/widgets/YContent.h"

#include <memory>

// A content (rich text, an image beside a text, ...) as a control's rich
// caption: control.SetCaptionContent(YContentCaption::Of(content)).
class YContentCaption : public YCaptionContent
{
public:
    explicit YContentCaption(const YContent& content) : content(content) {}
    static std::shared_ptr<const YCaptionContent> Of(const YContent& content);

    // The measured width of a copy in the font.
    int32_t GetWidth(YDrawer& drawer, int32_t font) const override;
    // A copy of the content with the font, the colour as an explicit
    // colour and left, vertically centred alignment; the held content is
    // never changed.
    void Draw(YDrawer& drawer, const YRect& rect, int32_t font, uint32_t colour) const override;

    const YContent& Content() const { return content; }

private:
    YContent Prepared(int32_t font, uint32_t colour) const;

    YContent content;
};
