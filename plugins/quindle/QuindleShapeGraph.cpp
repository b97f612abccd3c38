/*
 * Draws and edits the equalizer's bands over a graph whose x axis is log10 of the frequency and
 * whose y axis is decibels. Mouse events are hit-tested against the band positions, change the
 * shared model under its processing lock and then report through callbacks outside it. The band
 * graph paints its points and width bars in separate passes, the response graph evaluates a copy
 * of the model's filters per pixel column, and the preview graph turns a drag into a frequency and
 * width. The mapping must be set from the current area before pixels and values are converted.
 */
#include "plugins/quindle/QuindleShapeGraph.h"

#include "framework/core/YException.h"
#include "framework/core/YColor.h"
#include "framework/core/YRounding.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YGlyphSource.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using Band = QuindleModel::BandPoint;

// Band colours: hue steps of 32 on the 0..255 scale, saturation 100, the
// value alternating 120 and 60.
constexpr uint32_t kHues[QuindleModel::Bands] = {0, 31, 63, 95, 127, 159};
constexpr uint32_t kSaturation = 100;
constexpr uint32_t kBrightValue = 120;
constexpr uint32_t kDarkValue = 60;
// The band number on a point image: black with this alpha.
constexpr uint32_t kDigitColour = 0x96000000u;
// A disabled band is drawn at alpha x 51 / 256; width handles at
// alpha x 221 / 256 of the colour's own alpha.
constexpr uint32_t kDisabledAlpha = 51;
constexpr uint32_t kHandleAlpha = 221;
// A width bar reaches from 10 style units beyond the point's radius at width 0 to 50 at width 1.
constexpr int32_t kHandleBase = 10;
constexpr double kHandleSpan = 40.0;
// Bars 5 style units high: a unit beyond the 2-unit curve on each side, so
// they show behind it.
constexpr int32_t kBarHalf = 2;
constexpr int32_t kTickHalfX = 1;  // ticks 3 pixels wide
constexpr int32_t kTickHalfY = 3;  // and 7 high

