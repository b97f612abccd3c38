// Preset files: compression, preset order, loading, stepping, folder repair,
// import and export, against real files in a private data folder.
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"
#include "tests/framework/shell/YShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

// ToXml puts this in front of its output, so expected strings need it too; it also heads most of
// the files written by hand here.
const std::string ManagerDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Wires a manager to an owner that records what it is handed. gtest builds a new fixture for each
// test, so the position, the recorded names and the accept flag never carry over from one test to
// the next.
class YPresetManagerTest : public YAppDataTest
{
protected:
    void SetUp() override
    {
        YAppDataTest::SetUp();
        manager.key = YString("Quindle");
        manager.owner = &owner;
    }
    // The file name is the manager's key followed by "presets.xml"; a different key in SetUp needs
    // a different name here.
    std::filesystem::path PresetFile() const { return dataFolder / "Quindlepresets.xml"; }

    // Declared before the manager, which is given its address, so it is destroyed after it.
    YRecordingPresetOwner owner;
    YPresetManagerBase manager;
};

TEST_F(YPresetManagerTest, FileLivesInTheDataFolderUnderTheKey)
{
    EXPECT_EQ(Utf8(manager.GetPresetFilePath()), PresetFile().generic_string());
}

TEST_F(YPresetManagerTest, NamedPresetsAreSavedCompressedAndDecodeToTheWholeElement)
{
    YXmlItem document(YString("Quindlepresetspresets"));
    ParseXml(document, "<Quindlepresetspresets ExchangeIndex=\"4\"><preset name=\"Bass\" Gain=\"3\">"
                       "<Band Type=\"Peak\"/></preset>"
                       "<Directory Name=\"Drums\"><preset name=\"Kick\" ExchangeIndex=\"2\" Gain=\"1\"/>"
                       "</Directory></Quindlepresetspresets>");
    manager.SavePresetFile(document);

    // Read into a new element, so the checks see what reached the disk and not the document that
    // was saved.
    YXmlItem read;
    manager.ReadPresetFile(read);
    EXPECT_EQ(Utf8(read.GetName()), "Quindlepresetspresets");
    EXPECT_EQ(Utf8(read.GetAttribute(YString("ExchangeIndex"))), "4");
    YXmlItem* bass = read.GetSubItem(0);
    EXPECT_EQ(Utf8(bass->GetAttribute(YString("compressed"))), "1");
    EXPECT_EQ(bass->GetSubItemCount(), 0);
    // Only name and compressed remain outside; Gain and the Band child have moved into the text.
    EXPECT_EQ(bass->GetAttributeCount(), 2);
    const std::string text = Utf8(bass->GetText());
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;

    // The text is a zlib stream of the full element, declaration included.
    YMemoryStream raw;
    // Undoes the two layers in turn: hexadecimal digits to bytes here, then zlib to XML in
    // LoadFromCompressedStream.
    bass->DecodeTextToStream(raw, false);
    YXmlItem inner;
    inner.LoadFromCompressedStream(raw);
    // Gain comes before name although the source has them the other way round, so this comparison
    // depends on the order in which attributes are written out.
    EXPECT_EQ(ToXml(inner), ManagerDeclaration + "<preset Gain=\"3\" name=\"Bass\"><Band Type=\"Peak\"/></preset>");

    // An exchanged preset keeps its stamp outside as well as inside.
    YXmlItem* kick = read.GetSubItem(1)->GetSubItem(0);
    EXPECT_EQ(Utf8(kick->GetAttribute(YString("ExchangeIndex"))), "2");
    YXmlItem decoded;
    // DecodePreset does in one call what the steps above do by hand for the first preset.
    YPresetManagerBase::DecodePreset(*kick, decoded, 1 << 20);
    EXPECT_EQ(Utf8(decoded.GetAttribute(YString("Gain"))), "1");
    EXPECT_EQ(Utf8(decoded.GetAttribute(YString("ExchangeIndex"))), "2");
}

