// Parse and write speed of the XML code on a preset-like document of about
// 5 MB (50,000 items with attributes), against pugixml and expat in the
// same run. The ratios are printed after the benchmarks.
#include "bench/YBenchSupport.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>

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

void BM_WriteYXml(benchmark::State& state)
{
    const std::string& text = Document();
    YMemoryStream source;
    source.AttachData(text.data(), static_cast<int32_t>(text.size()));
    YXmlItem root;
    root.Load(source);
    for (auto _ : state) {
        YMemoryStream out;
        root.Save(out, false, YString("utf-8"));
        benchmark::DoNotOptimize(out.Size());
    }
}

void BM_WritePugixml(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(Document().data(), Document().size());
    struct Sink : pugi::xml_writer
    {
        size_t size = 0;
        void write(const void*, size_t bytes) override { size += bytes; }
    };
    for (auto _ : state) {
        Sink sink;
        document.save(sink, "\t");
        benchmark::DoNotOptimize(sink.size);
    }
}

BENCHMARK(BM_ParseYXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteYXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePugixml)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Document(); // built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The goal: parse within 1.5 x of pugixml and faster than expat.
    constexpr int Batches = 9;
    double ours = YMedianSeconds(ParseOurs, 1, Batches);
    double pugixml = YMedianSeconds(ParsePugixml, 1, Batches);
    double expat = YMedianSeconds(ParseExpat, 1, Batches);
    std::printf("document: %zu bytes, %d items\n", Document().size(), ItemCount);
    std::printf("parse ratio to pugixml: %.2f (goal <= 1.5)\n", ours / pugixml);
    std::printf("parse ratio to expat:   %.2f (goal < 1.0)\n", ours / expat);
    return 0;
}