// All four edges count as inside, since the rectangles here hold their last pixel in right and
// bottom.
bool Inside(const YRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

// An index out of range takes the nearest band's colour: 9 acts as 5 and gets hue 159 with the
// dark value 60.
YColor QuindleBand::BandColour(int32_t band)
{
    YColor c;
    const int32_t b = std::clamp(band, 0, QuindleModel::Bands - 1);
    c.SetHSV(kHues[b], kSaturation, (b % 2) == 0 ? kBrightValue : kDarkValue);
    c.value |= 0xFF000000u;
    return c;
}

// ---- Point images

QuindlePointImages& QuindlePointImages::Get()
{
    static QuindlePointImages images;
    return images;
}

// Clearing attempted is what lets the next Prepare load the picture again.
void QuindlePointImages::Reset()
{
    attempted = loaded = digits = false;
    builtPercent = 100;
    source.Free();
    for (YBitmap& image : images)
        image.Free();
}

// The picture is loaded once; attempted is set before the guarded load, so a failure is not
// retried at every paint but only after Reset. Later calls rebuild from the kept source when a
// font becomes available for the numbers or the scale changes.
void QuindlePointImages::Prepare(YGlyphSource* font, int32_t percent)
{
    if (!attempted) {
        attempted = true;
        YEntryGuard("Load point image", [&] {
            YModule* module = YGetModule();
            if (module == nullptr)
                YThrow("No module.");
            YBitmap picture;
            picture.LoadTGA(module->FindResource("eqeqpoint")->OpenStream(), true);
            Build(picture, font, percent);
        });
    }
    if (loaded && ((!digits && font != nullptr) || percent != builtPercent))
        Build(source, font, percent);
}

void QuindlePointImages::Build(const YBitmap& picture, YGlyphSource* font, int32_t percent)
{
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return;
    // A rebuild passes source itself, which must not be assigned to itself.
    if (&picture != &source)
        source.Assign(picture);
    percent = std::max(percent, 1);
    // Whole-number scaling with a floor of one pixel: a picture 25 wide at 150 percent becomes 37.
    const int32_t w = std::max(1, source.Width() * percent / 100), h = std::max(1, source.Height() * percent / 100);
    for (int32_t n = 0; n < QuindleModel::Bands; ++n) {
        YBitmap& image = images[n];
        // Each size is made from the unscaled source, so repeated scale changes do not add up
        // their losses.
        image.MakeResizedCopy(source, w, h);
        image.ColorizeWithSaturation(QuindleBand::BandColour(n).value);
        if (font != nullptr)
            image.TextOut<YColorOp::Alphablend>(0, 0, image.Width() - 1, image.Height() - 1,
                                                YString::FromInt64(n + 1), *font,
                                                YTextCenter | YTextVCenter | YTextSingleLine, kDigitColour);
    }
    loaded = true;
    digits = font != nullptr;
    builtPercent = percent;
}

// Both drawing and hit testing use this radius, so the clickable area follows the image size; an
// image 37 wide gives 18.
int32_t QuindlePointImages::Radius() const { return loaded ? std::max(1, images[0].Width() / 2) : CircleRadius; }
// ---- Type images

QuindleTypeImages& QuindleTypeImages::Get()
{
    static QuindleTypeImages images;
    return images;
}

// Types 5 and 6 share the pictures of types 3 and 4, so type 5 also gives "eqlowpass". A type out
// of range gives an empty name.
YString QuindleTypeImages::ResourceName(int32_t type)
{
    static const char* const kNames[QuindleBand::TypeCount] = {"peak",    "lowshelf", "highshelf",
                                                               "lowpass", "highpass", "lowpass",
                                                               "highpass", "bandpass", "notch"};
    if (type < 0 || type >= QuindleBand::TypeCount)
        return YString();
    return YString("eq") + YString(kNames[type]);
}

// The first call loads and scales every type's picture; later calls only rescale the kept sources,
// and only when the percentage differs.
void QuindleTypeImages::Prepare(int32_t percent)
{
    percent = std::max(percent, 1);
    if (attempted && percent == builtPercent)
        return;
    YModule* module = YGetModule();
    for (int32_t type = 0; type < QuindleBand::TypeCount; ++type) {
        // Each type has its own guard, so one picture that fails to load does not keep the others
        // from loading.
        if (!attempted)
            YEntryGuard("Load band image", [&] {
                if (module == nullptr)
                    YThrow("No module.");
                sources[type].LoadTGA(module->FindResource(ResourceName(type))->OpenStream(), true);
            });
        if (sources[type].Width() > 0)
            images[type].MakeResizedCopy(sources[type], std::max(1, sources[type].Width() * percent / 100),
                                         std::max(1, sources[type].Height() * percent / 100));
    }
    attempted = true;
    builtPercent = percent;
}

// Null tells the caller that there is no picture to draw, either because the type is out of range
// or because its image is empty.
const YBitmap* QuindleTypeImages::Image(int32_t type) const
{
    if (type < 0 || type >= QuindleBand::TypeCount || images[type].Width() <= 0)
        return nullptr;
    return &images[type];
}

void QuindleTypeImages::Reset()
{
    attempted = false;
    builtPercent = 100;
    for (YBitmap& image : images)
        image.Free();
    for (YBitmap& image : sources)
        image.Free();
}

// ---- Mapping

void QuindleGraphMapping::Set(const YGraphArea& area)
{
    mapping.Set(area.view, area.GraphRect());
    scale = area.marginScale > 0 ? area.marginScale : 1;
    xMinimum = area.xMinimum;
    // An empty or reversed range is widened to one unit, so that divisions by the span stay
    // defined: 3 to 3 becomes 3 to 4.
    xMaximum = area.xMaximum > area.xMinimum ? area.xMaximum : area.xMinimum + 1;
    yMinimum = area.yMinimum;
    yMaximum = area.yMaximum > area.yMinimum ? area.yMaximum : area.yMinimum + 1;
}

// ---- Band graph

QuindleBandGraph::QuindleBandGraph(QuindleModel& model) : model(model) {}

void QuindleBandGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    xMinimum = QuindleBand::MinimumFrequencyLog;
    xMaximum = QuindleBand::MaximumFrequencyLog;
    yMinimum = -QuindleBand::MaximumGain;
    yMaximum = QuindleBand::MaximumGain;
}

void QuindleBandGraph::OnViewChanged(const YGraphArea& area) { map.Set(area); }