TEST_F(YPresetManagerTest, CompressionStopsAtTheFirstNamelessPreset)
{
    // converted is the expected return value of CompressPresets; compressed says, in preset order,
    // which elements carry the attribute afterwards.
    struct Case
    {
        const char* xml;
        int32_t converted;
        std::vector<bool> compressed;
    };
    const Case cases[] = {
        {"<r><preset name=\"a\"/><preset name=\"b\"/></r>", 2, {true, true}},
        {"<r><preset/><preset name=\"b\"/></r>", 0, {false, false}},
        // Conversions made before the nameless preset stay made.
        {"<r><preset name=\"a\"/><preset/><preset name=\"c\"/></r>", 0, {true, false, false}},
        // Already compressed ones are left (whatever "compressed" says).
        {"<r><preset name=\"a\" compressed=\"0\">78DA</preset><preset name=\"b\"/></r>", 1, {true, true}},
    };
    for (const Case& c : cases) {
        YXmlItem root;
        ParseXml(root, c.xml);
        // A result of 0 does not mean an untouched tree: the third case returns 0 although "a" has
        // been converted. A caller cannot use the count to tell whether anything changed.
        EXPECT_EQ(YPresetManagerBase::CompressPresets(root), c.converted) << c.xml;
        std::vector<YXmlItem*> presets;
        YPresetManagerBase::CollectPresets(root, presets);
        // Must stop the test on a mismatch, as the loop below indexes the expected flags by preset
        // position.
        ASSERT_EQ(presets.size(), c.compressed.size());
        // Tests for the presence of the attribute and not its value, so compressed="0" counts as
        // compressed.
        for (size_t i = 0; i < presets.size(); ++i)
            EXPECT_EQ(presets[i]->HasAttribute(YString("compressed")), c.compressed[i]) << c.xml << " #" << i;
    }
}

