/*
 * Packs a definition and its source files with YSetupPack and reads the result back through the
 * library classes an installer uses. The same input is packed twice, once as a separate data file
 * and once appended to a stub program, and both must yield the same elements and contents. The two
 * forms differ in how the library is loaded: straight from a file stream, or through YSfx, which
 * finds the payload behind the program. A second test covers a definition that names a file which
 * does not exist.
 */
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSfx.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <memory>

class YSetupPackFolder : public YScratchFolder {};

namespace {

// Opens the entry an element describes and reads it to its end. The result is the unpacked
// content, which can be compared directly with the source file.
std::string EntryText(YLargeResourceLibrary& library, YXmlItem& element)
{
    std::unique_ptr<YStream> entry(YLargeResourceLibraryStream::Open(library, element, false));
    YMemoryStream out;
    YStream::CopyTo(*entry, out);
    return Contents(out);
}

} // namespace

TEST_F(YSetupPackFolder, PacksTheNamedFilesAndDropsTheirSources)
{
    Write("src/licence.txt", "Licence\n");
    // Random bytes hardly compress, so this entry stays large in the packed file, in contrast to
    // the few bytes of the licence.
    Write("src/bin/Effect.dll", RandomBytes(30000, 4));
    // Covers three kinds of element: a source at the top level, a source nested in a folder, and a
    // delete operation that has no source at all.
    Write("def.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<install name=\"Pack\">\n"
                     "  <licence source=\"licence.txt\"/>\n"
                     "  <files destination=\"{destination}\">\n"
                     "    <dir name=\"bin\" op=\"create\"><file name=\"Effect.dll\" op=\"create\" source=\"bin/Effect.dll\"/></dir>\n"
                     "    <file name=\"old.txt\" op=\"delete\"/>\n"
                     "  </files>\n"
                     "</install>\n");
    Write("stub.exe", "MZstub");
    for (bool appended : {false, true}) {
        // Both forms share the checks below, so the trace tells which one failed.
        SCOPED_TRACE(appended);
        YSetupPackOptions options;
        options.definition = Path("def.xml");
        options.sourceFolder = Path("src");
        options.output = Path(appended ? "setup.exe" : "setup.dat");
        if (appended)
            options.stub = Path("stub.exe");
        YSetupPack(options);

        // Declared outside the branches because entries are still read after them. The library
        // comes last and is therefore destroyed before the sources it was loaded from.
        YSfx sfx;
        YStdFileStream file;
        YLargeResourceLibrary library;
        if (appended) {
            sfx.Open(options.output);
            ASSERT_TRUE(sfx.IsReady());
            library.Load(sfx);
            // The bare image is the program without its payload. It must equal the stub byte for
            // byte, so nothing of the payload leaks into it.
            std::unique_ptr<YStream> image(sfx.OpenBareImage());
            YMemoryStream bare;
            YStream::CopyTo(*image, bare);
            EXPECT_EQ(Contents(bare), "MZstub");
        } else {
            file.Open(options.output, YStdFileStream::ReadFlag);
            library.Load(file);
        }
        YXmlItem& root = library.GetRoot();
        EXPECT_EQ(library.AreEntriesCompressed() && library.IsBZip2(), true);
        YXmlItem* licence = root.FindSubItem("licence");
        ASSERT_NE(licence, nullptr);
        // The source path matters to the packing alone and is removed from the packed document.
        EXPECT_FALSE(licence->HasAttribute("source"));
        EXPECT_EQ(EntryText(library, *licence), "Licence\n");
        YXmlItem* dll = root.FindSubItem("files")->FindSubItem("dir")->FindSubItem("file");
        EXPECT_EQ(EntryText(library, *dll), Read("src/bin/Effect.dll"));
        // Index 1 is the delete element after the folder. With no content of its own, it must not
        // be given a position in the data.
        EXPECT_FALSE(root.FindSubItem("files")->GetSubItem(1)->HasAttribute("filestart"));
    }
}

TEST_F(YSetupPackFolder, MissingSourceIsAnError)
{
    Write("def.xml", "<install name=\"Pack\"><licence source=\"nope.txt\"/></install>");
    YSetupPackOptions options;
    options.definition = Path("def.xml");
    options.sourceFolder = Path("src");
    options.output = Path("setup.dat");
    // The expected message holds the joined path, source folder plus relative name, so it also
    // shows where the packer looked.
    ExpectError(CatchYException([&] { YSetupPack(options); }),
                "File \"" + Utf8(Path("src/nope.txt")) + "\" could not be open. Make sure it exists.", 257);
}
