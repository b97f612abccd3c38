// The textured style's painting: state images as nine-patches with their
// rectangles, every control kind, captions and the small elements.
#include "framework/styles/YTexturedStyle.h"

#include "framework/controls/YCaptionContent.h"
#include "framework/controls/YControl.h"
#include "framework/core/YColor.h"
#include "framework/core/YException.h"
#include "framework/graphics/YDrawer.h"
#include "framework/styles/YStyledControl.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t GradientTopToBottom = 2;
// Bits of the itemFlags argument that DrawItemBackground tests.
constexpr uint32_t ItemEnabled = 4;
constexpr uint32_t ItemSelected = 8;
constexpr int32_t SplitterVertical = 2;
constexpr uint32_t CaptionTextFlags = 24;
// Style units between a caption's text and its first caption button.
constexpr int32_t CaptionTextGap = 6;

// The text, or as much of it as fits the width followed by an ellipsis
// (nothing but the ellipsis when not even one character fits).
YString ElidedText(YFont& font, const YString& text, int32_t width)
{
    if (font.GetTextWidth(text) <= width)
        return text;
    // The ellipsis takes its width off first: with 50 pixels of room and an ellipsis of 8, the
    // characters get 42. The lower limit of 0 covers a room narrower than the ellipsis itself.
    const YString ellipsis = YString::FromChar(u'\u2026');
    int32_t used = 0;
    int32_t count = font.GetFittingCharCount(text, std::max(0, width - font.GetTextWidth(ellipsis)), used);
    // A cut inside a word goes back to the end of the word before it, when
    // there is one ("Name…" rather than "Name (…").
    if (count > 0 && count < text.Length() && text.UnitAt(count) > u' ')
    {
        int32_t wordEnd = count;
        while (wordEnd > 0 && text.UnitAt(wordEnd - 1) > u' ')
            --wordEnd;
        // A text whose first word is already too long has no earlier word end, so it keeps the cut
        // inside the word.
        if (wordEnd > 0)
            count = wordEnd;
    }
    // No space before the ellipsis.
    while (count > 0 && text.UnitAt(count - 1) <= u' ')
        --count;
    return text.Mid(0, count) + ellipsis;
}

constexpr double Pi = 3.14159265358979323846;
// A value arc never draws more pointers than this, however large the knob.
constexpr int32_t MaxArcSteps = 4096;

// Edges are inclusive. Rectangles that do not meet give a right edge left of the left one, or a
// bottom above the top, which callers can test for before drawing.
YRect Intersect(const YRect& a, const YRect& b)
{
    return YRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

// Null when the control does not also implement YStyledControl. Callers then paint with neutral
// values such as a fraction of 0 or no check mark.
YStyledControl* ValuesOf(YControl& control)
{
    return dynamic_cast<YStyledControl*>(&control);
}

// Drawing may attach a system copy to a bitmap; its pixels stay as loaded.
YBitmap& Drawable(const YBitmap& bitmap)
{
    return const_cast<YBitmap&>(bitmap);
}

// An empty target or source returns before the fill kind is looked at. The nine-patch relies on
// this: a target just as wide as its two corners has no top edge left to fill.
void FillRegion(YDrawer& drawer, uint8_t fill, const YRect& target, YBitmap& bitmap, const YRect& source,
                uint32_t alpha, YColorOp mode)
{
    if (target.IsEmpty() || source.IsEmpty())
        return;
    switch (static_cast<YBitmapFill>(fill))
    {
    case YBitmapFill::Stretch: drawer.StretchBlt(target, bitmap, source, alpha, mode); break;
    case YBitmapFill::HPattern: drawer.StretchBltV(target, bitmap, source, alpha, mode); break;
    case YBitmapFill::VPattern: drawer.StretchBltH(target, bitmap, source, alpha, mode); break;
    case YBitmapFill::Pattern: drawer.PatBlt(target, bitmap, source, alpha, mode); break;
    default: YThrow("Invalid bitmap layout flags specified for processing.");
    }
}

// Puts the drawer's clip rectangle back however the drawing ends.
class ClipRestorer
{
public:
    explicit ClipRestorer(YDrawer& drawer) : drawer(drawer), saved(drawer.GetClipRect()) {}
    ~ClipRestorer() { drawer.SetClipRect(saved); }
    ClipRestorer(const ClipRestorer&) = delete;
    ClipRestorer& operator=(const ClipRestorer&) = delete;
    // Callers intersect their own clip with this one, so that drawing stays inside the clip that
    // was in force before.
    const YRect& Saved() const { return saved; }

private:
    YDrawer& drawer;
    YRect saved;
};
} // namespace

// ---- Nine-patches

void YDrawImageFrame(YDrawer& drawer, const YRect& target, YBitmap& bitmap, const YRect& source, int32_t cornerWidth,
                     int32_t cornerHeight, uint8_t centreFill, uint8_t edgeFill, uint8_t sideFill, uint32_t alpha,
                     YColorOp mode)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return;
    const int32_t l = target.left, t = target.top, r = target.right, b = target.bottom;
    const int32_t sl = source.left, st = source.top, sr = source.right, sb = source.bottom;
    // At equal size no part would need scaling, so one copy replaces up to nine calls.
    if (r - l == sr - sl && b - t == sb - st)
    {
        drawer.BitBlt(target, bitmap, sl, st, alpha, mode);
        return;
    }
    // Corners are copied unscaled, and the strips between them take up the difference. With a
    // target of columns 0 to 99, a source of 0 to 29 and a corner width of 10, the top edge fills
    // target columns 10 to 89 from source columns 10 to 19.
    const int32_t cw = cornerWidth, ch = cornerHeight;
    if (ch > 0)
    {
        FillRegion(drawer, edgeFill, YRect{l + cw, t, r - cw, t + ch - 1}, bitmap, YRect{sl + cw, st, sr - cw, st + ch - 1},
                   alpha, mode);
        FillRegion(drawer, edgeFill, YRect{l + cw, b - ch + 1, r - cw, b}, bitmap,
                   YRect{sl + cw, sb - ch + 1, sr - cw, sb}, alpha, mode);
        if (cw > 0)
        {
            drawer.BitBlt(YRect{l, t, l + cw - 1, t + ch - 1}, bitmap, sl, st, alpha, mode);
            drawer.BitBlt(YRect{r - cw + 1, t, r, t + ch - 1}, bitmap, sr - cw + 1, st, alpha, mode);
            drawer.BitBlt(YRect{l, b - ch + 1, l + cw - 1, b}, bitmap, sl, sb - ch + 1, alpha, mode);
            drawer.BitBlt(YRect{r - cw + 1, b - ch + 1, r, b}, bitmap, sr - cw + 1, sb - ch + 1, alpha, mode);
        }
    }
    // With a corner height of 0 the sides run the full height. With both corner sizes 0, neither
    // block runs and the centre fill below covers the whole target.
    if (cw > 0)
    {
        FillRegion(drawer, sideFill, YRect{l, t + ch, l + cw - 1, b - ch}, bitmap, YRect{sl, st + ch, sl + cw - 1, sb - ch},
                   alpha, mode);
        FillRegion(drawer, sideFill, YRect{r - cw + 1, t + ch, r, b - ch}, bitmap,
                   YRect{sr - cw + 1, st + ch, sr, sb - ch}, alpha, mode);
    }
    FillRegion(drawer, centreFill, YRect{l + cw, t + ch, r - cw, b - ch}, bitmap, YRect{sl + cw, st + ch, sr - cw, sb - ch},
               alpha, mode);
}

