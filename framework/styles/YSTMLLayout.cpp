// Measuring, line breaking and painting of STML items.
#include "framework/styles/YSTML.h"

#include "framework/core/YColor.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YRasterMath.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr YColorOp Blend = YColorOp::Alphablend;
// Cap for summed heights: totals are added up in 64 bits and cut to this before they return to
// int32_t, so a long document cannot wrap to a negative height.
constexpr int32_t Unbounded = 0x7FFFFFFE;
// Passed as a width it stands for "no limit": lines then end at line feeds or the end of the text,
// which yields the natural width.
constexpr int32_t UnboundedWidth = 0x7FFFFFFF;

// Flips red, green and blue and keeps alpha: 0x80102030 becomes 0x80EFDFCF.
uint32_t InvertRGB(uint32_t colour)
{
    return colour ^ 0x00FFFFFFu;
}

// Mirrors only the brightness and keeps hue and saturation, so a coloured text or fill stays
// recognisable when inverted, which flipping the RGB bits would not give.
uint32_t InvertValue(uint32_t colour)
{
    YColor c(colour);
    uint32_t hue = 0, saturation = 0, value = 0;
    c.GetHSV(hue, saturation, value);
    c.SetHSV(hue, saturation, 255 - value);
    return c.value;
}

// Both edges belong to the rectangle, hence the + 1: left 0 and right 9 are 10 pixels, and right =
// left - 1 is width 0.
int32_t Width(const YRect& rect)
{
    return rect.right - rect.left + 1;
}

int32_t Height(const YRect& rect)
{
    return rect.bottom - rect.top + 1;
}

// The fill of item backgrounds and indicator bars: a vertical double
// gradient from the colour to one 16 steps nearer the middle.
void FillGradient(YDrawer& drawer, const YRect& rect, uint32_t colour)
{
    constexpr int32_t kGradientSteps = 16;
    YFillRectangleDoubleGradient(drawer, rect, colour, YStateGradientColour(colour, kGradientSteps), 2, Blend);
}

// A declared length in pixels: pixels scaled, a metric from the style.
int32_t Resolve(YDrawer& drawer, const YSTMLSize& size, bool horizontal)
{
    // A percentage has no meaning here and would be scaled like pixels, so callers must deal with
    // Percent first. The direction matters only for pixels; a metric is taken as the style gives
    // it.
    if (size.kind == YSTMLSize::Metric)
        return drawer.GetMetric(size.metric);
    return horizontal ? drawer.ScaleX(size.value) : drawer.ScaleY(size.value);
}

// A run font of -1 falls back to the context's font. The result may be null, and the callers test
// for that.
YFont* RunFont(YSTMLPaintContext& context, const YSTMLRun& run)
{
    return context.drawer->GetStdFont(run.font >= 0 ? run.font : context.font);
}

uint32_t RunColour(YSTMLPaintContext& context, const YSTMLRun& run)
{
    return run.colour >= 0 ? context.drawer->GetStdColor(run.colour) : context.colour;
}

// One unit of a paragraph: a character of a run or a run's object.
struct Unit
{
    // Objects carry a space here, so a test for white space must check object first, or an image
    // would become a break point.
    char16_t code = 0;
    int32_t run = 0;
    // Borrowed from the run, which owns the object.
    YSTMLObject* object = nullptr;
};

// A broken line: units [start, start + draw) are drawn, consumed of them
// are used up.
struct Line
{
    int32_t start = 0;
    int32_t draw = 0;
    // Exceeds draw when the line ends at a line feed or blank that is used up without being drawn;
    // the next line starts at start + consumed.
    int32_t consumed = 0;
    // The advances of the units before the break; the blank the line was broken at is not in it,
    // so alignment works on the visible text.
    int32_t width = 0;
    int32_t height = 0;
    // Tallest line height among the fonts on the line; it stays 0 when only objects stand on it,
    // which Finish uses to choose the baseline.
    int32_t fontHeight = 0;
    int32_t ascent = 0;
    // Spaces and tabs among the drawn units, the places where justification can put its leftover
    // pixels.
    int32_t spaces = 0;
    bool endedByLineFeed = false;
    bool endOfText = false;
};

// Flattens a paragraph's runs into one row of units, so that breaking can ignore run boundaries,
// and then cuts that row into lines. It is built afresh for each measurement or drawing and points
// into the paragraph and the context, so it must not outlive them, and the runs must not change
// while it exists.
class Lines
{
public:
    Lines(YSTMLPaintContext& context, YSTMLParagraph& paragraph) : context(context), paragraph(paragraph)
    {
        for (int32_t r = 0; r < static_cast<int32_t>(paragraph.runs.size()); ++r)
        {
            const YSTMLRun& run = paragraph.runs[r];
            if (run.object != nullptr)
            {
                // An object counts as a single unit: the runs "ab" and an image give three units,
                // the last with run index 1.
                units.push_back(Unit{u' ', r, run.object.get()});
                continue;
            }
            for (int32_t i = 0; i < run.text.Length(); ++i)
                units.push_back(Unit{run.text.UnitAt(i), r, nullptr});
        }
        // One font per run, looked up once, so Advance can index by unit.run without asking the
        // drawer for each character. Entries may be null.
        fonts.resize(paragraph.runs.size());
        for (size_t r = 0; r < paragraph.runs.size(); ++r)
            fonts[r] = RunFont(context, paragraph.runs[r]);
    }

