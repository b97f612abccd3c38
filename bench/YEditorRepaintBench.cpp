#include "bench/YBenchSupport.h"
#include "framework/core/YFileSystem.h"
#include "framework/graphics/YBitmap.h"
#include "framework/module/YModule.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "tools/frameshot/FrameshotHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>


// Each deliverable's editor opened as a host opens it (the VST 2.4 entry,
// its style installed as an installation leaves it) at 100 % and at 200 %,
// in pairs of openings whose order alternates. "ms_200" and "ms_100" are
// the median times of one full repaint at each size, "vs_100" the median of
// the pairs' ratios (goals: ms_200 <= 8, vs_100 <= 4; 200 % has four times
// the pixels).

namespace {

// A private application-data folder, once per process.
void PrepareProcess()
{
    static const bool prepared = [] {
        FrameshotUsePrivateDataFolder("yeditorrepaint");
        return true;
    }();
    (void)prepared;
}

// The editor of one deliverable at one size, open in its host. The window
// manager and its style are the process's, so one size is open at a time:
// the module and the window manager go with the editor.
struct OpenEditor
{
    OpenEditor(const FrameshotProduct& product, double scale)
    {
        PrepareProcess();
        YCreateModuleInstance();
        // A size factor other than 1 is written into the plug-in's style
        // configuration; 100 % is a configuration without one.
        if (YModule* module = YGetModule()) {
            const YString configuration = YJoinPath(module->DataPath(), YString("Style.cfg"));
            if (YFileExists(configuration))
                YDeleteFile(configuration);
        }
        FrameshotInstallStyle(product, Y_STYLE_DIR "/Default.yrf", scale);
        host = std::make_unique<FrameshotHost>(product);
        host->OpenEditor();
        YEditorFrame* frame = host->Plugin().GetEditorFrame();
        root = frame != nullptr ? frame->GetRoot() : nullptr;
        if (root == nullptr)
            return;
        back = std::make_unique<YBitmap>(root->GetCurrentWidth(), root->GetCurrentHeight());
        // The first paint fills the caches (glyphs, back buffers).
        Repaint();
    }
    ~OpenEditor()
    {
        host.reset();
        std::unique_ptr<YWindows> windows(YWindows::Get());
        YSetGlobalWindows(nullptr);
        windows.reset();
        YDestroyModuleInstance();
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    void Repaint()
    {
        root->PaintTree(*back);
        benchmark::DoNotOptimize(back->Pixels());
    }

    std::unique_ptr<FrameshotHost> host;
    YPluginEditorRoot* root = nullptr;
    std::unique_ptr<YBitmap> back;
};

constexpr int kRepaintsPerBatch = 5;
constexpr int kPairs = 7;

// Seconds of one full repaint at a size, the median of a batch's repaints
// after a warm-up, the editor opened for it.
double RepaintSeconds(const FrameshotProduct& product, double scale, int32_t* width = nullptr)
{
    OpenEditor editor(product, scale);
    if (editor.root == nullptr)
        return 0.0;
    if (width != nullptr)
        *width = editor.root->GetCurrentWidth();
    return YMedianSeconds([&] { editor.Repaint(); }, 1, kRepaintsPerBatch);
}

void EditorRepaint(benchmark::State& state, const FrameshotProduct* product)
{
    std::vector<double> twice, single, ratios;
    int32_t width100 = 0, width200 = 0;
    for (auto _ : state) {
        // Pairs of sizes, 200 % first in even pairs and 100 % first in odd ones.
        for (int pair = 0; pair < kPairs; ++pair) {
            double t2 = 0.0, t1 = 0.0;
            if (pair % 2 == 0) {
                t2 = RepaintSeconds(*product, 2.0, &width200);
                t1 = RepaintSeconds(*product, 1.0, &width100);
            } else {
                t1 = RepaintSeconds(*product, 1.0, &width100);
                t2 = RepaintSeconds(*product, 2.0, &width200);
            }
            if (t1 <= 0.0 || t2 <= 0.0) {
                state.SkipWithError("the editor could not be opened");
                return;
            }
            twice.push_back(t2);
            single.push_back(t1);
            ratios.push_back(t2 / t1);
        }
    }
    auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    state.counters["ms_200"] = 1e3 * median(twice);
    state.counters["ms_100"] = 1e3 * median(single);
    state.counters["vs_100"] = median(ratios);
    state.counters["width_100"] = width100;
    state.counters["width_200"] = width200;
}

const bool registered = [] {
    for (const FrameshotProduct* p = FrameshotProducts; p->name != nullptr; ++p)
        benchmark::RegisterBenchmark((std::string("BM_EditorRepaint/") + p->name).c_str(), EditorRepaint, p)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