// The first colour lies on the two outer edges and the second meets in the middle, drawn as two
// mirrored gradients. The second half starts one pixel after the middle so that no row or column
// is blended twice: rows 0 to 9 split into 0 to 4 and 5 to 9.
void YFillRectangleDoubleGradient(YDrawer& drawer, const YRect& rect, uint32_t first, uint32_t second,
                                  int32_t direction, YColorOp mode)
{
    if (direction == GradientTopToBottom)
    {
        const int32_t middle = (rect.top + rect.bottom) / 2;
        drawer.FillRectangleGradient(YRect{rect.left, rect.top, rect.right, middle}, first, second, direction, mode);
        drawer.FillRectangleGradient(YRect{rect.left, middle + 1, rect.right, rect.bottom}, second, first, direction,
                                     mode);
        return;
    }
    const int32_t middle = (rect.left + rect.right) / 2;
    drawer.FillRectangleGradient(YRect{rect.left, rect.top, middle, rect.bottom}, first, second, direction, mode);
    drawer.FillRectangleGradient(YRect{middle + 1, rect.top, rect.right, rect.bottom}, second, first, direction, mode);
}

// The second colour of a state's gradient fill.
uint32_t YStateGradientColour(uint32_t first, int32_t gradient)
{
    // Moves the brightest channel by the gradient amount and scales the others with it, which
    // keeps the hue. FF8040 with a gradient of 55 has a maximum of 255, which becomes 200, and the
    // channels come out as 200, 100 and 50. The alpha byte is carried over unchanged.
    const uint32_t red = (first >> 16) & 0xFF, green = (first >> 8) & 0xFF, blue = first & 0xFF;
    const uint32_t m = std::max({red, green, blue});
    // Reduced to a byte so that a negative gradient works through the wrap-around below: -20
    // becomes 236, and a maximum of 200 gives (200 - 236) & 0xFF = 220, a shift of 20 the other
    // way.
    const uint32_t g = static_cast<uint8_t>(gradient);
    const uint32_t v = (m > 127 ? m - g : m + g) & 0xFF;
    // Black has no channel ratios to keep and would divide by zero, so its second colour is the
    // grey of that level.
    if (m == 0)
        return (first & 0xFF000000u) | (v << 16) | (v << 8) | v;
    return (first & 0xFF000000u) | ((red * v / m) << 16) | ((green * v / m) << 8) | (blue * v / m);
}

// ---- State images

const YTexturedStyle::ImageLayer* YTexturedStyle::ImageState::FittingLayer(const YRect& rect) const
{
    // Edges are inclusive, hence the + 1. The 64-bit type keeps the subtraction from overflowing
    // on extreme rectangles.
    const int64_t width = int64_t(rect.right) - rect.left + 1;
    const int64_t height = int64_t(rect.bottom) - rect.top + 1;
    // The first layer whose minimum size fits wins, so a layer listed after one with smaller
    // minima is never reached. Order in the list therefore decides which image a large control
    // gets.
    for (const auto& layer : layers)
        if (layer->fill.minWidth <= width && layer->fill.minHeight <= height)
            return layer.get();
    // No layer is small enough. The callers then skip the image and paint just the shape.
    return nullptr;
}

// Paints the fitting image first and then the shape's fill and frame over it, so a state can show
// both. The caller's alpha scales the image opacity and both colours alike.
void YTexturedStyle::ImageState::Draw(YDrawer& drawer, const YRect& rect, uint32_t alpha) const
{
    const YColorOp mode = static_cast<YColorOp>(shape.operation);
    if (const ImageLayer* layer = FittingLayer(rect))
    {
        YBitmap& bitmap = Drawable(layer->bitmap);
        YDrawImageFrame(drawer, rect, bitmap, YRect{0, 0, bitmap.Width() - 1, bitmap.Height() - 1},
                        layer->fill.cornerWidth, layer->fill.cornerHeight, layer->fill.centreFill,
                        layer->fill.edgeFill, layer->fill.sideFill, YScaledAlpha(shape.opacity, alpha), mode);
    }
    // The insets apply to the shape alone; the image above has already covered the full rectangle.
    // A negative inset would make the shape larger than the control.
    const YRect inset{rect.left + shape.insetX, rect.top + shape.insetY, rect.right - shape.insetX,
                      rect.bottom - shape.insetY};
    const uint32_t fill = YWithAlpha(shape.fillColor.value, YScaledAlpha(shape.fillColor.Alpha(), alpha));
    const uint32_t frame = YWithAlpha(shape.frameColor.value, YScaledAlpha(shape.frameColor.Alpha(), alpha));
    // A corner size below 1 selects square corners. The gradient is honoured in this branch, while
    // rounded shapes are filled with the plain colour.
    if (shape.cornerSize < 1)
    {
        // The test looks at the colour's own alpha: a colour with alpha 0 means the state has no
        // such part, and the call is left out.
        if (shape.fillColor.Alpha() != 0)
        {
            if (shape.gradient == 0)
                drawer.FillRectangle(inset, fill, mode);
            else
                YFillRectangleDoubleGradient(drawer, inset, fill, YStateGradientColour(fill, shape.gradient),
                                             GradientTopToBottom, mode);
        }
        if (shape.frameColor.Alpha() != 0)
            drawer.Rectangle(inset, frame, mode);
        return;
    }
    if (shape.fillColor.Alpha() != 0)
        drawer.FillRoundRectangle(inset, shape.cornerSize, fill, mode);
    if (shape.frameColor.Alpha() != 0)
        drawer.RoundRectangle(inset, shape.cornerSize, frame, mode);
}

