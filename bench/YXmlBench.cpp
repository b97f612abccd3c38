// Parse and write speed of the XML code on a preset-like document of about
// 5 MB (50,000 items with attributes), against pugixml and expat in the
// same run. BM_ParseRatios and BM_WriteRatios carry ours / each as
// counters, from alternating batches, with "vs_floor": ours over the time of
// the item model's own work on that document (its string blocks, lists and
// objects made and freed, nothing read), a floor for any parser that builds
// this model, timed in alternation with ours; "floor_vs_pugixml" puts that
// floor beside pugixml.
#include "bench/YBenchSupport.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YObjectHolder.h"
#include "framework/io/YXmlArena.h"
#include "framework/io/YXmlItem.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int ItemCount = 50000;

// Presets with parameter items, the way preset files hold them.
const std::string& Document()
{
    static const std::string text = [] {
        YXmlItem root(YString("presets"));
        YXmlItem* preset = nullptr;
        for (int i = 0; i < ItemCount; ++i) {
            if (i % 50 == 0) {
                preset = root.AddSubItem(YString("preset"));
                preset->SetAttribute(YString("name"), YString("Warm & bright"));
                preset->SetAttributeInt(YString("version"), 3);
            }
            YXmlItem* parameter = preset->AddSubItem(YString("Parameter"));
            parameter->SetAttributeInt(YString("index"), i);
            parameter->SetAttribute(YString("name"), YString("Band gain"));
            parameter->SetAttributeDouble(YString("value"), i * 0.001);
            parameter->SetAttributeDouble(YString("default"), 0.5);
            parameter->SetAttribute(YString("type"), YString("Peak"));
        }
        YMemoryStream stream;
        root.Save(stream, false, YString("utf-8"));
        return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
    }();
    return text;
}

void ParseOurs()
{
    const std::string& text = Document();
    YMemoryStream stream;
    stream.AttachData(text.data(), static_cast<int32_t>(text.size()));
    YXmlItem root;
    root.Load(stream);
    benchmark::DoNotOptimize(root.GetSubItemCount());
}

void ParsePugixml()
{
    const std::string& text = Document();
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(document.first_child());
}

void ParseExpat()
{
    const std::string& text = Document();
    XML_Parser parser = XML_ParserCreate("UTF-8");
    int elements = 0;
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char**) {
        ++*static_cast<int*>(data);
    });
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(elements);
}


// The model's own work without any reading: the strings, lists and objects
// a load of the document must create and free. Every name and every value
// seen before shares its block (one atomic increment and decrement); other
// values get a heap block of their own; each element gets its attribute
// list and joins its parent's sub-item list with its parent, sibling and
// depth links set; items and attributes come from per-load storage as the
// parser's do. Finding what to share is free here. The item has the model
// item's members, so that each one costs the memory of a real item.
struct FloorItem
{
    ~FloorItem()
    {
        content.Reset();
        attributes.Clear();
        cachedAttribute = nullptr;
        cachedSubItem = nullptr;
        subItems.Clear();
    }
    void AppendSubItem(FloorItem* item)
    {
        item->parent = this;
        item->depth = depth + 1;
        if (!subItems.IsEmpty()) {
            FloorItem* last = subItems[subItems.Count() - 1];
            last->nextSibling = item;
            item->previousSibling = last;
        }
        subItems.Append(item);
    }

    YString name;
    YString text;
    YObjectHolder content;
    FloorItem* parent = nullptr;
    FloorItem* nextSibling = nullptr;
    FloorItem* previousSibling = nullptr;
    int32_t depth = 0;
    YList<FloorItem> subItems;
    YList<YAttribute> attributes;
    YAttribute* cachedAttribute = nullptr;
    FloorItem* cachedSubItem = nullptr;