    // The advance of a unit (objects: their natural width).
    int32_t Advance(const Unit& unit, int32_t* objectHeight = nullptr)
    {
        if (unit.object != nullptr)
        {
            // The object's declared width plays no part inside a line; its natural size alone
            // decides how much room it gets.
            int32_t width = 0, height = 0;
            unit.object->GetNaturalSize(context, width, height);
            if (objectHeight != nullptr)
                *objectHeight = height;
            return width;
        }
        YFont* font = fonts[unit.run];
        // Control characters other than tab take no width but are still units, so they count in
        // consumed. A run without a font likewise takes no width.
        if (font == nullptr || (unit.code < 32 && unit.code != u'\t'))
            return 0;
        return font->GetGlyph(unit.code).advanceX + font->ExtraSpacing();
    }

    void Measure(const Unit& unit, Line& line)
    {
        if (unit.object != nullptr)
        {
            // An object raises the line's height but neither its font height nor its ascent, so a
            // tall image does not move the baseline of the text beside it.
            int32_t height = 0;
            Advance(unit, &height);
            line.height = std::max(line.height, height);
            return;
        }
        if (YFont* font = fonts[unit.run])
        {
            line.height = std::max(line.height, font->LineHeight());
            line.fontHeight = std::max(line.fontHeight, font->LineHeight());
            line.ascent = std::max(line.ascent, font->Ascent());
        }
    }

    // The line from unit start in a box of the width: it ends at a line
    // feed, or before the unit that does not fit, at the last white space
    // up to and including that unit when there was one.
    Line Break(int32_t start, int32_t width, bool singleLine)
    {
        Line line;
        line.start = start;
        Line remembered;
        bool hasBreak = false;
        // Kept in 64 bits because the limit may be UnboundedWidth, where adding one more advance
        // would overflow int32_t.
        int64_t w = 0;
        const int32_t count = static_cast<int32_t>(units.size());
        int32_t i = start;
        for (; i < count; ++i)
        {
            const Unit& unit = units[i];
            // All control characters count as blank, not just space and tab, so each of them is a
            // place to break.
            const bool blank = unit.object == nullptr && unit.code <= 32;
            if (blank && unit.code == u'\n')
            {
                // The line feed is used up but not drawn: for "ab\ncd" the first line has consumed
                // 3 and draw 2, and the next starts at c.
                line.consumed = i - start + 1;
                line.draw = i - start;
                line.width = static_cast<int32_t>(w);
                line.endedByLineFeed = true;
                Finish(line);
                return line;
            }
            // A blank is a break point before anything else: when it is the
            // unit that does not fit, the line ends at it and consumes it.
            if (blank)
            {
                // The copy is taken before this blank is counted or measured, so going back to it
                // restores width, height and spaces as they were after the last word. With
                // 10-pixel characters and a width of 35, "ab cd" remembers consumed 3 and width 20
                // at the blank; c would reach 40, so the line becomes "ab" with draw 2 and the
                // next begins at c.
                remembered = line;
                remembered.consumed = i - start + 1;
                remembered.width = static_cast<int32_t>(w);
                hasBreak = true;
                // Must match the test in the paragraph's Draw, which hands leftover pixels to
                // spaces and tabs only.
                if (unit.code == u' ' || unit.code == u'\t')
                    ++line.spaces;
            }
            const int32_t advance = Advance(unit);
            // A single line ignores the width, so only a line feed or the end of the text ends it.
            if (!singleLine && w + advance > width)
            {
                if (hasBreak)
                {
                    line = remembered;
                    line.draw = line.consumed - 1;
                }
                else
                {
                    // No blank so far, so the word is split before the unit that does not fit. If
                    // that is the very first unit, consumed is 0, which Block takes as the signal
                    // to stop.
                    line.consumed = line.draw = i - start;
                    line.width = static_cast<int32_t>(w);
                }
                Finish(line);
                return line;
            }
            // Measured only once the unit is known to fit, so a tall unit that moves to the next
            // line does not make this one higher.
            Measure(unit, line);
            w += advance;
        }
        line.consumed = line.draw = i - start;
        line.width = static_cast<int32_t>(std::min<int64_t>(w, UnboundedWidth));
        line.endOfText = true;
        // A last unit that is white space is not drawn in one line.
        if (singleLine && line.draw > 0 && units[i - 1].object == nullptr && units[i - 1].code <= 32)
            --line.draw;
        Finish(line);
        return line;
    }

    // Every line of the block in a box of the width.
    std::vector<Line> Block(int32_t width, bool singleLine)
    {
        std::vector<Line> lines;
        int32_t start = 0;
        const int32_t count = static_cast<int32_t>(units.size());
        while (start < count)
        {
            const Line line = Break(start, width, singleLine);
            // A line that uses up nothing would repeat forever from the same start, so the block
            // ends here.
            if (line.consumed == 0)
                break;
            lines.push_back(line);
            start += line.consumed;
            // Only the first line counts in single-line mode; text after a line feed is neither
            // measured nor drawn.
            if (singleLine)
                break;
        }
        return lines;
    }

    YSTMLPaintContext& context;
    YSTMLParagraph& paragraph;
    std::vector<Unit> units;
    std::vector<YFont*> fonts;

private:
    static void Finish(Line& line)
    {
        // Without any font height the baseline goes to the last pixel row: a height of 12 gives
        // ascent 11.
        if (line.fontHeight == 0)
            line.ascent = line.height - 1;
    }
};

int32_t FirstRunLineHeight(YSTMLPaintContext& context, const YSTMLParagraph& paragraph)
{
    if (paragraph.runs.empty())
        return 0;
    YFont* font = RunFont(context, paragraph.runs.front());
    return font != nullptr ? font->LineHeight() : 0;
}
} // namespace

