/*
 * Checks which style package is chosen when names are given, missing or malformed, and what takes
 * its place. The first fixture writes packages into a temporary folder, each with its own main
 * colour 0, and reads that colour back to tell which package was used. The second adds a built-in
 * package and a configuration file and goes through CreateEditorStyle. The module instance, the
 * built-in registration and the current folder are shared by the whole process, so tests that
 * change them must put them back.
 */
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/module/YResourcePackage.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// generic_string uses forward slashes on Windows too, so the tests pass paths in one form on all
// platforms.
YString Y(const fs::path& path)
{
    return YString::YStringCopy8Bit(path.generic_string().c_str());
}

// GoogleTest makes a new fixture object for each test, so a test starts with an untouched style as
// well as an empty folder.
class YStylePackageSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With seed 7, EmptyFolderFails works in ystyles-7-EmptyFolderFails, so differently named
        // tests don't see each other's packages.
        folder = fs::temp_directory_path() /
                 ("ystyles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left; a missing folder is no error for
        // remove_all.
        fs::remove_all(folder);
        fs::create_directories(folder);
        style.SetStylesFolder(Y(folder));
    }
    void TearDown() override { fs::remove_all(folder); }

    // A package whose main colour 0 tells which one was read.
    void Package(const std::string& name, const char* marker)
    {
        YStyleDocumentBuilder document;
        // This loop variable hides the parameter of the same name only inside the loop. Below it,
        // name is the package name again.
        for (const char* name : {"maincolor1", "maincolor2", "maincolor3"})
            document.Root().SetAttribute(name, "FFFFFFFF");
        document.Root().SetAttribute("maincolor0", marker);
        // Stored so that the editor tests can ask which package a style came from even when its
        // colours have been overridden.
        document.Root().SetAttribute("package", name.c_str());
        // The name is used as a path, so "inner/Evil" lands in a subfolder, which the caller must
        // have created.
        document.WriteFile(Y(folder / (name + ".yrf")));
    }
    // Returns the marker of the package that was read. A null name leaves the Style attribute out
    // altogether, which differs from an empty one.
    std::string Apply(const char* name)
    {
        YXmlItem configuration("StyleConfiguration");
        if (name != nullptr)
            configuration.SetAttribute("Style", name);
        style.ApplyConfiguration(configuration);
        return YAscii(style.GetResources().index.GetAttribute("maincolor0"));
    }

    fs::path folder;
    YTexturedStyle style;
};

TEST_F(YStylePackageSelectionTest, NamedStyleThenDefaultThenFirstByName)
{
    Package("Default", "00000001");
    Package("Black", "00000002");
    EXPECT_EQ(Apply(nullptr), "00000001");
    EXPECT_EQ(YAscii(style.styleName), "Default");
    EXPECT_EQ(Apply("Black"), "00000002");
    EXPECT_EQ(YAscii(style.styleName), "Black");
    // No package is called Blue, so the choice falls back to Default. The configuration written
    // next holds the style in use, not the one asked for.
    EXPECT_EQ(Apply("Blue"), "00000001");
    YXmlItem written("StyleConfiguration");
    style.GetConfiguration(written);
    EXPECT_EQ(YAscii(written.GetAttribute("Style")), "Default");

    fs::remove(folder / "Default.yrf");
    fs::remove(folder / "Black.yrf");
    // With Default and Black gone, the first name in order wins. By character code "S" comes
    // before "g", so a comparison that respects case would pick Silver and fail the test.
    Package("Silver", "00000003");
    Package("gray", "00000004");
    // Case is ignored: gray before Silver.
    EXPECT_EQ(Apply("Black"), "00000004");
    EXPECT_EQ(YAscii(style.styleName), "gray");
}

TEST_F(YStylePackageSelectionTest, EmptyFolderFails)
{
    try
    {
        Apply("Default");
        // Reached only if Apply returns normally, which would mean that a style was found in an
        // empty folder.
        FAIL() << "no error";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(YAscii(error.Message()), "No styles are available. Please reinstall the software.");
    }
    EXPECT_FALSE(style.HasResources());
}

