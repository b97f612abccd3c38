/*
 * Checks that resource packages read back exactly, from a stream or a memory block, and that
 * damaged ones are refused without leaving anything behind. WritePackage builds input through the
 * package's own writer, while RawPackage lays out header, index and data by hand, so that a test
 * can make them disagree. A package read from a stream holds its own data; one read from memory
 * points into the caller's block, which must therefore outlive it. The last tests reach a package
 * through the module, first from registered memory and then from a file beside the program.
 */
#include "framework/core/YException.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/module/YResourcePackage.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YZLibStream.h"
#include "tests/framework/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace YModuleTesting;

namespace
{
// What goes into a package and what must come out again: bytes is the plain content even when
// compressed asks for it to be stored deflated.
struct Resource
{
    const char* element;
    const char* id;
    std::string bytes;
    bool compressed;
};

std::string Deflated(const std::string& plain)
{
    YMemoryStream target;
    YZLibStream deflater(&target, YZLibStream::Deflate);
    deflater.Write(plain.data(), static_cast<int32_t>(plain.size()));
    // The deflater holds back output until it is told that the input has ended, so this must come
    // before target is read.
    deflater.Finish();
    deflater.Close();
    return std::string(reinterpret_cast<const char*>(target.Data()), target.Size());
}

// A package made by the writer: entries in order, data concatenated.
void WritePackage(const std::vector<Resource>& resources, YMemoryStream& target)
{
    YResourcePackage package;
    package.index.name = "solution";
    YXmlItem* list = package.index.AddSubItem("resources");
    std::string data;
    for (const Resource& resource : resources)
    {
        const std::string stored = resource.compressed ? Deflated(resource.bytes) : resource.bytes;
        YXmlItem* entry = list->AddSubItem(resource.element);
        entry->SetAttribute("id", resource.id);
        // The data length before this entry is appended. For Sample the offsets are 0, 10, 26 and
        // 31, as the first three entries take 10, 16 and 5 bytes.
        entry->SetAttributeInt("offset", static_cast<int32_t>(data.size()));
        // The stored length, which for a compressed entry is not the length of its plain content.
        entry->SetAttributeInt("size", static_cast<int32_t>(stored.size()));
        if (resource.compressed)
            entry->SetAttribute("compressed", "1");
        data += stored;
    }
    // Names a separate file and has no offset or size. A reader that took it for an entry would
    // find five in Sample's package instead of four.
    YXmlItem* separate = list->AddSubItem("xresource");
    separate->SetAttribute("id", "style");
    separate->SetAttribute("filename", "ystyle.yrf");
    package.SetData(data.data(), static_cast<int32_t>(data.size()));
    package.Write(target);
    // Writing leaves the position at the end, where a reader would find nothing.
    target.Seek(0, YStream::FromStart);
}

// Lowest byte first whatever the machine's own order: 5 goes out as 05 00 00 00.
void PutWord(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A package with a plain index text, header words as given.
std::string RawPackage(const std::string& index, const std::string& data, uint32_t indexSize, uint32_t dataSize)
{
    // Three words make a header of twelve bytes before the index; the cases that cut a package
    // short count on this.
    std::string bytes;
    PutWord(bytes, 0);
    PutWord(bytes, indexSize);
    PutWord(bytes, dataSize);
    return bytes + index + data;
}

// Fills in the true sizes, for packages that are sound or whose damage lies in the index.
std::string RawPackage(const std::string& index, const std::string& data)
{
    return RawPackage(index, data, static_cast<uint32_t>(index.size()), static_cast<uint32_t>(data.size()));
}

std::string ReadAll(YStream& stream)
{
    std::string out;
    char buffer[256];
    for (;;)
    {
        // A read may give fewer bytes than asked for, so only zero or less ends the loop.
        const int32_t got = stream.Read(buffer, sizeof(buffer));
        if (got <= 0)
            return out;
        out.append(buffer, static_cast<size_t>(got));
    }
}

// The elements all begin with "resource", unlike the "xresource" that WritePackage adds. Tests
// pick entries by position, and index 3 is the compressed one, so the order matters.
const std::vector<Resource> Sample = {
    {"resource", "logo", "LOGO-BYTES", false},
    {"resourceEq", "Eqpeak", "PEAK-IMAGE-BYTES", false},
    {"resourcesExtra", "extra", "EXTRA", false},
    {"resourceMultiBand", "packed", "compressed text compressed text compressed text", true},
};
}

TEST(YResourcePackageTest, WrittenPackageReadsBackFromAStream)
{
    YMemoryStream bytes;
    WritePackage(Sample, bytes);
    YResourcePackage package;
    package.ReadFromStream(bytes);
    // The package keeps its own copy here and does not depend on the stream afterwards.
    EXPECT_FALSE(package.IsDataBorrowed());
    // "xresource" is not an entry; "resourcesExtra" is.
    ASSERT_EQ(package.entries.Count(), 4);
    // Entries keep the order of the index, so they can be compared with Sample by position.
    for (int32_t i = 0; i < 4; ++i)
    {
        YResourceEntry* entry = package.entries.Get(i);
        EXPECT_EQ(Text(entry->id), Sample[i].id);
        EXPECT_EQ(entry->compressed != 0, Sample[i].compressed);
        EXPECT_EQ(ReadAll(entry->OpenStream()), Sample[i].bytes) << Sample[i].id;
    }
    // Reading an entry again starts at its beginning.
    EXPECT_EQ(ReadAll(package.entries.Get(3)->OpenStream()), Sample[3].bytes);
    EXPECT_EQ(ReadAll(package.entries.Get(0)->GetMemoryStream()), Sample[0].bytes);
}

TEST(YResourcePackageTest, MemoryFormBorrowsTheBlock)
{
    YMemoryStream bytes;
    WritePackage(Sample, bytes);
    YResourcePackage package;
    package.ReadFromMemory(bytes);
    EXPECT_TRUE(package.IsDataBorrowed());
    // A borrowed pointer lies within the stream's own block; a copy would lie elsewhere.
    EXPECT_GE(package.Data(), bytes.Data());
    EXPECT_LT(package.Data(), bytes.Data() + bytes.Size());
    // The search ignores case, while the entry keeps the spelling of the index.
    YResourceEntry* peak = package.Find("EQPEAK");
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(Text(peak->id), "Eqpeak");
    EXPECT_EQ(peak->stream.Size(), 16);
    EXPECT_EQ(ReadAll(peak->GetMemoryStream()), "PEAK-IMAGE-BYTES");
    EXPECT_EQ(package.Find("nothing"), nullptr);
    package.Clear();
    EXPECT_EQ(package.entries.Count(), 0);
    EXPECT_TRUE(package.IsIndexEmpty());
}

TEST(YResourcePackageTest, PlainIndexAndDefaults)
{
    const std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                              "<solution><resources><resource id=\"a\" offset=\"2\" size=\"3\"/>"
                              "<resource id=\"none\"/></resources></solution>";
    YMemoryStream bytes;
    // Offset 2 and size 3 cut ABC out of the middle; the letters around it would give away a
    // position that is off by one.
    const std::string raw = RawPackage(index, "xxABCyy");
    bytes.Write(raw.data(), static_cast<int32_t>(raw.size()));
    bytes.Seek(0, YStream::FromStart);
    YResourcePackage package;
    package.ReadFromStream(bytes);
    ASSERT_EQ(package.entries.Count(), 2);
    EXPECT_EQ(ReadAll(package.entries.Get(0)->OpenStream()), "ABC");
    // Missing attributes read as 0: an empty, uncompressed entry.
    EXPECT_EQ(package.entries.Get(1)->compressed, 0);
    EXPECT_EQ(ReadAll(package.entries.Get(1)->OpenStream()), "");
}

// A memory stream gives the stored bytes as they are, which for this entry would be deflated data.
// It is refused, and OpenStream remains the way to read the entry.
TEST(YResourcePackageTest, CompressedEntryRefusesAPlainStream)
{
    YMemoryStream bytes;
    WritePackage(Sample, bytes);
    YResourcePackage package;
    package.ReadFromStream(bytes);
    try
    {
        package.entries.Get(3)->GetMemoryStream();
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Text(e.Message()), "Attempt to attach compressed resource using memory-stream.");
        EXPECT_EQ(e.Code(), 0u);
    }
}