TEST_F(YPresetManagerTest, PresetOrderIsPreOrderOverAllFolders)
{
    YXmlItem root;
    // Element names are matched without regard to case, as DIRECTORY, directory and Preset show. A
    // folder's presets count at the place where the folder stands: "3" lies three folders deep,
    // yet comes before "4", which follows its folder inside A.
    ParseXml(root, "<any><preset name=\"1\"/><Directory Name=\"A\"><preset name=\"2\"/>"
                   "<DIRECTORY Name=\"B\"><directory Name=\"C\"><Preset name=\"3\"/></directory></DIRECTORY>"
                   "<preset name=\"4\"/></Directory><preset name=\"5\"/></any>");
    EXPECT_EQ(PresetNames(root), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(YPresetManagerTest, SteppingWrapsAtBothEndsAndBringsAStalePositionIntoRange)
{
    YXmlItem document(YString("Quindlepresetspresets"));
    ParseXml(document, "<p><preset name=\"A\" v=\"1\"/><Directory Name=\"D\"><preset name=\"B\" v=\"2\"/>"
                       "</Directory><preset name=\"C\" v=\"3\"/></p>");
    // SelectAdjacentPreset takes no document and works from the file, so the presets must be saved
    // first.
    manager.SavePresetFile(document);
    int loadedEvents = 0;
    manager.onPresetLoaded = [&] { ++loadedEvents; };

    struct Step
    {
        int32_t from;
        int32_t step;
        int32_t to;
        const char* name;
    };
    // With three presets the valid positions are 0 to 2. Stepping off an end from a valid position
    // wraps: 2 with +1 gives 0, and 0 with -1 gives 2. A stale position does not wrap but lands on
    // the nearer end: 7 with +1 gives 2, and -500 with -1 gives 0.
    const Step steps[] = {{0, -1, 2, "C"}, {2, 1, 0, "A"}, {0, 1, 1, "B"}, {7, 1, 2, "C"}, {-500, -1, 0, "A"}};
    for (const Step& s : steps) {
        manager.currentPreset = s.from;
        // Cleared for each step, so the size check below proves that one step hands over exactly
        // one name.
        owner.names.clear();
        EXPECT_TRUE(manager.SelectAdjacentPreset(s.step));
        EXPECT_EQ(manager.currentPreset, s.to) << s.from << " " << s.step;
        ASSERT_EQ(owner.names.size(), 1u);
        EXPECT_EQ(owner.names[0], s.name);
    }
    EXPECT_EQ(loadedEvents, 5);

    // A refused preset still moves the position but posts no event.
    owner.accept = false;
    manager.currentPreset = 0;
    // True means that a preset was found and tried, not that the owner took it; callers that need
    // to know about the load have to watch onPresetLoaded.
    EXPECT_TRUE(manager.SelectAdjacentPreset(1));
    EXPECT_EQ(manager.currentPreset, 1);
    EXPECT_EQ(loadedEvents, 5);
}

TEST_F(YPresetManagerTest, SteppingWithoutFileOrPresetsDoesNothing)
{
    // Three ways to have nothing to step to: no file, a file whose only folder is empty, and a
    // file cut off inside a tag. The last also gives false and lets no exception out to the
    // caller.
    EXPECT_FALSE(manager.SelectAdjacentPreset(1));
    WriteBytes(PresetFile(), ManagerDeclaration + "<p><Directory Name=\"x\"/></p>");
    EXPECT_FALSE(manager.SelectAdjacentPreset(-1));
    WriteBytes(PresetFile(), "<p><preset name=\"cut");
    EXPECT_FALSE(manager.SelectAdjacentPreset(1));
    EXPECT_TRUE(owner.loaded.empty());
}

TEST_F(YPresetManagerTest, CompressedPresetsThatDoNotDecodeAreErrors)
{
    const char* texts[] = {"ZZ", "78DA0102", "", "3C613E"};  // bad digit, cut zlib, nothing, "<a>" unclosed
    for (const char* text : texts) {
        YXmlItem preset(YString("preset"));
        preset.SetAttribute(YString("name"), YString("x"));
        // This attribute is what sends LoadPreset to the text; without it the element would count
        // as a plain preset.
        preset.SetAttribute(YString("compressed"), YString("1"));
        preset.text = YString::YStringCopy8Bit(text);
        EXPECT_THROW(manager.LoadPreset(preset), YException) << text;
    }
    // Decoding comes before the owner is called, so a damaged preset never reaches it, not even in
    // part.
    EXPECT_TRUE(owner.loaded.empty());

    // Plain XML inside the hexadecimal text is read too.
    YXmlItem preset(YString("preset"));
    // Again the presence of the attribute decides, not its value: "0" still has the text decoded.
    preset.SetAttribute(YString("compressed"), YString("0"));
    preset.text = YString("3C70726573657420763D2235222F3E");  // <preset v="5"/>
    EXPECT_TRUE(manager.LoadPreset(preset));
    // The owner gets the decoded inner element, without the compressed attribute of the outer one.
    EXPECT_EQ(owner.loaded.back(), ManagerDeclaration + "<preset v=\"5\"/>");
}

TEST_F(YPresetManagerTest, ReadingGivesNamelessFoldersAName)
{
    // The repair happens during the read: the file lacks the attribute and the document in memory
    // has it. The preset and the folder that already has a name come through unchanged.
    WriteBytes(PresetFile(), ManagerDeclaration + "<p><Directory><preset name=\"a\"/><Directory Name=\"x\"/></Directory></p>");
    YXmlItem document;
    manager.ReadPresetFile(document);
    EXPECT_EQ(ToXml(document), ManagerDeclaration + "<p><Directory Name=\"\"><preset name=\"a\"/><Directory Name=\"x\"/>"
                                                    "</Directory></p>");
}

TEST_F(YPresetManagerTest, SetCurrentPresetFindsThePositionOrMinusOne)
{
    YXmlItem root;
    ParseXml(root, "<p><preset name=\"a\"/><Directory Name=\"d\"><preset name=\"b\"/></Directory></p>");
    // Positions count presets only and follow preset order, so "a" is 0 and "b" is 1; the folder
    // itself takes no number.
    manager.SetCurrentPreset(root, root.GetSubItem(1)->GetSubItem(0));
    EXPECT_EQ(manager.currentPreset, 1);
    // An element outside the tree gives -1, so code that uses currentPreset as an index must allow
    // for it.
    YXmlItem stranger(YString("preset"));
    manager.SetCurrentPreset(root, &stranger);
    EXPECT_EQ(manager.currentPreset, -1);
}

TEST_F(YPresetManagerTest, ImportReplacesTheFolderAndKeepsItsNameAndTheRootAttributes)
{
    YXmlItem document(YString("Quindlepresetspresets"));
    ParseXml(document, "<p ExchangeIndex=\"9\" LastOnlineExchange=\"2026-01-02 03:04:05\"><preset name=\"old\"/>"
                       "<Directory Name=\"Bass\"><preset name=\"b1\"/><Directory Name=\"sub\"/></Directory></p>");
    YXmlItem drums;
    ParseXml(drums, "<Directory Name=\"Drums\" Extra=\"1\"><preset name=\"Kick\" ExchangeIndex=\"3\" Gain=\"2\"/>"
                    "<Directory><preset name=\"Snare\"/></Directory></Directory>");
    // Kept outside the data folder, apart from the manager's own preset file.
    const auto exported = folder / "drums.ypresets";
    YPresetManagerBase::ExportPresetDirectory(drums, PathText(exported));

    // This pointer is used again after the import, which relies on the import refilling the folder
    // element in place and not putting a new one there.
    YXmlItem* bass = document.GetSubItem(1);
    // The document and the target folder are passed separately: only the folder's content is
    // replaced, but the whole document is saved.
    manager.ImportPresetDirectory(document, *bass, PathText(exported));
    EXPECT_EQ(Utf8(bass->GetAttribute(YString("Name"))), "Bass");
    // Attributes of the imported root are dropped: neither "Drums" nor Extra arrives in the
    // target.
    EXPECT_FALSE(bass->HasAttribute(YString("Extra")));
    // "b1" and "sub" went with the old content, while "old" lies outside the target folder and
    // stays.
    EXPECT_EQ(PresetNames(document), (std::vector<std::string>{"old", "Kick", "Snare"}));

    // No save is called in this test; the import itself has written the file.
    YXmlItem saved;
    manager.ReadPresetFile(saved);
    EXPECT_EQ(Utf8(saved.GetAttribute(YString("ExchangeIndex"))), "9");
    EXPECT_EQ(Utf8(saved.GetAttribute(YString("LastOnlineExchange"))), "2026-01-02 03:04:05");
    EXPECT_EQ(PresetNames(saved), (std::vector<std::string>{"old", "Kick", "Snare"}));
    // The nameless folder of the file got a name; the stamp stayed.
    EXPECT_TRUE(saved.GetSubItem(1)->GetSubItem(1)->HasAttribute(YString("Name")));
    EXPECT_EQ(Utf8(saved.GetSubItem(1)->GetSubItem(0)->GetAttribute(YString("ExchangeIndex"))), "3");

    // Importing a root with attributes only empties the folder.
    const auto empty = folder / "empty.ypresets";
    WriteBytes(empty, ManagerDeclaration + "<presets a=\"1\"/>");
    // The target may be the document itself. Its children are then all replaced, but its own
    // attributes, such as ExchangeIndex, stay.
    manager.ImportPresetDirectory(document, document, PathText(empty));
    EXPECT_EQ(document.GetSubItemCount(), 0);
    EXPECT_EQ(Utf8(document.GetAttribute(YString("ExchangeIndex"))), "9");
}

TEST_F(YPresetManagerTest, RefusedImportsChangeNothing)
{
    YXmlItem document;
    ParseXml(document, "<p><preset name=\"keep\"/></p>");
    manager.SavePresetFile(document);
    // Both the file's bytes and the tree in memory are kept for comparison, since a refused import
    // must leave the two of them as they were. An import therefore has to check the whole file
    // before it touches the target.
    const std::string before = ReadBytes(PresetFile());
    const std::string documentBefore = ToXml(document);

    // 40 folders, one inside the other. This test sets no depth limit, so the default one in
    // YPresetTreeLimits has to refuse them; raising that default to 40 or more would break this
    // case.
    std::string deep = "<r>";
    for (int i = 0; i < 40; ++i)
        deep += "<Directory Name=\"d\">";
    for (int i = 0; i < 40; ++i)
        deep += "</Directory>";
    deep += "</r>";
    // 30 presets exceed the 20 allowed but make only 31 elements, far below 1000, so the preset
    // limit alone is what refuses them.
    std::string many = "<r>";
    for (int i = 0; i < 30; ++i)
        many += "<preset name=\"p\"/>";
    many += "</r>";
    // The opposite case: no presets at all, but 1200 elements against a limit of 1000.
    std::string tiny = "<r>";
    for (int i = 0; i < 1200; ++i)
        tiny += "<a/>";
    tiny += "</r>";
    YPresetTreeLimits limits;
    limits.maxPresets = 20;
    limits.maxNodes = 1000;
    const std::string files[] = {
        "",                                                          // missing file
        " ",                                                         // no element at all
        "<r><preset name=\"cut\">",                                  // truncated
        deep,                                                        // folders too deep
        many,                                                        // too many presets
        tiny,                                                        // too many elements
        "<r><preset name=\"x\" compressed=\"1\">78DA00</preset></r>",  // undecodable preset
    };
    // The index gives each case its own path. The first entry is never written, so its path names
    // a file that does not exist; the single space stands for a file with just a line break and no
    // declaration.
    for (size_t i = 0; i < std::size(files); ++i) {
        const auto path = folder / ("bad" + std::to_string(i) + ".ypresets");
        if (files[i] == " ")
            WriteBytes(path, "\n");
        else if (!files[i].empty())
            WriteBytes(path, ManagerDeclaration + files[i]);
        EXPECT_THROW(manager.ImportPresetDirectory(document, document,
                                                   PathText(path), limits),
                     YException)
            << i;
        // Compared after each file, so a change that slips through is reported with the import
        // that made it.
        EXPECT_EQ(ToXml(document), documentBefore) << i;
        EXPECT_EQ(ReadBytes(PresetFile()), before) << i;
    }
}

// A directory that imports inside the element bound, folders named by the
// repair included, exports to a file that imports again to the same tree;
// one that the repair takes past the bound is refused whole.
TEST_F(YPresetManagerTest, AnImportedDirectoryAtTheNodeBoundImportsAgainOnceExported)
{
    YPresetTreeLimits limits;
    limits.maxNodes = 100;
    // Builds a root with an optional first child and count small elements; the root is counted as
    // well, so elements("", 99) makes 100.
    const auto elements = [](const char* first, int count) {
        std::string text = std::string("<r>") + first;
        for (int i = 0; i < count; ++i)
            text += "<a/>";
        return text + "</r>";
    };
    // A folder's Name uses up one node too. With 97 fillers, root and folder make 99 and the name
    // makes 100, whether the file has it or the repair adds it. With 98 fillers the elements alone
    // reach 100 and the added name makes 101, which is refused.
    struct Case
    {
        std::string body;
        bool accepted;
    } cases[] = {
        {elements("", 99), true},                            // the bound exactly
        {elements("<Directory Name=\"d\"/>", 97), true},      // a named folder at the bound
        {elements("<Directory/>", 97), true},                // the repair's name reaches the bound
        {elements("<Directory/>", 98), false},               // the repair's name passes it
        {elements("", 100), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto path = folder / ("bound" + std::to_string(i) + ".ypresets");
        WriteBytes(path, ManagerDeclaration + cases[i].body);
        YXmlItem imported;
        if (!cases[i].accepted) {
            EXPECT_THROW(YPresetManagerBase::ReadPresetDirectory(PathText(path), imported, limits), YException);
            continue;
        }
        YPresetManagerBase::ReadPresetDirectory(PathText(path), imported, limits);
        // Had the limit been checked before the repair, a directory could be accepted here and
        // then refused once exported, because the export contains the added name.
        const auto exported = folder / ("again" + std::to_string(i) + ".ypresets");
        YPresetManagerBase::ExportPresetDirectory(imported, PathText(exported));
        YXmlItem again;
        YPresetManagerBase::ReadPresetDirectory(PathText(exported), again, limits);
        // The second read finds every folder already named and has nothing to repair, so both
        // trees must be equal.
        EXPECT_EQ(ToXml(again), ToXml(imported));
    }
}

TEST_F(YPresetManagerTest, EveryChangeOfTheDocumentIsSavedAtOnce)
{
    YXmlItem document(YString("Quindlepresetspresets"));
    // Reads the file anew on each call, so every check shows what the last change stored without a
    // save by the test.
    auto saved = [&] {
        YXmlItem read;
        manager.ReadPresetFile(read);
        return PresetNames(read);
    };
    YXmlItem* bass = manager.AddFolder(document, document, YString("Bass"));
    EXPECT_TRUE(std::filesystem::exists(PresetFile()));
    owner.settings = "first";
    // The second argument is the parent folder: "Sub" goes into Bass and becomes position 0.
    // "Lead" goes into the root behind that folder and becomes position 1.
    YXmlItem* first = manager.AddPreset(document, *bass, YString("Sub"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.currentPreset, 0);
    owner.settings = "second";
    YXmlItem* second = manager.AddPreset(document, document, YString("Lead"));
    EXPECT_EQ(manager.currentPreset, 1);
    EXPECT_EQ(saved(), (std::vector<std::string>{"Sub", "Lead"}));

    // Saved compressed: the settings are inside.
    YXmlItem decoded;
    YPresetManagerBase::DecodePreset(*first, decoded, 1 << 20);
    EXPECT_EQ(Utf8(decoded.GetAttribute(YString("v"))), "first");

    // An owner that stores nothing adds nothing and saves nothing.
    owner.accept = false;
    const std::string before = ReadBytes(PresetFile());
    // A refusal by the owner is reported as null, not as an exception, so callers have to test the
    // result.
    EXPECT_EQ(manager.AddPreset(document, document, YString("No")), nullptr);
    EXPECT_EQ(ReadBytes(PresetFile()), before);
    EXPECT_EQ(PresetNames(document), (std::vector<std::string>{"Sub", "Lead"}));
    owner.accept = true;

    // Replacing keeps the name and the stamp, and stores the new settings.
    first->SetAttribute(YString("ExchangeIndex"), YString("4"));
    manager.SavePresetFile(document);
    owner.settings = "replaced";
    // Set to the other preset on purpose, so that the 0 below can only come from ReplacePreset
    // moving the position to the preset it replaced.
    manager.currentPreset = 1;
    manager.ReplacePreset(document, *first);
    EXPECT_EQ(manager.currentPreset, 0);
    YXmlItem read;
    manager.ReadPresetFile(read);
    // Item 0 of the root is the Bass folder, and item 0 in that is "Sub".
    YXmlItem* stored = read.GetSubItem(0)->GetSubItem(0);
    EXPECT_EQ(Utf8(stored->GetAttribute(YString("name"))), "Sub");
    EXPECT_EQ(Utf8(stored->GetAttribute(YString("ExchangeIndex"))), "4");
    // decoded still holds "first" from the earlier call, so this also checks that DecodePreset
    // overwrites its target.
    YPresetManagerBase::DecodePreset(*stored, decoded, 1 << 20);
    EXPECT_EQ(Utf8(decoded.GetAttribute(YString("v"))), "replaced");

    manager.RenameFolder(document, *bass, YString("Low"));
    manager.ReadPresetFile(read);
    EXPECT_EQ(Utf8(read.GetSubItem(0)->GetAttribute(YString("Name"))), "Low");
    manager.DeletePreset(document, second);
    EXPECT_EQ(saved(), (std::vector<std::string>{"Sub"}));
    // The folder goes with everything in it: "Sub" was the last preset, so none are left.
    manager.DeleteFolder(document, bass);
    EXPECT_EQ(saved(), std::vector<std::string>{});
    // The root has no parent to be removed from, and asking for it is an error, not a way to empty
    // the document.
    EXPECT_THROW(manager.DeleteFolder(document, &document), YException);
}

#ifndef _WIN32
TEST_F(YPresetManagerTest, AFailingWriteAtAnyPointOfASaveOrImportKeepsTheOldFile)
{
    const std::string old = ManagerDeclaration + "\n<p><preset name=\"keep\" a=\"1\"/></p>\n";
    // 40 presets with 60-character values, so a save has much more to write than the short old
    // file.
    std::string big = "<r>";
    for (int i = 0; i < 40; ++i)
        big += "<preset name=\"n" + std::to_string(i) + "\" v=\"" + std::string(60, 'x') + "\"/>";
    big += "</r>";
    const auto import = folder / "in.ypresets";
    WriteBytes(import, ManagerDeclaration + big);
    YXmlItem document;

    // The first function prepares the old file and a full document, the second makes the change
    // under test. The document is rebuilt too, because saving compresses presets and a later
    // attempt should not start from an earlier one's result.
    const int32_t saveFailures = SweepWriteFailures(
        PresetFile(),
        [&] {
            WriteBytes(PresetFile(), old);
            ParseXml(document, big);
        },
        [&] { manager.SavePresetFile(document); });
    // A count of zero would mean that no write ever failed and that the sweep had proved nothing.
    EXPECT_GT(saveFailures, 0);

    const int32_t importFailures = SweepWriteFailures(
        PresetFile(),
        [&] {
            WriteBytes(PresetFile(), old);
            // Here the document comes from the old file, so the new presets can only enter through
            // the import.
            manager.ReadPresetFile(document);
        },
        [&] {
            manager.ImportPresetDirectory(document, document, PathText(import));
        });
    EXPECT_GT(importFailures, 0);

    const int32_t addFailures = SweepWriteFailures(
        PresetFile(),
        [&] {
            WriteBytes(PresetFile(), old);
            manager.ReadPresetFile(document);
        },
        [&] { manager.AddPreset(document, document, YString("new")); });
    // Also shows that the owner accepted the preset: a refused add writes nothing, so no write
    // could have failed.
    EXPECT_GT(addFailures, 0);
}
#endif

} // namespace
