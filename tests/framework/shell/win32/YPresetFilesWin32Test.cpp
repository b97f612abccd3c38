// Preset files on Windows paths: names with accents as UTF-16 file names,
// the replacing rename over an existing file while other programs hold it
// or the temporary file open.
#ifdef _WIN32

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"
#include "tests/framework/shell/YShellTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// The key's file name holds an accent and a letter outside Latin-1.
const wchar_t* const PresetFileName = L"Quindl\u00e9 \u03a9presets.xml";

class YPresetFilesWin32Test : public YAppDataTest
{
protected:
    void SetUp() override
    {
        YAppDataTest::SetUp();
        manager.key = FromUtf8("Quindlé Ω");
        manager.owner = &owner;
        Remove();
    }
    void TearDown() override
    {
        Remove();
        YAppDataTest::TearDown();
    }

    std::wstring File() const { return YWin32Path(manager.GetPresetFilePath()); }
    // Whether a save left a temporary file behind.
    bool LeftTemporary() const { return !TemporaryFilesOf(std::filesystem::path(File())).empty(); }
    void Remove() const
    {
        DeleteFileW(File().c_str());
        for (const std::filesystem::path& left : TemporaryFilesOf(std::filesystem::path(File())))
            std::filesystem::remove(left);
    }
    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::string Bytes() const { return ReadBytes(std::filesystem::path(File())); }
    // The file opened by another program (created when missing), sharing
    // only what share allows.
    static HANDLE Hold(const std::wstring& path, DWORD share)
    {
        return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // A fresh document holding one saved preset "old".
    void SaveOld(YXmlItem& document)
    {
        document.ClearChildren();
        owner.settings = "old";
        ASSERT_NE(manager.AddPreset(document, document, YString("old")), nullptr);
    }

    YRecordingPresetOwner owner;
    YPresetManagerBase manager;
};

TEST_F(YPresetFilesWin32Test, AccentedNamesAreUtf16FileNamesAndRoundTrip)
{
    YXmlItem document(YString("Quindlepresetspresets"));
    YXmlItem* bass = manager.AddFolder(document, document, FromUtf8("Bässe ß"));
    owner.settings = "wide";
    ASSERT_NE(manager.AddPreset(document, *bass, FromUtf8("Sübbass Ω")), nullptr);

    // The data folder holds the file under its UTF-16 name.
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = YWin32Path(YGetSystemPath(YUserAppData)) + L"\\Quindl*presets.xml";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_NE(std::find(names.begin(), names.end(), std::wstring(PresetFileName)), names.end());
    EXPECT_FALSE(LeftTemporary());

    YXmlItem read;
    manager.ReadPresetFile(read);
    EXPECT_EQ(PresetNames(read), std::vector<std::string>{"Sübbass Ω"});
    ASSERT_EQ(read.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(read.GetSubItem(0)->GetAttribute(YString("Name"))), "Bässe ß");

    // A folder exported into a folder with accents and imported back.
    const YString exportFolder = YJoinPath(PathText(folder), FromUtf8("Prüfung ü"));
    ASSERT_TRUE(CreateDirectoryW(YWin32Path(exportFolder).c_str(), nullptr));
    const YString exported = YJoinPath(exportFolder, FromUtf8("Bässe ß.ypresets"));
    YPresetManagerBase::ExportPresetDirectory(*bass, exported);
    EXPECT_TRUE(Exists(YWin32Path(PathText(folder)) + L"\\Pr\u00fcfung \u00fc\\B\u00e4sse \u00df.ypresets"));
    YXmlItem* copy = manager.AddFolder(document, document, FromUtf8("Kopie"));
    manager.ImportPresetDirectory(document, *copy, exported);
    manager.ReadPresetFile(read);
    EXPECT_EQ(PresetNames(read), (std::vector<std::string>{"Sübbass Ω", "Sübbass Ω"}));
    YXmlItem decoded;
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(read, presets);
    YPresetManagerBase::DecodePreset(*presets[1], decoded, 1 << 20);
    EXPECT_EQ(Utf8(decoded.GetAttribute(YString("v"))), "wide");
}

// Another program (a second host, a scanner) reading the preset file keeps
// Windows from replacing it; a short hold only delays the save.
TEST_F(YPresetFilesWin32Test, TheSaveReplacesTheFileOnceAnotherProgramLetsGo)
{
    YXmlItem document(YString("Quindlepresetspresets"));
    SaveOld(document);
    HANDLE reader = Hold(File(), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread release([reader] {
        Sleep(250);
        CloseHandle(reader);
    });
    owner.settings = "new";
    YXmlItem* added = nullptr;
    EXPECT_NO_THROW(added = manager.AddPreset(document, document, YString("new")));
    release.join();
    EXPECT_NE(added, nullptr);
    YXmlItem read;
    manager.ReadPresetFile(read);
    EXPECT_EQ(PresetNames(read), (std::vector<std::string>{"old", "new"}));
    EXPECT_FALSE(LeftTemporary());
}

// A file held for longer fails the save: the old file stays whole, the
// document takes the change back, and once the holder lets go the next
// save goes through and leaves no temporary file.
TEST_F(YPresetFilesWin32Test, AHeldFileFailsTheSaveAndKeepsTheOldFile)
{
    struct Case
    {
        const char* name;
        DWORD share;
    } cases[] = {
        {"the preset file read by another program", FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"the preset file locked by another program", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remove();
        YXmlItem document(YString("Quindlepresetspresets"));
        SaveOld(document);
        const std::string before = Bytes();
        HANDLE holder = Hold(File(), c.share);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        owner.settings = "new";
        EXPECT_THROW(manager.AddPreset(document, document, YString("new")), YException);
        CloseHandle(holder);
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(PresetNames(document), std::vector<std::string>{"old"});
        EXPECT_EQ(document.GetSubItemCount(), 1);

        ASSERT_NE(manager.AddPreset(document, document, YString("new")), nullptr);
        YXmlItem read;
        manager.ReadPresetFile(read);
        EXPECT_EQ(PresetNames(read), (std::vector<std::string>{"old", "new"}));
        EXPECT_FALSE(LeftTemporary());
    }
}

} // namespace

#endif