TEST_F(YStylePackageSelectionTest, OnlyBareNamesReachTheStylesFolder)
{
    // The fallback for the refused names below: its marker 00000001 is expected, while 000000EE
    // would show that an outside package was read.
    Package("Default", "00000001");
    // A package outside the styles folder that a crafted name would reach.
    fs::create_directories(folder / "inner");
    Package("inner/Evil", "000000EE");
    YStyleDocumentBuilder outside;
    outside.Root().SetAttribute("maincolor0", "000000EE");
    // This file sits beside the test folder, not in it, so TearDown won't remove it; the test
    // deletes it itself after the loop.
    outside.WriteFile(Y(folder.parent_path() / (folder.filename().string() + "-Evil.yrf")));
    const std::string sibling = "../" + folder.filename().string() + "-Evil";
    // The names cover both kinds of slash, a step to the parent folder, an absolute path and a
    // drive prefix. The first four correspond to files that really exist on a platform that treats
    // both slashes as separators, so a refusal isn't mistaken for a missing file.
    for (const std::string& name : {std::string("inner/Evil"), std::string("inner\\Evil"), sibling,
                                    (folder / "inner" / "Evil").generic_string(), std::string("C:Evil")})
    {
        EXPECT_EQ(Apply(name.c_str()), "00000001") << name;
        EXPECT_EQ(YAscii(style.styleName), "Default") << name;
    }
    fs::remove(folder.parent_path() / (folder.filename().string() + "-Evil.yrf"));

    struct Case
    {
        const char* name;
        bool valid;
    };
    // Spaces, parentheses and a single inner dot are accepted. Two dots in a row are refused even
    // without a slash, as in "a..b", and so are the empty name and a control character such as
    // tab.
    const Case cases[] = {{"Default", true},  {"Silver (standard sliders)", true}, {"a.b", true}, {"", false},
                          {".", false},       {"..", false},  {"a..b", false},   {"a/b", false},
                          {"a\\b", false},    {"C:x", false}, {"\tx", false}};
    for (const Case& c : cases)
        EXPECT_EQ(YTexturedStyle::IsValidStyleName(c.name), c.valid) << c.name;
}

TEST_F(YStylePackageSelectionTest, BuiltInPackageFromTheModuleNotTheCurrentFolder)
{
    // An instance left from earlier would offer its own resources, and the load below is expected
    // to find none.
    YDestroyModuleInstance();
    // A package planted in the current folder is never read.
    const fs::path previous = fs::current_path();
    // The current folder belongs to the process, so it is restored below whether the load throws
    // the expected error or returns.
    fs::current_path(folder);
    YStyleDocumentBuilder planted;
    planted.WriteFile(Y(folder / "ystyle.yrf"));
    YTexturedStyle alone;
    try
    {
        alone.LoadDefaultResources();
        // ADD_FAILURE records the failure and carries on, where FAIL would return and skip
        // restoring the current folder.
        ADD_FAILURE() << "loaded without a built-in package";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(YAscii(error.Message()), "No style definition has been found.");
    }
    // Restored before TearDown deletes the folder; Windows refuses to remove a directory that is a
    // process's current one.
    fs::current_path(previous);

    // The module's "ystyle" resource, here registered as the built-in package.
    YStyleDocumentBuilder builtIn;
    builtIn.Root().SetAttribute("maincolor0", "000000BB");
    // This local stream hides the fixture's style for the rest of the test.
    YMemoryStream style;
    builtIn.Write(style);
    YStylePackageWriter module;
    // Two levels are nested here: the complete style package becomes one entry, "ystyle", of an
    // outer package that plays the part of the module's resources.
    module.AddFile("ystyle", style.Data(), style.Size(), true);
    YMemoryStream bytes;
    module.Write(bytes);
    // Registered before the instance is made, so that the new instance can pick it up. The stream
    // stays in scope until the registration is cleared at the end.
    YRegisterBuiltInResources(bytes.Data(), bytes.Size());
    YEnsureModuleInstance();
    YTexturedStyle fromModule;
    // LoadResources is not called first, so the definition has to come from the built-in package;
    // marker 000000BB confirms it.
    fromModule.LoadDefinition(nullptr);
    EXPECT_EQ(YAscii(fromModule.GetResources().index.GetAttribute("maincolor0")), "000000BB");

    // A window manager created without a style gets one from the built-in
    // package, defined for the manager.
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    auto* managerStyle = dynamic_cast<YTexturedStyle*>(windows->Style());
    ASSERT_NE(managerStyle, nullptr);
    EXPECT_EQ(managerStyle->GetWindowManager(), windows);
    EXPECT_NE(managerStyle->GetRenderer(nullptr), nullptr);
    EXPECT_EQ(YAscii(managerStyle->GetResources().index.GetAttribute("maincolor0")), "000000BB");
    // The global pointer is cleared before the delete, so it can't be left pointing at a destroyed
    // manager.
    YSetGlobalWindows(nullptr);
    delete windows;
    YDestroyModuleInstance();
    YRegisterBuiltInResources(nullptr, 0);
}
} // namespace