void YTexturedStyle::ImageState::DrawClipped(YDrawer& drawer, const YRect& rect, uint32_t alpha) const
{
    ClipRestorer restorer(drawer);
    // The image may be laid out taller than the band, so the clip has to cut it off at the band's
    // edge. Intersecting with the saved clip keeps an outer restriction in force.
    drawer.SetClipRect(Intersect(restorer.Saved(), rect));
    // The state's own height, or the band's when that is taller: a caption
    // band's height grows with the size factor, the element's images do not,
    // and a band drawn at the image's height would stay half empty at 200 %.
    const int32_t height = std::max(shape.height, rect.bottom - rect.top + 1);
    // A state 60 high drawn into a band of 24 rows is laid out over 60 rows, of which the first 24
    // show. A band of 80 rows stretches the same state to 80.
    Draw(drawer, YRect{rect.left, rect.top, rect.right, rect.top + height - 1}, alpha);
}

// Hands the whole bitmap to the drawer to be fitted as one piece, without the nine-patch of Draw.
// The shape here uses the full rectangle: insets and gradient are not applied. Marks, slider
// thumbs and arc pointers come through here.
void YTexturedStyle::ImageState::DrawFitted(YDrawer& drawer, const YRect& rect, uint32_t fitFlags,
                                            uint32_t alpha) const
{
    const YColorOp mode = static_cast<YColorOp>(shape.operation);
    if (const ImageLayer* layer = FittingLayer(rect))
    {
        YBitmap& bitmap = Drawable(layer->bitmap);
        drawer.FillWithBitmap(rect, bitmap, YRect{0, 0, bitmap.Width() - 1, bitmap.Height() - 1}, fitFlags,
                              YScaledAlpha(shape.opacity, alpha), mode);
    }
    const uint32_t fill = YWithAlpha(shape.fillColor.value, YScaledAlpha(shape.fillColor.Alpha(), alpha));
    const uint32_t frame = YWithAlpha(shape.frameColor.value, YScaledAlpha(shape.frameColor.Alpha(), alpha));
    const bool round = shape.cornerSize >= 1;
    if (shape.fillColor.Alpha() != 0)
    {
        if (round)
            drawer.FillRoundRectangle(rect, shape.cornerSize, fill, mode);
        else
            drawer.FillRectangle(rect, fill, mode);
    }
    if (shape.frameColor.Alpha() != 0)
    {
        if (round)
            drawer.RoundRectangle(rect, shape.cornerSize, frame, mode);
        else
            drawer.Rectangle(rect, frame, mode);
    }
}

// The size has three sources: the shape when there are no images, the last layer's bitmap when
// sizing by corners is off, and otherwise the largest layer minimum in each direction.
void YTexturedStyle::ImageState::GetSize(int32_t& width, int32_t& height) const
{
    if (layers.empty())
    {
        width = shape.width;
        height = shape.height;
        return;
    }
    if (shape.sizeByCorners == 0)
    {
        width = layers.back()->bitmap.Width();
        height = layers.back()->bitmap.Height();
        return;
    }
    width = height = 0;
    // Width and height are maximised separately, so they may come from different layers: minima of
    // 20 by 8 and 10 by 12 give 20 by 12.
    for (const auto& layer : layers)
    {
        width = std::max(width, layer->fill.minWidth);
        height = std::max(height, layer->fill.minHeight);
    }
}

// Pixel size of the first layer's bitmap, or 0 by 0 without layers. The slider and knob code reads
// a zero as having no image to place.
void YTexturedStyle::ImageState::GetFirstImageSize(int32_t& width, int32_t& height) const
{
    width = layers.empty() ? 0 : layers.front()->bitmap.Width();
    height = layers.empty() ? 0 : layers.front()->bitmap.Height();
}

// ---- Sliders

void YTexturedStyle::SliderDefinition::Draw(YDrawer& drawer, const ValueLayout& layout, double low, double high,
                                            uint32_t drawState) const
{
    // Paints the value box, the track, the value part and then the thumbs, each under its own
    // clip. Positions come from the layout, so the caller must pass one made for this same slider
    // and the control's current size.
    ClipRestorer restorer(drawer);
    const YRect& saved = restorer.Saved();
    if (layout.drawsBox)
    {
        // Drawn one column wider than the box the tracker hit-tests.
        const YRect box{layout.box.left - 1, layout.box.top, layout.box.right, layout.box.bottom};
        drawer.SetClipRect(Intersect(saved, box));
        valueButton.Draw(drawer, box, drawState);
    }
    YRect area = layout.bar;
    // A thumb is drawn only beside a box or text: over or under a text a
    // bar shows bare.
    const bool thumbShown = hasThumb && !layout.box.IsEmpty();
    // A NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
    // replaced by 0 first.
    low = std::isnan(low) ? 0.0 : std::clamp(low, 0.0, 1.0);
    high = std::isnan(high) ? 0.0 : std::clamp(high, 0.0, 1.0);
    // The border is kept free at both ends. For a bar of columns 0 to 99 and a border of 5 the
    // span is 89: a value of 0 lands on 5, 0.5 on 44 + 5 = 49, and 1 on 94.
    const int32_t span = area.right - 2 * borderSize - area.left;
    const int32_t xLow = area.left + static_cast<int32_t>(span * low) + borderSize;
    const int32_t xHigh = area.left + static_cast<int32_t>(span * high) + borderSize;
    // Rows come from the layout's image, not the bar. In the stacked layout the image reaches
    // below the control, and the clip to the bar shows the part that belongs there.
    const YRect image{area.left, layout.image.top, area.right, layout.image.bottom};
    // Track and value part are drawn over the same full image rectangle and differ just in their
    // clip, so their patterns line up at the value's edge. Each call starts again from the saved
    // clip; narrowing the current one would make the next part vanish.
    const auto drawClipped = [&](const ImageSet& set, const YRect& clip) {
        const YRect part = Intersect(saved, Intersect(area, clip));
        if (part.IsEmpty())
            return;
        drawer.SetClipRect(part);
        set.Draw(drawer, image, drawState);
    };
    // With an overlay the whole track lies under the value part. Without one the track is drawn in
    // two pieces on either side of the low and high positions, so that a translucent value part
    // does not mix with it there.
    if (selectorOverlay)
    {
        drawClipped(track, area);
    }
    else
    {
        drawClipped(track, YRect{area.left, area.top, xLow - 1, area.bottom});
        drawClipped(track, YRect{xHigh + 1, area.top, area.right, area.bottom});
    }
    // Under a thumb the value part of a single value starts at the track's
    // left end, not at the margin the thumb keeps.
    drawClipped(selector, YRect{thumbShown && low <= 0.0 ? area.left : xLow, area.top, xHigh, area.bottom});
    if (!thumbShown)
        return;
    // The thumb is fitted to the height and kept inside the track, so that
    // it shows whole at both ends.
    int32_t thumbWidth = 0, thumbHeight = 0;
    // Measured from the normal state whatever the current state is, so the thumb does not change
    // size when hovered or pressed.
    thumb.states[StateNormal].GetFirstImageSize(thumbWidth, thumbHeight);
    const int32_t height = area.bottom - area.top + 1;
    if (thumbWidth <= 0 || thumbHeight <= 0 || height <= 0)
        return;
    // Too tall a thumb shrinks in proportion: 20 by 40 in a bar of 30 rows becomes 15 wide. A
    // smaller one keeps its width. The minimum of 1 saves a very narrow image from rounding to
    // nothing.
    const int32_t width = thumbHeight > height ? std::max(1, static_cast<int32_t>(int64_t(thumbWidth) * height / thumbHeight))
                                               : thumbWidth;
    const YRect part = Intersect(saved, area);
    if (part.IsEmpty())
        return;
    drawer.SetClipRect(part);
    const auto drawThumb = [&](int32_t x) {
        // Centred on x, then pushed back inside. With a bar of 0 to 99 and a thumb 20 wide, x = 94
        // would start at 84 but is held at 80, so it ends on 99. If the thumb is wider than the
        // bar, the left edge wins.
        const int32_t left = std::max(area.left, std::min(x - width / 2, area.right - width + 1));
        thumb.DrawFitted(drawer, YRect{left, area.top, left + width - 1, area.bottom}, 0, drawState);
    };
    // A second thumb marks the lower end of a range. A range that starts at 0 looks like a single
    // value and shows just the upper thumb, which is drawn last and so lies on top.
    if (low > 0.0)
        drawThumb(xLow);
    drawThumb(xHigh);
}

