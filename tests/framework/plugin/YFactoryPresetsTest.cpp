/*
 * Checks where a plug-in's factory presets come from: the "ypresets" entry of the module's
 * built-in resources, or a preset file loaded over them. A test writes a resource package into
 * memory, registers its bytes, creates the module instance and then constructs a plug-in, whose
 * factoryPresets are filled by the time the constructor returns. That order matters, and the
 * module instance is global, so the fixture destroys it around each test.
 */
#include "framework/module/YModuleInstance.h"
#include "framework/module/YResourcePackage.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YZLibStream.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Deflated(const std::string& plain)
{
    YMemoryStream target;
    YZLibStream deflater(&target, YZLibStream::Deflate);
    deflater.Write(plain.data(), static_cast<int32_t>(plain.size()));
    // Finish and Close run before target is read, so the string holds the complete deflated
    // stream.
    deflater.Finish();
    deflater.Close();
    return std::string(reinterpret_cast<const char*>(target.Data()), target.Size());
}

// A built-in package holding one "ypresets" entry.
void WritePresets(const std::string& document, bool compressed, YMemoryStream& target)
{
    YResourcePackage package;
    package.index.name = "solution";
    YXmlItem* list = package.index.AddSubItem("resources");
    const std::string stored = compressed ? Deflated(document) : document;
    YXmlItem* entry = list->AddSubItem("resource");
    entry->SetAttribute("id", "ypresets");
    entry->SetAttributeInt("offset", 0);
    // The size counts the stored bytes: for a compressed entry the deflated length, not that of
    // the document.
    entry->SetAttributeInt("size", static_cast<int32_t>(stored.size()));
    if (compressed)
        entry->SetAttribute("compressed", "1");
    package.SetData(stored.data(), static_cast<int32_t>(stored.size()));
    package.Write(target);
    target.Seek(0, YStream::FromStart);
}

class YFactoryPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override { YDestroyModuleInstance(); }
    void TearDown() override
    {
        // The instance goes first, then the registration, both while the package member that holds
        // the registered bytes is still alive.
        YDestroyModuleInstance();
        YRegisterBuiltInResources(nullptr, 0);
    }
    // Loads a plug-in with the package as its module's resources.
    int32_t PresetCount(const std::string& document, bool compressed)
    {
        // A test may call this twice, so the instance made for the previous package is dropped
        // before those bytes are overwritten.
        YDestroyModuleInstance();
        package.Clear();
        WritePresets(document, compressed, package);
        YRegisterBuiltInResources(package.Data(), package.Size());
        YEnsureModuleInstance();
        YTestAudioPlugin plugin;
        for (YXmlItem* item : plugin.factoryPresets)
            EXPECT_EQ(Text(item->GetName()), "preset");
        return static_cast<int32_t>(plugin.factoryPresets.size());
    }
    YMemoryStream package;
};

} // namespace

TEST_F(YFactoryPresetsTest, PresetItemsOfTheResourceInOrder)
{
    // The <other/> element between the presets must be skipped, so the count is 2 and not 3,
    // stored plain or deflated.
    const std::string document = "<presets><preset Name=\"A\"/><other/><preset Name=\"B\"/></presets>";
    EXPECT_EQ(PresetCount(document, false), 2);
    EXPECT_EQ(PresetCount(document, true), 2);
}

TEST_F(YFactoryPresetsTest, MissingOrBrokenResourceGivesNoPresets)
{
    EXPECT_EQ(PresetCount("<presets><preset", false), 0);
    YDestroyModuleInstance();
    YRegisterBuiltInResources(nullptr, 0);
    YTestAudioPlugin withoutModule;
    EXPECT_TRUE(withoutModule.factoryPresets.empty());
}

// The user's preset file replaces the built-in presets when it reads whole;
// a missing, cut short or damaged one leaves them.
TEST_F(YFactoryPresetsTest, TheUsersPresetFileReplacesTheBuiltInPresetsOnlyWhenItReadsWhole)
{
    package.Clear();
    WritePresets("<presets><preset Name=\"Built in\"/></presets>", false, package);
    YRegisterBuiltInResources(package.Data(), package.Size());
    YEnsureModuleInstance();
    const auto file = std::filesystem::temp_directory_path() /
                      ("yfactory-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const YString path = YString::YStringCopy8Bit(file.string().c_str());
    // Joins the preset names in list order, so one comparison checks count, order and content. The
    // lookup uses "name" while the built-in document writes "Name"; the expected "Built in;"
    // relies on attribute names matching regardless of case.
    const auto names = [](YTestAudioPlugin& plugin) {
        std::string text;
        for (YXmlItem* item : plugin.factoryPresets)
            text += Text(item->GetAttribute("name")) + ";";
        return text;
    };
    // In the whole file, "In" sits inside a Directory and is not expected in the list, which holds
    // the root's direct presets. In the cut short one, preset A is complete, yet it must not be
    // taken over.
    struct Case
    {
        const char* name;
        const char* bytes;  // null: no file
        const char* presets;
    } cases[] = {
        {"no file", nullptr, "Built in;"},
        {"a whole file", "<p><preset name=\"A\"/><Directory Name=\"D\"><preset name=\"In\"/></Directory>"
                         "<preset name=\"B\"/></p>",
         "A;B;"},
        {"cut short", "<p><preset name=\"A\"/><preset name=\"B\"", "Built in;"},
        {"not XML", "no presets here", "Built in;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before LoadPresetFile opens the file.
        if (c.bytes != nullptr)
            std::ofstream(file, std::ios::binary) << c.bytes;
        // A new plug-in for each case starts from the built-in presets again, so no case sees what
        // an earlier one loaded.
        YTestAudioPlugin plugin;
        plugin.LoadPresetFile(path);
        EXPECT_EQ(names(plugin), c.presets);
    }
    std::filesystem::remove(file);
}
