#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

class YGlyphSource;

// The width of the widest line and the height of all lines of a text.
void YMeasureText(YGlyphSource& font, const YString& text, int32_t& width, int32_t& height);

// One labelled position of an axis: its text, its value (a fraction 0 ... 1
// of the full range) and its minor tick values; Render writes its pixel,
// its box and its size along the axis.
struct YAxisLabel
{
    YString text;
    double pixel = 0;
    double value = 0;
    YRect box;
    int32_t size = 0;
    std::vector<double> minorTicks;
};

struct YAxisMinorTick
{
    double pixel = 0;
    double value = 0;
};

// What Render hands back: the accepted labels in ascending order (owned by
// the renderer), the minor ticks and whether the renderer supplies them.
struct YAxisLabelList
{
    std::vector<const YAxisLabel*> labels;
    std::vector<YAxisMinorTick> minorTicks;
    bool minorTicksSupplied = false;
};

enum YAxisOrientation : int32_t
{
    YAxisHorizontal = 1,
    YAxisVertical = 2,
};

// Picks the labels of a fixed list that fit on an axis of the rectangle
// for the view viewStart ... viewEnd: the last label (at 1) and the first
// (at 0) always, the others from the top down while they keep gap pixels
// from their neighbours; rejected labels become minor grid positions when
// the renderer collects them. A list of evenly stepped values (SetMarks)
// keeps only the multiples of the smallest 1-2-5 multiple of its step whose
// labels fit, so the labels it shows stay evenly spaced; marks on an uneven
// scale (span 0) keep the multiples of the 1-2-5 multiple that shows the
// most of them from the top down, up to the first that does not fit.
class YAxisRenderer
{
public:
    virtual ~YAxisRenderer() = default;

    void Render(YGlyphSource& font, const YRect& rect, int32_t orientation, YAxisLabelList& out, int32_t gap,
                double viewStart, double viewEnd);

    const std::vector<std::unique_ptr<YAxisLabel>>& Labels() const { return mLabels; }

protected:
    YAxisLabel& AddLabel(const YString& text, double value);
    void ClearLabels()
    {
        mLabels.clear();
        mMarks.clear();
    }
    // The labels' values in whole units, step apart, over a full range of
    // span units (0: an uneven scale).
    void SetMarks(std::vector<int64_t> marks, int64_t step, double span);

    bool mCollectMinorTicks = false;

private:
    // The smallest 1-2-5 multiple of the marks' step whose labels keep gap
    // pixels at pixelsPerUnit; 1 without marks.
    int64_t MarkMultiple(double pixelsPerUnit, int32_t size, int32_t gap) const;

    std::vector<std::unique_ptr<YAxisLabel>> mLabels;
    std::vector<int64_t> mMarks;
    int64_t mMarkStep = 0;
    double mMarkSpan = 0;
};

// Amplitudes on a square-root scale: "silence" at 0, then every 6 dB from
// -120 dB up to the maximum.
class YAxisRendererVolumedB : public YAxisRenderer
{
public:
    explicit YAxisRendererVolumedB(int32_t maximumDb);
};

// Amplitudes on a linear scale: "silence" at 0, then every 6 dB from
// -120 dB up to the top level, at 10^(dB / 20) / 10^(top / 20).
class YAxisRendererVolumedBLinear : public YAxisRenderer
{
public:
    explicit YAxisRendererVolumedBLinear(int32_t topDb);
};

// Decibels on a linear scale from minimum to maximum in steps, 0 dB on the
// grid when the range holds it.
class YAxisRendererVolumedBValues : public YAxisRenderer
{
public:
    YAxisRendererVolumedBValues(double minimumDb, double maximumDb, int32_t stepDb, bool withUnit);
    void Set(double minimumDb, double maximumDb, int32_t stepDb, bool withUnit);
};

// The frequencies 20, 50, 100 ... 20k that lie in log10 low ... log10 high,
// with minor ticks between neighbours.
class YAxisRendererFrequencyLog : public YAxisRenderer
{
public:
    YAxisRendererFrequencyLog(double logLow, double logHigh);
};
