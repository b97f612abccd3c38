/*
 * Chooses which axis labels fit along an edge and places them, turning left-out labels or finer
 * divisions into minor ticks. The constructors fill a list of labels with positions from 0 to 1,
 * and some add integer marks that let Render thin the labels to regular multiples. Render measures
 * the text, tries 1-2-5 multiples through its pick step, places the chosen labels from the top
 * value down, and then puts them in ascending order. Its output points at the renderer's own
 * labels, so it is valid only while these exist.
 */
#include "framework/editors/YAxisRenderer.h"

#include "framework/core/YTranslate.h"

#include "framework/core/YFormat.h"
#include "framework/core/YRounding.h"
#include "framework/graphics/YGlyphSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// So small that near 1 it amounts to exact equality. A label meant for the end of the axis must
// therefore have the value 1.0 exactly.
constexpr double kSame = 1e-50;
constexpr int32_t kLowestDb = -120;
constexpr int32_t kVolumeStepDb = 6;
constexpr int64_t kLargestMarkMultiple = 1000000;

} // namespace

// The width is that of the widest line. Empty text still counts as one line, and a trailing
// newline adds another.
void YMeasureText(YGlyphSource& font, const YString& text, int32_t& width, int32_t& height)
{
    int32_t widest = 0, line = 0, lines = 1;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.UnitAt(i);
        if (c == u'\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += font.GetGlyph(c).advanceX + font.ExtraSpacing();
    }
    width = std::max(widest, line);
    height = lines * font.LineHeight();
}

YAxisLabel& YAxisRenderer::AddLabel(const YString& text, double value)
{
    // Each label is a separate allocation, so the returned reference and the pointers handed out
    // by Render survive growth of the vector.
    mLabels.push_back(std::make_unique<YAxisLabel>());
    mLabels.back()->text = text;
    mLabels.back()->value = value;
    return *mLabels.back();
}

// Mark i belongs to label i, and Render ignores the marks if the counts differ. A span of 0
// declares an uneven scale, where a mark step has no fixed pixel length.
void YAxisRenderer::SetMarks(std::vector<int64_t> marks, int64_t step, double span)
{
    mMarks = std::move(marks);
    mMarkStep = step;
    mMarkSpan = span;
}

// Finds the smallest 1-2-5 multiple of the mark step that leaves room for a label and its gap.
// With step 6, 2 pixels per unit, size 30 and gap 4, 35 pixels are needed: multiples 1 and 2 give
// 12 and 24, so 5 with 60 is returned.
int64_t YAxisRenderer::MarkMultiple(double pixelsPerUnit, int32_t size, int32_t gap) const
{
    if (mMarkStep <= 0 || mMarks.size() != mLabels.size() || !(pixelsPerUnit > 0))
        return 1;
    const double needed = size + gap + 1.0;
    for (int64_t decade = 1; decade <= kLargestMarkMultiple; decade *= 10)
        for (const int64_t m : {1, 2, 5})
            if (static_cast<double>(m * decade * mMarkStep) * pixelsPerUnit >= needed)
                return m * decade;
    return kLargestMarkMultiple;
}

