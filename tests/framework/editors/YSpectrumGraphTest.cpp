#include "framework/editors/YSonogram.h"
#include "framework/editors/YSpectrumGraph.h"

#include "framework/core/YObject.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YPixelOperators.h"
#include "framework/plugin/YPluginSupport.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/styles/YBaseStyle.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include "framework/styles/YStyleTypes.h"
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#endif

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 44100;

// The analyser as an effect embeds it, measuring one sine.
struct Measured
{
    YSpectralAnalyzerAdvancedT<float, 1024> a;
    YLock lock;
    YObject editor;

    Measured()
    {
        a.settings.enabled = true;
        for (int32_t kind = 0; kind < 4; ++kind)
            a.settings.processors[kind].enabled = true;
        a.lock = &lock;
        a.SetGraphEditor(&editor);
        a.ApplySettings(kRate, true);
    }

    void Sine(double hz, double amplitude, int32_t n)
    {
        std::vector<float> x(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            x[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * (phase + i) / kRate));
        phase += n;
        const float* channels[] = {x.data()};
        a.Input(channels, n, 1);
    }

    double phase = 0;
};

TEST(YSpectrumGraph, AMeasuredSineIsPaintedAndLabelledAtItsFrequency)
{
    Measured m;
    m.Sine(1000, 0.5, 44100);
    YSpectrumGraph graph(m.a, &m.a.channel1, 0);
    bool normalize = true;
    float reference = 0;
    graph.settings.normalize = &normalize;
    graph.settings.reference = &reference;
    reference = graph.Update();
    ASSERT_GT(reference, 0);

    YBitmap bitmap(450, 300);
    bitmap.Fill(0xFF15171Au);
    const YRect rect{0, 0, 449, 299};
    const YGraphView view;
    graph.Paint(bitmap, view, rect, 8, nullptr);
    // Normalised: the sine's column reaches the top; the fill stays below it.
    const int32_t column = static_cast<int32_t>(std::lround((std::log10(1000.0) - std::log10(20.0)) / 3 * 449));
    int32_t top = 300;
    for (int32_t y = 0; y < 300; ++y)
        if (bitmap.GetPixel(column, y) != 0xFF15171Au) {
            top = y;
            break;
        }
    EXPECT_LE(top, 3);
    EXPECT_NE(bitmap.GetPixel(column, 200), 0xFF15171Au);
    // A quiet column far from the sine shows the ground above its curve.
    EXPECT_EQ(bitmap.GetPixel(20, 5), 0xFF15171Au);

    YSpectrumPeak peaks[kYMaximumPeakLabels];
    ASSERT_GE(YFindSpectrumPeaks(graph.Linear(), graph.Display(), m.a.mainMap.centres, peaks), 1);
    // Within a fifth of a grid step (0.7 %) of the sine.
    EXPECT_NEAR(peaks[0].frequency, 1000.0, 1000.0 * 0.0014);
}

TEST(YSpectrumGraph, InAGraphAreaItPaintsItsGraphRectangleOnly)
{
    Measured m;
    m.Sine(1000, 0.5, 44100);
    YSpectrumGraph graph(m.a, &m.a.channel1, 0);
    graph.Update();
    YGraphArea area;
    area.Place(YRect{0, 0, 445, 221});  // graph rectangle 41 ... 440 x 5 ... 204
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF000000u);
    graph.Paint(bitmap, area, YColor(0xFF00FF00u));
    const int32_t column = static_cast<int32_t>(std::lround(41 + (std::log10(1000.0) - std::log10(20.0)) / 3 * 399));
    EXPECT_GT((bitmap.GetPixel(column, 200) >> 8) & 0xFF, 0u);
    for (int32_t y = 0; y < 222; y += 7)
        EXPECT_EQ(bitmap.GetPixel(20, y), 0xFF000000u) << y;  // the left margin stays
    EXPECT_EQ(bitmap.GetPixel(column, 215), 0xFF000000u);     // so does the bottom one
    graph.flags &= ~YGraph::Visible;
    bitmap.Fill(0xFF000000u);
    graph.Paint(bitmap, area, YColor(0xFF00FF00u));
    EXPECT_EQ(bitmap.GetPixel(column, 200), 0xFF000000u);
}

TEST(YSpectrumGraph, AStoredSpectrumIsShownAsGiven)
{
    YSpectralAnalyzerT<float, 1024> plain;  // no weighting curve
    std::vector<float> stored(kYDisplayPoints, 1e-3f);  // -60 dB: halfway up
    YSpectrumGraph graph(plain, stored.data());
    EXPECT_FLOAT_EQ(graph.Update(), 1e-3f);
    graph.Prepare(YGraphView{}, 450);
    EXPECT_NEAR(graph.Display()[512], 0.5f, 1e-5);
}

