/*
 * Paints a rich-text display and then adds a scale of cent values under one of its indicator bars.
 * Each paint lets the base class draw first, collects the indicators from the document tree,
 * remembers the rectangles of the usable ones and places ticks and labels by the last bar's own
 * range.
 */
#include "framework/widgets/YCentsScaleDisplay.h"

#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"

#include <cmath>

namespace {

// Walks the item tree depth first, through containers, table cells and the objects inside
// paragraph runs, which yields document order. An indicator ends its branch, and items of other
// types are passed over.
void CollectIndicators(YSTMLItem& item, std::vector<YSTMLIndicator*>& found)
{
    if (auto* indicator = dynamic_cast<YSTMLIndicator*>(&item)) {
        found.push_back(indicator);
    } else if (auto* container = dynamic_cast<YSTMLContainer*>(&item)) {
        for (auto& child : container->children)
            CollectIndicators(*child, found);
    } else if (auto* row = dynamic_cast<YSTMLTableRow*>(&item)) {
        for (auto& cell : row->cells)
            CollectIndicators(*cell, found);
    } else if (auto* paragraph = dynamic_cast<YSTMLParagraph*>(&item)) {
        for (YSTMLRun& run : paragraph->runs)
            if (run.object)
                CollectIndicators(*run.object, found);
    }
}

} // namespace

std::vector<YSTMLIndicator*> YCentsScaleDisplay::Indicators()
{
    // The pointers lead into the shown document and are of use only while that document exists.
    std::vector<YSTMLIndicator*> found;
    const YContent content = GetContent();
    if (YSTML* document = (*content).richText.get())
        CollectIndicators(*document, found);
    return found;
}

void YCentsScaleDisplay::PaintContent(YDrawer& drawer)
{
    // Has to run first, since the drawn rectangles read below come from drawing the document.
    YControlContent::PaintContent(drawer);
    mBars.clear();
    const YSTMLIndicator* last = nullptr;
    // Skips indicators that were not drawn and those with an empty range, which would divide by
    // zero below. The last one left in document order carries the scale.
    for (YSTMLIndicator* indicator : Indicators())
        if (!indicator->drawnRect.IsEmpty() && indicator->maximum > indicator->minimum) {
            mBars.push_back(indicator->drawnRect);
            last = indicator;
        }
    YFont* font = drawer.GetStdFont(YStdFontSmall);
    if (last == nullptr || font == nullptr)
        return;
    const YRect& bar = last->drawnRect;
    const uint32_t ink = drawer.GetStdColor(YStdColorText);
    const int32_t tick = ScaleY(ScaleTick), text = ScaleY(ScaleText), half = ScaleX(ScaleText) * 2;
    for (const int32_t cents : ScaleCents) {
        // With a range from 0 to 50, the value 0 gives u = 0 (the left edge), 50 gives 1 (the
        // right edge) and -50 gives -1, so that mark is left out.
        const double u = (cents - last->minimum) / (last->maximum - last->minimum);
        if (u < 0 || u > 1)
            continue;
        const int32_t x = static_cast<int32_t>(std::trunc(bar.left + (bar.right - bar.left) * u));
        drawer.FillRectangle(YRect{x, bar.bottom + 1, x, bar.bottom + tick}, ink, YColorOp::Alphablend);
        const YString label = cents > 0 ? YString("+") + YString::FromInt64(cents) : YString::FromInt64(cents);
        drawer.AlignedTextOut(*font, YRect{x - half, bar.bottom + tick + 1, x + half, bar.bottom + tick + text},
                              label, YTextCenter | YTextSingleLine, ink, YColorOp::Alphablend);
    }
}
