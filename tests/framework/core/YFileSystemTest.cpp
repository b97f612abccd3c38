/*
 * Exercises the path, file and folder functions, the starting of programs and the building of
 * addresses. The text-only path functions are checked with tables of inputs and results. Functions
 * that touch the disk run in a scratch folder made afresh for each test, and the standard library
 * serves as the independent second view of what they did. The POSIX parts add symbolic links,
 * environment folders and file names that aren't valid UTF-8.
 */
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YShell.h"
#ifndef _WIN32
#include "framework/core/posix/YPosixText.h"
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Keeps only the low byte of each unit, which is enough for ASCII paths. A unit above 0xFF loses
// its upper part, so the tests on odd byte names compare units instead.
std::string Text(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out += static_cast<char>(text.UnitAt(i));
    return out;
}

YString Y(const std::string& text)
{
    // Passes a C string, so a text with an embedded zero would end there; the tests that need one
    // build it with an explicit length.
    return YString::YStringCopy8Bit(text.c_str());
}

// A scratch folder of its own for each test.
class YFileSystemFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Combines the run's seed with the test name, so tests with different names never share a
        // folder.
        root = std::filesystem::temp_directory_path() /
               ("yfs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name, since leftover
        // files would upset the listing and existence checks.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Yields forward slashes on every platform, the form in which the expected paths are written.
    // An empty argument gives the root with a trailing slash.
    YString Path(const std::string& relative) const { return Y((root / relative).generic_string()); }
    void Write(const std::string& relative, const std::string& content) const
    {
        // Creates the parent folders first, so a test can write a nested file in one call.
        std::filesystem::create_directories((root / relative).parent_path());
        // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the
        // end of the statement, so the file is complete before the next step.
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    // A missing file reads as an empty string, the same as an empty one.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
};
}

TEST(YFileSystem, ForwardSlashed)
{
    EXPECT_EQ("C:/a/b/", Text(YForwardSlashed(YString("C:\\a/b\\"))));
    EXPECT_EQ("", Text(YForwardSlashed(YString())));
}

