/*
 * Installs and uninstalls small packed definitions and compares the outcome on disk, the worker's
 * counts and the reported progress with what the definition's attributes ask for. The fixture puts
 * the scratch folder into the definition, packs it with the sources and loads the payload; a run
 * then hands the loaded tree to a new worker and copies its counts back. Sources must be written
 * before packing, and packing comes before a run. Progress texts pile up over the runs of one
 * test, while the counts are those of the last run that ended without an exception.
 */
#include "installer/YInstallationWorker.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YLargeResourceLibraryWriter.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <vector>

namespace {

// Texts are kept in the order they arrive, but of the total only the last report stays; -1 means
// that none came.
struct RecordingProgress : YInstallationProgress
{
    void SetStatusText(const YString& text) override { status.push_back(Utf8(text)); }
    void SetFileText(const YString& text) override { files.push_back(Utf8(text)); }
    void SetTotalProgress(int64_t value, int64_t maximum) override
    {
        totalValue = value;
        totalMaximum = maximum;
    }
    std::vector<std::string> status;
    std::vector<std::string> files;
    int64_t totalValue = -1;
    int64_t totalMaximum = -1;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Packs a definition ("@" stands for the scratch folder) with the sources
// under src/ and loads it.
class YWorkerFolder : public YSystemScratchFolder
{
protected:
    void TearDown() override
    {
        // The library was loaded from payload.dat in the scratch folder, so its file is closed
        // before the base class takes its turn.
        library.GetOwnFile().Close();
        YSystemScratchFolder::TearDown();
    }
    void Pack(const std::string& definition)
    {
        // Some tests pack more than once; the payload loaded before is closed before the packer
        // writes to the same path again.
        library.GetOwnFile().Close();
        Write("def.xml", Replaced(definition, "@", Utf8(Path())));
        YSetupPackOptions options;
        options.definition = Path("def.xml");
        options.sourceFolder = Path("src");
        options.output = Path("payload.dat");
        YSetupPack(options);
        library.LoadFile(Path("payload.dat"));
    }
    // A new worker for each run makes the counts start afresh. An uninstallation takes no file
    // data from the library and passes null for it. When the worker throws, the assignments behind
    // the call are skipped and the fixture keeps the counts of the run before.
    void Run(bool uninstall)
    {
        YInstallationWorker worker;
        worker.Run(library.GetRoot(), uninstall ? nullptr : &library, progress, uninstall);
        errors = worker.GetErrorCount();
        totalBytes = worker.GetTotalBytes();
        totalOperations = worker.GetTotalOperations();
        doneOperations = worker.GetDoneOperations();
    }