namespace
{
// Adds a registered built-in package to the temporary styles folder, so the last fallback can be
// reached. Tests write packages and a Style.cfg, call Create, then compare colour, name and
// Source.
class YEditorStyleTest : public YStylePackageSelectionTest
{
protected:
    void SetUp() override
    {
        YStylePackageSelectionTest::SetUp();
        YDestroyModuleInstance();
        YStyleDocumentBuilder builtIn;
        // The built-in package gets no "package" attribute, which is how Source tells it from the
        // installed ones.
        for (const char* name : {"maincolor0", "maincolor1", "maincolor2", "maincolor3"})
            builtIn.Root().SetAttribute(name, "000000BB");
        // Both streams and the writer are members, so the registered bytes outlive SetUp and last
        // until TearDown clears the registration.
        builtIn.Write(builtInStyle);
        module.AddFile("ystyle", builtInStyle.Data(), builtInStyle.Size(), true);
        module.Write(builtInModule);
        YRegisterBuiltInResources(builtInModule.Data(), builtInModule.Size());
        YEnsureModuleInstance();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the style goes first, while the module instance and its bytes
        // still exist.
        made.reset();
        YDestroyModuleInstance();
        YRegisterBuiltInResources(nullptr, 0);
        YStylePackageSelectionTest::TearDown();
    }
    void Configuration(const std::string& text)
    {
        // Opening truncates an earlier file, and binary mode keeps the text byte for byte. The
        // stream closes on return, so the file is complete before Create reads it.
        std::ofstream file(folder / "Style.cfg", std::ios::binary);
        file << text;
    }
    // Main colour 0 of the style made, and its style name.
    std::string Create(std::string& name)
    {
        static const char* const colours[4] = {"11111111", "22222222", "33333333", "44444444"};
        // The new style is built before the assignment destroys the previous one, so for a moment
        // both exist.
        made = YTexturedStyle::CreateEditorStyle(Y(folder / "Style.cfg"), colours, defaultStyle, nullptr, Y(folder));
        name = YAscii(made->styleName);
        return YAscii(made->mainColors[0].ToText());
    }