TEST(YFileSystem, JoinPath)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // A leading ".." in the name removes the last folder element: "X:/a/b" with "../c" gives
    // "X:/a/c". A folder ending in ".." has nothing to remove, so both stay and give
    // "X:/a/../../c". A name that merely starts with two dots, such as "..x", is an ordinary name.
    // An empty name adds no slash, and a slash at the front of the name isn't doubled.
    const Case cases[] = {
        {"X:/a/b", "../c", "X:/a/c"},   {"X:/a/", "/c", "X:/a/c"},       {"", "c", "c"},
        {"X:/a", "", "X:/a"},           {"X:/a/b", "../../c", "X:/c"},  {"X:/a/b", "c/d", "X:/a/b/c/d"},
        {"X:/a/..", "../c", "X:/a/../../c"}, {"/usr/lib", "..", "/usr/"}, {"X:/a/b", "..x", "X:/a/b/..x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.joined, Text(YJoinPath(YString(c.folder), YString(c.name)))) << c.folder << " + " << c.name;
}

TEST(YFileSystem, PathElementsThatStayInsideTheirFolder)
{
    struct Case
    {
        // A counted string and not a char pointer, so that one case can carry a zero in the
        // middle.
        std::u16string name;
        bool single;
        bool contained;
    };
    // Judged by the text alone: "a/../b" is refused although it would end up inside the folder.
    // Empty elements, a slash at either end, backslashes and embedded zeros are refused on every
    // platform. Whatever counts as a single element also counts as contained.
    const Case cases[] = {
        {u"a", true, true},       {u"..x", true, true},      {u"x..", true, true},     {u"a/b", false, true},
        {u"", false, false},      {u".", false, false},      {u"..", false, false},    {u"../x", false, false},
        {u"a/../b", false, false}, {u"/x", false, false},    {u"a/", false, false},    {u"a//b", false, false},
        {u"a\\b", false, false}, {u"..\\x", false, false}, {std::u16string(u"a\0b", 3), false, false},
    };
    for (const Case& c : cases)
    {
        const YString name = YString::YStringWide(c.name.c_str(), static_cast<int32_t>(c.name.size()));
        EXPECT_EQ(YIsSinglePathElement(name), c.single) << Text(name);
        EXPECT_EQ(YIsContainedRelativePath(name), c.contained) << Text(name);
    }
}

TEST(YFileSystem, RelativePath)
{
    // The second argument is the base. Both share "X:/x", so the result goes up once from "w" and
    // then down to "y/z".
    EXPECT_EQ("../y/z", Text(YRelativePath("X:/x/y/z", "X:/x/w")));
    // Paths on different drives have no common start, so the first one comes back unchanged.
    EXPECT_EQ("X:/x/y/z", Text(YRelativePath("X:/x/y/z", "D:/q")));
    // The comparison ignores letter case, and equal paths give an empty result.
    EXPECT_EQ("", Text(YRelativePath("X:/x/Y", "x:/X/y")));
    EXPECT_EQ("b/c", Text(YRelativePath("X:/a/b/c", "X:/a")));
}

TEST(YFileSystem, EmptyPathAndBareDriveExist)
{
    // An empty path counts as present for files, folders and drives alike, and so does a bare
    // drive, so callers can't use these functions to detect an empty path.
    EXPECT_TRUE(YFileExists(YString()));
    EXPECT_TRUE(YDirectoryExists(YString()));
    EXPECT_TRUE(YDriveReady(YString()));
    EXPECT_TRUE(YDirectoryExists("X:"));
}

TEST_F(YFileSystemFolder, CreatePathMakesEveryMissingLevel)
{
    ASSERT_TRUE(YDirectoryExists(Path("")));
    EXPECT_FALSE(YDirectoryExists(Path("a/b/c")));
    YCreatePath(Path("a/b/c"));
    EXPECT_TRUE(YDirectoryExists(Path("a/b")));
    EXPECT_TRUE(YDirectoryExists(Path("a/b/c")));
    YCreatePath(Path("a/b/c")); // already there: nothing
    Write("file", "x");
    EXPECT_TRUE(YFileExists(Path("file")));
    EXPECT_FALSE(YDirectoryExists(Path("file")));
    try
    {
        // "file" is a regular file, so no folder can be made below it, and the failure has to
        // surface as an exception.
        YCreatePath(Path("file/sub"));
        FAIL() << "created a folder below a file";
    }
    catch (const YException& error)
    {
        const std::string message = Text(error.Message());
        EXPECT_EQ(0u, error.Code());
        EXPECT_EQ(0u, message.find("Could not create path \"")) << message;
        // Skips the closing quote, the full stop and the space, three characters, and requires at
        // least one more after them.
        EXPECT_GT(message.size(), message.find("\". ") + 3) << "the system's error text follows";
    }
}

TEST_F(YFileSystemFolder, RenameDeleteAndErrors)
{
    Write("one", "1");
    YRenameFile(Path("one"), Path("one")); // equal texts: nothing
    YRenameFile(Path("one"), Path("two"));
    EXPECT_FALSE(YFileExists(Path("one")));
    EXPECT_EQ("1", Read("two"));
    // A read-only file must still be deletable, although Windows refuses to delete one while that
    // attribute is set.
    std::filesystem::permissions(root / "two", std::filesystem::perms::owner_read);
    YDeleteFile(Path("two"));
    EXPECT_FALSE(YFileExists(Path("two")));
    // Deleting a file that is already gone is an error here and not a silent success.
    EXPECT_THROW(YDeleteFile(Path("two")), YException);
    EXPECT_THROW(YRenameFile(Path("missing"), Path("other")), YException);
    YCreateDirectory(Path("d"));
    Write("d/x", "x");
    EXPECT_THROW(YRemoveDirectory(Path("d")), YException) << "not empty";
}

TEST_F(YFileSystemFolder, CopyAndDeleteTrees)
{
    Write("src/a.txt", "alpha");
    // The length is given because the content starts with a zero byte and would otherwise be
    // empty. The copy must be exact for binary data too.
    Write("src/sub/b.bin", std::string("\0\1\2", 3));
    Write("src/sub/deeper/c", "c");
    YCopyTree(Path("src"), Path("dst"));
    EXPECT_EQ("alpha", Read("dst/a.txt"));
    EXPECT_EQ(std::string("\0\1\2", 3), Read("dst/sub/b.bin"));
    EXPECT_EQ("c", Read("dst/sub/deeper/c"));

    // With true the folder itself stays and only its content goes; with false, as used on the
    // source below, the folder goes as well.
    YDeleteTree(Path("dst"), true);
    EXPECT_TRUE(YDirectoryExists(Path("dst")));
    EXPECT_TRUE(std::filesystem::is_empty(root / "dst"));
    YDeleteTree(Path("src"), false);
    EXPECT_FALSE(YFileExists(Path("src")));

    try
    {
        YCopyFile(Path("nothing"), Path("copy"));
        FAIL();
    }
    catch (const YException& error)
    {
        // 257 is the OpenError code, so a caller can tell a source that couldn't be opened from
        // other failures.
        EXPECT_EQ(257u, error.Code());
    }
}

#ifndef _WIN32
TEST_F(YFileSystemFolder, DeleteTreeRemovesLinksWithoutFollowingThem)
{
    Write("outside/keep.txt", "precious");
    Write("outside/sub/deep.txt", "deep");
    Write("tree/own.txt", "own");
    // Sets up four kinds of link: to a folder and to a file inside the tree, one in place of the
    // root itself, and one whose destination doesn't exist. Following any of the first three would
    // reach the files in "outside".
    std::filesystem::create_directory_symlink(root / "outside", root / "tree" / "folder-link");
    std::filesystem::create_symlink(root / "outside" / "keep.txt", root / "tree" / "file-link");
    std::filesystem::create_directory_symlink(root / "outside", root / "root-link");
    std::filesystem::create_symlink(root / "nowhere", root / "tree" / "dangling");

    YDeleteTree(Path("root-link"), true);
    EXPECT_TRUE(std::filesystem::is_symlink(root / "root-link")) << "keepRoot keeps a linked root";
    YDeleteTree(Path("root-link"), false);
    // Asks for the status of the link itself. A plain existence test follows the link and would
    // describe its destination.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root / "root-link")));
    YDeleteTree(Path("tree"), false);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root / "tree")));
    // Both files behind the links survive, the nested one too, so deletion removed the links and
    // never descended through them.
    EXPECT_EQ("precious", Read("outside/keep.txt"));
    EXPECT_EQ("deep", Read("outside/sub/deep.txt"));
}
#endif