    YLargeResourceLibrary library;
    RecordingProgress progress;
    int32_t errors = 0;
    int64_t totalBytes = 0;
    int32_t totalOperations = 0;
    int32_t doneOperations = 0;
};

TEST(YInstallationWorker, ExtensionMapping)
{
    YCopyOptions options;
    // Source and target extensions pair up by index. Case does not count and the last match wins:
    // Example.Dll fits both DLL and dll and becomes Example.last, not Example.vst3. A name whose
    // extension is not listed stays as it is.
    options.sourceExtensions.Append("vst");
    options.targetExtensions.Append("vst3");
    options.sourceExtensions.Append("DLL");
    options.targetExtensions.Append("vst3");
    options.sourceExtensions.Append("dll");
    options.targetExtensions.Append("last");
    const char* cases[][2] = {
        {"Example.dll", "Example.last"}, {"Example.Dll", "Example.last"}, {"Example.vst", "Example.vst3"},
        {"Example.txt", "Example.txt"},  {"Example", "Example"},          {"a.b/Example.vst", "a.b/Example.vst3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(YInstallationWorker::MapExtension(c[0], options)), c[1]) << c[0];
    // An extension that is all the name after a separator's dot: the dot is kept.
    YCopyOptions none;
    none.sourceExtensions.Append("");
    none.targetExtensions.Append("txt");
    EXPECT_EQ(Utf8(YInstallationWorker::MapExtension("README", none)), "README.txt");
}

TEST_F(YWorkerFolder, InstallsCopiesAndCounts)
{
    Write("src/a.txt", "alpha");
    Write("src/Effect.dll", RandomBytes(3000, 1));
    Write("src/tool.exe", "tool");
    Write("src/Bundle.vst/Contents/x.so", "so");
    // With ignoresubdirs the copy drops the folders Plug-ins and Tools from the target path, so
    // Plug-ins/Tools/tool.exe lands as vst3/tool.exe. Bundle.vst has a mapped extension: it stays
    // a folder, as Bundle.vst3, and keeps Contents below it.
    Pack(R"(<install name="W">
      <files enabled="1" currentpath="@/dest" ignoresubdirs="0">
        <file name="a.txt" op="CREATE" update="1" source="a.txt"/>
        <file name="gone.txt" op="delete" update="1"/>
        <file name="kept.txt" op="leave" update="1"/>
        <file name="odd.txt" op="rename" update="1"/>
        <dir name="Plug-ins" op="create" update="1">
          <file name="Effect.dll" op="update" update="1" source="Effect.dll"/>
          <dir name="Tools" op="leave" update="1"><file name="tool.exe" op="create" update="1" source="tool.exe"/></dir>
          <dir name="Bundle.vst" op="create" update="1"><dir name="Contents" op="create" update="1">
            <file name="x.so" op="create" update="1" source="Bundle.vst/Contents/x.so"/></dir></dir>
        </dir>
        <copy destination="x" enabled="1" currentpath="@/vst3" ignoresubdirs="1">
          <extension src="dll" dst="vst3"/><extension src="vst" dst="vst3"/>
        </copy>
        <copy destination="y" enabled="1" currentpath="@/other" windows="0"/>
        <copy destination="z" enabled="0" currentpath="@/never"/>
      </files>
      <files enabled="0" currentpath="@/disabled"><file name="a.txt" op="create" update="1" source="a.txt"/></files>
    </install>)");
    // These must exist before the run: they show that delete removes a file that is there, while
    // leave and rename do not touch theirs.
    Write("dest/gone.txt", "old");
    Write("dest/kept.txt", "mine");
    Write("dest/odd.txt", "mine");
    Run(false);

    EXPECT_EQ(Read("dest/a.txt"), "alpha");
    EXPECT_FALSE(Exists("dest/gone.txt"));
    EXPECT_EQ(Read("dest/kept.txt"), "mine");
    EXPECT_EQ(Read("dest/odd.txt"), "mine");
    EXPECT_EQ(Read("dest/Plug-ins/Effect.dll"), Read("src/Effect.dll"));
    EXPECT_EQ(Read("dest/Plug-ins/Tools/tool.exe"), "tool"); // the folder comes from the file
    EXPECT_EQ(Read("dest/Plug-ins/Bundle.vst/Contents/x.so"), "so");
    // The copy renames extensions and folds plain folders, not bundles.
    EXPECT_EQ(Read("vst3/a.txt"), "alpha");
    EXPECT_EQ(Read("vst3/Effect.vst3"), Read("src/Effect.dll"));
    EXPECT_EQ(Read("vst3/tool.exe"), "tool");
    EXPECT_EQ(Read("vst3/Bundle.vst3/Contents/x.so"), "so");
    EXPECT_FALSE(Exists("vst3/Plug-ins"));
    // A copy for another platform gets its folder only; disabled ones nothing.
    EXPECT_TRUE(std::filesystem::is_directory(Native("other")));
    EXPECT_TRUE(std::filesystem::is_empty(Native("other")));
    EXPECT_FALSE(Exists("never"));
    EXPECT_FALSE(Exists("disabled"));

    // 6 counted files (leave not) twice; bytes of the created ones twice.
    EXPECT_EQ(totalOperations, 12);
    // The sizes are those of a.txt, Effect.dll, tool.exe and x.so: 3011 bytes, written once to
    // dest and once to vst3, make 6022. The copy for another platform and the disabled one add
    // nothing.
    EXPECT_EQ(totalBytes, 2 * (5 + 3000 + 4 + 2));
    EXPECT_EQ(doneOperations, 12 - 2); // "rename" does nothing and counts nothing
    EXPECT_EQ(progress.status, (std::vector<std::string>{"Checking installation...", "Copying files..."}));
    // The first number is that of the operations already done, so the first of twelve reads 0.
    EXPECT_EQ(progress.files.front(), "creating file " + Utf8(Path("dest/a.txt")) + " (0 of 12)");
    EXPECT_EQ(progress.files[1], "deleting file " + Utf8(Path("dest/gone.txt")) + " (1 of 12)");
    EXPECT_EQ(errors, 0);
}

// The files take rewritable="0" from their folder. It means that a file already there is not
// overwritten, and also that an uninstallation leaves them all, even fresh.txt, which the
// installation wrote itself.
TEST_F(YWorkerFolder, NonRewritableFilesSurviveBothWays)
{
    Write("src/p.txt", "new preset");
    Pack(R"(<install name="W">
      <files enabled="1" currentpath="@/dest">
        <dir name="Presets" op="create" update="1" rewritable="0">
          <file name="mine.txt" op="create" update="1" source="p.txt"/>
          <file name="fresh.txt" op="create" update="1" source="p.txt"/>
        </dir>
        <file name="top.txt" op="create" update="1" source="p.txt"/>
      </files>
    </install>)");
    Write("dest/Presets/mine.txt", "edited by the user");
    Run(false);
    EXPECT_EQ(Read("dest/Presets/mine.txt"), "edited by the user");
    EXPECT_EQ(Read("dest/Presets/fresh.txt"), "new preset");
    // The skipped file leaves the total short of its maximum.
    EXPECT_EQ(totalOperations, 3);
    EXPECT_EQ(doneOperations, 2);

    Run(true);
    EXPECT_EQ(Read("dest/Presets/mine.txt"), "edited by the user");
    EXPECT_EQ(Read("dest/Presets/fresh.txt"), "new preset");
    EXPECT_FALSE(Exists("dest/top.txt"));
    // Presets and dest still hold files: two failed removals.
    EXPECT_EQ(errors, 2);
    // The maximum still counts the two kept presets, so it is 3 although only top.txt is removed.
    EXPECT_EQ(progress.totalMaximum, 3);
}

// A folder can go only when it is empty, so the removal works from the inside out: f1, then b,
// then a. Folder a goes although its operation is leave.
TEST_F(YWorkerFolder, UninstallRemovesBottomUpAndKeepsWhatItMust)
{
    Write("src/f", "f");
    Pack(R"(<install name="W">
      <files enabled="1" currentpath="@/dest">
        <dir name="a" op="leave" update="1"><dir name="b" op="create" update="1">
          <file name="f1" op="create" update="1" source="f"/></dir></dir>
        <file name="f2" op="create" update="1" source="f"/>
        <copy destination="x" enabled="1" currentpath="@/copy" createpath="0"/>
      </files>
      <files enabled="1" currentpath="@/styles" uninstall="0"><file name="s" op="create" update="1" source="f"/></files>
      <files enabled="1" currentpath="@/nofolder" createpath="0"><file name="n" op="create" update="1" source="f"/></files>
    </install>)");
    Run(false);
    ASSERT_EQ(Read("dest/a/b/f1"), "f");
    ASSERT_EQ(Read("copy/a/b/f1"), "f");
    // The definition does not name this file, so it keeps dest from becoming empty. Folder and
    // file then stay, the failed removal is counted, and the run goes on with the other sections.
    Write("dest/user.txt", "not ours");
    Run(true);
    EXPECT_FALSE(Exists("dest/a"));
    EXPECT_FALSE(Exists("dest/f2"));
    EXPECT_EQ(Read("dest/user.txt"), "not ours"); // dest stays: one failure
    // The copy's folder follows the parent's createpath (1): removed.
    EXPECT_FALSE(Exists("copy"));
    EXPECT_EQ(Read("styles/s"), "f");
    EXPECT_FALSE(Exists("nofolder/n"));
    EXPECT_TRUE(Exists("nofolder")); // createpath 0: the folder is not removed
    EXPECT_EQ(errors, 1);
    // Pass 1 counts every enabled section, kept ones too.
    EXPECT_EQ(totalOperations, 2 + 2 + 1 + 1);
    EXPECT_EQ(progress.totalValue, 4);

    // A second run finds the folders gone: each missing folder counts.
    Run(true);
    // The files that are already gone add nothing to the errors.
    EXPECT_EQ(errors, 2); // dest is still not empty; copy no longer exists
}

// A section or copy without an enabled attribute counts as switched off: no file is reported and
// not even its folder is made.
TEST_F(YWorkerFolder, NothingEnabledSetsOnlyThePhaseTexts)
{
    Write("src/f", "f");
    Pack(R"(<install name="W">
      <files currentpath="@/dest"><file name="f" op="create" update="1" source="f"/>
        <copy destination="x" currentpath="@/copy"/></files>
    </install>)");
    Run(false);
    EXPECT_EQ(progress.status, (std::vector<std::string>{"Checking installation...", "Copying files..."}));
    EXPECT_TRUE(progress.files.empty());
    EXPECT_FALSE(Exists("dest"));
    EXPECT_FALSE(Exists("copy"));
}

TEST_F(YWorkerFolder, MissingAttributesEndTheRun)
{
    Write("src/f", "f");
    struct Case
    {
        const char* files;
        const char* attribute;
    };
    // The message must name the attribute that is wanting. The fifth record has no source, so
    // packing gave it no filesize. In the last one the section itself is off, yet its enabled copy
    // is still worked on and needs the dst of its extension.
    const Case cases[] = {
        {R"(<files enabled="1"><file name="f" op="create" update="1" source="f"/></files>)", "currentpath"},
        {R"(<files enabled="1" currentpath="@/d"><file name="f" update="1" source="f"/></files>)", "op"},
        {R"(<files enabled="1" currentpath="@/d"><file op="create" source="f"/></files>)", "name"},
        {R"(<files enabled="1" currentpath="@/d"><file name="" op="create" source="f"/></files>)", "path"},
        {R"(<files enabled="1" currentpath="@/d"><file name="f" op="create"/></files>)", "filesize"},
        {R"(<files currentpath="@/d"><file name="f" op="create" source="f"/><copy enabled="1" currentpath="@/c"><extension src="a"/></copy></files>)", "dst"},
    };
    for (const Case& c : cases) {
        Pack(std::string("<install name=\"W\">") + c.files + "</install>");
        ExpectError(CatchYException([&] { Run(false); }),
                    std::string("Could not find required attribute (") + c.attribute + ").", 0);
    }
    // An empty name takes the last component of the list's "path".
    Pack(R"(<install name="W"><files enabled="1" currentpath="@/d" path="x/y/Named.txt">
      <file name="" op="create" update="1" source="f"/></files></install>)");
    Run(false);
    EXPECT_EQ(Read("d/Named.txt"), "f");
}

TEST_F(YWorkerFolder, NamesStayInsideTheirFolder)
{
    Write("src/f", "f");
    struct Case
    {
        const char* records;
        const char* name;
    };
    // The section's folder is inst/dest, so three steps up lead above the scratch folder. In the
    // third case the nested folders count together: sub/../../StartUp climbs from sub to dest and
    // on to inst, and ends outside dest although it begins inside. Backslashes, a rooted path and
    // a drive letter are refused in the same way.
    const Case cases[] = {
        {R"(<file name="../../../escaped1.txt" op="create" update="1" source="f"/>)", "../../../escaped1.txt"},
        {R"(<file name="..\..\..\escaped2.txt" op="create" update="1" source="f"/>)", "..\\..\\..\\escaped2.txt"},
        {R"(<dir name="sub" op="create"><dir name="../../StartUp" op="create"><file name="evil.bat" op="create" )"
         R"(update="1" source="f"/></dir></dir>)",
         "../../StartUp"},
        {R"(<file name="/etc/escaped3.txt" op="create" update="1" source="f"/>)", "/etc/escaped3.txt"},
        {R"(<file name="C:/escaped4.txt" op="create" update="1" source="f"/>)", "C:/escaped4.txt"},
        {R"(<file name="" op="create" update="1" source="f"/>)", ".."},
    };
    for (const Case& c : cases) {
        // The good name first.txt stands ahead of the bad one. If names were checked only as their
        // files are written, it would already be on disk when the exception comes. The path x/..
        // serves the last case, whose file takes the last component as its name.
        Pack(std::string(R"(<install name="W"><files enabled="1" currentpath="@/inst/dest" path="x/..">)") +
             R"(<file name="first.txt" op="create" update="1" source="f"/>)" + c.records + "</files></install>");
        const YException e = CatchYException([&] { Run(false); });
        EXPECT_NE(Utf8(e.Message()).find(std::string("The name \"") + c.name + "\" lies outside its folder"),
                  std::string::npos)
            << Utf8(e.Message());
        // Refused before anything is written, the good names too.
        EXPECT_FALSE(Exists("inst")) << c.name;
    }
    // A copy's extension change that would climb out is refused as well.
    Pack(R"(<install name="W"><files currentpath="@/inst/dest"><file name="a.dll" op="create" update="1" source="f"/>)"
         R"(<copy enabled="1" currentpath="@/inst/copy"><extension src="dll" dst="/../../escaped"/></copy></files>)"
         R"(</install>)");
    // The mapping puts dst behind the dot, so a.dll becomes a./../../escaped. From inst/copy that
    // goes into "a.", back to copy and up to inst, ending at inst/escaped. Names therefore have to
    // be checked after their extension is mapped, not only as the definition gives them.
    EXPECT_NE(Utf8(CatchYException([&] { Run(false); }).Message()).find("lies outside its folder"), std::string::npos);
    EXPECT_FALSE(Exists("inst"));
    // A file written astray inside the scratch folder would show up here: besides the system
    // folder and the sources, only the two files made by packing may exist.
    for (const std::string& entry : Tree(root))
        EXPECT_TRUE(entry.rfind("system/", 0) == 0 || entry.rfind("src/", 0) == 0 || entry == "def.xml" ||
                    entry == "payload.dat")
            << entry;

    // A recorded name outside its folder is never removed: it counts as a failure.
    Write("inst/outside.txt", "not the installation's");
    Write("inst/dest/inside.txt", "ours");
    Pack(R"(<install name="W"><files enabled="1" currentpath="@/inst/dest">
      <file name="../outside.txt" op="create" update="1"/><file name="inside.txt" op="create" update="1"/>
    </files></install>)");
    // An installation ends with an exception at such a name, but a removal passes over it and
    // carries on: inside.txt and the emptied dest go, and outside.txt is the one failure.
    Run(true);
    EXPECT_EQ(Read("inst/outside.txt"), "not the installation's");
    EXPECT_FALSE(Exists("inst/dest"));
    EXPECT_EQ(errors, 1);
}

// Each case damages the entry of big.bin: its data, or the size the index
// gives it. The run stops at that entry; the files before it are complete,
// and neither big.bin nor a part of it is left.
TEST_F(YWorkerFolder, ADamagedEntryLeavesNoPartialFile)
{
    const std::string big = RandomBytes(200000, 3);
    // zlib and bzip2 entries (the end of their data, their own check values
    // and the entry's digest) and stored ones (the digest).
    for (const uint32_t flags : {3u, 7u, 2u}) {
        for (const char* damage : {"flipped byte", "size one short", "size one over"}) {
            const std::string what = std::to_string(flags) + " " + damage;
            // The payload is built by hand, because the fixture's Pack offers no way to choose the
            // writer's flags or to change an entry's size before the index is written.
            YXmlItem root("install");
            YXmlItem& files = *root.AddSubItem("files");
            files.SetAttribute("enabled", "1");
            files.SetAttribute("currentpath", Path("dest"));
            YMemoryStream library;
            YLargeResourceLibraryWriter writer(library, flags);
            for (const char* name : {"first.txt", "big.bin", "last.txt"}) {
                YXmlItem& file = *files.AddSubItem("file");
                file.SetAttribute("name", name);
                file.SetAttribute("op", "create");
                YMemoryStream content;
                Fill(content, std::string(name) == "big.bin" ? big : std::string(name));
                content.Seek(0, YStream::FromStart);
                writer.AddEntry(content, file);
                if (std::string(name) != "big.bin")
                    continue;
                // AddEntry has recorded the entry's true size in the item. It has to be changed
                // before Finish receives the tree; a later change would not reach the payload.
                const int64_t size = YString::ToInt64(file.GetAttribute("filesize"));
                if (std::string(damage) == "size one short")
                    file.SetAttributeInt64("filesize", size - 1);
                if (std::string(damage) == "size one over")
                    file.SetAttributeInt64("filesize", size + 1);
            }
            writer.Finish(root);
            std::string bytes = Contents(library);
            if (std::string(damage) == "flipped byte") {
                // The data of big.bin lies between its own filestart and that of last.txt, so the
                // midpoint falls inside it whatever its compressed size. Flipping a single bit
                // there leaves the index and the other entries as they were.
                const int64_t start = YString::ToInt64(files.GetSubItem(1)->GetAttribute("filestart"));
                const int64_t end = YString::ToInt64(files.GetSubItem(2)->GetAttribute("filestart"));
                bytes[static_cast<size_t>((start + end) / 2)] ^= 0x10;
            }
            YMemoryStream damaged;
            Fill(damaged, bytes);
            YLargeResourceLibrary payload;
            payload.Load(damaged);
            // Nine rounds share this folder. Without the removal, a first.txt left by the round
            // before would satisfy the check below even if this run wrote nothing.
            std::filesystem::remove_all(Native("dest"));
            // The fixture's Run would discard its worker, but this one must outlive the exception
            // to be asked what it wrote. The items it is asked about come from the payload's own
            // tree, the one it ran over.
            YInstallationWorker worker;
            EXPECT_THROW(worker.Run(payload.GetRoot(), &payload, progress, false), YException) << what;
            // The entry of last.txt is intact but comes after the damaged one, so its absence
            // shows that the run stopped there.
            EXPECT_EQ(Tree(Native("dest")), (std::set<std::string>{"first.txt"})) << what;
            EXPECT_TRUE(worker.WasWritten(*payload.GetRoot().FindSubItem("files")->GetSubItem(0))) << what;
            EXPECT_FALSE(worker.WasWritten(*payload.GetRoot().FindSubItem("files")->GetSubItem(1))) << what;
        }
    }
}