// ---- Items

YSTMLItem::~YSTMLItem() = default;

// The plain item takes no room and leaves its stored height untouched; derived items that occupy
// space override this together with Measure and Draw.
int32_t YSTMLItem::Layout(YSTMLPaintContext&, int32_t, int32_t)
{
    return 0;
}

int32_t YSTMLItem::Measure(YSTMLPaintContext&, int32_t, int32_t& used)
{
    // Set even here, because callers take the maximum over what their children report.
    used = 0;
    return 0;
}

int32_t YSTMLItem::GetMinWidth(YSTMLPaintContext&)
{
    return 0;
}

int32_t YSTMLItem::GetMinHeight(YSTMLPaintContext&)
{
    return 0;
}

void YSTMLItem::Draw(YSTMLPaintContext&, const YRect&, bool) {}

// Tries the fills in a fixed order and uses the first that applies: inversion, then the text
// colour at fillAlpha, then fillColour. The caller must pass the returned state, not its own, to
// the content it draws.
bool YSTMLItem::PaintBackground(YSTMLPaintContext& context, const YRect& rect, bool inverted, int32_t border,
                                uint8_t borderAlpha)
{
    YDrawer& drawer = *context.drawer;
    uint32_t text = drawer.GetStdColor(YStdColorText);
    if (inverted)
        text = InvertRGB(text);
    if (invert != 0)
    {
        // An inverted item is covered whole in the text colour and gets no border; two nested
        // inversions cancel out through the negated result.
        FillGradient(drawer, rect, YWithAlpha(text, YScaledAlpha(text >> 24, 255)));
        return !inverted;
    }
    YRect inside = rect;
    // Draws the border as nested one-pixel frames and shrinks the box each time, stopping early
    // when nothing is left. Border 2 in a box from 0 to 9 frames 0 to 9 and 1 to 8 and leaves 2 to
    // 7 for the fill.
    for (int32_t i = 0; i < border && !inside.IsEmpty(); ++i)
    {
        drawer.Rectangle(inside, YWithAlpha(text, YScaledAlpha(text >> 24, borderAlpha)), Blend);
        inside = YRect{inside.left + 1, inside.top + 1, inside.right - 1, inside.bottom - 1};
    }
    if (fillAlpha > 0)
    {
        FillGradient(drawer, inside, YWithAlpha(text, YScaledAlpha(text >> 24, fillAlpha)));
        return inverted;
    }
    if (fillColour.Alpha() > 0)
    {
        FillGradient(drawer, inside, inverted ? InvertValue(fillColour.value) : fillColour.value);
        return false;
    }
    return inverted;
}

// ---- Containers and entry points

int32_t YSTMLContainer::Layout(YSTMLPaintContext& context, int32_t width, int32_t available)
{
    // Stacks the children and offers each what the earlier ones left over. Children may take more
    // than that, since a paragraph ignores the offer, so the sum is cut: 60 and 70 in 100
    // available store a height of 100, while the children keep their own heights.
    int32_t total = 0;
    for (auto& child : children)
        total += child->Layout(context, width, available - total);
    height = std::min(total, available);
    return height;
}

int32_t YSTMLContainer::Measure(YSTMLPaintContext& context, int32_t width, int32_t& used)
{
    // Heights add up and widths do not: the result is the sum, and used is the widest child.
    used = 0;
    int64_t total = 0;
    for (auto& child : children)
    {
        int32_t childUsed = 0;
        total += child->Measure(context, width, childUsed);
        used = std::max(used, childUsed);
    }
    return static_cast<int32_t>(std::min<int64_t>(total, Unbounded));
}

int32_t YSTMLContainer::GetMinWidth(YSTMLPaintContext& context)
{
    int32_t widest = 0;
    for (auto& child : children)
        widest = std::max(widest, child->GetMinWidth(context));
    return widest;
}

int32_t YSTMLContainer::GetMinHeight(YSTMLPaintContext& context)
{
    int64_t total = 0;
    for (auto& child : children)
        total += child->GetMinHeight(context);
    return static_cast<int32_t>(std::min<int64_t>(total, Unbounded));
}

void YSTMLContainer::Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted)
{
    // Children are placed by the height their last Layout stored, so Layout must run before this
    // with the same width; Paint keeps that order.
    const bool state = PaintBackground(context, rect, inverted, 0, 255);
    int32_t y = rect.top;
    for (auto& child : children)
    {
        child->Draw(context, YRect{rect.left, y, rect.right, y + child->height - 1}, state);
        y += child->height;
    }
}

bool YSTMLContainer::IsWrappable() const
{
    // An empty container is not wrappable.
    return std::any_of(children.begin(), children.end(), [](const auto& child) { return child->IsWrappable(); });
}

// Shared by the entry points. The cast finds the document only when this container is the document
// itself; otherwise it is null and images from the table are not found. A negative font becomes 0,
// and the colour starts as the style's text colour.
YSTMLPaintContext YSTMLContainer::MeasuringContext(YDrawer& drawer, int32_t font)
{
    YSTMLPaintContext context;
    context.document = dynamic_cast<YSTML*>(this);
    context.drawer = &drawer;
    context.font = font < 0 ? 0 : font;
    context.colour = drawer.GetStdColor(YStdColorText);
    return context;
}