// Decides where the bar, the box and the value text go. Painting, the text rectangle and the
// tracker's hit test all call this, so they agree as long as none of them works out positions of
// its own. The choices, in order: the style's own box beside the bar, the whole control when no
// text width is known, a box fitted to the text, and the text above the bar.
YTexturedStyle::ValueLayout YTexturedStyle::LayOutValue(const SliderDefinition& slider, YControl& control)
{
    const int32_t width = control.GetCurrentWidth(), height = control.GetCurrentHeight();
    ValueLayout layout;
    layout.bar = layout.image = YRect{0, 0, width - 1, height - 1};
    YStyledControl* values = ValuesOf(control);
    const bool wantsBox = slider.enableValueButton && values != nullptr && values->ShowsValueButton();
    int32_t buttonWidth = 0, buttonHeight = 0;
    // Asked for only when a box is wanted; otherwise both sizes stay 0 and are not used.
    if (wantsBox)
        slider.valueButton.states[StateNormal].GetSize(buttonWidth, buttonHeight);
    const int32_t textWidth = values != nullptr ? std::max(0, values->GetValueTextWidth()) : 0;
    const auto besideBar = [&](int32_t boxWidth, bool drawn) {
        // One free column separates bar and box: with a width of 200 and a box of 40, the box
        // covers 160 to 199 and the bar ends at 158. A box wider than the control is cut at the
        // left edge, which leaves the bar empty.
        layout.box = layout.text = YRect{std::max(width - boxWidth, 0), 0, width - 1, height - 1};
        layout.bar.right = layout.box.left - 2;
        layout.drawsBox = drawn;
    };
    // The style's own box, where its text fits in it (1.3 times its width).
    if (wantsBox && textWidth <= buttonWidth && width >= 1.3 * buttonWidth)
    {
        besideBar(buttonWidth, true);
        return layout;
    }
    if (textWidth <= 0)
    {
        // Nothing known of the text: it is given the whole control.
        layout.text = layout.bar;
        return layout;
    }
    // A track shorter than this beside a box is too short to aim at.
    const int32_t shortestTrack = std::max(ScaleX(MinimalTrackLength), width / 3);
    // No null check is needed here: a positive text width can only have come from a control that
    // has values, and the other case returned above.
    const bool boxed = slider.enableValueButton && values->ShowsValueButton();
    // A box drawn round the text keeps its frame off the text.
    const int32_t boxWidth = textWidth + (boxed ? ScaleX(BoxFrameMargin) : 0);
    // The left side is the width the bar would have after the box and the free column are taken
    // off. The test and besideBar must change together.
    if (width - boxWidth - 1 >= shortestTrack)
    {
        besideBar(boxWidth, boxed);
        return layout;
    }
    // The text above, the bar's image moved down to the bottom edge.
    layout.stacked = true;
    // The style gives the bar's rows as fractions of the height. Rounding down at the top and up
    // at the bottom keeps rows that are partly covered. At height 40 with fractions 0.25 and 0.75
    // the bar covers rows 10 to 29 and moves down by 10: the image spans 10 to 49, the bar starts
    // at 20 and the text gets rows 0 to 19.
    const int32_t barTop = static_cast<int32_t>(std::floor(slider.barTop * height));
    const int32_t barBottom = static_cast<int32_t>(std::ceil(slider.barBottom * height)) - 1;
    const int32_t shift = std::max(0, height - 1 - barBottom);
    layout.image = YRect{0, shift, width - 1, height - 1 + shift};
    // Held to the last row so that the bar keeps at least one row even in a very flat control.
    layout.bar.top = std::min(height - 1, barTop + shift);
    layout.text = YRect{0, 0, width - 1, layout.bar.top - 1};
    return layout;
}

YRect YTexturedStyle::GetValueTextRect(YControl& control)
{
    const int32_t type = control.GetControlType();
    if (type == YControlTypeRotator)
    {
        // A knob's text sits in a band along the bottom edge, the same band PaintRotator takes off
        // the height before fitting the knob. Without a band the base class decides.
        const int32_t w = control.GetCurrentWidth(), h = control.GetCurrentHeight(), band = RotatorTextBand(control);
        return band > 0 ? YRect{0, h - band, w - 1, h - 1} : YStyle::GetValueTextRect(control);
    }
    if (type != YControlTypeTracker && type != YControlTypeProgressBar)
        return YStyle::GetValueTextRect(control);
    return LayOutValue(type == YControlTypeTracker ? tracker : progressBar, control).text;
}