    static void* operator new(size_t, YXmlArena& arena) { return arena.Allocate(sizeof(FloorItem)); }
    static void operator delete(void* item, size_t size) noexcept { YXmlArena::Free(item, size); }
    static void operator delete(void* item, YXmlArena&) noexcept { YXmlArena::Free(item, sizeof(FloorItem)); }
};
static_assert(sizeof(FloorItem) == sizeof(YXmlItem), "the floor's item must cost what the model's does");

// The document as flat records of plain numbers and one array of units, so
// that the floor reads its input in order as a parser would and its set-up
// leaves no small blocks behind on the heap. Each distinct text has a slot:
// its first occurrence makes the block, later ones share it.
struct FloorDocument
{
    struct Text
    {
        int32_t slot;
        bool first;
        int32_t offset; // the units, read at the first occurrence
        int32_t length;
    };
    struct Element
    {
        int32_t parent; // index of the parent element, -1 for the document element
        Text name;
        int32_t firstAttribute;
        int32_t attributeCount;
    };
    struct Attribute
    {
        Text name;
        Text value;
    };
    std::vector<Element> elements;
    std::vector<Attribute> attributes;
    std::u16string units;
    int32_t slots = 0;
};

const FloorDocument& Floor()
{
    static const FloorDocument floor = [] {
        FloorDocument out;
        pugi::xml_document document;
        document.load_buffer(Document().data(), Document().size());
        // Every text of the document in reading order; the slots by sorting.
        std::vector<std::string_view> texts;
        auto walk = [&](auto&& self, pugi::xml_node node) -> void {
            texts.emplace_back(node.name());
            for (pugi::xml_attribute attribute : node.attributes()) {
                texts.emplace_back(attribute.name());
                texts.emplace_back(attribute.value());
            }
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element)
                    self(self, child);
        };
        walk(walk, document.document_element());
        std::vector<std::string_view> distinct = texts;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        out.slots = static_cast<int32_t>(distinct.size());
        std::vector<bool> made(distinct.size());
        size_t next = 0;
        auto text = [&]() {
            std::string_view t = texts[next++];
            auto slot = static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), t) - distinct.begin());
            FloorDocument::Text record{static_cast<int32_t>(slot), !made[slot], static_cast<int32_t>(out.units.size()),
                                       static_cast<int32_t>(t.size())};
            if (record.first)
                out.units.append(t.begin(), t.end());
            made[slot] = true;
            return record;
        };
        auto build = [&](auto&& self, pugi::xml_node node, int32_t parent) -> void {
            FloorDocument::Element element{parent, text(), static_cast<int32_t>(out.attributes.size()), 0};
            for (auto it = node.attributes_begin(); it != node.attributes_end(); ++it, ++element.attributeCount) {
                FloorDocument::Text name = text();
                out.attributes.push_back({name, text()});
            }
            out.elements.push_back(element);
            auto index = static_cast<int32_t>(out.elements.size()) - 1;
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element)
                    self(self, child, index);
        };
        build(build, document.document_element(), -1);
        return out;
    }();
    return floor;
}

void BuildFloor()
{
    const FloorDocument& floor = Floor();
    YXmlArena arena;
    // The first holder of each text, which later ones share the block of:
    // no extra reference is held, so a text seen once costs its block alone.
    std::vector<const YString*> slots(static_cast<size_t>(floor.slots));
    auto text = [&](const FloorDocument::Text& record, YString& target) {
        const YString*& slot = slots[static_cast<size_t>(record.slot)];
        if (record.first) {
            target = YString::YStringWide(floor.units.data() + record.offset, record.length);
            slot = &target;
        } else {
            target = *slot;
        }
    };
    std::vector<FloorItem*> items(floor.elements.size());
    for (size_t i = 0; i < floor.elements.size(); ++i) {
        const FloorDocument::Element& element = floor.elements[i];
        auto* item = new (arena) FloorItem();
        text(element.name, item->name);
        item->attributes.Reserve(element.attributeCount);
        for (int32_t k = 0; k < element.attributeCount; ++k) {
            const FloorDocument::Attribute& attribute =
                floor.attributes[static_cast<size_t>(element.firstAttribute + k)];
            auto* made = new (arena) YAttribute();
            item->attributes.Append(made);
            text(attribute.name, made->name);
            text(attribute.value, made->value);
        }
        if (element.parent >= 0)
            items[static_cast<size_t>(element.parent)]->AppendSubItem(item);
        items[i] = item;
    }
    benchmark::DoNotOptimize(items[0]->subItems.Count());
    delete items[0];
}