void YSTMLContainer::Paint(YDrawer& drawer, const YRect& rect, bool inverted, int32_t font, uint32_t colour)
{
    YSTMLPaintContext context = MeasuringContext(drawer, font);
    if ((colour >> 24) != 0)
        context.colour = colour;
    // Layout stores the heights that Draw then reads, so the two calls belong together in this
    // order.
    Layout(context, Width(rect), Height(rect));
    Draw(context, rect, inverted);
}

int32_t YSTMLContainer::GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* used, int32_t font)
{
    YSTMLPaintContext context = MeasuringContext(drawer, font);
    int32_t widthUsed = 0;
    const int32_t result = Measure(context, width, widthUsed);
    if (used != nullptr)
        *used = widthUsed;
    return result;
}

int32_t YSTMLContainer::GetMinimalWidth(YDrawer& drawer, int32_t font)
{
    YSTMLPaintContext context = MeasuringContext(drawer, font);
    return GetMinWidth(context);
}

int32_t YSTMLContainer::GetMinimalHeight(YDrawer& drawer, int32_t font)
{
    YSTMLPaintContext context = MeasuringContext(drawer, font);
    return GetMinHeight(context);
}

int32_t YSTMLContainer::GetBestWidth(YDrawer& drawer, int32_t maxHeight, int32_t font)
{
    YSTMLPaintContext context = MeasuringContext(drawer, font);
    // Binary search between the minimal width and the natural width, relying on the height not
    // growing as the width does. The upper end is what gets returned; every probe that fits lowers
    // it and every one that is too high raises the lower end. If 97 is the narrowest that fits
    // between 40 and 200, the probes are 120, 80, 100, 90, 95, 97, 96 and the result is 97.
    int32_t low = GetMinWidth(context);
    int32_t high = 0;
    // Only the width used is wanted here: the natural width, with no line broken for lack of room.
    Measure(context, UnboundedWidth, high);
    while (high - low > 1)
    {
        const int32_t middle = low + (high - low) / 2;
        int32_t used = 0;
        if (Measure(context, middle, used) > maxHeight)
            low = middle;
        else
            high = middle;
    }
    return high;
}

// ---- Paragraphs

int32_t YSTMLParagraph::Layout(YSTMLPaintContext& context, int32_t width, int32_t)
{
    // The available height is ignored: a paragraph takes what its lines need, and the container
    // above cuts the total.
    int32_t used = 0;
    height = Measure(context, width, used);
    return height;
}

int32_t YSTMLParagraph::Measure(YSTMLPaintContext& context, int32_t width, int32_t& used)
{
    Lines lines(context, *this);
    int64_t total = 0;
    used = 0;
    for (const Line& line : lines.Block(width, (flags & FlagSingleLine) != 0))
    {
        total += line.height;
        used = std::max(used, line.width);
    }
    // Covers paragraphs without units and those whose lines have no height.
    if (total == 0)
        return FirstRunLineHeight(context, *this);
    return static_cast<int32_t>(std::min<int64_t>(total, Unbounded));
}

int32_t YSTMLParagraph::GetMinWidth(YSTMLPaintContext& context)
{
    Lines lines(context, *this);
    if ((flags & FlagSingleLine) != 0)
    {
        // A single line cannot wrap, so its minimum is its whole first line.
        const std::vector<Line> block = lines.Block(UnboundedWidth, true);
        return block.empty() ? 0 : block.front().width;
    }
    // Otherwise the longest stretch without a blank decides. The sum runs on across run boundaries
    // and includes objects, just as Break sees them: with 10-pixel letters "an apple" needs 50.
    int32_t widest = 0, word = 0;
    for (const Unit& unit : lines.units)
    {
        if (unit.object == nullptr && unit.code <= 32)
        {
            word = 0;
            continue;
        }
        word += lines.Advance(unit);
        widest = std::max(widest, word);
    }
    return widest;
}

int32_t YSTMLParagraph::GetMinHeight(YSTMLPaintContext& context)
{
    // One line of the tallest run font, however many lines the text would need at a given width.
    int32_t tallest = 0;
    for (const YSTMLRun& run : runs)
        if (YFont* font = RunFont(context, run))
            tallest = std::max(tallest, font->LineHeight());
    return tallest;
}