    YMemoryStream builtInStyle, builtInModule;
    YStylePackageWriter module;
    // Stays null unless a test sets it; null stands for a product without a default style of its
    // own.
    const char* defaultStyle = nullptr;
    std::unique_ptr<YTexturedStyle> made;
    // The package the style made last was read from ("" for the built-in one).
    std::string Source() const { return YAscii(made->GetResources().index.GetAttribute("package")); }
};

TEST_F(YEditorStyleTest, ConfigurationChoosesAndFallsBack)
{
    Package("Default", "00000001");
    Package("Silver", "00000003");
    std::string name;
    struct Case
    {
        const char* configuration; // null: no file
        const char* colour;
        const char* name;
    };
    // The colour shows its source. With no file or an unreadable one it is 11111111, from the
    // colours passed in; a maincolor0 in the file wins, as ABCDEF12 does; a readable file without
    // one leaves the package's own colour, 00000001 or 00000003. The third row's name contains a
    // path, so Default is used, and the odd resize values in the last row don't stop Silver from
    // loading.
    const Case cases[] = {
        {nullptr, "11111111", "Default"},
        {"<StyleConfiguration Style=\"Silver\" maincolor0=\"ABCDEF12\"/>", "ABCDEF12", "Silver"},
        {"<StyleConfiguration Style=\"../Silver\"/>", "00000001", "Default"},
        {"\x01\x02 not a configuration <<<", "11111111", "Default"},
        {"<StyleConfiguration Style=\"Silver\" ResizeX=\"1e9\" ResizeY=\"-4\"/>", "00000003", "Silver"},
    };
    for (const Case& c : cases)
    {
        // Removes the previous case's file, so that the "no file" state is real whatever the order
        // of the rows.
        fs::remove(folder / "Style.cfg");
        if (c.configuration != nullptr)
            Configuration(c.configuration);
        EXPECT_EQ(Create(name), c.colour) << (c.configuration ? c.configuration : "no file");
        EXPECT_EQ(name, c.name) << (c.configuration ? c.configuration : "no file");
    }

    // Packages that do not read or define fall back to the built-in one.
    {
        // The enclosing block closes the stream, so the bad content is on disk before the next
        // Create.
        std::ofstream corrupt(folder / "Default.yrf", std::ios::binary);
        corrupt << "not a package";
    }
    // Otherwise Silver would remain as an installed package to fall back on, and the built-in one
    // would not be reached.
    fs::remove(folder / "Silver.yrf");
    fs::remove(folder / "Style.cfg");
    EXPECT_EQ(Create(name), "11111111");
    // The built-in package also goes by the name "Default", so the name alone can't tell the two
    // apart.
    EXPECT_EQ(name, "Default");
    YStyleDocumentBuilder undefined;
    // This package opens normally but lacks the required fonts element, so it fails at the
    // definition, a later step than the corrupt file above. The configured colour must survive
    // that fallback too.
    YXmlItem::Delete(undefined.Root().FindSubItem("fonts"));
    undefined.WriteFile(Y(folder / "Default.yrf"));
    Configuration("<StyleConfiguration maincolor0=\"55555555\"/>");
    EXPECT_EQ(Create(name), "55555555");
}

TEST_F(YEditorStyleTest, AProductsDefaultStyleAppliesWithoutAConfiguration)
{
    Package("Default", "00000001");
    Package("Silver", "00000003");
    defaultStyle = "Silver";
    std::string name;
    // Without a configuration the passed colours replace those of the package, so the colour is
    // 11111111 and not 00000003; only name and Source show that Silver was read.
    EXPECT_EQ(Create(name), "11111111");
    EXPECT_EQ(name, "Silver");
    EXPECT_EQ(Source(), "Silver");
    // A configuration names its own style, or the framework's default.
    Configuration("<StyleConfiguration maincolor0=\"ABCDEF12\"/>");
    EXPECT_EQ(Create(name), "ABCDEF12");
    EXPECT_EQ(Source(), "Default");
    // Without its package: the installed default, then the built-in one.
    fs::remove(folder / "Style.cfg");
    fs::remove(folder / "Silver.yrf");
    // The colour would again be 11111111, so only the source is compared.
    Create(name);
    EXPECT_EQ(Source(), "Default");
    fs::remove(folder / "Default.yrf");
    EXPECT_EQ(Create(name), "11111111");
    // defaultStyle still says Silver, yet the style reports the name of what was loaded in its
    // place.
    EXPECT_EQ(name, "Default");
    EXPECT_EQ(Source(), "");
}
} // namespace
