#include "tools/graphshot/GraphPictures.h"

#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YObject.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YGraphArea.h"
#include "framework/editors/YSonogram.h"
#include "framework/editors/YSpectrumGraph.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YPluginSupport.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YTexturedStyle.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using StyleDrawer = YDrawerUsingStyle<YDrawerToYBitmap>;

constexpr int32_t kShapeColour = 1;   // the style's "shape" colour
constexpr int32_t kLabelFont = 3;     // the small label font
constexpr int32_t kWellColour = 4;    // graph wells are sunken: the style's "dark" colour
constexpr double kRate = 44100.0;
constexpr int32_t kStripHeight = 6;   // style units: the colour strip under the average curve
constexpr int32_t kInset = 8;         // style units around the graph area
constexpr int32_t kScaleProbe = 1000; // style units whose pixels give the size factor

// A window of the style's scaled size, its picture and a style drawer over it.
struct Canvas
{
    Canvas(YTexturedStyle& style, int32_t width, int32_t height)
    {
        window.SetSizeX(style.ScaleX(width));
        window.SetSizeY(style.ScaleY(height));
        image = std::make_unique<YBitmap>(window.GetCurrentWidth(), window.GetCurrentHeight());
        image->Fill(0xFF000000u);
        drawer = std::make_unique<StyleDrawer>(&window, style, image.get());
    }

    YWindow window;
    std::unique_ptr<YBitmap> image;
    std::unique_ptr<StyleDrawer> drawer;
};

// The well colour, opaque, as the graph editors fill it.
uint32_t Well(StyleDrawer& drawer) { return drawer.GetStdColor(kWellColour) | 0xFF000000u; }

// Curves are drawn in the accent as the graph editors draw it: main colour
// 1 brought to read on the well.
YColor Accent(YTexturedStyle& style, StyleDrawer& drawer)
{
    return YTexturedStyle::AccentOnGround(&style, Well(drawer));
}

// The graph area inside a picture: an inset of 8 style units, margins and
// curve widths at the style's size factor, so the labels of its larger
// font keep their room.
void PlaceArea(YTexturedStyle& style, YGraphArea& area, const YBitmap& image)
{
    area.marginScale = style.ScaleX(kScaleProbe) / double(kScaleProbe);
    const int32_t inset = style.ScaleX(kInset);
    area.Place(YRect{inset, inset, image.Width() - 1 - inset, image.Height() - 1 - inset});
}

// The window ground through the style, and the graph well inside it.
void PaintGround(YTexturedStyle& style, YWindow& window, YBitmap& image, StyleDrawer& drawer, const YRect& well)
{
    YDrawer outer(&drawer, 0, 0);
    outer.SetClipRect(YRect{0, 0, image.Width() - 1, image.Height() - 1});
    style.PaintControl(window, outer);
    image.FillRectPlain(well.left, well.top, well.right, well.bottom, Well(drawer));
}

} // namespace

YBitmap GraphEnvelopePicture(YTexturedStyle& style, bool labels)
{
    Canvas canvas(style, 460, 260);
    YWindow& window = canvas.window;
    YBitmap& image = *canvas.image;
    StyleDrawer& drawer = *canvas.drawer;
    YGraphArea area;
    PlaceArea(style, area, image);
    PaintGround(style, window, image, drawer, area.GraphRect());
    YFont* font = drawer.GetStdFont(kLabelFont);
    const YColor shape(drawer.GetStdColor(kShapeColour));
    area.valueToTextX = [](double v) { return YFormat("{0;.2} s").ArgDouble(v * 2).GetString(); };
    if (font && labels)
        area.PaintAxes(image, shape, *font);

    YEnvelopeGraph graph;
    YEnvelope& e = graph.GetEnvelope();
    e.points = {YEnvelopePoint(0, 0.05, YEnvelopePointMode3), YEnvelopePoint(0.18, 0.92, YEnvelopePointMode2),
                YEnvelopePoint(0.42, 0.55, YEnvelopePointFree1), YEnvelopePoint(0.6, 0.7, YEnvelopePointStairs),
                YEnvelopePoint(0.8, 0.3, YEnvelopePointMode1), YEnvelopePoint(1, 0.05)};
    e.points[0].c = 0.6;
    e.points[1].c = -0.5;
    e.points[1].SmoothX1 = 0.4;
    e.points[2].cx = 0.4;
    e.points[2].c = -0.6;
    e.points[3].c = 0.35;
    e.points[4].c = 0.7;
    e.points[4].flags |= YEnvelopePoint::SelectedFlag;
    graph.OnViewChanged(area);
    graph.Paint(image, area, Accent(style, drawer));
    image.SetAlpha(255);
    return YBitmap(image);
}