void YSTMLParagraph::Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted)
{
    YDrawer& drawer = *context.drawer;
    Lines lines(context, *this);
    const int32_t width = Width(rect);
    // Lines are broken again from the rectangle's width and not kept from Layout, so a rectangle
    // of another width can give more lines than the stored height has room for.
    const std::vector<Line> block = lines.Block(width, (flags & FlagSingleLine) != 0);
    // The box colour behind runs marked inverse. It follows the state passed in, before this
    // paragraph's own background may change it.
    uint32_t ink = drawer.GetStdColor(YStdColorText);
    if (inverted)
        ink = InvertRGB(ink);
    const bool state = PaintBackground(context, rect, inverted, 0, 255);

    int64_t blockHeight = 0;
    for (const Line& line : block)
        blockHeight += line.height;
    int64_t gap = 0;
    // Vertical centring wins when both flags are set.
    if ((flags & FlagVCenter) != 0)
        gap = (Height(rect) - blockHeight) / 2;
    else if ((flags & FlagBottom) != 0)
        gap = Height(rect) - blockHeight;
    // A block taller than the box gives a negative gap; it then starts at the top, so the
    // beginning of the text stays visible.
    int64_t top = rect.top + std::max<int64_t>(gap, 0);

    const uint8_t alignment = flags & AlignmentMask;
    // Lines that start below the box are skipped, but one that starts inside is drawn whole and
    // may reach past the bottom.
    for (size_t index = 0; index < block.size() && top <= rect.bottom; ++index)
    {
        const Line& line = block[index];
        int64_t x = rect.left;
        int32_t gapPerUnit = 0;
        int32_t pool = 0;
        int32_t spacesLeft = line.spaces;
        // Rounds up, so an odd free pixel goes to the left: 51 free pixels put 26 before the line.
        // Left alignment needs no case, and neither does a justified line that ends its text or
        // ends at a line feed, which stays at the left.
        if (alignment == AlignCenter)
            x += (width - line.width + 1) >> 1;
        else if (alignment == AlignRight)
            x += width - line.width;
        else if (alignment == AlignJustify && !line.endedByLineFeed && !line.endOfText && index + 1 < block.size())
        {
            // Spreads the free width evenly between the units and leaves the remainder to the
            // spaces. "a bc d" with width 83 in 100 has 17 extra over 5 gaps: 3 for each, and a
            // pool of 2 that gives its two spaces 1 pixel each, so the line ends exactly at the
            // right edge.
            const int32_t extra = width - line.width;
            gapPerUnit = line.draw > 1 ? extra / (line.draw - 1) : 0;
            pool = extra - gapPerUnit * (line.draw - 1);
        }
        for (int32_t u = line.start; u < line.start + line.draw; ++u)
        {
            const Unit& unit = lines.units[u];
            const YSTMLRun& run = runs[unit.run];
            if (unit.object == nullptr && unit.code < 32 && unit.code != u'\t')
                continue;
            int32_t advance = lines.Advance(unit);
            if (unit.object == nullptr && (unit.code == u' ' || unit.code == u'\t') && spacesLeft > 0)
            {
                // Dividing by the spaces still to come uses the pool up exactly: 5 pixels over 2
                // spaces give 2, then 3. For lines that are not justified the pool is 0 and
                // nothing changes.
                const int32_t share = pool / spacesLeft;
                advance += share;
                pool -= share;
                --spacesLeft;
            }
            const YRect cell{static_cast<int32_t>(x), static_cast<int32_t>(top),
                             static_cast<int32_t>(x + advance - 1), static_cast<int32_t>(top + line.height - 1)};
            if (run.inverse != 0)
                drawer.FillRectangle(cell, ink, Blend);
            if (unit.object != nullptr)
            {
                // The cell has the object's natural width but the full line height, so the
                // object's vertical layout places it within the line.
                unit.object->Draw(context, cell, state);
            }
            else if (YFont* font = lines.fonts[unit.run])
            {
                const YGlyph& glyph = font->GetGlyph(unit.code);
                if (glyph.mask != nullptr)
                {
                    const int32_t gx = static_cast<int32_t>(x) + glyph.left;
                    // Puts all fonts on one baseline: on a line with ascent 20, a font with ascent
                    // 12 starts 8 pixels lower.
                    const int32_t gy = static_cast<int32_t>(top) + line.ascent - font->Ascent() + glyph.topOffset;
                    uint32_t colour = RunColour(context, run);
                    // True when exactly one of run and surroundings is inverted. An inverse run in
                    // an inverted box keeps its colour, since the two cancel out.
                    if ((run.inverse == 0) == state)
                        colour = InvertValue(colour);
                    drawer.DrawAlphaMask(YRect{gx, gy, gx + glyph.mask->Width() - 1, gy + glyph.mask->Height() - 1},
                                         *glyph.mask, 0, 0, colour, Blend);
                }
            }
            x += advance + gapPerUnit;
        }
        top += line.height;
    }
}

// ---- Objects

void YSTMLObject::GetNaturalSize(YSTMLPaintContext&, int32_t& width, int32_t& height)
{
    // One pixel each way, so an object without a size of its own still shows; declared sizes
    // enlarge it from there.
    width = height = 1;
}

int32_t YSTMLObject::Layout(YSTMLPaintContext& context, int32_t, int32_t)
{
    int32_t naturalWidth = 0, naturalHeight = 0;
    GetNaturalSize(context, naturalWidth, naturalHeight);
    height = naturalHeight;
    // A declared height can only raise the natural one. A percentage refers to the box, which is
    // known only in Draw.
    if (heightSize.IsGiven() && heightSize.kind != YSTMLSize::Percent)
        height = std::max(height, Resolve(*context.drawer, heightSize, false));
    return height;
}

int32_t YSTMLObject::Measure(YSTMLPaintContext& context, int32_t, int32_t& used)
{
    int32_t naturalHeight = 0;
    GetNaturalSize(context, used, naturalHeight);
    return naturalHeight;
}

int32_t YSTMLObject::GetMinWidth(YSTMLPaintContext& context)
{
    int32_t width = 0, naturalHeight = 0;
    GetNaturalSize(context, width, naturalHeight);
    return width;
}

int32_t YSTMLObject::GetMinHeight(YSTMLPaintContext& context)
{
    int32_t naturalWidth = 0, naturalHeight = 0;
    GetNaturalSize(context, naturalWidth, naturalHeight);
    return naturalHeight;
}

