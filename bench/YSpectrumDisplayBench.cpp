#include "framework/core/YObject.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/editors/YSonogram.h"
#include "framework/editors/YSpectrumGraph.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YFontDescriptor.h"
#include "framework/plugin/YPluginSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// One repaint of the analyser display at 60 frames per second: the audio of
// a frame (735 samples of a sweep and noise) is analysed outside the timed
// part; timed are the sonogram's new row, the update of the average and the
// peak-hold curve with the shared normalisation, and painting the sonogram,
// both curves with their fills and colour strip, and the peak labels.
// Goal: well below 2 ms a frame at 450 x 300.

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kFrame = 735;

struct Display
{
    YSpectralAnalyzerAdvancedT<float, 1024> a;
    YLock lock;
    YObject editor;
    YGaussianKernel kernel;
    YSpectrumDisplayValues values;
    YSpectrumGraph average{a, &a.channel1, 0};
    YSpectrumGraph peak{a, &a.channel1, 2};
    YSonogram sonogram{a, 0};
    YFont font;
    std::vector<float> audio = std::vector<float>(kFrame);
    double phase = 0, sweep = 0;
    std::mt19937 noise{7};

    Display()
    {
        a.settings.enabled = true;
        for (auto& p : a.settings.processors)
            p.enabled = true;
        a.lock = &lock;
        a.SetGraphEditor(&editor);
        a.ApplySettings(kRate, true);
        YGaussianKernelSetWidth(kernel, a.smoothingWidth);
        values.smoothing = &kernel;
        average.settings = peak.settings = values.Settings();
        peak.showPeaks = true;
        peak.showColorStrip = false;
        peak.colour = YColor(0xFF00AC00u);
        sonogram.settings = average.settings;
        sonogram.settings.normalize = nullptr;
        sonogram.opacity = 0.5;
        font.LoadFromDescriptor(YFontDescriptor(YString(Y_SOURCE_ROOT "/resources/fonts/DejaVuSans.ttf")));
        font.SetSize(-11, -11);
        for (int i = 0; i < 120; ++i)
            Feed();
    }

    void Feed()
    {
        std::uniform_real_distribution<float> d(-0.01f, 0.01f);
        for (int32_t i = 0; i < kFrame; ++i) {
            const double hz = 20 * std::pow(1000.0, sweep);
            sweep = std::fmod(sweep + 1.0 / (kRate * 4), 1.0);
            phase += 2 * std::numbers::pi * hz / kRate;
            audio[i] = static_cast<float>(0.5 * std::sin(phase)) + d(noise);
        }
        const float* channels[] = {audio.data()};
        a.Input(channels, kFrame, 1);
    }

    void Frame(YBitmap& bitmap, const YRect& rect)
    {
        const YGraphView view;
        {
            YScopedLock hold(&lock);
            sonogram.OnSpectrum(a.channel1);
            values.reference = 0;
            values.reference = std::max(average.Update(), peak.Update());
        }
        bitmap.FillRectPlain(rect.left, rect.top, rect.right, rect.bottom, 0xFF15171Au);
        sonogram.Paint(bitmap, view, rect);
        average.Paint(bitmap, view, rect, 10, nullptr);
        peak.Paint(bitmap, view, rect, 10, &font);
    }
};

void DisplayFrame(benchmark::State& state)
{
    const int32_t width = static_cast<int32_t>(state.range(0));
    const int32_t height = static_cast<int32_t>(state.range(1));
    Display display;
    YBitmap bitmap(width, height);
    const YRect rect{0, 0, width - 1, height - 1};
    display.Frame(bitmap, rect);  // the sonogram's first build
    for (auto _ : state) {
        state.PauseTiming();
        display.Feed();
        state.ResumeTiming();
        display.Frame(bitmap, rect);
        benchmark::DoNotOptimize(bitmap.Pixels());
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

} // namespace

BENCHMARK(DisplayFrame)->Args({450, 300})->Args({1200, 600})->Unit(benchmark::kMicrosecond);
