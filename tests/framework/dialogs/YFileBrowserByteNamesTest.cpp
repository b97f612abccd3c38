// Names that are not well-formed UTF-8, made as bytes on a POSIX file
// system: each one stands for its own entry and nothing else.
#ifndef _WIN32
#include "framework/core/posix/YPosixText.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileListBox.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

namespace
{
// C0 AE and C0 AF are overlong forms of "." and "/".
const std::string OverlongParent = "\xC0\xAE\xC0\xAE\xC0\xAF";

// Adds helpers that take names as raw bytes. The base class's helpers take UTF-16, which cannot
// spell a malformed UTF-8 name.
class ByteNamesTest : public FileBrowserTest
{
protected:
    // A POSIX path keeps the bytes of a narrow string as they are, so the entry on disk gets
    // exactly this name.
    std::filesystem::path Bytes(const std::string& relative) const { return root / relative; }
    void WriteBytes(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories(Bytes(relative).parent_path());
        std::ofstream(Bytes(relative), std::ios::binary) << content;
    }
};

TEST_F(ByteNamesTest, DeletingAnOverlongNamedFolderSparesItsSibling)
{
    WriteBytes("Bank/My presets/keep.xml", "keep");
    // Read leniently, the name would be "../Bank/My presets".
    const std::string odd = OverlongParent + "Bank\xC0\xAFMy presets";
    // C0 AF does not contain the byte 2F, so the file system sees the odd name as one folder
    // inside Bank and not as a path.
    WriteBytes("Bank/" + odd + "/inner.xml", "odd");

    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
    tree.SelectPath(U(u"Bank/") + YPosixFromUtf8(odd.c_str()), false);
    ASSERT_TRUE(tree.GetCurrentItem() != nullptr);
    // Registers itself as the prompt handler while it lives, so it must exist before the deletion
    // asks its question.
    ScriptedPrompts prompts;
    prompts.answers = {true};
    tree.OnDeleteDirectory();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Bytes("Bank/" + odd)));
    EXPECT_EQ(Read(u"Bank/My presets/keep.xml"), "keep");
}

TEST_F(ByteNamesTest, ListedFilesWithByteNamesAreTheOnesDeleted)
{
    // Read leniently, the first case would lead from Folder to this file, so its survival shows
    // that the deletion kept to the listed entry.
    WriteBytes("important.txt", "keep");
    // The Latin-1 case has a lone E9, which opens a three-byte sequence that never follows. ED A0
    // 80 would decode to the surrogate D800, and F4 90 80 80 to 110000, one past the last code
    // point.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"overlong parent", OverlongParent + "important.txt"},
        {"Latin-1", "caf\xE9.xml"},
        {"encoded surrogate", "\xED\xA0\x80.xml"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80.xml"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        WriteBytes("Folder/" + k.bytes, "odd");
        WriteBytes("Folder/plain.xml", "plain");
        YFileListBox list(&owner, "FileList", false, false);
        list.SetDirectory(Path(u"Folder"), nullptr);
        const int32_t index = list.FindFile(YPosixFromUtf8(k.bytes.c_str()));
        // Being found at all shows that the conversion used here and the one behind the listing
        // give the same string for the same bytes.
        ASSERT_GE(index, 0);
        list.SetSelectedIndex(index, false);
        ScriptedPrompts prompts;
        prompts.answers = {true};
        list.OnDeleteFile();
        EXPECT_EQ(prompts.asked.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(Bytes("Folder/" + k.bytes)));
        EXPECT_EQ(Read(u"Folder/plain.xml"), "plain");
        EXPECT_EQ(Read(u"important.txt"), "keep");
    }
}

TEST_F(ByteNamesTest, ALatin1FolderCanBeRenamedAndKeepsItsContent)
{
    WriteBytes("caf\xE9/a.xml", "a");
    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
    tree.SelectPath(YPosixFromUtf8("caf\xE9"), false);
    ASSERT_TRUE(tree.GetCurrentItem() != nullptr);
    ScriptedPrompts prompts;
    // The new name is the well-formed spelling, with C3 A9 on disk instead of the single byte E9.
    // The two are different entries, so this is a real rename.
    prompts.texts = {u"caf\u00e9"};
    tree.OnRenameDirectory();
    // The name prompt is the one entry; an error message would have been recorded as a second.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(Read(u"caf\u00e9/a.xml"), "a");
    EXPECT_FALSE(std::filesystem::exists(Bytes("caf\xE9")));
}
} // namespace
#endif
