// Unpacking the bundle's payload: every entry decompressed as the installer
// reads it, against the bzip2 command-line tool decompressing the same
// entries (the payload's entry bytes are one run of bzip2 streams) into
// /dev/null. The payload is the packed setup.exe of the windows-x86 build
// when it exists, else the same bundle packed from this build's plug-in
// libraries, packed in a private scratch folder before anything is timed.
// BM_UnpackRatio carries ours / the tool as "vs_bzip2_tool", from batches
// that alternate.
#include "bench/YBenchSupport.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSfx.h"
#include "tools/setuppack/YSetupPack.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

YString FromPath(const std::filesystem::path& path)
{
    const std::string text = path.generic_string();
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text.data(), static_cast<int32_t>(text.size())));
}

const std::filesystem::path SourceRoot = Y_SOURCE_ROOT;
// A folder of this run alone in the system's temporary directory, removed
// at the end of main.
const std::filesystem::path& Scratch()
{
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ypayloadbench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
        return std::filesystem::path(pattern);
    }();
    return path;
}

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
    const std::filesystem::path& scratch = Scratch();
    std::filesystem::create_directories(scratch / "stage/Plug-ins");
    std::string files;
    for (const char* library : {Y_BENCH_PLUGIN_LIBRARIES}) {
        const std::filesystem::path from(library);
        std::filesystem::copy_file(from, scratch / "stage/Plug-ins" / from.filename());
        files += "<file name=\"" + from.filename().string() + "\" op=\"create\" update=\"1\" source=\"Plug-ins/" +
                 from.filename().string() + "\"/>\n";
    }
    for (const char* text : {"licence.txt", "Information.txt"})
        std::filesystem::copy_file(SourceRoot / "installer/bundle" / text, scratch / "stage" / text);
    std::filesystem::create_directories(scratch / "stage/Styles");
    for (const auto& style : std::filesystem::directory_iterator(Y_STYLE_DIR))
        if (style.path().extension() == ".yrf")
            std::filesystem::copy_file(style.path(), scratch / "stage/Styles" / style.path().filename());
    std::ifstream in(SourceRoot / "installer/bundle/install.xml.in", std::ios::binary);
    std::string definition((std::istreambuf_iterator<char>(in)), {});
    definition.replace(definition.find("@Y_BUNDLE_PLUGIN_FILES@"), 23, files);
    std::ofstream(scratch / "stage/install.xml", std::ios::binary) << definition;
    YSetupPackOptions options;
    options.definition = FromPath(scratch / "stage/install.xml");
    options.sourceFolder = FromPath(scratch / "stage");
    options.output = FromPath(scratch / "setup.dat");
    YSetupPack(options);
    payload.file = scratch / "setup.dat";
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
        const std::filesystem::path entries = Scratch() / "entries.bz2";
        std::ofstream(entries, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return entries;
    }();
    return path;
}

// Whether the tool decompressed every entry without an error.
bool UnpackTool()
{
    const std::string command = "bzip2 -dc '" + EntriesFile().string() + "' > /dev/null";
    return std::system(command.c_str()) == 0;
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

void BM_UnpackRatio(benchmark::State& state)
{
    int64_t bytes = 0;
    for (auto _ : state)
        bytes = UnpackOurs();
    state.SetLabel(ThePayload().origin + ", " + std::to_string(std::filesystem::file_size(EntriesFile())) +
                   " bytes of entries unpacked to " + std::to_string(bytes));
    if (!UnpackTool()) {
        state.SetLabel(ThePayload().origin + " | failed vs_bzip2_tool: the bzip2 tool did not decompress the entries");
        return;
    }
    state.counters["vs_bzip2_tool"] = YMedianRatio(UnpackOurs, UnpackTool, 1, 5);
}

BENCHMARK(BM_UnpackPayload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2Tool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The payload and its entries file are made before anything is timed.
    EntriesFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    return 0;
}