// The hit area is a square of the point's radius around its centre. The first enabled band wins at
// once; a disabled one is returned only when no enabled band is hit, so a switched-off point
// cannot block an active one beneath it.
int32_t QuindleBandGraph::PointAt(int32_t x, int32_t y) const
{
    const int32_t r = QuindlePointImages::Get().Radius();
    int32_t disabled = -1;
    for (int32_t i = 0; i < QuindleModel::Bands; ++i) {
        const Band& b = model.bands[i];
        // Rounded exactly as in PaintBand, so the test is centred on the pixel the point is drawn
        // at.
        if (std::abs(YRoundHalfUp(map.Column(b.frequency)) - x) > r || std::abs(YRoundHalfUp(map.Row(b.gain)) - y) > r)
            continue;
        if (b.enabled)
            return i;
        disabled = i;
    }
    return disabled;
}

// Finds the band whose width handles are under the pointer, among enabled bands with a Q. The box
// has a fixed reach whatever the current width and also covers the point itself, so callers must
// try PointAt first. Right is set only on a hit and tells which side of the centre was taken.
int32_t QuindleBandGraph::WidthAt(int32_t x, int32_t y, bool& right) const
{
    const int32_t r = QuindlePointImages::Get().Radius();
    for (int32_t i = 0; i < QuindleModel::Bands; ++i) {
        const Band& b = model.bands[i];
        if (!b.enabled || !QuindleBand::HasQ(b.type))
            continue;
        const int32_t cx = YRoundHalfUp(map.Column(b.frequency));
        if (std::abs(YRoundHalfUp(map.Row(b.gain)) - y) > r || std::abs(cx - x) > r + map.Units(WidthReach))
            continue;
        right = x >= cx;
        return i;
    }
    return -1;
}

// The common end of each edit: the values are brought into range under the lock, then the callback
// runs after the inner block has released it, so other users of the lock do not wait for the
// callback.
void QuindleBandGraph::Changed(int32_t band)
{
    {
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        model.bands[band].Clamp();
    }
    if (onPointChanged)
        onPointChanged(band);
}

void QuindleBandGraph::EndDrag()
{
    drag = Drag::None;
    auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
    model.draggedBand = -1;
}

// Changes the width of the band under the pointer, a point taking precedence over a handle. A
// disabled band can be changed through its point; a band without Q leaves the event unhandled.
bool QuindleBandGraph::Wheel(const YGraphMouse& m)
{
    bool right = false;
    int32_t band = PointAt(m.x, m.y);
    if (band < 0)
        band = WidthAt(m.x, m.y, right);
    if (band < 0 || !QuindleBand::HasQ(model.bands[band].type))
        return false;
    const double step = (m.modifiers & YGraphMouse::Ctrl) ? FineStep : WheelWidthStep;
    {
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        Band& b = model.bands[band];
        // A delta of 120 is one wheel notch, so 240 moves two steps and 60 half a step.
        b.width = std::clamp(b.width + m.delta / 120.0 * step, 0.0, 1.0);
    }
    Changed(band);
    return true;
}