// ---- Controls

bool YTexturedStyle::IsInContent(YControl& control, int32_t x, int32_t y)
{
    // Both edges are inclusive, so a client rectangle whose right edge lies left of its left one
    // contains no point.
    const YRect& content = control.GetClientRect();
    return x >= content.left && x <= content.right && y >= content.top && y <= content.bottom;
}

void YTexturedStyle::PaintControl(YControl& control, YDrawer& drawer)
{
    const int32_t type = control.GetControlType();
    if (type == YControlTypeEmpty || type == YControlTypeNoBackground)
        return;
    const uint32_t drawState = static_cast<uint32_t>(control.GetDrawState());
    // Covers every way out of the switch, including an exception, since several of the branches
    // change the clip.
    ClipRestorer restorer(drawer);
    const int32_t width = control.GetCurrentWidth(), height = control.GetCurrentHeight();
    const YRect whole{0, 0, width - 1, height - 1};
    YStyledControl* values = ValuesOf(control);
    switch (type)
    {
    case YControlTypeWindow:
        DrawCaptionElement(window, control, drawer, whole, drawState);
        // One resizable direction is enough to show the grip, a small triangle in the bottom right
        // corner. For a window of 100 by 80 its points are (93, 77), (97, 77) and (97, 73).
        if (control.GetFlag(YControl::FlagResizableX) || control.GetFlag(YControl::FlagResizableY))
        {
            YColor shape;
            GetColor(shape, YStdColorShape, &control, drawState);
            const int32_t r = width - 1, b = height - 1;
            YArray<YPoint> grip;
            for (const YPoint point : {YPoint{r - 6, b - 2}, YPoint{r - 2, b - 2}, YPoint{r - 2, b - 6}})
                grip.Append(point);
            drawer.FillPolygon(grip, YWithAlpha(shape.value, YScaledAlpha(shape.Alpha(), 180)), YColorOp::Alphablend);
        }
        break;
    case YControlTypePanel: DrawCaptionElement(panel, control, drawer, whole, drawState); break;
    case YControlTypeControl:
    case YControlTypeListBox:
    // The parameter hides the member of the same name, hence the explicit this.
    case YControlTypeTreeControl: DrawCaptionElement(this->control, control, drawer, whole, drawState); break;
    case YControlTypeEdit:
    case YControlTypeSwitcher: DrawCaptionElement(edit, control, drawer, whole, drawState); break;
    case YControlTypeMenu: DrawCaptionElement(menu, control, drawer, whole, drawState); break;
    case YControlTypeButton: button.image.Draw(drawer, whole, drawState); break;
    case YControlTypeCaptionButton: captionButton.image.Draw(drawer, whole, drawState); break;
    case YControlTypeCheckBox: PaintCheckBox(control, drawer, width, height, drawState); break;
    case YControlTypeTracker:
    {
        // Both stay 0 for a control without values, which draws the slider at its start.
        double low = 0.0, high = 0.0;
        if (values != nullptr)
            values->GetValueRange(low, high);
        tracker.Draw(drawer, LayOutValue(tracker, control), low, high, drawState);
        break;
    }
    case YControlTypeProgressBar:
        // A progress bar has a single value, so its low end is fixed at 0 and no second thumb
        // appears.
        progressBar.Draw(drawer, LayOutValue(progressBar, control), 0.0,
                         values != nullptr ? values->GetValueFraction() : 0.0, drawState);
        break;
    case YControlTypeRotator: PaintRotator(control, drawer, width, height, drawState); break;
    case YControlTypeHScrollBar:
    case YControlTypeVScrollBar:
    {
        const ScrollBarDefinition& bar = type == YControlTypeHScrollBar ? hScrollBar : vScrollBar;
        bar.track.Draw(drawer, whole, drawState);
        // An end before the start means no thumb. These initial values keep it hidden when the
        // control supplies no values.
        int32_t start = 0, end = -1;
        if (values != nullptr)
            values->GetScrollThumb(bar.arrowSize, bar.minimalLocatorLength, start, end);
        if (end >= start)
            bar.locator.Draw(drawer, type == YControlTypeHScrollBar ? YRect{start, 0, end, height - 1}
                                                                     : YRect{0, start, width - 1, end},
                             drawState);
        break;
    }
    case YControlTypeTabSet: tabSet.image.Draw(drawer, whole, drawState); break;
    case YControlTypeMenuBar: menuBar.image.Draw(drawer, whole, drawState); break;
    default: break;
    }
}

void YTexturedStyle::PaintCheckBox(YControl& control, YDrawer& drawer, int32_t, int32_t height, uint32_t drawState)
{
    YStyledControl* values = ValuesOf(control);
    // Radio buttons have no control type of their own: a check box that belongs to a radio group
    // takes the radio images.
    const CheckDefinition& element = values != nullptr && values->IsInRadioGroup() ? radioButton : checkBox;
    element.image.Draw(drawer, YRect{0, 0, control.GetCurrentWidth() - 1, height - 1}, drawState);
    const int32_t checkState = values != nullptr ? values->GetCheckState() : 0;
    const YRect mark{0, 0, GetMetric(YMetricCheckBoxIconSize), height - 1};
    // An icon supplied by the control replaces the style's mark; the element's background is
    // already drawn and stays. The icon is blended at full alpha whatever the draw state.
    if (YBitmap* icon = values != nullptr ? values->GetCheckIcon(checkState) : nullptr)
    {
        drawer.FillWithBitmap(mark, *icon, YRect{0, 0, icon->Width() - 1, icon->Height() - 1}, 0, 255,
                              YColorOp::Alphablend);
        return;
    }
    // State 1 is on and 2 is grayed; any other number is shown as off.
    const ImageSet& set = checkState == 1 ? element.on : (checkState == 2 ? element.grayed : element.off);
    set.DrawFitted(drawer, mark, 0, drawState);
}

