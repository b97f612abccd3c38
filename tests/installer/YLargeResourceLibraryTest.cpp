/*
 * Packs small libraries in memory, loads them back and checks that contents, limits and error
 * messages hold. The helpers form a round trip: BuildLibrary packs the sample entries, Load parses
 * the index stored behind them, and ExpectEntries reads each entry back through ReadEntry.
 * LibraryWithIndex leaves out the entries and stores index bytes as given, so that LoadError can
 * be fed damaged or out-of-range input. Entries are read from the stream the library was loaded
 * from, so that stream has to outlive the library. The last two tests use real files and reach the
 * library through YSfx.
 */
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YLargeResourceLibraryWriter.h"
#include "installer/YSfx.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <memory>
#include <vector>

namespace {

// One file to pack. The name is a bare pointer, so it must refer to a literal or other text that
// outlives the entry.
struct Entry
{
    const char* name;
    std::string data;
};

// The four entries cover different paths through the packer: a long text that shrinks well, an
// entry of no bytes at all, random data that hardly shrinks, and a text of five bytes. Tests refer
// to them by index, so their order matters.
std::vector<Entry> SampleEntries()
{
    return {{"a.txt", RepetitiveText(150000)}, {"empty.bin", std::string()}, {"b.bin", RandomBytes(40000, 5)},
            {"c.txt", "short"}};
}

// A library of the entries, one "file" element each below the root.
std::string BuildLibrary(const std::vector<Entry>& entries, uint32_t flags, const std::string& prefix = std::string())
{
    YMemoryStream target;
    target.Write(prefix.data(), static_cast<int32_t>(prefix.size()));
    YLargeResourceLibraryWriter writer(target, flags);
    YXmlItem root("install");
    root.SetAttribute("name", "Test");
    for (const Entry& entry : entries) {
        YXmlItem* file = root.AddSubItem("file");
        file->SetAttribute("name", entry.name);
        YMemoryStream source;
        Fill(source, entry.data);
        // AddEntry stores the data and records its address on the element, so it has to run before
        // Finish writes the element tree out as the index.
        writer.AddEntry(source, *file);
    }
    writer.Finish(root);
    return Contents(target);
}

// Reads an entry until Read returns nothing more, then checks that the size the stream announced
// equals the number of bytes received. The stream is opened without duplication and therefore
// moves the library's own stream.
std::string ReadEntry(YLargeResourceLibrary& library, YXmlItem& element, int32_t piece = 1048576)
{
    std::unique_ptr<YLargeResourceLibraryStream> stream(YLargeResourceLibraryStream::Open(library, element, false));
    std::string out;
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (;;) {
        const int32_t got = stream->Read(buffer.data(), piece);
        if (got <= 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(got));
    }
    EXPECT_EQ(stream->GetSize(), static_cast<int64_t>(out.size()));
    return out;
}

// Compares names and data with the entries that were packed. The count is an ASSERT, which leaves
// this function before GetSubItem could be asked for an element that is not there; the calling
// test goes on.
void ExpectEntries(YLargeResourceLibrary& library, const std::vector<Entry>& entries)
{
    ASSERT_EQ(library.GetRoot().GetSubItemCount(), static_cast<int32_t>(entries.size()));
    EXPECT_EQ(Utf8(library.GetRoot().GetAttribute("name")), "Test");
    // Read out of order: each open seeks the shared stream.
    for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i) {
        YXmlItem* element = library.GetRoot().GetSubItem(i);
        EXPECT_EQ(Utf8(element->GetAttribute("name")), entries[static_cast<size_t>(i)].name);
        EXPECT_EQ(ReadEntry(library, *element), entries[static_cast<size_t>(i)].data) << i;
    }
}

// A library with the given raw index bytes, stored uncompressed.
std::string LibraryWithIndex(const std::string& index, uint32_t flags = 0)
{
    YMemoryStream target;
    YLargeResourceLibraryWriter writer(target, flags);
    writer.FinishWithIndex(index.data(), static_cast<int32_t>(index.size()));
    return Contents(target);
}