// Returns true when the event was used. A left press chooses the band and the kind of drag, moves
// edit that band until the release, and a right click counts only when press and release hit the
// same target.
bool QuindleBandGraph::OnMouse(YGraphArea& area, const YGraphMouse& m)
{
    map.Set(area);
    const bool ctrl = (m.modifiers & YGraphMouse::Ctrl) != 0;
    switch (m.type) {
    case YGraphMouse::LeftPress: {
        // Cleared first, so a drag whose release never arrived cannot go on after a press that
        // hits nothing.
        drag = Drag::None;
        if (!Inside(area.GraphRect(), m.x, m.y))
            return false;
        bool right = false;
        int32_t band = PointAt(m.x, m.y);
        Drag kind = Drag::Point;
        if (band < 0) {
            band = WidthAt(m.x, m.y, right);
            kind = Drag::Width;
        }
        if (band < 0)
            return false;
        drag = kind;
        dragBand = band;
        dragRight = right;
        // The anchor stays at the press position for the whole drag, while last follows the
        // pointer to give the distance of each move.
        anchorX = lastX = m.x;
        anchorY = lastY = m.y;
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        model.draggedBand = band;
        return true;
    }
    case YGraphMouse::Move: {
        if (drag == Drag::None)
            return false;
        {
            auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
            Band& b = model.bands[dragBand];
            if (drag == Drag::Point) {
                double frequency = b.frequency, gain = b.gain;
                if (ctrl) {
                    // With Ctrl the point moves relative to its present place, FineStep of the
                    // axis range per pixel, instead of jumping to the pointer. The gain difference
                    // is reversed because pixel rows grow downwards.
                    frequency += (m.x - lastX) * FineStep * (map.xMaximum - map.xMinimum);
                    gain += (lastY - m.y) * FineStep * (map.yMaximum - map.yMinimum);
                } else {
                    frequency = map.FrequencyAt(m.x);
                    gain = map.GainAt(m.y);
                }
                // Shift holds the frequency and Alt the gain, so a drag can be kept to one axis.
                if (!(m.modifiers & YGraphMouse::Shift))
                    b.frequency = frequency;
                if (!(m.modifiers & YGraphMouse::Alt))
                    b.gain = gain;
            } else {
                // Moving away from the centre widens on either side: on the left handle, going
                // from 100 to 97 gives -3 times -1, three steps wider.
                const int32_t moved = (m.x - lastX) * (dragRight ? 1 : -1);
                b.width = std::clamp(b.width + moved * (ctrl ? FineStep : WidthStep), 0.0, 1.0);
            }
        }
        lastX = m.x;
        lastY = m.y;
        // Back to where the width drag began, so it has no screen limit.
        if (drag == Drag::Width && movePointer && movePointer(anchorX, anchorY)) {
            // The next distance is now measured from the anchor, so a move event caused by placing
            // the pointer there counts as zero pixels.
            lastX = anchorX;
            lastY = anchorY;
        }
        Changed(dragBand);
        return true;
    }
    case YGraphMouse::LeftRelease: {
        if (drag == Drag::None)
            return false;
        // EndDrag comes before Changed, so the callback already sees the drag as finished.
        const int32_t band = dragBand;
        EndDrag();
        Changed(band);
        return true;
    }
    case YGraphMouse::LeftDoubleClick: {
        bool right = false;
        int32_t band = PointAt(m.x, m.y);
        // A double click on a point switches the band on or off; on the width handles it restores
        // the default width.
        if (band >= 0) {
            {
                auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
                model.bands[band].enabled = !model.bands[band].enabled;
            }
            Changed(band);
            return true;
        }
        band = WidthAt(m.x, m.y, right);
        if (band < 0)
            return false;
        {
            auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
            model.bands[band].width = QuindleBand::DefaultWidth;
        }
        Changed(band);
        return true;
    }
    case YGraphMouse::RightPress: {
        bool right = false;
        rightWidth = false;
        rightBand = PointAt(m.x, m.y);
        if (rightBand < 0) {
            rightBand = WidthAt(m.x, m.y, right);
            rightWidth = rightBand >= 0;
        }
        return rightBand >= 0;
    }
    case YGraphMouse::RightRelease: {
        const int32_t pressed = rightBand;
        const bool pressedWidth = rightWidth;
        // Forgotten before any callback runs, so another release without a press is ignored.
        rightBand = -1;
        if (pressed < 0)
            return false;
        bool right = false;
        if (!pressedWidth && PointAt(m.x, m.y) == pressed) {
            if (onPointRightClick)
                onPointRightClick(pressed);
            return true;
        }
        // The handle box overlaps the point, so the release must also miss every point to count as
        // a click on the handles.
        if (pressedWidth && PointAt(m.x, m.y) < 0 && WidthAt(m.x, m.y, right) == pressed) {
            {
                auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
                model.bands[pressed].width = QuindleBand::DefaultWidth;
            }
            Changed(pressed);
        }
        // The release belongs to a press that was used here, so it is consumed even when the
        // pointer has left the target.
        return true;
    }
    case YGraphMouse::Wheel:
        return Wheel(m);
    default:
        return false;
    }
}