void YAxisRenderer::Render(YGlyphSource& font, const YRect& rect, int32_t orientation, YAxisLabelList& out,
                           int32_t gap, double viewStart, double viewEnd)
{
    out.labels.clear();
    out.minorTicks.clear();
    out.minorTicksSupplied = mCollectMinorTicks;
    const int32_t count = static_cast<int32_t>(mLabels.size());
    if (count == 0)
        return;
    const bool zoomed = !(std::fabs(viewStart) < kSame && std::fabs(viewEnd - 1) < kSame);
    // A value v lands at (v + offset) * scale of the length. In a view from 0.25 to 0.75, offset
    // is -0.25 and scale is 2, so 0.5 stays in the middle.
    const double offset = zoomed ? -viewStart : 0.0;
    const double scale = zoomed ? 1 / (viewEnd - viewStart) : 1.0;
    const bool horizontal = orientation == YAxisHorizontal;
    // Vertical positions are first measured upwards from 0, so one calculation serves both
    // directions. They are flipped into the rectangle at the end.
    const double s = horizontal ? rect.left : 0;
    const double length = horizontal ? rect.right - rect.left : rect.bottom - rect.top;

    int32_t largest = 0;
    for (auto& label : mLabels) {
        int32_t w = 0, h = 0;
        YMeasureText(font, label->text, w, h);
        label->size = horizontal ? w : h;
        largest = std::max(largest, label->size);
    }
    const double pixelsPerUnit = mMarkSpan > 0 ? scale * length / mMarkSpan : 0.0;
    const bool marked = mMarkStep > 0 && mMarks.size() == mLabels.size();

    std::vector<const YAxisLabel*> accepted;
    std::vector<double> rejected;
    YAxisLabel* first = nullptr;
    // The labels kept with only the multiples of every as inner labels
    // (after the first of them left out inside the view, none when
    // stopping there); how many of those were left out, and how many kept.
    struct Picked
    {
        int32_t dropped = 0, inner = 0;
    };
    const auto pick = [&](int64_t every, bool stopAtDrop) {
        accepted.clear();
        rejected.clear();
        first = nullptr;
        int32_t dropped = 0, inner = 0;
        // The free space between labels already placed. It starts unlimited and shrinks from the
        // top with each label accepted.
        double upper = 1e300, lower = -1e300;
        int32_t high = count - 1, low = 0;
        YAxisLabel& last = *mLabels[count - 1];
        // A label at the very end is aligned with the edge instead of centred on it, so its text
        // does not stick out. It is placed first and is not subject to the fitting test.
        if (std::fabs(last.value - 1) < kSame) {
            last.pixel = (1 + offset) * scale * length + s;
            const int32_t end = static_cast<int32_t>(last.pixel);
            (horizontal ? last.box.left : last.box.top) = end - last.size;
            (horizontal ? last.box.right : last.box.bottom) = end;
            accepted.push_back(&last);
            upper = last.pixel - gap - last.size;
            --high;
        }
        // Requiring two labels stops a single one from being placed as both first and last. The
        // first label reserves its space now but is appended after the loop, because accepted runs
        // from high to low.
        if (count >= 2 && std::fabs(mLabels[0]->value) < kSame) {
            first = mLabels[0].get();
            first->pixel = offset * scale * length + s;
            const int32_t start = static_cast<int32_t>(first->pixel);
            (horizontal ? first->box.left : first->box.top) = start;
            (horizontal ? first->box.right : first->box.bottom) = start + first->size;
            lower = first->pixel + first->size + gap;
            low = 1;
        }
        for (int32_t i = high; i >= low; --i) {
            YAxisLabel& label = *mLabels[i];
            label.pixel = (offset + label.value) * scale * length + s;
            const int32_t start = static_cast<int32_t>(label.pixel) - label.size / 2;
            const int32_t end = start + label.size;
            (horizontal ? label.box.left : label.box.top) = start;
            (horizontal ? label.box.right : label.box.bottom) = end;
            // With marks 6 apart and every at 12, -120 stays and -114 is left out. Without marks
            // every label is a candidate.
            const bool onStep = !marked || mMarks[i] % every == 0;
            const double at = (offset + label.value) * scale;
            if (onStep && start >= lower && end <= upper && !(stopAtDrop && dropped > 0)) {
                accepted.push_back(&label);
                ++inner;
                upper = start - gap - 1;
                continue;
            }
            // Only labels inside the view count as dropped, so those scrolled out of sight do not
            // force a coarser step.
            if (onStep && at >= 0 && at <= 1)
                ++dropped;
            // A left-out label can still show its place as a minor tick. In a zoomed view, those
            // outside the visible range are skipped.
            if (mCollectMinorTicks && (!zoomed || (at >= 0 && at < 1)))
                rejected.push_back(label.value);
        }
        return Picked{dropped, inner};
    };
    // Evenly stepped labels: the smallest 1-2-5 multiple of the step whose
    // inner labels all fit, else the smallest whose neighbours keep the gap.
    // Marks on an uneven scale: the multiple that keeps the most labels from
    // the top down before the first that does not fit, the rest left out.
    const int64_t fitting = MarkMultiple(pixelsPerUnit, largest, gap);
    const bool even = mMarkSpan > 0;
    int64_t chosen = fitting;
    if (marked) {
        // Zero means that no multiple has been chosen yet; the smallest fitting one replaces it
        // after the search.
        chosen = 0;
        int32_t most = -1;
        // Bounds the search: once a step spans more than this, coarser ones have nothing useful
        // left to thin out.
        const double reach = even ? 2 * mMarkSpan : static_cast<double>(mMarks.back() - mMarks.front());
        for (int64_t decade = 1; decade <= kLargestMarkMultiple; decade *= 10) {
            bool done = false;
            for (const int64_t m : {1, 2, 5}) {
                const int64_t multiple = m * decade;
                if (multiple < fitting)
                    continue;
                const double span = static_cast<double>(multiple * mMarkStep);
                const Picked picked = pick(multiple * mMarkStep, !even);
                if (even && (picked.dropped == 0 || span > reach)) {
                    chosen = multiple;
                    done = true;
                    break;
                }
                // The strict comparison gives a tie to the smaller multiple, which was tried
                // earlier.
                if (!even && picked.inner > most) {
                    most = picked.inner;
                    chosen = multiple;
                }
                if (!even && span > reach) {
                    done = true;
                    break;
                }
            }
            if (done)
                break;
        }
        if (chosen == 0)
            chosen = fitting;
    }
    // Each trial overwrote the shared lists and label boxes, so the chosen multiple has to be run
    // once more. The lower limit of 1 keeps the divisor valid when there is no mark step.
    pick(chosen * std::max<int64_t>(mMarkStep, 1), marked && !even);
    if (first)
        accepted.push_back(first);
    std::reverse(accepted.begin(), accepted.end());

    const auto flip = [&](double p) { return horizontal ? p : rect.bottom - p; };
    for (const YAxisLabel* c : accepted) {
        YAxisLabel& label = const_cast<YAxisLabel&>(*c);
        if (horizontal) {
            label.box.top = rect.top;
            label.box.bottom = rect.bottom;
        } else {
            // Both edges are saved first because they swap roles when flipped: with the bottom at
            // 200, a box from 10 to 22 becomes 178 to 190.
            const int32_t start = label.box.top, end = label.box.bottom;
            label.pixel = flip(label.pixel);
            label.box.left = rect.left;
            label.box.right = rect.right;
            label.box.top = rect.bottom - end;
            label.box.bottom = rect.bottom - start;
        }
    }
    out.labels = accepted;
    if (!mCollectMinorTicks)
        return;
    // Left-out labels take precedence as ticks, and the labels' own finer divisions are used only
    // when there are none. They were collected from the top down, so reading them backwards gives
    // ascending order.
    if (!rejected.empty()) {
        for (auto it = rejected.rbegin(); it != rejected.rend(); ++it)
            out.minorTicks.push_back({flip(s + length * scale * (offset + *it)), *it});
        return;
    }
    for (const YAxisLabel* label : accepted)
        for (double v : label->minorTicks)
            out.minorTicks.push_back({flip((v + offset) * scale * length + s), v});
}