// Loads the bytes and hands back the exception, so that a test can compare message and code with
// ExpectError.
YException LoadError(const std::string& bytes)
{
    YMemoryStream stream;
    Fill(stream, bytes);
    YLargeResourceLibrary library;
    return CatchYException([&] { library.Load(stream); });
}

// Turns the loaded definition back into text, which lets two libraries be compared as a whole with
// one string comparison.
std::string SavedIndex(YLargeResourceLibrary& library)
{
    YMemoryStream saved;
    library.GetRoot().Save(saved, true, "utf-8");
    return Contents(saved);
}

} // namespace

// Only the tests that need files on disk use this fixture; the others run in memory.
class YLargeResourceLibraryFile : public YScratchFolder {};

TEST(YLargeResourceLibrary, EveryFlagCombinationRoundTrips)
{
    const auto entries = SampleEntries();
    // The flags are three independent bits, so 0 to 7 is every combination. Bit 1 stands for
    // compressed entries and bit 4 for BZip2, as the two checks below show.
    for (uint32_t flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(flags);
        const std::string bytes = BuildLibrary(entries, flags);
        YMemoryStream stream;
        Fill(stream, bytes);
        stream.Seek(17, YStream::FromStart); // positioned anywhere
        YLargeResourceLibrary library;
        library.Load(stream);
        EXPECT_EQ(library.AreEntriesCompressed(), (flags & 1) != 0);
        EXPECT_EQ(library.IsBZip2(), (flags & 4) != 0);
        ExpectEntries(library, entries);
        // Entries read in small pieces give the same bytes.
        EXPECT_EQ(ReadEntry(library, *library.GetRoot().GetSubItem(0), 777), entries[0].data);
    }
}