TEST_F(YFileSystemFolder, DeleteTreeTakesReadOnlyFiles)
{
    Write("tree/sub/locked.txt", "x");
    // The read-only file lies two levels down, so the recursive deletion has to deal with it on
    // its own.
    std::filesystem::permissions(root / "tree" / "sub" / "locked.txt", std::filesystem::perms::owner_read);
    YDeleteTree(Path("tree"), false);
    EXPECT_FALSE(YFileExists(Path("tree")));
}

TEST_F(YFileSystemFolder, ForEachFileVisitsChildrenBeforeTheirFolder)
{
    Write("t/a", "a");
    Write("t/s/b", "b");
    // The callback captures nothing and gets this list back through the user pointer.
    std::vector<std::pair<std::string, bool>> visits;
    YForEachFile(
        Path("t"),
        [](const YString& path, void* user, bool isFolder) {
            static_cast<std::vector<std::pair<std::string, bool>>*>(user)->emplace_back(Text(path), isFolder);
        },
        &visits, false);
    // Two files and two folders: "t/a", "t/s/b", "t/s" and "t" itself. The starting folder is
    // visited too and comes last.
    ASSERT_EQ(4u, visits.size());
    EXPECT_EQ(std::make_pair(Text(Path("t")), true), visits.back());
    // Returns the list size for a path that wasn't visited, so a missing child can't pass the
    // order check below.
    auto position = [&](const std::string& path) {
        for (size_t i = 0; i < visits.size(); ++i)
            if (visits[i].first == path)
                return i;
        return visits.size();
    };
    // Children first is what lets a callback delete as it goes, because a folder is empty by the
    // time it is visited. The order among siblings isn't fixed here.
    EXPECT_LT(position(Text(Path("t/s/b"))), position(Text(Path("t/s"))));
}

TEST_F(YFileSystemFolder, ListingSkipsDotsFiltersAndSorts)
{
    Write("l/.x", "");
    Write("l/b.TXT", "");
    Write("l/a.txt", "");
    Write("l/c.wav", "");
    Write("l/noext", "");
    Write("l/sub/d.txt", "");

    YStringList all;
    // Lists one level including the folder "sub" but not its content. The entries "." and ".." are
    // left out, while ".x" is an ordinary name and stays.
    YListDirectory(true, true, Path("l"), Path("l"), false, all);
    std::vector<std::string> names;
    for (const YString& name : all)
        names.push_back(Text(name));
    EXPECT_EQ((std::vector<std::string>{".x", "a.txt", "b.TXT", "c.wav", "noext", "sub"}), names);

    YExtensionFilter textOnly;
    YStringList group;
    group.Append("txt");
    textOnly.groups.Append(group);
    YStringList texts;
    // Now without folders but with the levels below, so "sub/d.txt" appears relative to the base
    // folder. The filter "txt" also accepts "b.TXT", as the case of the extension doesn't count.
    YListDirectory(false, true, Path("l"), Path("l"), true, texts, &textOnly);
    texts.Sort();
    names.clear();
    for (const YString& name : texts)
        names.push_back(Text(name));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.TXT", "sub/d.txt"}), names);

    YExtensionFilter everything;
    // A group without extensions lets every file through, even "noext", which gives the five files
    // directly in the folder.
    everything.groups.Append(YStringList());
    YStringList files;
    YListDirectory(false, true, Path("l"), YString(), false, files, &everything);
    EXPECT_EQ(5, files.Count());
    EXPECT_EQ(Text(Path("l/.x")), Text(files[0])) << "full paths without a base folder";
}