// Places each level at the square root of its gain relative to the maximum, which gives quiet
// levels more room than a linear scale. With a maximum of 0 dB, -6 dB lies at about 0.71.
YAxisRendererVolumedB::YAxisRendererVolumedB(int32_t maximumDb)
{
    mCollectMinorTicks = true;
    AddLabel(YTranslate(YString("silence")), 0);
    // Silence has no decibel value, so it gets a mark one step below the lowest level. This keeps
    // one mark per label.
    std::vector<int64_t> marks{kLowestDb - kVolumeStepDb};
    const double top = std::pow(10.0, maximumDb * 0.05);
    for (int32_t db = kLowestDb; db <= maximumDb; db += kVolumeStepDb) {
        AddLabel(YFormat("{0} dB").ArgInt64(db).GetString(), std::sqrt(std::pow(10.0, db * 0.05) / top));
        marks.push_back(db);
    }
    SetMarks(std::move(marks), kVolumeStepDb, 0);
}

// As above but without the square root, so position follows gain directly: with 0 dB at the top,
// -6 dB lies at about 0.5.
YAxisRendererVolumedBLinear::YAxisRendererVolumedBLinear(int32_t topDb)
{
    mCollectMinorTicks = true;
    AddLabel(YTranslate(YString("silence")), 0);
    std::vector<int64_t> marks{kLowestDb - kVolumeStepDb};
    const double top = std::pow(10.0, topDb * 0.05);
    for (int32_t db = kLowestDb; db <= topDb; db += kVolumeStepDb) {
        AddLabel(YFormat("{0} dB").ArgInt64(db).GetString(), std::pow(10.0, db * 0.05) / top);
        marks.push_back(db);
    }
    SetMarks(std::move(marks), kVolumeStepDb, 0);
}