void YSTMLObject::Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted)
{
    int32_t naturalWidth = 0, naturalHeight = 0;
    GetNaturalSize(context, naturalWidth, naturalHeight);
    // Gives the size in a box: a percentage of it, or a fixed length cut to it, but never less
    // than natural. In a box of 200 with natural size 20, 50 percent gives 100, a declared 300
    // gives 200 and a declared 5 gives 20.
    const auto size = [&](const YSTMLSize& declared, int32_t box, int32_t natural, bool horizontal) {
        if (!declared.IsGiven())
            return natural;
        if (declared.kind == YSTMLSize::Percent)
            return std::max(static_cast<int32_t>(int64_t(box) * declared.value / 100), natural);
        return std::max(std::min(Resolve(*context.drawer, declared, horizontal), box), natural);
    };
    const int32_t w = size(width, Width(rect), naturalWidth, true);
    const int32_t h = size(heightSize, Height(rect), naturalHeight, false);
    int32_t left = rect.left, top = rect.top;
    // Alignment applies only when there is room to spare; otherwise the object starts at the edge,
    // which keeps left and top inside the box.
    if (w < Width(rect))
    {
        if (horizontalLayout == HCenter)
            left = (rect.left + rect.right - w) / 2;
        else if (horizontalLayout == Right)
            left = rect.right - w + 1;
    }
    if (h < Height(rect))
    {
        if (verticalLayout == VCenter)
            top = (rect.top + rect.bottom - h) / 2;
        else if (verticalLayout == Bottom)
            top = rect.bottom - h + 1;
    }
    // The natural size may exceed the box, so right and bottom are cut to it. An object of width
    // or height 0, such as an image without a bitmap and without declared sizes, ends up empty and
    // is not drawn.
    const YRect placed{left, top, std::min(left + w - 1, rect.right), std::min(top + h - 1, rect.bottom)};
    if (!placed.IsEmpty())
        DrawContent(context, placed, inverted);
}

void YSTMLLine::GetNaturalSize(YSTMLPaintContext&, int32_t& width, int32_t& height)
{
    // Leaves at least one pixel of line between the side spaces; with the default spaces of 6 and
    // thickness 1 the natural size is 13 by 13.
    width = 2 * horizontalSpace + 1;
    height = thickness + 2 * verticalSpace;
}

void YSTMLLine::DrawContent(YSTMLPaintContext& context, const YRect& rect, bool inverted)
{
    uint32_t colour = context.drawer->GetStdColor(this->colour);
    // The line's own alpha scales that of the style colour, so a style with a fully transparent
    // colour hides the line.
    const uint32_t a = YScaledAlpha(colour >> 24, alpha);
    if (a == 0)
        return;
    colour = YWithAlpha(inverted ? InvertRGB(colour) : colour, a);
    const int32_t top = (rect.top + rect.bottom - thickness) / 2;
    // The line runs across the whole placed box less the side spaces, so a declared width makes it
    // longer.
    context.drawer->FillRectangle(YRect{rect.left + horizontalSpace, top, rect.right - horizontalSpace, top + thickness - 1},
                                  colour, Blend);
}

void YSTMLRectangle::DrawContent(YSTMLPaintContext& context, const YRect& rect, bool)
{
    YRect inside = rect;
    // The border takes the outermost pixel and the fill begins inside it, so a translucent fill
    // does not blend over the border. Without a border the fill takes the whole box.
    if (borderColour.Alpha() != 0)
    {
        context.drawer->Rectangle(rect, borderColour.value, Blend);
        inside = YRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
    if (colour.Alpha() != 0)
        context.drawer->FillRectangle(inside, colour.value, Blend);
}

void YSTMLIndicator::DrawContent(YSTMLPaintContext& context, const YRect& rect, bool)
{
    // Recorded first, so it is set even when the range is unusable or the colours are transparent.
    drawnRect = rect;
    YDrawer& drawer = *context.drawer;
    // A range that is empty or no number has no positions: outline only.
    const bool ranged = maximum > minimum && std::isfinite(maximum - minimum);
    // Maps a value to a pixel column; callers must check ranged first because it divides by the
    // range. With left 10, right 110 and a range of 0 to 1, 0.25 gives column 35. The clamp is
    // done in double, before the cast, so the result stays within the box.
    const auto at = [&](double v) {
        const double x = rect.left + (rect.right - rect.left) * (v - minimum) / (maximum - minimum);
        return static_cast<int32_t>(std::clamp(std::trunc(x), double(rect.left), double(rect.right)));
    };
    if (ranged && colour.Alpha() != 0 && !std::isnan(value))
    {
        const int32_t a = at(std::clamp(middle, minimum, maximum));
        const int32_t b = at(std::clamp(value, minimum, maximum));
        // The value may lie on either side of the middle, so the ends are sorted. Both columns are
        // included, so a value equal to the middle still shows as a bar one pixel wide.
        FillGradient(drawer, YRect{std::min(a, b), rect.top + 1, std::max(a, b), rect.bottom - 1}, colour.value);
    }
    if (borderColour.Alpha() != 0)
    {
        drawer.Rectangle(YRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, borderColour.value, Blend);
        if (ranged && !std::isnan(middle))
        {
            const int32_t m = at(std::clamp(middle, minimum, maximum));
            // The marker is three columns wide around the middle and drawn after the bar, so it
            // stays visible on top.
            drawer.FillRectangle(YRect{m - 1, rect.top + 2, m + 1, rect.bottom - 2}, borderColour.value, Blend);
        }
    }
}

YBitmap* YSTMLImage::Find(YSTMLPaintContext& context) const
{
    // The meaning of key depends on source: a number for the drawer's icons or bitmaps, or a key
    // in the document's image table. The lookup is repeated for each measurement and drawing
    // instead of being stored, and may give null.
    if (source == StdIcon)
        return context.drawer->GetStdIcon(key);
    if (source == StdBitmap)
        return context.drawer->GetStdBitmap(key);
    return context.document != nullptr ? context.document->FindImage(key, *context.drawer) : nullptr;
}

void YSTMLImage::GetNaturalSize(YSTMLPaintContext& context, int32_t& width, int32_t& height)
{
    YBitmap* bitmap = Find(context);
    // A bitmap that is not found takes no room and is no error.
    width = bitmap != nullptr ? bitmap->Width() : 0;
    height = bitmap != nullptr ? bitmap->Height() : 0;
}

void YSTMLImage::DrawContent(YSTMLPaintContext& context, const YRect& rect, bool)
{
    YBitmap* bitmap = Find(context);
    if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    // Clamped before the cast, as a negative value would turn into a huge unsigned one.
    const int32_t alpha = std::clamp(context.drawer->GetStateAlpha(), 0, 255);
    context.drawer->StretchBlt(rect, *bitmap, YRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1},
                               static_cast<uint32_t>(alpha), Blend);
}

