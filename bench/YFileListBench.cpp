#include "framework/controls/YWindow.h"
#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YFileListBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// A folder of 20,000 files shown by the file list: the whole fill (listing
// the folder, one item per file, the sort) and the sort alone over the same
// names in a shuffled order. Budget on a development machine: the fill
// within 100 ms, the sort within 25 ms.

namespace {

constexpr int32_t FileCount = 20000;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "yfilelist-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::mt19937 random(7);
        for (int32_t i = 0; i < FileCount; ++i)
        {
            // Mixed case and accents, so that the comparison folds.
            const char* prefix = (i % 3 == 0) ? "Preset " : ((i % 3 == 1) ? "preset \xc3\xa9" : "Bass ");
            std::ofstream(path / (prefix + std::to_string(random() % 1000000) + "-" + std::to_string(i) + ".xml"));
        }
        return path;
    }();
    return folder;
}

YString FolderPath()
{
    const std::u16string text = Folder().generic_u16string();
    return YString::YStringWide(text.c_str(), static_cast<int32_t>(text.size()));
}

void BM_FillFolder20k(benchmark::State& state)
{
    const YString path = FolderPath();
    YWindow window;
    YFileListBox list(&window, "FileList", true, false);
    YFileFilters filters;
    auto* filter = new YNamedStringList();
    filter->list.Append(YString("xml"));
    filters.Append(filter);
    for (auto _ : state)
    {
        list.SetDirectory(path, &filters);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    state.counters["files"] = list.GetItemCount();
    state.counters["budget_ms"] = 100;
}

void BM_Sort20k(benchmark::State& state)
{
    YWindow window;
    YFileListBox source(&window, "FileList", false, false);
    source.SetDirectory(FolderPath(), nullptr);
    std::vector<YString> names;
    for (const YFileListBoxItem* item : *source.GetList())
        names.push_back(item->fileName);
    std::mt19937 random(11);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shuffle(names.begin(), names.end(), random);
        YList<YFileListBoxItem, 2> items;
        for (const YString& name : names)
            items.Append(new YFileListBoxItem(name, name, false));
        state.ResumeTiming();
        items.Sort([](const YFileListBoxItem& a, const YFileListBoxItem& b) {
            return YFileListBox::CompareItems(a, b);
        });
        state.PauseTiming();
        items.Clear();
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(names.size());
    state.counters["budget_ms"] = 25;
}

} // namespace

BENCHMARK(BM_FillFolder20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort20k)->Unit(benchmark::kMillisecond);
