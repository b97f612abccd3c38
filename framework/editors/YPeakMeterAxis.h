#pragma once

#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YPeakMeter.h"

// The labels of an axis renderer beside a graph or a meter: ticks along
// the inner edge (the outer one when mirrored) and the label texts, over
// the full range of the renderer.
class YStaticAxis : public YControl
{
public:
    // The renderer is not owned.
    YStaticAxis(YControl* parent, const YString& identifier, YAxisRenderer* renderer);

    // As wide as the widest label with its tick (in the style's font).
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;
    // The tick of a label at a pixel of the client rectangle: at the inner
    // edge (bottom or right), at the outer one when mirrored.
    YRect TickRect(const YRect& client, int32_t pixel, bool horizontal) const;

    YAxisRenderer* renderer;
    // Between neighbouring labels, at 100 % (scaled with the style, as a
    // graph keeps its own labels apart, so that an axis below a graph keeps
    // the labels the graph draws lines for).
    int32_t gap = 10;
    bool drawTicks = true;
    bool mirrored = false;
    int32_t tickLength = 2;
};

// The column beside a meter item: a title row and a value row of the
// item's heights above and below the axis, so the labels line up with the
// bars.
class YPeakMeter::AxisBase : public YContainer
{
public:
    AxisBase(YControl* parent, bool narrow);

    YStatic* Title() const { return mTitle; }
    YStatic* Bottom() const { return mBottom; }

protected:
    // Makes the axis of the renderer the container's client.
    YStaticAxis* AddAxis(YAxisRenderer* renderer, bool mirrored, bool drawTicks);

private:
    YStatic* mTitle;
    YStatic* mBottom;
};

// Amplitudes in dB on the meters' square-root scale, up to 0 dB.
class YPeakMeter::AxisdB : public AxisBase
{
public:
    AxisdB(YControl* parent, bool mirrored, bool drawTicks);
    YStaticAxis* Axis() const { return mAxis; }
    YAxisRendererVolumedB& Renderer() { return mRenderer; }

private:
    YAxisRendererVolumedB mRenderer{0};
    YStaticAxis* mAxis;
};

// Fixed dB values from minimum to maximum in steps (the logarithmic
// gain-reduction meter's scale).
class YPeakMeter::AxisdBLogarithmic : public AxisBase
{
public:
    AxisdBLogarithmic(YControl* parent, bool mirrored, bool drawTicks, double minimumDb, double maximumDb,
                      int32_t stepDb, bool withUnit);
    YStaticAxis* Axis() const { return mAxis; }
    YAxisRendererVolumedBValues& Renderer() { return mRenderer; }

private:
    YAxisRendererVolumedBValues mRenderer;
    YStaticAxis* mAxis;
};