// ---- Cells

int32_t YSTMLTableCell::Layout(YSTMLPaintContext& context, int32_t width, int32_t available)
{
    const int32_t d = Inset();
    // The content is laid out in the box less padding and border on both sides. The base call
    // stores the content's height, to which the next step adds the inset again, so the two must
    // stay in this order.
    YSTMLContainer::Layout(context, YRaster::ClampToInt32(int64_t(width) - 2 * d), YRaster::ClampToInt32(int64_t(available) - 2 * d));
    height = YRaster::ClampToInt32(int64_t(height) + 2 * d);
    return height;
}

int32_t YSTMLTableCell::Measure(YSTMLPaintContext& context, int32_t width, int32_t& used)
{
    const int32_t d = Inset();
    // Height and width used are reported with the inset included, so the row can treat the cell as
    // a closed box.
    const int32_t result = YSTMLContainer::Measure(context, YRaster::ClampToInt32(int64_t(width) - 2 * d), used);
    used = YRaster::ClampToInt32(int64_t(used) + 2 * d);
    return YRaster::ClampToInt32(int64_t(result) + 2 * d);
}

int32_t YSTMLTableCell::GetMinWidth(YSTMLPaintContext& context)
{
    int32_t content = YSTMLContainer::GetMinWidth(context);
    // A declared width means the content without padding and border. A percentage depends on the
    // row and is left to the row's own calculation.
    if (width.IsGiven() && width.kind != YSTMLSize::Percent)
        content = std::max(content, Resolve(*context.drawer, width, true));
    return content + 2 * padding + 2 * border;
}

int32_t YSTMLTableCell::GetMinHeight(YSTMLPaintContext& context)
{
    return YSTMLContainer::GetMinHeight(context) + 2 * Inset();
}

void YSTMLTableCell::Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted)
{
    const int32_t d = Inset();
    const bool state = PaintBackground(context, rect, inverted, border, borderAlpha);
    // The content's height less 1, the distance from its first to its last pixel row. The
    // rectangle covers the full row and may be taller than the cell's stored height, which is what
    // leaves room for vertical layout.
    const int32_t c = height - 2 * d - 1;
    int32_t top = rect.top + d;
    // Both layouts may only move the content down, never above the inset. Bottom in rows 0 to 99
    // with inset 3 and height 50 gives c = 43 and top 53, so the content ends at row 96 and three
    // rows of inset remain.
    if (verticalLayout == YSTMLObject::VCenter && (rect.top + rect.bottom) / 2 - c / 2 > top)
        top = (rect.top + rect.bottom) / 2 - c / 2;
    else if (verticalLayout == YSTMLObject::Bottom && rect.bottom - d - c > top)
        top = rect.bottom - d - c;
    int32_t y = top;
    for (auto& child : children)
    {
        child->Draw(context, YRect{rect.left + d, y, rect.right - d, y + child->height - 1}, state);
        y += child->height;
    }
}

// ---- Rows

int32_t YSTMLTableRow::FixedWidths(YSTMLPaintContext& context)
{
    // Settles the cells whose width does not depend on the row and returns their sum. Percentage
    // cells only get their share fixed here; their pixels follow in AssignWidths, which needs this
    // sum first.
    int32_t fixed = 0;
    int32_t given = 0, open = 0;
    for (auto& cell : cells)
    {
        const int32_t inset = 2 * (cell->padding + cell->border);
        if (cell->autosize != 0)
        {
            int32_t used = 0;
            // Measured without a limit, so an autosize cell is wide enough for its content without
            // wrapping.
            cell->Measure(context, UnboundedWidth, used);
            cell->assignedWidth = used + inset;
            fixed += cell->assignedWidth;
        }
        else if (cell->width.kind != YSTMLSize::Percent)
        {
            cell->assignedWidth = Resolve(*context.drawer, cell->width, true) + inset;
            fixed += cell->assignedWidth;
        }
        else if (cell->width.value == 0)
        {
            // A percentage of 0 means undecided; such cells divide among themselves what the
            // others leave of 100.
            ++open;
        }
        else
        {
            given += cell->width.value;
        }
    }
    int32_t remaining = 100 - given;
    for (auto& cell : cells)
    {
        if (open == 0)
            break;
        if (cell->autosize != 0 || cell->width.kind != YSTMLSize::Percent || cell->width.value != 0)
            continue;
        // Dividing by the cells still open loses nothing to rounding: three open cells with 100
        // remaining get 33, 33 and 34.
        const int32_t share = remaining / open;
        remaining -= share;
        --open;
        // Stored, so later layouts take the share as given.
        cell->width.value = share;
        if (share == 0)
            cell->width.kind = YSTMLSize::Percent;
    }
    return fixed;
}