// Paints the knob, then the value arc, then the pointer, so that the pointer ends up on top. Sizes
// come from the normal state, which keeps the geometry steady while the draw state changes.
void YTexturedStyle::PaintRotator(YControl& control, YDrawer& drawer, int32_t width, int32_t height,
                                  uint32_t drawState)
{
    // The knob fits above the rows its value text takes.
    height -= RotatorTextBand(control);
    int32_t imageWidth = 0, imageHeight = 0;
    rotator.knob.states[StateNormal].GetFirstImageSize(imageWidth, imageHeight);
    // Fits the width first and the height second, keeping the proportions and never enlarging. A
    // 100 by 80 image in 50 by 30 becomes 50 by 40 and then 37 by 30. The second step must use the
    // width already reduced by the first.
    if (width < imageWidth && imageWidth > 0)
    {
        imageHeight = static_cast<int32_t>(int64_t(width) * imageHeight / imageWidth);
        imageWidth = width;
    }
    if (height < imageHeight && imageHeight > 0)
    {
        imageWidth = static_cast<int32_t>(int64_t(imageWidth) * height / imageHeight);
        imageHeight = height;
    }
    const int32_t left = (width - imageWidth) / 2, top = (height - imageHeight) / 2;
    rotator.knob.Draw(drawer, YRect{left, top, left + imageWidth - 1, top + imageHeight - 1}, drawState);
    // Asked for again because the fitting above changed the first pair; the arc needs the ratio of
    // drawn to stored width.
    int32_t storedWidth = 0, storedHeight = 0;
    rotator.knob.states[StateNormal].GetFirstImageSize(storedWidth, storedHeight);

    YStyledControl* values = ValuesOf(control);
    const double value = values != nullptr ? values->GetValueFraction() : 0.0;
    double dx = 0.0, dy = 0.0;
    // As in the slider, NaN is turned into 0 before the clamp, which would let it through.
    RotatorValueToDirection(control, std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0), dx, dy);
    int32_t centreX = 0, centreY = 0;
    GetRotatorCenter(control, centreX, centreY);
    const int32_t radius = std::max(imageWidth, imageHeight) / 2;
    // Distance from the centre to the pointer, cut to whole pixels. It follows the fitted image,
    // so the pointer moves inwards as the knob shrinks.
    const double reach = std::trunc(radius * rotator.selectorRatio);
    int32_t pointerWidth = 0, pointerHeight = 0;
    rotator.pointer.states[StateNormal].GetFirstImageSize(pointerWidth, pointerHeight);
    // The stored width is a divisor below, and without a pointer image there is nothing to repeat.
    if (rotator.valueArc && storedWidth > 0 && pointerWidth > 0 && pointerHeight > 0)
        PaintRotatorArc(control, drawer, std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0), reach,
                        static_cast<double>(imageWidth) / storedWidth, drawState);
    // Half the pointer's size is taken off so that its middle, not its corner, lies on the circle.
    // Here the pointer keeps its stored size; the copies along the arc are scaled with the knob.
    const int32_t x = centreX + static_cast<int32_t>(reach * dx) - pointerWidth / 2;
    const int32_t y = centreY + static_cast<int32_t>(reach * dy) - pointerHeight / 2;
    rotator.pointer.Draw(drawer, YRect{x, y, x + pointerWidth - 1, y + pointerHeight - 1}, drawState);
}

void YTexturedStyle::PaintRotatorArc(YControl& control, YDrawer& drawer, double value, double reach, double scale,
                                     uint32_t drawState)
{
    // The pointer repeated one pixel apart along the selector circle, at the
    // knob's own scale (images only shrink when fitted).
    int32_t pointerWidth = 0, pointerHeight = 0;
    rotator.pointer.states[StateNormal].GetFirstImageSize(pointerWidth, pointerHeight);
    // The scale is capped at 1, and a strongly shrunk pointer still keeps one pixel in each
    // direction.
    const int32_t width = std::max(1, static_cast<int32_t>(std::lround(pointerWidth * std::min(scale, 1.0))));
    const int32_t height = std::max(1, static_cast<int32_t>(std::lround(pointerHeight * std::min(scale, 1.0))));
    int32_t centreX = 0, centreY = 0;
    GetRotatorCenter(control, centreX, centreY);
    // The knob turns through the full circle less the base angle on both sides. With a base angle
    // of Pi / 4 and a value of 0.5, the sweep is 0.75 Pi, about 2.36. At a reach of 40 the arc is
    // about 94.2 pixels long, which gives 95 steps.
    const double sweep = (2.0 * Pi - 2.0 * rotator.baseAngle) * value;
    const int32_t steps = std::clamp(static_cast<int32_t>(std::ceil(sweep * reach)), 0, MaxArcSteps);
    // Both ends are included, so a value of 0 still draws one pointer at the start of the scale.
    for (int32_t i = 0; i <= steps; ++i)
    {
        double dx = 0.0, dy = 0.0;
        // With no steps the division would be 0 by 0, so the start of the scale is used directly.
        RotatorValueToDirection(control, steps == 0 ? 0.0 : value * i / steps, dx, dy);
        const int32_t x = centreX + static_cast<int32_t>(std::lround(reach * dx)) - width / 2;
        const int32_t y = centreY + static_cast<int32_t>(std::lround(reach * dy)) - height / 2;
        rotator.pointer.DrawFitted(drawer, YRect{x, y, x + width - 1, y + height - 1}, 0, drawState);
    }
}

void YTexturedStyle::DrawCaptionElement(const PanelDefinition& element, YControl& control, YDrawer& drawer,
                                        const YRect& rect, uint32_t drawState)
{
    const int32_t captionType = control.GetCaptionType();
    // A type outside the small to large range has no caption band, and the frame takes the whole
    // rectangle. The test also guards the array index below.
    if (captionType < YCaptionSmall || captionType > YCaptionLarge)
    {
        element.frame.Draw(drawer, rect, drawState);
        return;
    }
    const CaptionDefinition& caption = element.captions[captionType - YCaptionSmall];
    const int32_t width = rect.right - rect.left + 1;
    const YRect band{rect.left, rect.top, rect.left + width - 1, rect.top + caption.imageHeight - 1};
    // Either the frame starts below the band, so the two do not overlap, or it fills the whole
    // rectangle and the band is painted over it. In the second case a translucent band lets the
    // frame show through.
    if (caption.backgroundUnderCaption)
    {
        caption.image.DrawClipped(drawer, band, drawState);
        element.frame.Draw(drawer, YRect{rect.left, rect.top + caption.imageHeight, rect.right, rect.bottom},
                           drawState);
    }
    else
    {
        element.frame.Draw(drawer, rect, drawState);
        caption.image.DrawClipped(drawer, band, drawState);
    }
    DrawCaptionText(control, drawer);
}

