#pragma once

#include "framework/core/YColor.h"
#include "framework/io/YValue.h"
#include "framework/widgets/YButton.h"

// A button that shows a colour as a swatch. The colour is the button's own
// or an owner's variable bound to it, which the button then shows and writes.
class YColorButton : public YButton
{
public:
    YColorButton(YControl* parent, const YString& identifier, const YValueRef<YColor>& colour = YValueRef<YColor>());

    // A binding points the button at the owner's variable; a value is
    // written through the pointer; an empty reference goes back to the own
    // colour. Repaints on a change; raises no event.
    void SetColor(const YValueRef<YColor>& colour);
    YColor GetColor() const;
    bool IsColorSet() const { return colorSet; }
    bool IsBound() const { return colour != &ownColor; }

    // 32 x 16 in style units.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // An outline in the style's shape colour 4 pixels inside the content,
    // filled with the colour at the shape colour's opacity.
    void PaintContent(YDrawer& drawer) override;
    // "color": RRGGBBAA.
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void LoadProperties(YXmlItem& element) override;

private:
    void ReadColor(YXmlItem& element);

    YColor ownColor;
    YColor* colour = &ownColor;
    bool colorSet = false;
};