int32_t QuindleBandGraph::GetCursor(int32_t x, int32_t y, uint32_t)
{
    // A running drag decides the cursor before the position does, as the pointer may be well away
    // from the band by then.
    if (drag == Drag::Point)
        return CursorPoint;
    if (drag == Drag::Width)
        return CursorWidthDrag;
    if (PointAt(x, y) >= 0)
        return CursorPoint;
    bool right = false;
    return WidthAt(x, y, right) >= 0 ? CursorWidth : -1;
}

// Draws one layer of a band: its width bars or its point. It takes no lock and sets neither
// mapping nor clip, so the caller must have done all three.
void QuindleBandGraph::PaintBand(YBitmap& bitmap, int32_t i, uint32_t alpha, YColor fallback, bool bars)
{
    const Band& b = model.bands[i];
    const QuindlePointImages& images = QuindlePointImages::Get();
    const int32_t r = images.Radius();
    YColor colour = QuindleBand::BandColour(i);
    if ((colour.value >> 24) == 0)
        colour = fallback;
    // At full alpha 255 this gives 255 * 51 / 256, rounded down to 50.
    if (!b.enabled)
        alpha = alpha * kDisabledAlpha / 256;
    const int32_t cx = YRoundHalfUp(map.Column(b.frequency)), cy = YRoundHalfUp(map.Row(b.gain));
    if (bars) {
        // The bars reach c pixels from the centre, the radius plus 10 + 40 * width style units;
        // width 0.5 adds 30 units.
        if (b.enabled && QuindleBand::HasQ(b.type)) {
            // The bars and ticks in style units, so that they scale with the points.
            const int32_t c = r + map.Units(kHandleBase + kHandleSpan * b.width);
            const int32_t bar = map.Units(kBarHalf), tickX = map.Units(kTickHalfX), tickY = map.Units(kTickHalfY);
            // Adding 1 to the colour's alpha makes 255 a factor of exactly one: 255 * 221 / 256
            // gives 220, and 220 * 256 / 256 leaves it there.
            const uint32_t a = alpha * kHandleAlpha / 256 * ((colour.value >> 24) + 1) / 256;
            const uint32_t handle = YWithAlphaHeld(colour.value, a);
            // The bars start at the radius rather than the centre, so they do not show through a
            // translucent point.
            bitmap.FillRectClipped<YColorOp::Alphablend>(cx - c, cy - bar, cx - r, cy + bar, handle);
            bitmap.FillRectClipped<YColorOp::Alphablend>(cx + r, cy - bar, cx + c, cy + bar, handle);
            for (int32_t end : {cx - c, cx + c})
                bitmap.FillRectClipped<YColorOp::Alphablend>(end - tickX, cy - tickY, end + tickX, cy + tickY, handle);
        }
        return;
    }
    if (images.HasImages()) {
        const YBitmap& image = images.Image(i);
        const int32_t x = cx - image.Width() / 2, y = cy - image.Height() / 2;
        bitmap.BitBlt<YColorOp::Alphablend>(x, y, x + image.Width() - 1, y + image.Height() - 1, image, 0, 0, alpha);
    } else {
        bitmap.FillCircleAA<YColorOp::Alphablend>(YPoint{cx, cy}, r, YWithAlphaHeld(colour.value, alpha));
    }
}

// A pass apart from Paint lets the bars lie beneath what is drawn before the points. It checks the
// visible flag itself, so a hidden band graph shows no bars either.
void QuindleBandGraph::PaintWidthBars(YBitmap& bitmap, const YGraphArea& area, YColor colour)
{
    if (!(flags & YGraph::Visible))
        return;
    map.Set(area);
    bitmap.SetClipRect(area.GraphRect());
    {
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        for (int32_t i = QuindleModel::Bands - 1; i >= 0; --i)
            PaintBand(bitmap, i, colour.value >> 24, colour, true);
    }
    bitmap.ResetClipRect();
}

