/*
 * Shows one colour through a pointer that leads either to the button's own field or to an owner's
 * variable. Reading, painting and saving follow that pointer, so they use the owner's current
 * value without a copy. Loading parses the "color" attribute and hands it to SetColor, which
 * writes to wherever the pointer leads at that moment.
 */
#include "framework/widgets/YColorButton.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"

YColorButton::YColorButton(YControl* parent, const YString& identifier, const YValueRef<YColor>& reference)
    : YButton(parent, identifier, YString())
{
    if (!reference.IsSelfContained())
        colour = reference.target;
    else
        ownColor = reference.Number();
    colorSet = reference.set;
}

YColor YColorButton::GetColor() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return *colour;
}

void YColorButton::SetColor(const YValueRef<YColor>& reference)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!reference.IsSelfContained())
    {
        colorSet = true;
        // Binding the same variable again returns before the repaint, so it does not serve to show
        // a change the owner made in that variable.
        if (reference.target == colour)
            return;
        colour = reference.target;
    }
    else if (reference.set)
    {
        colorSet = true;
        if (*colour == reference.Number())
            return;
        *colour = reference.Number();
    }
    else
    {
        if (colour == &ownColor)
            return;
        // ownColor still has its value from before the binding, since writes made while bound went
        // to the owner's variable.
        colour = &ownColor;
    }
    Invalidate();
}

void YColorButton::GetContentSize(int32_t& width, int32_t& height)
{
    YStyle* style = YWidgetStyleOf(*this);
    width = style != nullptr ? style->ScaleX(32) : 32;
    height = style != nullptr ? style->ScaleY(16) : 16;
}

void YColorButton::PaintContent(YDrawer& drawer)
{
    const YRect& content = GetClientRect();
    const YRect outline{content.left + 4, content.top + 4, content.right - 4, content.bottom - 4};
    const uint32_t shape = drawer.GetStdColor(YStdColorShape);
    drawer.Rectangle(outline, shape, YColorOp::Alphablend);
    const YRect inner{outline.left + 1, outline.top + 1, outline.right - 1, outline.bottom - 1};
    // The shape's alpha replaces the colour's own: 0x40FF0000 with a shape of 0xFF000000 is filled
    // as 0xFFFF0000.
    drawer.FillRectangle(inner, (GetColor().value & 0x00FFFFFFu) | (shape & 0xFF000000u), YColorOp::Alphablend);
}

void YColorButton::ReadColor(YXmlItem& element)
{
    // GetCachedAttribute takes no name and relies on the lookup HasAttribute has just made.
    if (element.HasAttribute(YString("color")))
        SetColor(YValueRef<YColor>(YColor::ParseHex(element.GetCachedAttribute())));
}

bool YColorButton::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YButton::SaveState(element);
    element.SetAttribute(YString("color"), colour->ToText());
    return true;
}

void YColorButton::LoadState(YXmlItem& element)
{
    // SetColor takes this lock again through ReadColor, so the lock has to be re-entrant.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YButton::LoadState(element);
    ReadColor(element);
}

void YColorButton::LoadProperties(YXmlItem& element)
{
    YButton::LoadProperties(element);
    ReadColor(element);
}