TEST(YResourcePackageTest, DamagedPackagesAreRefusedWhole)
{
    const std::string index = "<solution><resources><resource id=\"a\" offset=\"0\" size=\"4\"/></resources></solution>";
    // Puts a sound entry ahead of the bad one, so a reader that kept what it had read so far would
    // end with one entry instead of none.
    const auto entryPackage = [](const char* offset, const char* size) {
        const std::string entryIndex = std::string("<solution><resources><resource id=\"ok\" offset=\"0\" size=\"1\"/>"
                                                   "<resource id=\"bad\" offset=\"") +
                                       offset + "\" size=\"" + size + "\"/></resources></solution>";
        return RawPackage(entryIndex, "DATA");
    };
    const std::string valid = RawPackage(index, "DATA");
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The entries are measured against four data bytes: offset 2 with size 3 ends at 5, although
    // each number fits alone. 4294967296 is 2 to the power of 32 and would turn into a valid 0 if
    // cut to 32 bits. 0x7FFFFFF0 is still positive as a signed number, so a check for negative
    // sizes does not catch it, while 0xFFFFFFFF would become -1.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"header cut short", valid.substr(0, 10)},
        {"index cut short", valid.substr(0, 12 + index.size() / 2)},
        {"data cut short", valid.substr(0, valid.size() - 2)},
        {"index size beyond the file", RawPackage(index, "DATA", 0x7FFFFFF0u, 4)},
        {"data size beyond the file", RawPackage(index, "DATA", static_cast<uint32_t>(index.size()), 0x7FFFFFF0u)},
        {"sizes that do not fit 31 bits", RawPackage(index, "DATA", 0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"entry past the data", entryPackage("2", "3")},
        {"entry size beyond the data", entryPackage("0", "5")},
        {"negative offset", entryPackage("-1", "2")},
        {"negative size", entryPackage("1", "-2")},
        {"offset beyond 32 bits", entryPackage("4294967296", "1")},
        {"index that is not XML", RawPackage("not xml at all", "DATA")},
    };
    for (const Case& c : cases)
    {
        // Each form gets at the data in its own way, one copying and one borrowing, so both face
        // the same damage.
        for (const bool memoryForm : {false, true})
        {
            YMemoryStream bytes;
            if (!c.bytes.empty())
                bytes.Write(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
            bytes.Seek(0, YStream::FromStart);
            YResourcePackage package;
            // A package read before is dropped whole.
            YMemoryStream good;
            WritePackage(Sample, good);
            package.ReadFromStream(good);
            EXPECT_THROW(memoryForm ? package.ReadFromMemory(bytes) : package.ReadFromStream(bytes), YException)
                << c.what << (memoryForm ? " (memory)" : " (stream)");
            // Neither the entries of the good package nor those read ahead of the damage may
            // remain.
            EXPECT_EQ(package.entries.Count(), 0) << c.what;
            EXPECT_EQ(package.DataSize(), 0) << c.what;
            EXPECT_TRUE(package.IsIndexEmpty()) << c.what;
        }
    }
}

TEST(YResourcePackageTest, ShortHeaderGivesTheStreamMessage)
{
    YMemoryStream bytes;
    // Five bytes hold one header word and the first byte of the next. The length is passed because
    // the text starts with zero bytes.
    bytes.Write("\0\0\0\0\x05", 5);
    bytes.Seek(0, YStream::FromStart);
    YResourcePackage package;
    try
    {
        package.ReadFromStream(bytes);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Text(e.Message()), "Could not read required data from stream.");
        // The stream raises this error, and its code differs from the 0 of the package's own
        // refusal of a compressed entry.
        EXPECT_EQ(e.Code(), 256u);
    }
}