void QuindleBandGraph::Paint(YBitmap& bitmap, YGraphArea& area, YColor colour)
{
    map.Set(area);
    const YRect& g = area.GraphRect();
    bitmap.SetClipRect(g);
    const uint32_t alpha = colour.value >> 24;
    YString hint;
    {
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        // Painted from last to first, so that band 0 ends up on top where points overlap.
        for (int32_t i = QuindleModel::Bands - 1; i >= 0; --i)
            PaintBand(bitmap, i, alpha, colour, false);
        if (drag == Drag::Point) {
            const Band& b = model.bands[dragBand];
            hint = area.PointText(b.frequency, b.gain);
        } else if (drag == Drag::Width) {
            hint = YString("Q\n") + YString::FromDouble(QuindleBand::WidthToQ(model.bands[dragBand].width), 2);
        }
    }
    bitmap.ResetClipRect();
    // The text was composed under the lock from one consistent state; it is handed over only after
    // the lock is released.
    if (hint.Length() > 0)
        area.SetHint(hint, YColor());
}

// The bands are copied under the lock and written from the copy, so building the XML does not hold
// up other users. Items go out in band order, as Load assigns them by position.
bool QuindleBandGraph::Store(YXmlItem& item)
{
    Band copy[QuindleModel::Bands];
    {
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        std::copy(std::begin(model.bands), std::end(model.bands), std::begin(copy));
    }
    for (const Band& b : copy)
        QuindleBand::StorePoint(b, *item.AddSubItem("point"));
    return true;
}

// Bands without a stored point keep their default values but are switched off, and points beyond
// the last band are ignored. Reading finishes before the lock is taken, so the model changes in
// one go.
void QuindleBandGraph::Load(YXmlItem& item)
{
    Band loaded[QuindleModel::Bands];
    QuindleModel::DefaultBands(loaded);
    for (Band& b : loaded)
        b.enabled = false;
    YXmlItemIterator points(&item, "point");
    for (Band& b : loaded) {
        YXmlItem* point = points.Next();
        if (point == nullptr)
            break;
        QuindleBand::LoadPoint(*point, b);
    }
    {
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        for (int32_t i = 0; i < QuindleModel::Bands; ++i) {
            // Stored values may be out of range, so they are clamped before they reach the model.
            loaded[i].Clamp();
            model.bands[i] = loaded[i];
        }
    }
    if (onLoaded)
        onLoaded();
}

// ---- Preview graph

void QuindleAutoListenGraph::Follow(const YGraphArea& area, const YGraphMouse& m)
{
    const YRect& g = area.GraphRect();
    // The position becomes a fraction of the rectangle, upwards for y; a rectangle one pixel wide
    // or high gives 0 instead of dividing by zero.
    const double fx = g.right > g.left ? double(m.x - g.left) / (g.right - g.left) : 0.0;
    const double fy = g.bottom > g.top ? double(g.bottom - m.y) / (g.bottom - g.top) : 0.0;
    // The fraction is taken within the visible part of the axis: halfway across a view from 0.2 to
    // 0.6 gives 0.4. Clamping lets a drag continue outside the graph at its edge values.
    const double u = std::clamp(area.view.xStart + fx * (area.view.xEnd - area.view.xStart), 0.0, 1.0);
    const double v = std::clamp(area.view.yStart + fy * (area.view.yEnd - area.view.yStart), 0.0, 1.0);
    auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
    model.preview = true;
    // Equal distances are equal frequency ratios, starting at the lowest frequency for u = 0; the
    // height serves directly as the width.
    model.previewFrequency = std::pow(10.0, QuindleBand::MinimumFrequencyLog + PreviewDecades * u);
    model.previewWidth = v;
}

// The model's preview flag also serves as the drag state: a press inside the graph sets it through
// Follow, moves count only while it is set, and the release clears it.
bool QuindleAutoListenGraph::OnMouse(YGraphArea& area, const YGraphMouse& m)
{
    switch (m.type) {
    case YGraphMouse::LeftPress:
        if (!Inside(area.GraphRect(), m.x, m.y))
            return false;
        Follow(area, m);
        break;
    case YGraphMouse::Move:
        if (!model.preview)
            return false;
        Follow(area, m);
        break;
    case YGraphMouse::LeftRelease: {
        if (!model.preview)
            return false;
        // The lock ends with this case's braces, before update is called.
        auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
        model.preview = false;
        break;
    }
    default:
        return false;
    }
    if (update)
        update();
    return true;
}

void QuindleAutoListenGraph::Paint(YBitmap&, YGraphArea& area, YColor)
{
    if (!model.preview)
        return;
    const double hertz = model.previewFrequency;
    area.SetHint(YFrequencyToText(hertz) + YString("\n") + YNoteAndCentsToText(hertz), YColor());
}