// Finds the caption's text and rectangle for both measuring and drawing, so the two agree on the
// room available. False means there is nothing to show. True with an empty text means a rich
// caption, which callers must handle before using the text.
bool YTexturedStyle::CaptionTextPlace(YControl& control, const CaptionDefinition& caption, YString& text,
                                      YRect& rect)
{
    // A rich caption, else the control's own caption text; a control that
    // paints another text in its caption band supplies it.
    text = YString();
    if (control.GetCaptionContent() == nullptr)
    {
        text = control.GetCaption();
        // The control's own caption has priority; the text it supplies as a styled control is
        // asked for only when that is empty.
        if (YStyledControl* values = ValuesOf(control); text.IsEmpty() && values != nullptr)
            text = values->GetCaptionText();
        if (text.IsEmpty())
            return false;
    }
    // The caption panel's rectangle (where PlaceCaptionButtons puts it),
    // moved down by the text offset.
    rect = YRect{caption.contentLeft, caption.contentTop, control.GetCurrentWidth() - 1 - caption.contentRight,
                 caption.imageHeight - 1 - caption.contentBottom};
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    const YControl* panel = instance != nullptr ? instance->panel : nullptr;
    // An existing caption panel has the final say on the position, since its place can differ from
    // the one computed from the caption's margins. Button positions are relative to the panel,
    // which is why its own position is added to them below.
    if (panel != nullptr)
        rect = YRect{panel->GetPosX(), panel->GetPosY(), panel->GetPosX() + panel->GetSizeX() - 1,
                     panel->GetPosY() + panel->GetSizeY() - 1};
    // Top and bottom move together, so the offset shifts the text without changing the height it
    // is aligned in.
    rect.top += caption.textOffset;
    rect.bottom += caption.textOffset;
    // The text ends before the caption buttons.
    if (panel != nullptr)
        for (const YControl* button : panel->Children())
            if (button->IsVisible())
                rect.right = std::min(rect.right, panel->GetPosX() + button->GetPosX() - 1 - ScaleX(CaptionTextGap));
    return true;
}

// Returns how many pixels the plain caption text lacks, or 0 when it fits: a text of 120 pixels in
// a rectangle 100 wide gives 20. Missing captions, rich captions and missing fonts count as 0.
int32_t YTexturedStyle::GetCaptionTextShortfall(YControl& control)
{
    const CaptionDefinition* caption = CaptionElement(control.GetControlType(), control.GetCaptionType());
    YString text;
    YRect rect;
    if (control.GetCaptionType() == YCaptionNone || caption == nullptr ||
        !CaptionTextPlace(control, *caption, text, rect))
        return 0;
    // A rich caption is measured by its drawer and clipped: not counted.
    YFont* font = text.IsEmpty() ? nullptr : GetFont(caption->font, nullptr, 0);
    if (font == nullptr)
        return 0;
    return std::max(0, font->GetTextWidth(text) - (rect.right - rect.left + 1));
}

void YTexturedStyle::DrawCaptionText(YControl& control, YDrawer& drawer)
{
    const CaptionDefinition* caption = CaptionElement(control.GetControlType(), control.GetCaptionType());
    YString text;
    YRect textRect;
    // The null test has to come first, because the caption is dereferenced for the second one.
    if (caption == nullptr || !CaptionTextPlace(control, *caption, text, textRect))
        return;
    const std::shared_ptr<const YCaptionContent> rich = control.GetCaptionContent();
    const ControlCaptionInstance* instance = GetCaptionInstance(control);
    const YControl* panel = instance != nullptr ? instance->panel : nullptr;
    const uint32_t drawState = static_cast<uint32_t>(control.GetDrawState());
    // The colour's alpha is scaled by the state factor, so the caption follows the control's state
    // without a separate colour for each one.
    const uint32_t colour =
        YWithAlpha(caption->textColor.value, YScaleAlpha(caption->textColor.Alpha(), StateAlphaFactor(drawState)));
    // Takes half of the spare room off each side: a text of 60 in columns 0 to 99 gets 20 to 79. A
    // text wider than the room makes the margins negative and widens the rectangle evenly instead.
    const auto centre = [&](int32_t textWidth) {
        if (!caption->centreText)
            return;
        const int32_t room = textRect.right - textRect.left + 1;
        textRect.left += (room - textWidth) / 2;
        textRect.right -= (room - textWidth) / 2;
    };
    if (rich != nullptr)
    {
        // Measured and drawn with the caption font and colour; what does
        // not fit before the buttons is clipped.
        centre(std::min(rich->GetWidth(drawer, caption->font), textRect.right - textRect.left + 1));
        rich->Draw(drawer, textRect, caption->font, colour);
        return;
    }
    YFont* font = GetFont(caption->font, nullptr, 0);
    if (font == nullptr)
        return;
    // A text that does not fit before the buttons ends in an ellipsis
    // instead of being cut under a button.
    if (panel != nullptr)
        text = ElidedText(*font, text, textRect.right - textRect.left + 1);
    // Measured after the shortening, because the text may now be narrower than before and would
    // otherwise sit off centre.
    centre(font->GetTextWidth(text));
    drawer.AlignedTextOut(*font, textRect, text, CaptionTextFlags, colour,
                          static_cast<YColorOp>(caption->textOperation));
}

// ---- Value controls

YRect& YTexturedStyle::GetTrackerSelectorRect(YRect& rect, YControl& control)
{
    // Fills the caller's rectangle and returns that same one, so it can be used directly in an
    // expression. The box is the one the painting uses.
    rect = LayOutValue(tracker, control).box;
    return rect;
}

double YTexturedStyle::TrackerPositionToValue(YControl& control, int32_t x)
{
    YRect button;
    GetTrackerSelectorRect(button, control);
    const int32_t width = control.GetCurrentWidth();
    // The box and the free column beside it do not belong to the track. With a control 200 wide
    // and a box from 160 to 199, 159 columns remain.
    const int64_t usable = button.IsEmpty() ? width : width - (int64_t(button.right) - button.left + 1) - 1;
    const int64_t span = usable - 2 * int64_t(tracker.borderSize);
    // A border that leaves no span would divide by zero or flip the scale.
    if (span <= 0)
        return 0.0;
    // The border is taken off at the left, as in the drawing. With 159 usable columns and a border
    // of 5 the span is 149, so x = 5 gives 0 and x = 154 gives 1. Positions further out, as when
    // dragging past an end, are held at the limits.
    return std::clamp(static_cast<double>(x - tracker.borderSize) / static_cast<double>(span), 0.0, 1.0);
}