void BM_ParseYXml(benchmark::State& state)
{
    for (auto _ : state)
        ParseOurs();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}

void BM_ParsePugixml(benchmark::State& state)
{
    for (auto _ : state)
        ParsePugixml();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}

void BM_ParseExpat(benchmark::State& state)
{
    for (auto _ : state)
        ParseExpat();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}

void BM_ModelFloor(benchmark::State& state)
{
    for (auto _ : state)
        BuildFloor();
}

// A stream that only counts what it is given: both writers hand their
// bytes to a sink that keeps nothing, so neither pays for memory growth.
class CountingStream final : public YStream
{
public:
    int32_t Write(const void*, int32_t count) override
    {
        size += count;
        return count;
    }
    int64_t size = 0;
};

// The document loaded into each writer's model, and one write of it.
struct Written
{
    Written()
    {
        const std::string& text = Document();
        YMemoryStream source;
        source.AttachData(text.data(), static_cast<int32_t>(text.size()));
        root.Load(source);
        document.load_buffer(text.data(), text.size());
    }
    void Ours()
    {
        CountingStream out;
        root.Save(out, false, YString("utf-8"));
        benchmark::DoNotOptimize(out.size);
    }
    void Pugixml()
    {
        struct Sink : pugi::xml_writer
        {
            size_t size = 0;
            void write(const void*, size_t bytes) override { size += bytes; }
        };
        Sink sink;
        document.save(sink, "\t");
        benchmark::DoNotOptimize(sink.size);
    }
    YXmlItem root;
    pugi::xml_document document;
};

void BM_WriteYXml(benchmark::State& state)
{
    Written written;
    for (auto _ : state)
        written.Ours();
}

void BM_WritePugixml(benchmark::State& state)
{
    Written written;
    for (auto _ : state)
        written.Pugixml();
}

// A few runs of each first, so that each pays for what its own frees leave
// on the heap; then alternating batches of one run, in the thread's CPU time
// (time another program holds the core lands on neither side).
constexpr int kRatioWarmUp = 3;
constexpr int kRatioBatches = 15;

void BM_ParseRatios(benchmark::State& state)
{
    for (auto _ : state)
        ParseOurs();
    for (int i = 0; i < kRatioWarmUp; ++i) {
        ParsePugixml();
        ParseExpat();
        BuildFloor();
    }
    state.counters["vs_pugixml"] = YMedianRatio<YThreadCpuClock>(ParseOurs, ParsePugixml, 1, kRatioBatches);
    state.counters["vs_expat"] = YMedianRatio<YThreadCpuClock>(ParseOurs, ParseExpat, 1, kRatioBatches);
    state.counters["vs_floor"] = YMedianRatio<YThreadCpuClock>(ParseOurs, BuildFloor, 1, kRatioBatches);
    state.counters["floor_vs_pugixml"] = YMedianRatio<YThreadCpuClock>(BuildFloor, ParsePugixml, 1, kRatioBatches);
    state.SetLabel("document of " + std::to_string(Document().size()) + " bytes, " + std::to_string(ItemCount) +
                   " items");
}

void BM_WriteRatios(benchmark::State& state)
{
    Written written;
    for (auto _ : state)
        written.Ours();
    for (int i = 0; i < kRatioWarmUp; ++i)
        written.Pugixml();
    state.counters["vs_pugixml"] =
        YMedianRatio<YThreadCpuClock>([&] { written.Ours(); }, [&] { written.Pugixml(); }, 1, kRatioBatches);
}

BENCHMARK(BM_ParseYXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteYXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRatios)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRatios)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Floor(); // built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