class YModuleResourcesTest : public ModuleFixture
{
};

TEST_F(YModuleResourcesTest, BuiltInPackageIsFoundThroughTheModule)
{
    // The module's package borrows this block, so it is static and still there when TearDown
    // destroys the module after a test that ended early.
    static YMemoryStream builtIn;
    builtIn.Clear();
    WritePackage(Sample, builtIn);
    // Registered before the module is built, because the module takes up its resources while it
    // initialises.
    YRegisterBuiltInResources(builtIn.Data(), builtIn.Size());
    YEnsureModuleInstance();
    YModule* module = YGetModule();
    YResourceEntry* entry = module->FindResource("eqpeak");
    EXPECT_EQ(Text(entry->id), "Eqpeak");
    EXPECT_TRUE(module->resources.IsDataBorrowed());
    EXPECT_EQ(ReadAll(entry->OpenStream()), "PEAK-IMAGE-BYTES");
    try
    {
        // Package.Find answers null for an unknown id, whereas the module's search throws, so its
        // callers get an entry or an exception.
        module->FindResource("missing");
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Text(e.Message()), "Cannot find requested resource (missing).");
        EXPECT_EQ(e.Code(), 0u);
    }
    // The module goes first, as its package points into the block. The registration is then
    // withdrawn so that later tests start without it.
    YDestroyModuleInstance();
    YRegisterBuiltInResources(nullptr, 0);
}