// Pins the bytes at the end of a library: the index, 16 bytes of MD5, 8 bytes of index length and
// 4 bytes of flags. The trailer is thus 28 bytes long, and a change to this layout makes existing
// libraries unreadable.
TEST(YLargeResourceLibrary, TrailerLayout)
{
    const std::string index = "<install name=\"Test\"/>";
    const std::string bytes = LibraryWithIndex(index, 0);
    ASSERT_EQ(bytes.size(), index.size() + 28);
    EXPECT_EQ(bytes.substr(0, index.size()), index);
    YMemoryStream digest;
    Fill(digest, bytes.substr(index.size(), 16));
    // The digest is taken over the index bytes alone, without the length and flags behind it.
    EXPECT_EQ(Utf8(YMD5Text(index.data(), static_cast<int32_t>(index.size()))),
              Utf8(YStream::ReadAllAsHex(digest, true)));
    const std::string length = bytes.substr(index.size() + 16, 8);
    // The index is 22 bytes long, which is hexadecimal 16, stored with the lowest byte first. The
    // length is passed to the string explicitly because the literal contains zero bytes.
    EXPECT_EQ(length, std::string("\x16\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(bytes.substr(index.size() + 24), std::string("\0\0\0\0", 4));
    // RFC 1321 test vector.
    EXPECT_EQ(Utf8(YMD5Text("abc", 3)), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(YLargeResourceLibrary, IndexLengthLimit)
{
    const std::string head = "<install name=\"Test\">";
    const std::string tail = "</install>";
    // The text between the tags is padded until the whole index has exactly the maximum length.
    // Head and tail take 21 and 10 bytes, so the text is 31 shorter than the limit.
    std::string index = head + std::string(YLargeResourceLibrary::MaximumIndexLength - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(index.size(), YLargeResourceLibrary::MaximumIndexLength);
    YMemoryStream stream;
    Fill(stream, LibraryWithIndex(index));
    YLargeResourceLibrary library;
    library.Load(stream);
    EXPECT_EQ(library.GetRoot().GetText().Length(), static_cast<int32_t>(index.size() - head.size() - tail.size()));

    // One more character puts the index a single byte over the limit.
    index.insert(head.size(), "x");
    ExpectError(LoadError(LibraryWithIndex(index)), "Invalid large resource library format.", 0);

    // A length above 32 bits, or beyond the data, is refused before any read.
    std::string bytes = LibraryWithIndex("<install/>");
    // The length field starts 12 bytes from the end, so this is its fifth byte. Setting it to 1
    // adds 2 to the power of 32 to the length.
    bytes[bytes.size() - 8] = 1;
    ExpectError(LoadError(bytes), "Invalid large resource library format.", 0);
    bytes = LibraryWithIndex("<install/>");
    // The lowest byte of the length now says 60, while the whole library has only 38 bytes: 10 of
    // index and 28 of trailer.
    bytes[bytes.size() - 12] = 60;
    ExpectError(LoadError(bytes), "Invalid large resource library format.", 0);
}

TEST(YLargeResourceLibrary, IndexNodeLimit)
{
    // Elements of four bytes, compressed a thousandfold: the bound, not the
    // expanded length, stops such an index.
    auto index = [](int64_t nodes) {
        // The root counts as a node, so the loop starts at 1 and adds one element fewer than asked
        // for. Three nodes give "<install><a/><a/></install>".
        std::string text = "<install>";
        for (int64_t i = 1; i < nodes; ++i)
            text += "<a/>";
        return text + "</install>";
    };
    const int64_t bound = YLargeResourceLibrary::MaximumIndexNodes;
    YMemoryStream stream;
    Fill(stream, LibraryWithIndex(index(bound), YLargeResourceLibrary::IndexCompressed));
    YLargeResourceLibrary library;
    library.Load(stream);
    // Exactly at the bound the index still loads; the root takes one node and the rest are its
    // children. The next check goes one node over.
    EXPECT_EQ(library.GetRoot().GetSubItemCount(), bound - 1);
    ExpectError(LoadError(LibraryWithIndex(index(bound + 1), YLargeResourceLibrary::IndexCompressed)),
                "Invalid file contents. Too many elements.", 256);
}

TEST(YLargeResourceLibrary, DamagedIndexNeverHalfLoads)
{
    for (uint32_t flags : {7u, 3u}) {
        SCOPED_TRACE(flags);
        const std::string bytes = BuildLibrary(SampleEntries(), flags);
        YMemoryStream probe;
        Fill(probe, bytes);
        YLargeResourceLibrary reference;
        reference.Load(probe);
        // The entries end where the index begins, so their length is the offset of the first index
        // byte.
        const int64_t indexStart = reference.GetEntriesLength();
        // Changes each byte of the compressed index and of the digest in turn. The last 12 bytes,
        // length and flags, are left out because damage there leads to other errors.
        for (size_t at = static_cast<size_t>(indexStart); at < bytes.size() - 12; ++at) {
            std::string damaged = bytes;
            // Flips a single bit, so the byte is certain to differ from the original.
            damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
            YMemoryStream stream;
            Fill(stream, damaged);
            YLargeResourceLibrary library;
            try {
                library.Load(stream);
                // Only a bit the decompressor does not use (padding) may change,
                // and then the definition is the same.
                EXPECT_EQ(SavedIndex(library), SavedIndex(reference)) << at;
            } catch (const YException& e) {
                const std::string message = Utf8(e.Message());
                EXPECT_TRUE(message == "Resource library file is corrupt." ||
                            message == "Source compressed stream has invalid content.")
                    << at << ": " << message;
            }
        }
    }
    // A plain index with a changed byte fails its digest.
    std::string bytes = LibraryWithIndex("<install name=\"Test\"/>");
    // The index is not compressed here, so no decompressor can object first and the digest has to
    // catch the change.
    bytes[3] = 'X';
    ExpectError(LoadError(bytes), "Resource library file is corrupt.", 0);
}

TEST(YLargeResourceLibrary, TruncatedFilesAreShortReads)
{
    // One byte fewer than the 28 of the trailer, so even the trailer cannot be read in full.
    ExpectError(LoadError(std::string(27, '\0')), "Could not read required data from stream.", 256);
    ExpectError(LoadError(std::string()), "Could not read required data from stream.", 256);
}

TEST(YLargeResourceLibrary, EntryAddressesAreCheckedAgainstTheLibrary)
{
    // An address to try, the library flags to try it with, and whether Load should accept it.
    struct Case
    {
        const char* attributes;
        uint32_t flags;
        bool loads;
    };
    // The library holds 10 bytes of entries.
    const Case cases[] = {
        {"filestart=\"0\" filesize=\"10\"", 0, true},   {"filestart=\"5\" filesize=\"5\"", 0, true},
        {"filestart=\"5\" filesize=\"6\"", 0, false},   {"filestart=\"-1\" filesize=\"1\"", 0, false},
        {"filestart=\"0\" filesize=\"-4\"", 0, false},  {"filestart=\"11\" filesize=\"0\"", 0, false},
        {"filestart=\"9\" filesize=\"5000\"", 1, true}, {"filestart=\"10\" filesize=\"1\"", 1, false},
        {"filestart=\"99999999999999999\" filesize=\"1\"", 0, false},
    };
    for (const Case& c : cases) {
        YMemoryStream target;
        // These ten bytes are written before the writer is created and stand in for packed
        // entries. The index is supplied as text, so addresses can be tried that do not match any
        // real entry.
        target.Write("0123456789", 10);
        YLargeResourceLibraryWriter writer(target, c.flags);
        // The element sits one level below the root's children, which shows that Load checks
        // addresses at depth. For stored entries start plus size may reach 10 but not 11: 5 and 5
        // load, 5 and 6 do not. A start of 11 fails even with size 0. With compressed entries the
        // size is the expanded one, so 5000 bytes from offset 9 is accepted, but a start of 10
        // leaves no byte to expand.
        const std::string index = std::string("<install><dir><file name=\"x\" ") + c.attributes + "/></dir></install>";
        writer.FinishWithIndex(index.data(), static_cast<int32_t>(index.size()));
        const YException e = c.loads ? YException(YString(), YString(), 0) : LoadError(Contents(target));
        if (c.loads) {
            YMemoryStream stream;
            Fill(stream, Contents(target));
            YLargeResourceLibrary library;
            EXPECT_NO_THROW(library.Load(stream)) << c.attributes;
        } else {
            ExpectError(e, "Invalid large resource library format.", 0);
        }
    }
    // An element with only one half of an address is an error naming the other.
    ExpectError(LoadError(LibraryWithIndex("<install><file filestart=\"0\"/></install>")),
                "Could not find required attribute (filesize).", 0);
}

TEST(YLargeResourceLibrary, EntryThatEndsEarlyIsAnError)
{
    // A stored entry whose data is shorter than its size: the window reads
    // into the index, so cut the library's stream instead.
    for (uint32_t flags : {7u, 1u}) {
        const std::string bytes = BuildLibrary({{"a", RepetitiveText(50000)}}, flags);
        YMemoryStream stream;
        Fill(stream, bytes);
        YLargeResourceLibrary library;
        library.Load(stream);
        YXmlItem* element = library.GetRoot().GetSubItem(0);
        // The size is raised after Load, once the addresses have been checked. The compressed data
        // expands to 50000 bytes, so the reader runs out one byte before the promised end and has
        // to report it instead of returning a short entry.
        element->SetAttributeInt64("filesize", 50001);
        ExpectError(CatchYException([&] { ReadEntry(library, *element); }),
                    "Source compressed stream has invalid content.", 256);
    }
}

TEST_F(YLargeResourceLibraryFile, SameLibraryFromAnExecutableAndFromAFile)
{
    const auto entries = SampleEntries();
    const std::string image = "MZ" + RandomBytes(5000, 9);
    const std::string library = BuildLibrary(entries, 7);
    YMemoryStream footer;
    YSfx::WriteFooter(footer, library.size());
    // The footer starts with an eight-byte marker. It is written last in the file, behind image
    // and library.
    ASSERT_EQ(Contents(footer).substr(0, 8), "YSFXYSFX");
    Write("setup.exe", image + library + Contents(footer));
    Write("setup.dat", library);

    YSfx sfx(Path("setup.exe"));
    ASSERT_TRUE(sfx.IsReady());
    // YSfx acts as a stream over the payload alone: its size leaves out the image in front and the
    // footer behind, so Load finds the trailer at the end as in a plain file.
    EXPECT_EQ(sfx.GetSize(), static_cast<int64_t>(library.size()));
    YLargeResourceLibrary fromExecutable;
    fromExecutable.Load(sfx);
    ExpectEntries(fromExecutable, entries);

    YLargeResourceLibrary fromFile;
    fromFile.LoadFile(Path("setup.dat"));
    ExpectEntries(fromFile, entries);
    // Duplicated entry streams read the library's own file.
    std::unique_ptr<YLargeResourceLibraryStream> copy(
        YLargeResourceLibraryStream::Open(fromFile, *fromFile.GetRoot().GetSubItem(3), true));
    char text[8] = {};
    // Asking for 8 bytes of a 5-byte entry returns 5, not an error.
    EXPECT_EQ(copy->Read(text, 8), 5);
    EXPECT_EQ(std::string(text, 5), "short");
    // This library was loaded from a stream and has no file name to open a second time, so a
    // duplicate is refused.
    ExpectError(CatchYException([&] { YLargeResourceLibraryStream::Open(fromExecutable, *fromExecutable.GetRoot().GetSubItem(0), true); }),
                "Cannot duplicate nonfile stream.", 0);

    std::unique_ptr<YStream> bare(sfx.OpenBareImage());
    // The buffer is 100 bytes larger than the image, so a stream that ran on into the library
    // would return too many bytes.
    std::string bareBytes(image.size() + 100, '\0');
    EXPECT_EQ(bare->Read(bareBytes.data(), static_cast<int32_t>(bareBytes.size())), static_cast<int32_t>(image.size()));
    EXPECT_EQ(bareBytes.substr(0, image.size()), image);
}

TEST_F(YLargeResourceLibraryFile, ExecutableWithoutOrWithABadFooter)
{
    const std::string image = "MZ" + RandomBytes(300, 2);
    Write("bare.exe", image);
    YSfx bare(Path("bare.exe"));
    EXPECT_FALSE(bare.IsReady());
    std::unique_ptr<YStream> whole(bare.OpenBareImage());
    EXPECT_EQ(whole->GetSize(), static_cast<int64_t>(image.size()));

    // A file too short to hold a footer is simply not ready; it is not an error.
    Write("tiny.exe", "MZ");
    EXPECT_FALSE(YSfx(Path("tiny.exe")).IsReady());

    // A footer that claims more than the file holds is a damaged payload.
    YMemoryStream footer;
    // Claims a payload of 1048576 bytes in a file whose image has 302. The marker is present, so
    // the constructor throws instead of reporting a program without payload.
    YSfx::WriteFooter(footer, 1u << 20);
    Write("damaged.exe", image + Contents(footer));
    ExpectError(CatchYException([&] { YSfx sfx(Path("damaged.exe")); }), "Invalid large resource library format.", 0);

    ExpectError(CatchYException([&] { YSfx sfx(Path("missing.exe")); }),
                "File \"" + Utf8(Path("missing.exe")) + "\" could not be open. Make sure it exists.", 257);
}
