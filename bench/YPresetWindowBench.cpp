#include "bench/YBenchDefaultStyle.h"
#include "framework/core/YFileSystem.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/widgets/YWidgetSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A preset file of 10,000 named presets (saved compressed, as the window
// keeps them) in 100 folders, in a private data folder: the preset window
// opened on it (file read, folder tree built, the 100 presets of the current
// preset's folder listed and measured with the default style, window placed),
// and one step of next through the whole file (read again at every press, as
// the preset bar does). Budgets: opening 100 ms, a step 50 ms, on one core
// of the CI machine (see the counters "budget_ms"). Y_STYLE_DIR is the
// build's folder of rendered style packages.

namespace {

constexpr int32_t FolderCount = 100;
constexpr int32_t PresetsPerFolder = 100;

class CountingOwner : public YPresetOwner
{
public:
    bool LoadPresetSettings(YXmlItem& preset) override
    {
        loaded += preset.GetAttributeCount();
        return true;
    }
    bool StorePresetSettings(YXmlItem&) override { return true; }
    int64_t loaded = 0;
};

struct Library
{
    Library()
    {
        folder = std::filesystem::temp_directory_path() / "ypresetwindowbench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
#ifndef _WIN32
        ::setenv("XDG_DATA_HOME", folder.string().c_str(), 1);
#endif
        manager.key = YString("BenchPresetWindow");
        manager.owner = &owner;
        YXmlItem document(YString("BenchPresetWindowpresetspresets"));
        for (int32_t f = 0; f < FolderCount; ++f) {
            YXmlItem* directory = document.AddSubItem(YString("Directory"));
            directory->SetAttribute(YString("Name"), YString("Folder ") + YString::FromInt64(f));
            for (int32_t p = 0; p < PresetsPerFolder; ++p) {
                YXmlItem* preset = directory->AddSubItem(YString("preset"));
                preset->SetAttribute(YString("name"), YString("Preset ") + YString::FromInt64(f * PresetsPerFolder + p));
                for (int32_t k = 0; k < 12; ++k)
                    preset->SetAttributeDouble(YString("parameter") + YString::FromInt64(k), 0.125 * (k + p));
            }
        }
        manager.SavePresetFile(document);
    }
    ~Library() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    CountingOwner owner;
    YPresetManager manager;
};

Library& Shared()
{
    static Library library;
    return library;
}

void BM_OpenWindow10k(benchmark::State& state)
{
    Library& library = Shared();
    library.manager.currentPreset = 5050;
    int32_t rows = 0;
    for (auto _ : state) {
        YPresetWindow window(library.manager, nullptr);
        YSetWidgetStyle(window, &YBenchDefaultStyle());
        window.SetSizeX(600);
        window.SetSizeY(500);
        window.PlaceTree();
        rows = window.GetList().GetItemCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["budget_ms"] = 100;
}

void BM_StepNext10k(benchmark::State& state)
{
    Library& library = Shared();
    library.manager.currentPreset = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.manager.SelectAdjacentPreset(+1));
    state.counters["budget_ms"] = 50;
}

} // namespace

BENCHMARK(BM_OpenWindow10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepNext10k)->Unit(benchmark::kMillisecond);
