// Unpacking the bundle's payload: every entry decompressed as the installer
// reads it, against the bzip2 command-line tool decompressing the same
// entries (the payload's entry bytes are one run of bzip2 streams) into
// /dev/null. The payload is the packed setup.exe of the windows-x86 build
// when it exists, else the same bundle packed from this build's plug-in
// libraries. The ratio is printed after the benchmarks.
#include "bench/YBenchSupport.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSfx.h"
#include "tools/setuppack/YSetupPack.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

YString FromPath(const std::filesystem::path& path)
{
    const std::string text = path.generic_string();
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text.data(), static_cast<int32_t>(text.size())));
}

const std::filesystem::path SourceRoot = Y_SOURCE_ROOT;
const std::filesystem::path Scratch = std::filesystem::temp_directory_path() / "ypayloadbench";

// The payload file and whether it is the shipped setup program.
struct Payload
{
    std::filesystem::path file;
    bool appended = false;
    std::string origin;
};

Payload MakePayload()
{
    Payload payload;
    const std::filesystem::path shipped = SourceRoot / "build/windows-x86/installer/setup.exe";
    if (std::filesystem::exists(shipped)) {
        payload.file = shipped;
        payload.appended = true;
        payload.origin = "setup.exe of the windows-x86 build";
        return payload;
    }
    // The same definition over this build's plug-in libraries.
    std::filesystem::remove_all(Scratch);
    std::filesystem::create_directories(Scratch / "stage/Plug-ins");
    std::string files;
    for (const char* library : {Y_BENCH_PLUGIN_LIBRARIES}) {
        const std::filesystem::path from(library);
        std::filesystem::copy_file(from, Scratch / "stage/Plug-ins" / from.filename());
        files += "<file name=\"" + from.filename().string() + "\" op=\"create\" update=\"1\" source=\"Plug-ins/" +
                 from.filename().string() + "\"/>\n";
    }
    for (const char* text : {"licence.txt", "Information.txt"})
        std::filesystem::copy_file(SourceRoot / "installer/bundle" / text, Scratch / "stage" / text);
    std::ifstream in(SourceRoot / "installer/bundle/install.xml.in", std::ios::binary);
    std::string definition((std::istreambuf_iterator<char>(in)), {});
    definition.replace(definition.find("@Y_BUNDLE_PLUGIN_FILES@"), 23, files);
    std::ofstream(Scratch / "stage/install.xml", std::ios::binary) << definition;
    YSetupPackOptions options;
    options.definition = FromPath(Scratch / "stage/install.xml");
    options.sourceFolder = FromPath(Scratch / "stage");
    options.output = FromPath(Scratch / "setup.dat");
    YSetupPack(options);
    payload.file = Scratch / "setup.dat";
    payload.origin = "this build's plug-in libraries";
    return payload;
}

const Payload& ThePayload()
{
    static const Payload payload = MakePayload();
    return payload;
}

// Decompresses every entry; returns the bytes delivered.
int64_t UnpackOurs()
{
    const Payload& payload = ThePayload();
    YSfx sfx;
    YStdFileStream file;
    YLargeResourceLibrary library;
    if (payload.appended) {
        sfx.Open(FromPath(payload.file));
        library.Load(sfx);
    } else {
        file.Open(FromPath(payload.file), YStdFileStream::ReadFlag);
        library.Load(file);
    }
    static std::vector<uint8_t> buffer(1048576);
    int64_t total = 0;
    YXmlTreeWalker walker;
    walker.Begin(&library.GetRoot());
    for (YXmlItem* item = walker.Next(); item != nullptr; item = walker.Next()) {
        if (!item->HasAttribute("filestart"))
            continue;
        std::unique_ptr<YStream> entry(YLargeResourceLibraryStream::Open(library, *item, false));
        for (int32_t got; (got = entry->Read(buffer.data(), static_cast<int32_t>(buffer.size()))) > 0;)
            total += got;
    }
    return total;
}

// The entry bytes of the payload as one file of bzip2 streams.
const std::filesystem::path& EntriesFile()
{
    static const std::filesystem::path path = [] {
        const Payload& payload = ThePayload();
        YSfx sfx;
        YStdFileStream file;
        YLargeResourceLibrary library;
        int64_t start = 0;
        if (payload.appended) {
            sfx.Open(FromPath(payload.file));
            library.Load(sfx);
            start = static_cast<int64_t>(sfx.GetStart());
        } else {
            file.Open(FromPath(payload.file), YStdFileStream::ReadFlag);
            library.Load(file);
        }
        std::ifstream in(payload.file, std::ios::binary);
        in.seekg(start);
        std::vector<char> bytes(static_cast<size_t>(library.GetEntriesLength()));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::filesystem::create_directories(Scratch);
        const std::filesystem::path entries = Scratch / "entries.bz2";
        std::ofstream(entries, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return entries;
    }();
    return path;
}

void UnpackTool()
{
    const std::string command = "bzip2 -dc '" + EntriesFile().string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "bzip2 failed\n");
}

void BM_UnpackPayload(benchmark::State& state)
{
    int64_t bytes = 0;
    for (auto _ : state)
        bytes = UnpackOurs();
    state.SetBytesProcessed(bytes * state.iterations());
}

void BM_Bzip2Tool(benchmark::State& state)
{
    EntriesFile();
    for (auto _ : state)
        UnpackTool();
}

BENCHMARK(BM_UnpackPayload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2Tool)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The goal: unpacking at least as fast as the bzip2 tool on the same data.
    int64_t bytes = 0;
    const double ours = YMedianSeconds([&] { bytes = UnpackOurs(); }, 1, 9);
    const double tool = YMedianSeconds(UnpackTool, 1, 9);
    std::printf("payload: %s, %lld bytes of entries unpacked to %lld bytes\n", ThePayload().origin.c_str(),
                static_cast<long long>(std::filesystem::file_size(EntriesFile())), static_cast<long long>(bytes));
    std::printf("unpack: ours %.1f ms, bzip2 tool %.1f ms\n", ours * 1e3, tool * 1e3);
    std::printf("unpack ratio to the bzip2 tool: %.2f (goal <= 1.0)\n", ours / tool);
    return 0;
}