int32_t YTexturedStyle::ScrollBarMouseEvent(YControl& control, const YSystemEvent& event)
{
    YStyledControl* values = ValuesOf(control);
    const int32_t arrowSize = control.GetControlType() == YControlTypeHScrollBar ? hScrollBar.arrowSize
                                                                                 : vScrollBar.arrowSize;
    // The style contributes just the arrow size of the right orientation; the control itself
    // handles the event. A control without values answers 0.
    return values != nullptr ? values->ScrollBarMouseEvent(arrowSize, event) : 0;
}

int32_t YTexturedStyle::GetScrollBarCursor(YControl& control, int32_t x, int32_t y, int32_t& data)
{
    YStyledControl* values = ValuesOf(control);
    const int32_t arrowSize = control.GetControlType() == YControlTypeHScrollBar ? hScrollBar.arrowSize
                                                                                 : vScrollBar.arrowSize;
    // Cleared first so that the caller gets a defined value even when the control has no values
    // and the plain arrow is returned.
    data = 0;
    return values != nullptr ? values->GetScrollBarCursor(arrowSize, x, y, data) : YStdCursorArrow;
}

// ---- Small elements

void YTexturedStyle::DrawItemBackground(YControl& control, YDrawer& drawer, const YRect& rect, uint32_t itemFlags,
                                        bool current)
{
    // Works on a copy of the drawer's state. An item can be disabled inside an enabled control,
    // but the enabled flag does not enable an item whose drawer state is disabled.
    uint32_t drawState = drawer.GetDrawState();
    if ((itemFlags & ItemEnabled) == 0)
        drawState &= ~uint32_t(YDrawStateEnabled);
    const ItemSelector& sets = control.GetControlType() == YControlTypeMenu ? menuSelector : listSelector;
    if ((itemFlags & ItemSelected) != 0)
        sets.selectedItem.Draw(drawer, rect, drawState);
    // Drawn after the selection so that the current item's marker stays visible on an item that is
    // both selected and current.
    if (current)
        sets.selector.Draw(drawer, rect, drawState);
}

void YTexturedStyle::DrawTab(YControl&, YDrawer& drawer, const YRect& rect, bool selected)
{
    (selected ? tabSet.selectedItem : tabSet.item).Draw(drawer, rect, drawer.GetDrawState());
}

void YTexturedStyle::DrawMenuBarItem(YControl&, YDrawer& drawer, const YRect& rect, bool selected, bool enabled)
{
    uint32_t drawState = drawer.GetDrawState();
    // Clears the bit in the local copy alone, so the next item starts again from the drawer's
    // state.
    if (!enabled)
        drawState &= ~uint32_t(YDrawStateEnabled);
    (selected ? menuBar.selectedItem : menuBar.item).Draw(drawer, rect, drawState);
}

// Any mode other than the vertical one draws the horizontal images.
void YTexturedStyle::DrawSplitter(YControl&, YDrawer& drawer, const YRect& rect, int32_t mode, bool pressed)
{
    uint32_t drawState = drawer.GetDrawState();
    // The clicked bit is set or cleared outright, so that pressing shows for this splitter alone
    // and a clicked state already in the drawer does not carry over.
    drawState = pressed ? (drawState | YDrawStateClicked) : (drawState & ~uint32_t(YDrawStateClicked));
    (mode == SplitterVertical ? splitter.vertical : splitter.horizontal).Draw(drawer, rect, drawState);
}

// Draws a filled circle with a minus when expanded and a plus when collapsed. Line and fill both
// fade with the drawer's state factor.
void YTexturedStyle::DrawTreeExpander(YControl&, YDrawer& drawer, const YRect& rect, bool expanded)
{
    const float factor = StateAlphaFactor(drawer.GetDrawState());
    const uint32_t line = YWithAlpha(treeLineColor.value, YScaleAlpha(treeLineColor.Alpha(), factor));
    const uint32_t fill = YWithAlpha(treeFillColor.value, YScaleAlpha(treeFillColor.Alpha(), factor));
    const int32_t centreX = (rect.left + rect.right) / 2, centreY = (rect.top + rect.bottom) / 2;
    // Two pixels are kept free around the circle: a box 16 wide gives a radius of 6, and one 5
    // wide gives 0.
    const int32_t radius = (rect.right - rect.left + 1) / 2 - 2;
    // A box of 5 pixels or less leaves no circle.
    if (radius > 0)
    {
        drawer.FillCircle(centreX, centreY, radius, fill, YColorOp::Alphablend);
        drawer.Circle(centreX, centreY, radius, line, YColorOp::Alphablend);
    }
    // The cross keeps its margin inside the box at every size factor.
    const int32_t cross = ScaleX(treeCrossOffset);
    drawer.MoveTo(YPoint{rect.left + cross, centreY});
    drawer.LineTo(YPoint{rect.right - cross - 1, centreY}, line, YColorOp::Alphablend);
    // The vertical stroke turns the minus into a plus, and is drawn for collapsed nodes alone.
    if (!expanded)
    {
        drawer.MoveTo(YPoint{centreX, rect.top + cross});
        drawer.LineTo(YPoint{centreX, rect.bottom - cross - 1}, line, YColorOp::Alphablend);
    }
}

void YTexturedStyle::DrawTreeLine(YControl&, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const uint32_t alpha = YScaleAlpha(treeLineColor.Alpha(), StateAlphaFactor(drawer.GetDrawState()));
    const uint32_t even = YWithAlpha(treeLineColor.value, alpha);
    // Half the alpha, rounded up: 255 gives 128, and an alpha of 1 stays at 1 instead of
    // disappearing.
    const uint32_t odd = YWithAlpha(treeLineColor.value, (alpha + 1) >> 1);
    // Dotted: pixels with x + y even in the full colour, odd ones at half.
    const int32_t steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    // Takes one step per pixel of the longer axis, both ends included, so the line has no gaps.
    // From (0, 0) to (0, 4) it visits five pixels, of which rows 0, 2 and 4 get the full colour.
    for (int32_t i = 0; i <= steps; ++i)
    {
        // A line of one point has no steps to divide by and uses its start directly. The product
        // is formed in 64 bits so that long lines do not overflow.
        const int32_t x = steps == 0 ? x1 : x1 + static_cast<int32_t>(int64_t(x2 - x1) * i / steps);
        const int32_t y = steps == 0 ? y1 : y1 + static_cast<int32_t>(int64_t(y2 - y1) * i / steps);
        // The parity is taken from the coordinates and not from the step count, so the dots of
        // lines that meet or continue each other stay in phase.
        drawer.FillRectangle(YRect{x, y, x, y}, ((x + y) & 1) == 0 ? even : odd, YColorOp::Alphablend);
    }
}