YBitmap GraphAnalyserPicture(YTexturedStyle& style, bool labels)
{
    Canvas canvas(style, 460, 320);
    YWindow& window = canvas.window;
    YBitmap& image = *canvas.image;
    StyleDrawer& drawer = *canvas.drawer;

    YSpectralAnalyzerAdvancedT<float, 1024> analyser;
    YLock lock;
    YObject editor;
    analyser.settings.enabled = true;
    for (auto& p : analyser.settings.processors)
        p.enabled = true;
    analyser.lock = &lock;
    analyser.SetGraphEditor(&editor);
    analyser.ApplySettings(kRate, true);

    YGaussianKernel kernel;
    YGaussianKernelSetWidth(kernel, analyser.smoothingWidth);
    YSpectrumDisplayValues values;
    values.tilt = analyser.settings.slope;
    values.smoothing = &kernel;
    YSpectrumGraph average(analyser, &analyser.channel1, 0);
    YSpectrumGraph peak(analyser, &analyser.channel1, 3);
    average.settings = peak.settings = values.Settings();
    average.colour = Accent(style, drawer);
    peak.colour = YColor(0xFF00AC00u);
    peak.style.fill = false;
    average.showPeaks = true;
    peak.showColorStrip = false;
    YSonogram sonogram(analyser, 0);
    sonogram.settings = average.settings;
    sonogram.settings.normalize = nullptr;
    sonogram.opacity = 0.6;

    YGraphArea area;
    PlaceArea(style, area, image);
    PaintGround(style, window, image, drawer, area.GraphRect());
    YAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    YAxisRendererVolumedBValues decibels(-120, 0, 20, false);
    area.horizontal = &frequencies;
    area.vertical = &decibels;
    YRect sonogramRect = area.GraphRect();
    sonogramRect.top = sonogramRect.bottom - (sonogramRect.bottom - sonogramRect.top) / 3;
    const YGraphView view;

    // A logarithmic sweep from 40 Hz to 8 kHz over two seconds with a
    // steady 3 kHz tone, fed one display frame (735 samples) at a time.
    std::vector<float> block(735);
    double phase = 0, tone = 0;
    const int32_t frames = 120;
    for (int32_t f = 0; f < frames; ++f) {
        for (size_t i = 0; i < block.size(); ++i) {
            const double t = (f * block.size() + i) / kRate;
            const double hz = 40 * std::pow(200.0, t / 2.0);
            phase += 2 * std::numbers::pi * hz / kRate;
            tone += 2 * std::numbers::pi * 3000 / kRate;
            block[i] = static_cast<float>(0.4 * std::sin(phase) + 0.1 * std::sin(tone));
        }
        const float* channels[] = {block.data()};
        analyser.Input(channels, static_cast<int32_t>(block.size()), 1);
        YScopedLock hold(&lock);
        sonogram.OnSpectrum(analyser.channel1);
        if (f % 8 == 0)
            sonogram.Paint(image, view, sonogramRect);  // takes the rows as the display would
    }
    PaintGround(style, window, image, drawer, area.GraphRect());
    YFont* font = drawer.GetStdFont(kLabelFont);
    if (font && labels)
        area.PaintAxes(image, YColor(drawer.GetStdColor(kShapeColour)), *font);
    sonogram.Paint(image, view, sonogramRect);
    {
        YScopedLock hold(&lock);
        values.reference = 0;
        values.reference = std::max(average.Update(), peak.Update());
    }
    peak.Paint(image, view, area.GraphRect(), 0, nullptr);
    average.Paint(image, view, area.GraphRect(), style.ScaleY(kStripHeight), font);
    image.SetAlpha(255);
    return YBitmap(image);
}
