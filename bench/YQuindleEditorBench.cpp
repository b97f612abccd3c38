#include "framework/io/YStdFileStream.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YPlugin.h"
#include "framework/widgets/YWidgetSupport.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/quindle/QuindleEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// The equalizer's editor at the product's size (450 x 520) in the default
// skin with the analyser running on noise: one full repaint of the window
// (goal: below 3 ms), and the audio cost of a block with the editor open
// beside the same with it closed (goal: open no higher).

namespace {

constexpr int32_t kWidth = 450, kHeight = 520;
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr float kNoiseLevel = 0.25f;

struct Session
{
    Session()
    {
        // The window manager owns its style: the default package of this build.
        style = new YTexturedStyle();
        YStdFileStream package(Y_STYLE_DIR "/Default.yrf", YStdFileStream::ReadFlag);
        style->LoadResources(package);
        style->LoadDefinition(nullptr);
        windows.reset(YWindows::Create(nullptr, style, nullptr));
        effect = reinterpret_cast<QuindleAudioEffectPlugin*>(
            QuindleAudioEffectPluginInterface(nullptr, YPluginOperation::GetObject, nullptr));
        Call(YPluginOperation::SetFormat, 2, static_cast<intptr_t>(kRate));
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> d(-kNoiseLevel, kNoiseLevel);
        for (auto* channel : {&left, &right}) {
            channel->resize(kBlock);
            for (float& v : *channel)
                v = d(generator);
        }
        outLeft.resize(kBlock);
        outRight.resize(kBlock);
        // Four bands on, as in use.
        auto& bands = effect->GetEngine().bands;
        for (int32_t b : {0, 2, 3, 5})
            bands[b].enabled = true;
        bands[2].gain = -4;
        bands[3].gain = 6;
        effect->Update();
    }
    ~Session()
    {
        CloseEditor();
        QuindleAudioEffectPluginInterface(effect, YPluginOperation::Delete, nullptr);
        YSetGlobalWindows(nullptr);
        windows.reset();
    }
    void OpenEditor(bool analyser)
    {
        window = std::make_unique<YWindow>();
        window->SetSizeX(kWidth);
        window->SetSizeY(kHeight);
        YSetWidgetStyle(*window, style);
        YControl* area = window.get();
        Call(YPluginOperation::CreateEditor, reinterpret_cast<intptr_t>(&area));
        style->PrepareControl(*window);
        window->PlaceTree();
        auto& analyzer = effect->GetAnalyzer();
        analyzer.settings.enabled = analyser;
        analyzer.settings.processors[0].enabled = analyser;
        analyzer.ApplySettings(kRate, true);
    }
    void CloseEditor()
    {
        if (window == nullptr)
            return;
        Call(YPluginOperation::DestroyEditor, reinterpret_cast<intptr_t>(window.get()));
        window.reset();
    }
    void Process()
    {
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        Call(YPluginOperation::Process, 0, reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(out), kBlock);
    }
    intptr_t Call(int32_t operation, intptr_t v1 = 0, intptr_t v2 = 0, intptr_t v3 = 0, intptr_t v4 = 0)
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return QuindleAudioEffectPluginInterface(effect, operation, &record);
    }

    YTexturedStyle* style = nullptr;
    std::unique_ptr<YWindows> windows;
    QuindleAudioEffectPlugin* effect = nullptr;
    std::unique_ptr<YWindow> window;
    std::vector<float> left, right, outLeft, outRight;
};

void BM_QuindleEditorRepaint(benchmark::State& state)
{
    Session session;
    session.OpenEditor(true);
    YBitmap picture(kWidth, kHeight);
    for (int32_t i = 0; i < 100; ++i)
        session.Process();
    for (auto _ : state) {
        // New spectra arrive between repaints, as with the host running.
        state.PauseTiming();
        for (int32_t i = 0; i < 4; ++i)
            session.Process();
        state.ResumeTiming();
        session.window->PaintTree(picture);
        benchmark::DoNotOptimize(picture.Pixels());
    }
    state.counters["goal_ms"] = 3.0;
}
BENCHMARK(BM_QuindleEditorRepaint)->Unit(benchmark::kMillisecond);

// Arg 0: no editor; 1: the editor open (analyser off, as by default);
// 2: the editor open with the analyser running.
void BM_QuindleAudio(benchmark::State& state)
{
    Session session;
    if (state.range(0) > 0)
        session.OpenEditor(state.range(0) == 2);
    for (auto _ : state)
        session.Process();
    state.SetItemsProcessed(state.iterations() * 2 * kBlock);
}
BENCHMARK(BM_QuindleAudio)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