TEST(YSonogram, RendersNewRowsScrollsAndRebuildsOnlyWhenTheLookChanges)
{
    Measured m;
    YSonogram sonogram(m.a, 0);
    YGaussianKernel kernel;
    YGaussianKernelSetWidth(kernel, 10);
    sonogram.settings.smoothing = &kernel;
    YBitmap bitmap(200, 50);
    const YRect rect{0, 0, 199, 49};
    const YGraphView view;
    bitmap.Fill(0xFF000000u);
    sonogram.Paint(bitmap, view, rect);
    EXPECT_EQ(sonogram.RowCount(), 50);
    EXPECT_EQ(sonogram.RebuildCount(), 1);

    m.Sine(1000, 0.5, 4096 * 4);
    const int32_t column = static_cast<int32_t>(std::lround((std::log10(1000.0) - std::log10(20.0)) / 3 * 199));
    // Before the history is full the newest rows are at the bottom and the
    // empty ones above them.
    for (int i = 0; i < 5; ++i)
        sonogram.OnSpectrum(m.a.channel1);
    sonogram.Paint(bitmap, view, rect);
    for (int32_t y : {45, 49})
        EXPECT_NE(bitmap.GetPixel(column, y), 0xFF000000u) << y;
    for (int32_t y : {0, 44})
        EXPECT_EQ(bitmap.GetPixel(column, y), 0xFF000000u) << y;

    // Rows arrive from the analysis; more than 256 between paints are dropped.
    bitmap.Fill(0xFF000000u);
    for (int i = 0; i < 300; ++i)
        sonogram.OnSpectrum(m.a.channel1);
    EXPECT_EQ(sonogram.PendingCount(), YSonogram::MaximumPending);
    sonogram.Paint(bitmap, view, rect);
    EXPECT_EQ(sonogram.PendingCount(), 0);
    EXPECT_EQ(sonogram.RebuildCount(), 1);
    // After 256 rows the history has wrapped: every row shows the sine, the
    // newest at the bottom.
    EXPECT_NE(bitmap.GetPixel(column, 49), 0xFF000000u);
    EXPECT_NE(bitmap.GetPixel(column, 0), 0xFF000000u);

    // One more row, then silence: the silent row is the newest, at the bottom.
    YSpectralChannelState silent;
    YSpectralChannelSetup setup;
    for (bool& on : setup.enabled)
        on = true;
    m.a.SetupChannelState(silent, setup);
    sonogram.OnSpectrum(silent);
    bitmap.Fill(0xFF000000u);
    sonogram.Paint(bitmap, view, rect);
    EXPECT_EQ(bitmap.GetPixel(column, 49), 0xFF000000u);
    EXPECT_NE(bitmap.GetPixel(column, 48), 0xFF000000u);

    // A new smoothing width rebuilds every row once.
    YGaussianKernelSetWidth(kernel, 20);
    sonogram.Paint(bitmap, view, rect);
    sonogram.Paint(bitmap, view, rect);
    EXPECT_EQ(sonogram.RebuildCount(), 2);
    // So does a new height.
    sonogram.Paint(bitmap, view, YRect{0, 0, 199, 39});
    EXPECT_EQ(sonogram.RowCount(), 40);
    EXPECT_EQ(sonogram.RebuildCount(), 3);
}

#ifndef _WIN32
// A stored spectrum at -120 dB with full-scale peaks at the given points,
// each with lower neighbours.
std::vector<float> Peaks(std::initializer_list<std::pair<int32_t, float>> at)
{
    std::vector<float> stored(kYDisplayPoints, 1e-6f);
    for (const auto& [i, v] : at) {
        stored[static_cast<size_t>(i)] = v;
        stored[static_cast<size_t>(i - 1)] = stored[static_cast<size_t>(i + 1)] = v / 4;
    }
    return stored;
}

// The pixels of a colour (blending may round each channel by a step or
// two) inside a rectangle.
int32_t Count(const YBitmap& b, const YRect& r, uint32_t colour)
{
    int32_t n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) {
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(static_cast<int32_t>((b.GetPixel(x, y) >> shift) & 0xFF) -
                                        static_cast<int32_t>((colour >> shift) & 0xFF)) <= 2;
            n += near ? 1 : 0;
        }
    return n;
}

