#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YTreeControl.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/stylesheet/StyleSheet.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A tree of 100,000 items (1,000 open folders of 99 entries under one root)
// in a 300 x 600 view painted through the default style.
//
// "scroll": one frame of scrolling by a row: the view moves its top item
// (recount of every shown item, fill, scroll bar), then the rows are painted.
// Its reference paints the same rows from a ready list of items, without
// recounting ("rows only"): the difference is the tree's own bookkeeping.
//
// "find": the tree has no type-ahead; its search is the look-up of a saved
// path, here a folder and an entry among 1,000 and 99 siblings compared
// ignoring case and accents. The reference compares the same texts exactly.
// Y_STYLE_DIR is the build's folder of rendered style packages.

namespace {

constexpr int32_t Folders = 1000;
constexpr int32_t EntriesPerFolder = 99;
constexpr int32_t ViewWidth = 300;
constexpr int32_t ViewHeight = 600;

YTexturedStyle& Style()
{
    static std::unique_ptr<YTexturedStyle> style = [] {
        auto loaded = std::make_unique<YTexturedStyle>();
        StyleSheet::LoadPackage(*loaded, Y_STYLE_DIR "/Default.yrf", "1.0");
        return loaded;
    }();
    return *style;
}

YString Numbered(const char* prefix, int32_t n)
{
    return YString::YStringCopy8Bit(prefix) + YString::FromInt64(n);
}

class View
{
public:
    View()
    {
        windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
        YSetWidgetStyle(window, &Style());
        window.SetSizeX(ViewWidth);
        window.SetSizeY(ViewHeight);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        tree = new YTreeControl(&window, "tree");
        tree->itemChecks = true;
        YTreeControlItem* root = tree->CreateRoot();
        root->SetText("Presets");
        for (int32_t f = 0; f < Folders; ++f)
        {
            YTreeControlItem* folder = root->AddChild(Numbered("Folder ", f));
            for (int32_t e = 0; e < EntriesPerFolder; ++e)
                folder->AddChild(Numbered("Entry ", e));
        }
        tree->SetPosition(0, 0);
        tree->SetSizeX(ViewWidth);
        tree->SetSizeY(ViewHeight);
        window.PlaceTree();
        target = std::make_unique<YBitmap>(ViewWidth, ViewHeight);
    }
    ~View()
    {
        window.DeleteChildren(0);
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    void Paint(YControl& control)
    {
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(&control, Style(), target.get());
        drawer.SetClipRect(YRect{0, 0, ViewWidth - 1, ViewHeight - 1});
        control.PaintContent(drawer);
        windows->ProcessEvents();
    }

    YWindows* windows;
    YWindow window;
    YTreeControl* tree;
    std::unique_ptr<YBitmap> target;
};

void BM_TreeScrollFrame(benchmark::State& state)
{
    View view;
    YTreeControl& tree = *view.tree;
    for (auto _ : state)
    {
        YTreeControlItem* next = tree.GetNextItem(tree.GetFirstVisibleItem());
        tree.SetFirstVisibleItem(next != nullptr ? next : tree.GetFirstItem());
        view.Paint(tree);
        benchmark::DoNotOptimize(view.target->Pixels());
    }
    state.counters["items"] = tree.GetShownCount();
    state.counters["rows"] = tree.GetVisibleRows();
}

// The rows of the view drawn from a ready list by the tree's own row drawing.
class RowsOnly : public YTreeControl
{
public:
    using YTreeControl::YTreeControl;
    void PaintRows(YDrawer& drawer, const std::vector<YTreeControlItem*>& rows, size_t first)
    {
        const YRect& a = GetActiveRect();
        const int32_t h = GetRowHeight();
        for (int32_t r = 0; r < GetVisibleRows(); ++r)
        {
            YTreeControlItem* item = rows[(first + static_cast<size_t>(r)) % rows.size()];
            const int32_t y = a.top + r * h;
            drawer.SetClipRect(YRect{a.left, y, a.right, y + h - 1});
            DrawItem(drawer, YRect{a.left + 2, y, a.right - 2, y + h - 1}, a, item);
        }
    }
};

void BM_RowsOnlyFrame(benchmark::State& state)
{
    View view;
    auto* rows = new RowsOnly(&view.window, "rows");
    rows->itemChecks = true;
    rows->SetRoot(view.tree->GetRoot());
    rows->ownsRoot = false;
    rows->SetPosition(0, 0);
    rows->SetSizeX(ViewWidth);
    rows->SetSizeY(ViewHeight);
    view.tree->SetVisible(false);
    view.window.PlaceTree();
    std::vector<YTreeControlItem*> list;
    for (YTreeControlItem* i = rows->GetFirstItem(); i != nullptr; i = rows->GetNextItem(i))
        list.push_back(i);
    size_t first = 0;
    for (auto _ : state)
    {
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(rows, Style(), view.target.get());
        rows->PaintRows(drawer, list, ++first);
        benchmark::DoNotOptimize(view.target->Pixels());
    }
    state.counters["items"] = static_cast<double>(list.size());
}

// The units of a text, for exact comparison.
std::u16string Units(const YString& text)
{
    std::u16string units;
    for (int32_t i = 0; i < text.Length(); ++i)
        units.push_back(text.UnitAt(i));
    return units;
}

YXmlItem& Path(YXmlItem& state, int32_t folder, int32_t entry)
{
    state.ClearChildren();
    YXmlItem* path = state.AddSubItem("selected");
    path->AddSubItem("item")->SetAttribute("id", Numbered("FOLDER ", folder));
    path->AddSubItem("item")->SetAttribute("id", Numbered("entry ", entry));
    return state;
}

void BM_TreeFindByPath(benchmark::State& state)
{
    View view;
    YXmlItem saved("tree");
    int32_t n = 0;
    for (auto _ : state)
    {
        ++n;
        YTreeControlItem* found = view.tree->FindItemByPath(Path(saved, 900 + n % 100, n % EntriesPerFolder), "selected");
        benchmark::DoNotOptimize(found);
    }
}

void BM_ExactTextsFind(benchmark::State& state)
{
    View view;
    // The same texts as plain unit strings, in the tree's order.
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> folders;
    for (YTreeControlItem* folder : view.tree->GetRoot()->children)
    {
        folders.emplace_back(Units(folder->GetText()), std::vector<std::u16string>());
        for (YTreeControlItem* entry : folder->children)
            folders.back().second.push_back(Units(entry->GetText()));
    }
    int32_t n = 0;
    for (auto _ : state)
    {
        ++n;
        const std::u16string folderId = Units(Numbered("Folder ", 900 + n % 100));
        const std::u16string entryId = Units(Numbered("Entry ", n % EntriesPerFolder));
        const std::u16string* found = nullptr;
        for (const auto& folder : folders)
            if (folder.first == folderId)
            {
                for (const std::u16string& entry : folder.second)
                    if (entry == entryId)
                    {
                        found = &entry;
                        break;
                    }
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_TreeScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowsOnlyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeFindByPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactTextsFind)->Unit(benchmark::kMicrosecond);

} // namespace
