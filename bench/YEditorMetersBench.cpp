#include "framework/controls/YWindow.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YControlInvalidator.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "tools/frameshot/FrameshotHost.h"
#include "tools/frameshot/FrameshotProducts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


// Each deliverable's editor left open on its active presets face (the
// selector, the input and output meters and the knobs) in the default
// package, with the meters fed as the audio path feeds them, 48 kHz in
// blocks of 480 frames of a level that keeps moving. "OpenEditorSecond": the
// user-interface work of one second, twenty invalidator periods of 50 ms
// (the invalidators posting, the posts delivered, the dirty areas painted
// into the kept back buffer); its counter "core_percent" is that work as a
// share of one core (goal: below 2 %, "goal_percent"). "FullRepaint": one
// repaint of the whole editor, for comparison. The audio work itself is not
// counted: it runs on the host's thread whether or not the editor is open.

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 480;
constexpr int32_t kPeriodsPerSecond = 1000 / YControlInvalidatorThread::Period;
constexpr int32_t kBlocksPerPeriod = kRate / kPeriodsPerSecond / kBlock;

// A private application-data folder and the module, once per process.
void PrepareProcess()
{
    static const bool prepared = [] {
        FrameshotUsePrivateDataFolder("yeditormeters");
        YCreateModuleInstance();
        return true;
    }();
    (void)prepared;
}

// The product's list of active presets: two entries, so that the face shows.
void WriteActivePresets(const FrameshotProduct& product)
{
    std::unique_ptr<YAudioPlugin> plugin(product.create());
    auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get());
    if (maker == nullptr)
        return;
    YXmlItem list(YString("ActivePresets"));
    for (const char* name : {"One", "Two"}) {
        YXmlItem settings(YString(product.name));
        YStoreRecord store{true, &settings};
        maker->StoreSettings(store);
        YXmlItem* preset = list.AddSubItem(YString("preset"));
        preset->SetAttribute(YString("Name"), YString(name));
        preset->SetTextFromItem(settings, true);
    }
    list.SaveToFile(YJoinPath(YGetSystemPath(YUserAppData), YString(product.name) + YString("presets.active")), false,
                    "utf-8");
}

struct Session
{
    explicit Session(const FrameshotProduct& product)
    {
        PrepareProcess();
        WriteActivePresets(product);
        style = new YTexturedStyle();
        YStdFileStream package(Y_STYLE_DIR "/Default.yrf", YStdFileStream::ReadFlag);
        style->LoadResources(package);
        windows.reset(YWindows::Create(nullptr, style, nullptr));
        plugin.reset(dynamic_cast<YTarnwellAudioEffectPlugin*>(product.create()));
        if (plugin == nullptr)
            return;
        plugin->LoadActivePresetList(false);
        plugin->editMode = false;
        if (!plugin->CreateEditor())
            return;
        root = plugin->GetEditorFrame()->GetRoot();
        style->PrepareControl(*root);
        root->PlaceTree();
        back = std::make_unique<YBitmap>(root->GetCurrentWidth(), root->GetCurrentHeight());
        root->PaintDirty(*back);
        samples.resize(kBlock);
    }
    ~Session()
    {
        plugin.reset();
        YSetGlobalWindows(nullptr);
        windows.reset();
    }
    // One block of the audio path with a level that moves from block to block.
    void Feed()
    {
        const float level = 0.05f + 0.9f * static_cast<float>(std::fabs(std::sin(0.37 * ++blocks)));
        for (int32_t i = 0; i < kBlock; ++i)
            samples[static_cast<size_t>(i)] = (i & 1) != 0 ? level : -level;
        float* channels[8];
        for (float*& c : channels)
            c = samples.data();
        plugin->ProcessBlockBegin(channels, channels, kBlock, true);
        plugin->ProcessBlockEnd(channels, channels, kBlock, true);
    }
    // One invalidator period of the user-interface thread.
    void Period()
    {
        YControlInvalidatorThread::Instance().ProcessAll();
        windows->ProcessEvents();
        painted += root->PaintDirty(*back).size();
    }

    YTexturedStyle* style = nullptr;
    std::unique_ptr<YWindows> windows;
    std::unique_ptr<YTarnwellAudioEffectPlugin> plugin;
    YPluginEditorRoot* root = nullptr;
    std::unique_ptr<YBitmap> back;
    std::vector<float> samples;
    int64_t blocks = 0;
    size_t painted = 0;
};

void OpenEditorSecond(benchmark::State& state, const FrameshotProduct* product)
{
    Session session(*product);
    if (session.root == nullptr) {
        state.SkipWithError("the editor could not be opened");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        for (int32_t period = 0; period < kPeriodsPerSecond; ++period) {
            for (int32_t b = 0; b < kBlocksPerPeriod; ++b)
                session.Feed();
            const auto start = std::chrono::steady_clock::now();
            session.Period();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["core_percent"] = iterations > 0 ? 100.0 * total / iterations : 0.0;
    state.counters["goal_percent"] = 2.0;
    state.counters["areas_per_period"] =
        iterations > 0 ? static_cast<double>(session.painted) / (iterations * kPeriodsPerSecond) : 0.0;
    if (session.painted == 0)
        state.SkipWithError("no meter area was painted: the meters did not move");
}

void FullRepaint(benchmark::State& state, const FrameshotProduct* product)
{
    Session session(*product);
    if (session.root == nullptr) {
        state.SkipWithError("the editor could not be opened");
        return;
    }
    for (auto _ : state) {
        session.root->PaintTree(*session.back);
        benchmark::DoNotOptimize(session.back->Pixels());
    }
    state.counters["width"] = session.root->GetCurrentWidth();
    state.counters["height"] = session.root->GetCurrentHeight();
}

const bool registered = [] {
    for (const FrameshotProduct* p = FrameshotProducts; p->name != nullptr; ++p) {
        benchmark::RegisterBenchmark((std::string("OpenEditorSecond/") + p->name).c_str(), OpenEditorSecond, p)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark((std::string("FullRepaint/") + p->name).c_str(), FullRepaint, p)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