// Rows of a rectangle holding a run of at least eight pixels of a colour
// (as Count compares them): filled boxes, not the edges of text.
int32_t BoxRows(const YBitmap& b, const YRect& r, uint32_t colour)
{
    int32_t rows = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        int32_t run = 0, longest = 0;
        for (int32_t x = r.left; x <= r.right; ++x) {
            run = Count(b, YRect{x, y, x, y}, colour) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        rows += longest >= 8 ? 1 : 0;
    }
    return rows;
}

// Peak labels that would meet keep the larger one, within one spectrum and
// across the spectra of one editor; the label text reads on its box.
TEST(YSpectrumGraph, OverlappingPeakLabelsKeepTheLargerAndTheirTextReads)
{
    std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle("1.0");
    YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
    Measured m;  // the grid's frequencies
    auto& plain = m.a;
    // Two peaks three points apart (labels of the same size, a few pixels
    // apart), the second one smaller.
    const std::vector<float> close = Peaks({{700, 1.0f}, {703, 0.6f}});
    YSpectrumGraph graph(plain, close.data());
    graph.Update();
    graph.font = &font;
    graph.showPeaks = true;
    graph.showColorStrip = false;
    graph.style.fill = false;
    YSpectrumPeak peaks[kYMaximumPeakLabels];
    ASSERT_EQ(YFindSpectrumPeaks(graph.Linear(), graph.Display(), plain.mainMap.centres, peaks), 2);
    YGraphArea area;
    area.Place(YRect{0, 0, 445, 221});
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF15171Au);
    // A light box: its text is black (white would read 1.7:1).
    const uint32_t light = 0xFF8FB8FFu;
    area.PaintAxes(bitmap, YColor(0xFFE6E8EBu), font);
    graph.Paint(bitmap, area, YColor(light));
    graph.PaintLabels(bitmap, area, YColor(light));
    // One box only: the larger peak's, in the full colour; the smaller
    // one's fainter fill never shows.
    const YRect& g = area.GraphRect();
    EXPECT_GT(Count(bitmap, g, light), 50);
    const uint32_t fainter = YWithAlphaHeld(light, ((255 + 1) * (255 - 31)) >> 8);
    uint32_t fainterShown = 0xFF15171Au;
    YBlendOperator<YColorOp::Alphablend>(fainter).Apply(fainterShown, 255);
    EXPECT_GT(BoxRows(bitmap, g, light), 10);
    EXPECT_EQ(BoxRows(bitmap, g, fainterShown | 0xFF000000u), 0);
    EXPECT_GT(Count(bitmap, g, 0xFF000000u), 5);   // black text
    EXPECT_EQ(Count(bitmap, g, 0xFFFFFFFFu), 0);   // no white text

    // A second spectrum with the same peak, painted after the first in the
    // same paint: its label would lie on the first one's and is left out.
    const std::vector<float> same = Peaks({{700, 1.0f}});
    YSpectrumGraph other(plain, same.data());
    other.Update();
    other.font = &font;
    other.showPeaks = true;
    other.showColorStrip = false;
    other.style.line = other.style.fill = false;
    bitmap.Fill(0xFF15171Au);
    area.PaintAxes(bitmap, YColor(0xFFE6E8EBu), font);
    graph.Paint(bitmap, area, YColor(light));
    graph.PaintLabels(bitmap, area, YColor(light));
    const int32_t before = Count(bitmap, g, light);
    other.Paint(bitmap, area, YColor(0xFFFF0000u));
    other.PaintLabels(bitmap, area, YColor(0xFFFF0000u));
    EXPECT_EQ(Count(bitmap, g, light), before);
    EXPECT_EQ(BoxRows(bitmap, g, 0xFFFF0000u), 0);
    // In a paint of its own it shows its label.
    area.PaintAxes(bitmap, YColor(0xFFE6E8EBu), font);
    other.Paint(bitmap, area, YColor(0xFFFF0000u));
    other.PaintLabels(bitmap, area, YColor(0xFFFF0000u));
    EXPECT_GT(BoxRows(bitmap, g, 0xFFFF0000u), 10);
}

// The rows of a pixel column whose red channel is above half while green
// and blue stay low: a red curve's thickness there.
int32_t RedRows(const YBitmap& b, int32_t x, const YRect& r)
{
    int32_t rows = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const uint32_t p = b.GetPixel(x, y);
        rows += ((p >> 16) & 0xFF) > 128 && ((p >> 8) & 0xFF) < 80 ? 1 : 0;
    }
    return rows;
}