YAxisRendererVolumedBValues::YAxisRendererVolumedBValues(double minimumDb, double maximumDb, int32_t stepDb,
                                                         bool withUnit)
{
    Set(minimumDb, maximumDb, stepDb, withUnit);
}

// The old labels go before the arguments are checked, so a step below 1 or an empty range leaves
// an axis without labels.
void YAxisRendererVolumedBValues::Set(double minimumDb, double maximumDb, int32_t stepDb, bool withUnit)
{
    ClearLabels();
    if (stepDb < 1 || !(maximumDb > minimumDb))
        return;
    int32_t lo = YRoundHalfUp(minimumDb);
    const int32_t hi = YRoundHalfUp(maximumDb);
    // When the range crosses zero, the start moves towards zero to a multiple of the step, so that
    // 0 gets a label: -50 with step 6 starts at -48.
    if (lo < 0 && hi >= 0)
        lo = stepDb * (lo / stepDb);
    std::vector<int64_t> marks;
    for (int32_t d = lo; d <= hi; d += stepDb) {
        const YString text = withUnit ? YFormat("{0} dB").ArgInt64(d).GetString() : YString::FromInt64(d);
        // The end label is set to 1.0 outright, because Render recognises it by exact value and
        // maximumDb may not be a whole number.
        AddLabel(text, d == hi ? 1.0 : (d - minimumDb) / (maximumDb - minimumDb));
        marks.push_back(d);
    }
    SetMarks(std::move(marks), stepDb, maximumDb - minimumDb);
}

// The arguments are log10 of the frequencies at the two ends of the axis. Frequencies outside them
// get no label.
YAxisRendererFrequencyLog::YAxisRendererFrequencyLog(double a, double b)
{
    mCollectMinorTicks = true;
    static constexpr double kFrequencies[10] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static constexpr const char* kTexts[10] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    // The number of equal parts between a frequency and the next: 3 between 20 and 50 gives ticks
    // at 30 and 40, and 1 gives none.
    static constexpr int32_t kSteps[9] = {3, 5, 1, 3, 5, 1, 3, 5, 1};
    if (!(b > a))
        return;
    for (int32_t k = 0; k < 10; ++k) {
        const double at = std::log10(kFrequencies[k]);
        if (at < a - 1e-20 || at > b + 1e-20)
            continue;
        YAxisLabel& label = AddLabel(kTexts[k], (at - a) / (b - a));
        // The last frequency has no successor, and both tables would be read past their end.
        if (k == 9)
            continue;
        const int32_t n = kSteps[k];
        for (int32_t j = 1; j < n; ++j) {
            // The division is linear in hertz and only the result is converted to the logarithmic
            // axis, so the ticks crowd together towards the higher label.
            const double f = (1 - double(j) / n) * kFrequencies[k] + double(j) / n * kFrequencies[k + 1];
            label.minorTicks.push_back((std::log10(f) - a) / (b - a));
        }
    }
}