// The XDG folders and the POSIX programs used here exist only on POSIX.
#ifndef _WIN32
TEST_F(YFileSystemFolder, SystemFoldersFollowTheEnvironment)
{
    const std::string home = root.generic_string();
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("TMPDIR", (home + "/tmp/").c_str(), 1);
    // With XDG_DATA_HOME unset, the folder falls back to its standard place below HOME.
    EXPECT_EQ(home + "/.local/share", Text(YGetSystemPath(YUserAppData)));
    // The slash at the end of TMPDIR is removed, so callers can append a name in the same way for
    // every folder.
    EXPECT_EQ(home + "/tmp", Text(YGetSystemPath(YTemporaryFolder)));
    EXPECT_EQ(Text(YGetSystemPath(YUserDocuments)), Text(YGetSystemPath(YCommonDocuments)));
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    EXPECT_EQ(home + "/data", Text(YGetSystemPath(YUserAppData)));
    ::unsetenv("TMPDIR");
    // Without TMPDIR the result is the fixed "/tmp". A folder number that isn't known, such as 99,
    // throws instead of giving an empty path.
    EXPECT_EQ("/tmp", Text(YGetSystemPath(YTemporaryFolder)));
    EXPECT_THROW(YGetSystemPath(99), YException);
}

TEST_F(YFileSystemFolder, ExecutePassesArgumentsAsTheyAre)
{
    // Text that a command interpreter would act on arrives as one file name.
    const char* hostile = "a b; touch injected $(touch injected2) `x`";
    YStringList arguments;
    arguments.Append(YString(hostile));
    // Takes the program's full path, its arguments, the folder to run in and a flag to wait.
    // Having waited, it returns the exit status, which is 0 for touch on success.
    ASSERT_EQ(0, YExecute("/usr/bin/touch", &arguments, Path(""), true));
    // The whole text became one file name. Had a shell split it or run its parts, the two files
    // checked next would exist instead.
    EXPECT_TRUE(std::filesystem::exists(root / hostile));
    EXPECT_FALSE(std::filesystem::exists(root / "injected"));
    EXPECT_FALSE(std::filesystem::exists(root / "injected2"));

    // A program that runs and fails gives its status as the result. Only a program that can't be
    // started, as in the next two lines, raises an exception.
    EXPECT_EQ(1, YExecute("/bin/false", nullptr, YString(), true));
    EXPECT_THROW(YExecute("touch", &arguments, Path(""), true), YException) << "no search along the path";
    EXPECT_THROW(YExecute(Path("missing-program"), nullptr, YString(), true), YException);
}

#endif

TEST(YShell, OpenableAddresses)
{
    EXPECT_EQ("http://example.org/x", Text(YMakeOpenableURL("example.org/x")));
    EXPECT_EQ("https://example.org", Text(YMakeOpenableURL("https://example.org")));
    EXPECT_EQ("HTTP://example.org", Text(YMakeOpenableURL("HTTP://example.org")));
    EXPECT_EQ("mailto:a@b.c", Text(YMakeOpenableURL("mailto:a@b.c")));
    // Other schemes, a drive path that merely looks like one, and an address with a space are
    // refused, so a local file or program is never handed on for opening.
    for (const char* refused : {"file:///etc/passwd", "C:/Windows/system32/calc.exe", "javascript:x",
                                "http://a b", "smb://host/share"})
        EXPECT_THROW(YMakeOpenableURL(refused), YException) << refused;
}

