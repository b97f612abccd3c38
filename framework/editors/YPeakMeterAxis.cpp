/*
 * Draws dB labels with ticks beside a graph or meter, and wraps such an axis in a column that
 * lines up with a meter item. GetContentSize measures the renderer's labels for the layout;
 * PaintContent has the renderer place labels in the client rectangle and draws the result.
 * AxisBase puts a title row and a bottom row around the axis. The derived columns own their
 * renderer and hand its address to AddAxis, so the renderer has to exist before the axis.
 */
#include "framework/editors/YPeakMeterAxis.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

YStaticAxis::YStaticAxis(YControl* parent, const YString& identifier, YAxisRenderer* renderer)
    : YControl(parent, identifier), renderer(renderer)
{
    MakePassiveBlock();
    SetControlType(YControlTypeStatic);
    SetMinimalClientSize(12, 12);
    SetFont(YStdFontSmall);
    SetFlag(FlagResizableX, true);
    SetFlag(FlagResizableY, true);
}

void YStaticAxis::GetContentSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (renderer == nullptr)
        return;
    // Takes the widest of all labels, whether or not a paint would place them. A text 20 wide
    // needs 20 + 2 + 2 = 24 with the default tick length.
    for (const auto& label : renderer->Labels()) {
        const YPoint size = YMeasureWidgetText(*this, label->text);
        width = std::max(width, size.x + tickLength + 2);
        height = std::max(height, size.y);
    }
}

void YStaticAxis::PaintContent(YDrawer& drawer)
{
    YFont* font = drawer.GetStdFont(GetFont());
    const YRect r = GetClientRect();
    if (renderer == nullptr || font == nullptr || r.right < r.left || r.bottom < r.top)
        return;
    // The longer side sets the direction; a square counts as vertical.
    const bool horizontal = r.bottom - r.top < r.right - r.left;
    YAxisLabelList list;
    // Rounded to whole pixels: a gap of 10 at scale 1.25 gives 12.5 + 0.5, so 13.
    const int32_t pixels = static_cast<int32_t>(gap * YGraphEditor::MarginScaleOf(*this) + 0.5);
    renderer->Render(*font, r, horizontal ? YAxisHorizontal : YAxisVertical, list, pixels, 0, 1);
    const uint32_t shape = drawer.GetStdColor(YStdColorShape);
    // Keeps the colour and halves the alpha: 255 becomes 128, and 0 stays 0.
    const uint32_t tick = (shape & 0x00FFFFFFu) | ((((shape >> 24) + 1) / 2) << 24);
    const uint32_t text = drawer.GetStdColor(YStdColorText);
    for (const YAxisLabel* label : list.labels) {
        const int32_t p = static_cast<int32_t>(label->pixel);
        uint32_t flags = YTextSingleLine | YTextVCenter;
        if (drawTicks)
            drawer.FillRectangle(TickRect(r, p, horizontal), tick, YColorOp::Alphablend);
        // The ticks stand at the right edge in this case, so the text is aligned towards them.
        if (!horizontal && !mirrored)
            flags |= YTextRight;
        drawer.AlignedTextOut(*font, label->box, label->text, flags, text, YColorOp::Alphablend);
    }
}

// Both edges belong to the rectangle, hence the + 1 and - 1: with tickLength 2 and r.bottom 99 the
// tick covers rows 98 and 99.
YRect YStaticAxis::TickRect(const YRect& r, int32_t p, bool horizontal) const
{
    if (horizontal)
        return mirrored ? YRect{p, r.top, p, r.top + tickLength - 1} : YRect{p, r.bottom - tickLength + 1, p, r.bottom};
    return mirrored ? YRect{r.left, p, r.left + tickLength - 1, p} : YRect{r.right - tickLength + 1, p, r.right, p};
}

YPeakMeter::AxisBase::AxisBase(YControl* parent, bool narrow) : YContainer(parent)
{
    SetLayoutRatio(0, GetLayoutRatioY());
    mTitle = new YStatic(this, "name", YContent(" ", 25));
    mTitle->SetFont(YStdFontBold);
    mTitle->SetMinimalClientSize(narrow ? 21 : 32, 0);
    mTitle->SetFlag(FlagUseParentHelp, true);
    (new YLayoutTop(this))->AddControl(mTitle);
    mBottom = new YStatic(this, "Content", YContent(" ", 25));
    mBottom->SetFont(YStdFontSmall);
    // The same 16 as a meter item's value button; another height would shift the axis against the
    // bars.
    mBottom->SetMinimalClientSize(0, 16);
    mBottom->SetFlag(FlagResizableX, true);
    mBottom->SetFlag(FlagResizableY, true);
    mBottom->SetLayoutBorder(0, 0);
    (new YLayoutBottom(this))->AddControl(mBottom);
}

// The axis keeps the bare renderer pointer, so the renderer must stay alive as long as the axis
// paints.
YStaticAxis* YPeakMeter::AxisBase::AddAxis(YAxisRenderer* renderer, bool mirrored, bool drawTicks)
{
    auto* axis = new YStaticAxis(this, "dB", renderer);
    axis->mirrored = mirrored;
    axis->drawTicks = drawTicks;
    axis->SetFlag(FlagUseParentHelp, true);
    SetClientControl(axis);
    return axis;
}

// Members are built in the order they are declared, so mRenderer has to stay declared before
// mAxis, whose initializer passes on its address.
YPeakMeter::AxisdB::AxisdB(YControl* parent, bool mirrored, bool drawTicks)
    : AxisBase(parent, false), mAxis(AddAxis(&mRenderer, mirrored, drawTicks))
{
}

// Without the unit the column is the narrow one, 21 instead of 32 wide at least.
YPeakMeter::AxisdBLogarithmic::AxisdBLogarithmic(YControl* parent, bool mirrored, bool drawTicks, double minimumDb,
                                                 double maximumDb, int32_t stepDb, bool withUnit)
    : AxisBase(parent, !withUnit), mRenderer(minimumDb, maximumDb, stepDb, withUnit),
      mAxis(AddAxis(&mRenderer, mirrored, drawTicks))
{
}