// One test for both cases: they share the one file name beside the program.
TEST_F(YModuleResourcesTest, WithoutBuiltInIndexThePackageBesideTheLibraryIsRead)
{
    // A registered block would be used in place of the file, so none may be left over.
    YRegisterBuiltInResources(nullptr, 0);
    // Created but not yet initialised: the instance handle is already there to give the file name,
    // and the package is not read until Initialize, after the file has been written.
    YCreateModuleInstance();
    // The module's file is the test program; its package sits beside it.
    std::filesystem::path beside(Text(YModulePlatform::ModuleFileName(YGetModule()->instance)));
    // Swaps the program's extension, or adds one where the program has none.
    beside.replace_extension(".yrf");
    const auto writeBeside = [&beside](const std::string& bytes) {
        YStdFileStream file(Y(beside), YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Closed here so that the bytes are in the file when Initialize opens it.
        file.Close();
    };

    YMemoryStream valid;
    WritePackage(Sample, valid);
    writeBeside(std::string(reinterpret_cast<const char*>(valid.Data()), valid.Size()));
    YGetModule()->Initialize();
    EXPECT_FALSE(YGetModule()->resources.IsDataBorrowed());
    EXPECT_EQ(ReadAll(YGetModule()->FindResource("LOGO")->OpenStream()), "LOGO-BYTES");

    // A damaged package leaves no resources; initialisation goes on.
    writeBeside(RawPackage("<solution><resources><resource id=\"x\" offset=\"0\" size=\"9\"/>"
                           "</resources></solution>",
                           "short"));
    // The module above still holds the sample package, so a fresh one has to read the damaged
    // file, whose entry claims 9 bytes where the data has 5.
    YDestroyModuleInstance();
    YCreateModuleInstance();
    YGetModule()->Initialize();
    // Initialize has read the file by now; left in place, it would be picked up by modules
    // initialised later.
    std::filesystem::remove(beside);
    EXPECT_EQ(Text(YGetModule()->name), "YModuleTests");
    EXPECT_EQ(YGetModule()->resources.entries.Count(), 0);
    EXPECT_THROW(YGetModule()->FindResource("x"), YException);
}