// ---- Response curve

void QuindleResponseGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    xMinimum = QuindleBand::MinimumFrequencyLog;
    xMaximum = QuindleBand::MaximumFrequencyLog;
    yMinimum = -QuindleBand::MaximumGain;
    yMaximum = QuindleBand::MaximumGain;
}

// Copies the filters, so that the whole curve is computed from one design without holding the lock
// across all columns.
void QuindleResponseGraph::Snapshot()
{
    auto hold = YScopedLock::YScopedLockOptional(model.ProcessingLock());
    count = std::clamp(model.FilterCount(), 0, QuindleModel::MaximumFilters);
    for (int32_t i = 0; i < count; ++i)
        filters[i] = model.GetFilter(i);
    // The fallback keeps the division by the rate valid before a sample rate is known.
    rate = model.sampleRate > 0 ? model.sampleRate : 44100.0;
}

// Takes log10 of the frequency and gives the level of all filters in series. False means only that
// a denominator was exactly zero; no filters at all is a flat 0 dB.
bool QuindleResponseGraph::Response(double frequency, double& decibels) const
{
    decibels = 0.0;
    if (count == 0)
        return true;
    using C = std::complex<double>;
    // The angle per sample: a frequency of 3 is 1000 Hz, which at a rate of 48000 gives about
    // 0.131 radians.
    const double w = 2.0 * std::numbers::pi * std::pow(10.0, frequency) / rate;
    const C z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    double product = 1.0;
    for (int32_t i = 0; i < count; ++i) {
        const YAudioFilters::Filter<double>& f = filters[i];
        // The feedback coefficients are stored negated, hence the minus signs.
        const C denominator = 1.0 - f.minusA1 * z1 - f.minusA2 * z2;
        if (denominator == C(0.0, 0.0))
            return false;
        // Gains in series multiply, so the logarithm is needed just once, at the end: a product of
        // 2 is about 6.02 dB.
        product *= std::abs((f.b0 + f.b1 * z1 + f.b2 * z2) / denominator);
    }
    decibels = 20.0 * std::log10(product);
    return true;
}

void QuindleResponseGraph::Paint(YBitmap& bitmap, YGraphArea& area, YColor colour)
{
    map.Set(area);
    // Called before the curve is drawn, so whatever it paints lies behind the curve.
    if (underlay)
        underlay(bitmap, area, colour);
    Snapshot();
    YFunctionGraphStyle style;
    const double span = map.yMaximum - map.yMinimum;
    // The place of 0 dB as a fraction of the height, which is 0.5 for a range of -24 to 24.
    style.baseLine = (0.0 - map.yMinimum) / span;
    style.width = area.CurvePixels();
    const double xSpan = map.xMaximum - map.xMinimum;
    bool failed = false;
    // The columns are evaluated first: a division by zero ends the paint.
    double values[kYMaximumGraphColumns];
    const YRect& g = area.GraphRect();
    // Both edges belong to the graph, hence the + 1; the limit keeps the loop within the values
    // array.
    const int32_t columns = std::min(g.right - g.left + 1, kYMaximumGraphColumns);
    if (columns <= 0)
        return;
    for (int32_t i = 0; i < columns && !failed; ++i) {
        const double x = map.xMinimum + map.mapping.FromPixelX(g.left + i) * xSpan;
        double decibels = 0.0;
        failed = !Response(x, decibels);
        // Must come before the clamp, which would let NaN through. A product of zero gives minus
        // infinity and goes to the bottom, as does NaN, because its comparison with 0 is false.
        if (!std::isfinite(decibels))
            decibels = decibels > 0 ? map.yMaximum : map.yMinimum;
        // Stored as a fraction of the height: 12 dB in a range of -24 to 24 is 36 / 48, or 0.75.
        values[i] = (std::clamp(decibels, map.yMinimum, map.yMaximum) - map.yMinimum) / span;
    }
    if (failed)
        return;
    YRect clip = g;
    // Narrowed to the columns computed, so the painter does not read past the filled values.
    clip.right = g.left + columns - 1;
    YPaintFunctionColumns(bitmap, map.mapping, clip, colour, style, values);
}