// In an editor a spectrum's curve is as wide as the area's curves (two
// style units), and the peak labels of every spectrum are painted after
// all curves: a later spectrum's fill does not cover an earlier one's label.
class SpectrumInEditorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(460);
        window.SetSizeY(260);
        editor = new YGraphEditor(&window, "spectra");
        Place(*editor, 10, 10, 446, 222);
    }
    YGraphEditor* editor = nullptr;
};

TEST_F(SpectrumInEditorTest, CurvesAreTwoUnitsWideAndEveryLabelStaysOnTop)
{
    std::unique_ptr<YTexturedStyle> packaged = YDefaultPackageStyle("1.0");
    YFont& font = *packaged->GetFont(YStdFontNormal, nullptr, 0);
    Measured m;
    const std::vector<float> peaked = Peaks({{700, 1.0f}});
    const std::vector<float> flat(kYDisplayPoints, 1.0f);
    YSpectrumGraph labelled(m.a, peaked.data()), covering(m.a, flat.data());
    for (YSpectrumGraph* g : {&labelled, &covering}) {
        g->Update();
        g->font = &font;
        g->showPeaks = true;
        g->showColorStrip = false;
    }
    const uint32_t light = 0xFF8FB8FFu, red = 0xFFFF0000u;
    labelled.ownColour = YColor(light);
    labelled.style.fill = false;
    covering.ownColour = YColor(red);
    covering.style.fill = true;
    // Later graphs are painted first: the labelled spectrum first, the
    // filled one over it.
    editor->AddGraph(&covering);
    editor->AddGraph(&labelled);
    YBitmap picture(446, 222);
    picture.Fill(0xFF15171Au);
    editor->PaintTo(picture, YColor(0xFFE6E8EBu), &font);
    const YRect& g = editor->Area().GraphRect();
    EXPECT_GT(BoxRows(picture, g, light), 10);
    EXPECT_GT(Count(picture, g, 0xFF000000u), 5);  // its black text

    // A level curve inside the graph, on its own.
    const std::vector<float> level(kYDisplayPoints, 0.1f);
    YSpectrumGraph line(m.a, level.data());
    line.Update();
    line.showColorStrip = false;
    line.style.fill = false;
    line.ownColour = YColor(red);
    labelled.flags &= ~YGraph::Visible;
    covering.flags &= ~YGraph::Visible;
    editor->AddGraph(&line);
    auto* base = dynamic_cast<YBaseStyle*>(windows->Style());
    ASSERT_NE(base, nullptr);
    // The editor placed and painted at a size factor; its graph rectangle.
    const auto paintAt = [&](double factor) -> const YRect& {
        base->scaleX = factor;
        Place(*editor, 10, 10, 446, 222);
        picture.Fill(0xFF15171Au);
        editor->PaintTo(picture, YColor(0xFFE6E8EBu), &font);
        return editor->Area().GraphRect();
    };
    for (double factor : {1.0, 2.0}) {
        const YRect& r = paintAt(factor);
        const int32_t x = (r.left + r.right) / 2;
        EXPECT_GE(RedRows(picture, x, r), static_cast<int32_t>(2 * factor)) << factor;
        EXPECT_LE(RedRows(picture, x, r), static_cast<int32_t>(2 * factor) + 1) << factor;
    }
    // A peak's label stands 20 style units above its point.
    const std::vector<float> low = Peaks({{300, 0.01f}});  // low enough for the box to fit above
    YSpectrumGraph single(m.a, low.data());
    single.Update();
    single.font = &font;
    single.showPeaks = true;
    single.showColorStrip = false;
    single.style.fill = false;
    single.ownColour = YColor(light);
    line.flags &= ~YGraph::Visible;
    editor->AddGraph(&single);
    for (double factor : {1.0, 2.0}) {
        const YRect& r = paintAt(factor);
        YSpectrumPeak peaks[kYMaximumPeakLabels];
        ASSERT_EQ(YFindSpectrumPeaks(single.Linear(), single.Display(), m.a.mainMap.centres, peaks), 1);
        YGraphMapping mapping;
        mapping.Set(editor->Area().view, r);
        const int32_t y = static_cast<int32_t>(std::floor(mapping.ToPixelY(peaks[0].display) + 0.5));
        // The box's lowest filled row, above the curve's floor.
        int32_t boxBottom = -1;
        for (int32_t row = r.top; row < y; ++row)
            if (BoxRows(picture, YRect{r.left, row, r.right, row}, light) > 0)
                boxBottom = row;
        ASSERT_GT(boxBottom, r.top) << factor;
        EXPECT_NEAR(y - boxBottom, std::floor(20 * factor + 0.5) + 1, 1.0) << factor;
    }
    base->scaleX = 1.0;
}
#endif

} // namespace