TEST(YShell, MailAddressesAreEncoded)
{
    EXPECT_EQ("mailto:info@example.org", Text(YMakeMailURL("info@example.org", YString())));
    // The characters "&", "?" and "=" have a meaning in a mail address's query. Encoded as %26,
    // %3F and %3D they remain part of the subject and can't add a further field.
    EXPECT_EQ("mailto:info@example.org?subject=Hello%20world%20%26%20more%3Fcc%3Dx",
              Text(YMakeMailURL("info@example.org", "Hello world & more?cc=x")));
    // The address part is encoded by the same idea, but its "@" has to stay readable.
    EXPECT_EQ("mailto:a%3Fbody%3Dx@b", Text(YMakeMailURL("a?body=x@b", YString())));
    const char16_t accented[] = {u'\u00E9', 0};
    // Characters outside ASCII are turned into UTF-8 first and then encoded byte by byte: U+00E9
    // becomes C3 A9.
    EXPECT_EQ("mailto:a@b?subject=%C3%A9", Text(YMakeMailURL("a@b", YString::YStringWide(accented))));
}

#ifndef _WIN32
// Byte names at the POSIX seam: well-formed UTF-8 decodes to its text, every
// byte of an ill-formed part to U+DC00 + byte, and the text converts back to
// the same bytes, so no name decodes to "/", "." or another name.
TEST(YPosixText, EveryByteNameComesBackAsItsOwnBytes)
{
    struct Case
    {
        std::string bytes;
        std::u16string units;
    };
    // The ill-formed rows cover overlong forms (C0 AF would be "/"), an encoded surrogate (ED A0
    // 80), values past U+10FFFF (F4 90 80 80) and cut-off sequences. Each byte becomes its own
    // unit, so E9 turns into U+DCE9. In one row the literal is split before "a", since the hex
    // escape would otherwise swallow that letter.
    const Case cases[] = {
        {"caf\xC3\xA9", u"caf\u00e9"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"caf\xE9.xml", u"caf\xDCE9.xml"},
        {"\xC0\xAF", u"\xDCC0\xDCAF"},
        {"\xC0\xAE\xC0\xAE\xC0\xAFx", u"\xDCC0\xDCAE\xDCC0\xDCAE\xDCC0\xDCAFx"},
        {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"\xF7\xBF\xBF\xBF", u"\xDCF7\xDCBF\xDCBF\xDCBF"},
        {"\xE2\x82" "a", u"\xDCE2\xDC82" u"a"},
        {"a\xE2\x82", u"a\xDCE2\xDC82"},
        {"\xEF\xBB\xBF", u"\xFEFF"},
    };
    for (const Case& c : cases)
    {
        const YString text = YPosixFromUtf8(c.bytes.c_str());
        std::u16string units;
        for (int32_t i = 0; i < text.Length(); ++i)
            units.push_back(text.UnitAt(i));
        EXPECT_EQ(units, c.units) << c.bytes;
        // The way back must give the very same bytes, because a listed name is later passed to the
        // system to open or delete that file.
        EXPECT_EQ(YPosixUtf8(text), c.bytes);
    }
    // Other unpaired surrogates have no byte: they are written as U+FFFD.
    EXPECT_EQ(YPosixUtf8(YString::YStringWide(u"a\xDC10\xD800", 3)), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(YFileSystemFolder, ByteNamesAreListedAsThemselvesAndAPathWithNulIsRefused)
{
    // Neither name is valid UTF-8. A lenient decoder would read the start of the second as "../"
    // and so point to a different file.
    const std::string names[] = {"caf\xE9.xml", "\xC0\xAE\xC0\xAE\xC0\xAFkeep.txt"};
    for (const std::string& name : names)
        Write(name, "odd");
    Write("keep.txt", "keep");
    YDirectoryLister lister(Path(""), false, true);
    YDirectoryEntry entry;
    int32_t listed = 0;
    while (lister.Next(entry))
    {
        ++listed;
        // Each listed name, joined to its folder, must lead back to the file it came from.
        EXPECT_TRUE(YFileExists(YJoinPath(Path(""), entry.name)));
        if (Text(entry.name) != "keep.txt")
            YDeleteFile(YJoinPath(Path(""), entry.name));
    }
    // The two odd names and "keep.txt". A name dropped or changed while decoding would show up
    // here or in the checks that follow.
    EXPECT_EQ(listed, 3);
    for (const std::string& name : names)
        EXPECT_FALSE(std::filesystem::exists(root / name));
    EXPECT_EQ(Read("keep.txt"), "keep");

    // "keep.txt\0x" would reach the system as "keep.txt".
    const YString withNul = YJoinPath(Path(""), YString::YStringWide(u"keep.txt\0x", 10));
    // The text is ten units long: eight for "keep.txt", the zero and the "x". It must count as
    // missing, and deleting it must throw and leave the real "keep.txt" alone.
    EXPECT_FALSE(YFileExists(withNul));
    EXPECT_THROW(YDeleteFile(withNul), YException);
    EXPECT_EQ(Read("keep.txt"), "keep");
}
#endif