void YSTMLTableRow::AssignWidths(YSTMLPaintContext& context, int32_t width)
{
    // Percentages refer to what the fixed cells leave over: with width 300 and 100 fixed, a cell
    // of 25 percent gets 50.
    const int32_t fixed = FixedWidths(context);
    for (auto& cell : cells)
        if (cell->autosize == 0 && cell->width.kind == YSTMLSize::Percent)
            cell->assignedWidth = YRaster::ClampToInt32((int64_t(width) - fixed) * cell->width.value / 100);
}

int32_t YSTMLTableRow::Layout(YSTMLPaintContext& context, int32_t width, int32_t available)
{
    const int32_t g = Inset();
    const int32_t n = static_cast<int32_t>(cells.size());
    // Spacing lies only between cells, hence n - 1, and the maximum keeps a row without cells from
    // adding width.
    AssignWidths(context, width - cellSpacing * std::max(n - 1, 0) - 2 * g);
    int32_t tallest = 0;
    for (auto& cell : cells)
        tallest = std::max(tallest, cell->Layout(context, cell->assignedWidth, available - 2 * g));
    height = tallest + 2 * padding + 2 * border;
    // A declared height can enlarge the row but not cut its cells. A fixed length is limited to
    // the available height, and a percentage is taken of it.
    if (heightSize.IsGiven())
    {
        const int32_t declared = heightSize.kind == YSTMLSize::Percent
                                     ? static_cast<int32_t>(int64_t(available) * heightSize.value / 100)
                                     : std::min(Resolve(*context.drawer, heightSize, false), available);
        height = std::max(height, declared);
    }
    return height;
}

int32_t YSTMLTableRow::Measure(YSTMLPaintContext& context, int32_t width, int32_t& used)
{
    // A fixed height answers at once without measuring any cell, and the width reported is then
    // the minimal one.
    if (heightSize.IsGiven() && heightSize.kind != YSTMLSize::Percent)
    {
        used = GetMinWidth(context);
        return Resolve(*context.drawer, heightSize, false);
    }
    const int32_t g = Inset();
    const int32_t n = static_cast<int32_t>(cells.size());
    int64_t total = int64_t(cellSpacing) * std::max(n - 1, 0) + 2 * g;
    // Overwrites the cells' assigned widths with those for the measured width, so a measurement
    // must be followed by a fresh assignment before drawing.
    AssignWidths(context, static_cast<int32_t>(std::clamp<int64_t>(width - total, INT32_MIN, INT32_MAX)));
    int32_t tallest = 0;
    int64_t widestShare = 0;
    for (auto& cell : cells)
    {
        int32_t cellUsed = 0;
        tallest = std::max(tallest, cell->Measure(context, cell->assignedWidth, cellUsed));
        if (cell->autosize != 0 || cell->width.kind != YSTMLSize::Percent)
            total += cell->assignedWidth;
        else if (cell->width.value > 0)
            widestShare = std::max(widestShare, (int64_t(cellUsed) * 100 + cell->width.value - 1) / cell->width.value);
    }
    used = static_cast<int32_t>(std::clamp<int64_t>(total + widestShare, 0, UnboundedWidth));
    return tallest + 2 * padding + 2 * border;
}

int32_t YSTMLTableRow::GetMinWidth(YSTMLPaintContext& context)
{
    const int32_t n = static_cast<int32_t>(cells.size());
    int64_t total = FixedWidths(context);
    int64_t widest = 0;
    for (auto& cell : cells)
        if (cell->autosize == 0 && cell->width.kind == YSTMLSize::Percent && cell->width.value > 0)
            widest = std::max(widest, (int64_t(cell->GetMinWidth(context)) * 100 + cell->width.value - 1) /
                                          cell->width.value);
    total += widest + int64_t(cellSpacing) * std::max(n - 1, 0) + 2 * (padding + border);
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, UnboundedWidth));
}

int32_t YSTMLTableRow::GetMinHeight(YSTMLPaintContext& context)
{
    // A fixed height counts as it is declared, as in Measure; a percentage has no box to refer to
    // here and is passed over.
    if (heightSize.IsGiven() && heightSize.kind != YSTMLSize::Percent)
        return Resolve(*context.drawer, heightSize, false);
    int32_t tallest = 0;
    for (auto& cell : cells)
        tallest = std::max(tallest, cell->GetMinHeight(context));
    return tallest + 2 * padding + 2 * border;
}

void YSTMLTableRow::Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted)
{
    const int32_t g = Inset();
    const int32_t n = static_cast<int32_t>(cells.size());
    const bool state = PaintBackground(context, rect, inverted, border, borderAlpha);
    // Assigned again with the same formula as in Layout, because a measurement in between may have
    // left other widths in the cells.
    AssignWidths(context, Width(rect) - 2 * g - cellSpacing * std::max(n - 1, 0));
    // Positions run in 64 bits and are clamped only when the rectangle is built, so very wide
    // cells cannot wrap round to the left.
    int64_t x = rect.left + g;
    for (auto& cell : cells)
    {
        const int64_t right = x + cell->assignedWidth - 1;
        // Each cell gets the row's full inner height, not its own, so backgrounds and borders line
        // up along the row.
        cell->Draw(context,
                   YRect{static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), rect.top + g,
                         static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)), rect.bottom - g},
                   state);
        x += int64_t(cell->assignedWidth) + cellSpacing;
    }
}

bool YSTMLTableRow::IsWrappable() const
{
    // One wrappable cell is enough; a row without cells is not wrappable.
    return std::any_of(cells.begin(), cells.end(), [](const auto& cell) { return cell->IsWrappable(); });
}
