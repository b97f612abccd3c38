// What the effect adapter writes into a settings item and reads back, with
// the defaults, omissions and older layouts that stored documents rely on.
#include "framework/core/YAccentFolding.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YHostStateDocument.h"
#include "tests/framework/plugin/effect/YTestEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Returns a marker for an absent attribute, so tests can tell an omitted value from an empty one.
std::string Attribute(YXmlItem& item, const char* key)
{
    if (!item.HasAttribute(YString(key)))
        return "(missing)";
    YByteData bytes = YString::ToUTF8Buffer(item.GetAttribute(YString(key)), true);
    // Read as a C string, which relies on the buffer ending in a zero byte.
    return reinterpret_cast<const char*>(bytes.Bytes());
}

// Each test gets a new plug-in. Store and Load below go through the same plug-in method; the flag
// in the record picks the direction, true for writing and false for reading.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin.reset(static_cast<YTestEffect::YTestEffectPlugin*>(YTestEffect::Create()));
        ASSERT_NE(plugin, nullptr);
    }
    void Store(YXmlItem& item)
    {
        YStoreRecord record{true, &item};
        plugin->Store(record);
    }
    void Load(YXmlItem& item)
    {
        YStoreRecord record{false, &item};
        plugin->Store(record);
    }
    // A document from XML text.
    std::unique_ptr<YXmlItem> Parse(const std::string& xml)
    {
        auto item = std::make_unique<YXmlItem>();
        YMemoryStream stream;
        stream.AttachData(xml.data(), static_cast<int32_t>(xml.size()));
        // An ASSERT would not compile here, because it returns without a value.
        EXPECT_TRUE(item->LoadComplete(stream));
        return item;
    }
    std::unique_ptr<YTestEffect::YTestEffectPlugin> plugin;
};

TEST_F(SettingsTest, AFreshPluginStoresItsDefaults)
{
    YXmlItem item{YString("settings")};
    Store(item);
    // A fresh plug-in writes this version; one that loaded a document without a version writes a
    // different one, as the next test shows.
    EXPECT_EQ(Attribute(item, "Version"), "328960");
    // Bypass is left out while it is off and written as 1 while it is on.
    EXPECT_EQ(Attribute(item, "Bypass"), "(missing)");
    EXPECT_EQ(Attribute(item, "MaxLFOBlockSize"), "32");
    EXPECT_EQ(Attribute(item, "ChannelMode"), "Left + Right");
    EXPECT_EQ(Attribute(item, "parameterGain"), "1.000000000000");
    EXPECT_EQ(Attribute(item, "parameterModeEnum"), "Normal");
    EXPECT_TRUE(item.HasSubItem(YString("Controllers")));
    EXPECT_TRUE(item.HasSubItem(YString("MultiParameters")));
    // Storing twice gives one set of children.
    Store(item);
    int32_t controllers = 0;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        if (YStringUtil::Equal(item.GetSubItem(i)->GetName(), YString("Controllers")))
            ++controllers;
    // The second Store has to replace the children of the first, or a reused item would collect
    // duplicates.
    EXPECT_EQ(controllers, 1);
}

TEST_F(SettingsTest, OlderDocumentsLoadByTheCompatibilityRules)
{
    auto old = Parse("<settings parameterGain=\"0.5\"/>");
    Load(*old);
    // A document without the attribute gives 256, not the 32 a fresh plug-in has, so that an
    // absent value is not mistaken for today's default.
    EXPECT_EQ(plugin->maxLFOBlockSize, 256);
    EXPECT_TRUE(plugin->editMode);
    YXmlItem again{YString("settings")};
    Store(again);
    // A state that came from a document without a version is written back under the older number
    // and again without the block size, so a further round trip loads it by the same rules.
    EXPECT_EQ(Attribute(again, "Version"), "328448");
    EXPECT_EQ(Attribute(again, "MaxLFOBlockSize"), "(missing)");
    // The attribute holds the parameter's own value and GetParameter its position from 0 to 1:
    // here 0.5 is position 0.25.
    EXPECT_DOUBLE_EQ(plugin->GetParameter(YTestEffect::GainIndex), 0.25);
}

TEST_F(SettingsTest, ChannelModesByNameWithFallbacks)
{
    struct Case {
        const char* xml;
        int32_t mode;
    } cases[] = {
        {"<settings ChannelMode=\"mono\"/>", YChannelMode::Mid},
        {"<settings ChannelMode=\"LEFT + RIGHT (NEG)\"/>", YChannelMode::LeftRightInverted},
        {"<settings ChannelMode=\"Quad\"/>", YChannelMode::LeftRight},
        // Surround needs eight channels per group; this plug-in has two.
        {"<settings ChannelMode=\"surround\"/>", YChannelMode::LeftRight},
        {"<settings ChannelMode=\"Mono\" EnableSurroundProcessing=\"1\"/>", YChannelMode::LeftRight},
        {"<settings ChannelMode=\"Right\" EnableSurroundProcessing=\"0\"/>", YChannelMode::LeftRight},
    };
    for (const Case& c : cases) {
        // No case expects Side, so a load that left the mode untouched would fail.
        plugin->channelMode = YChannelMode::Side;
        Load(*Parse(c.xml));
        EXPECT_EQ(plugin->channelMode, c.mode) << c.xml;
    }
    // Having no ChannelMode at all differs from having an unknown one: the current mode stays.
    plugin->channelMode = YChannelMode::Side;
    Load(*Parse("<settings/>"));
    EXPECT_EQ(plugin->channelMode, YChannelMode::Side);
}

TEST_F(SettingsTest, BypassAndBlockSizeRoundTrip)
{
    plugin->bypass = true;
    plugin->maxLFOBlockSize = 64;
    YXmlItem item{YString("settings")};
    Store(item);
    EXPECT_EQ(Attribute(item, "Bypass"), "1");
    // Both values are changed between storing and loading, so only Load can bring them back. 64 is
    // neither the fresh 32 nor the 256 for older documents.
    plugin->bypass = false;
    plugin->maxLFOBlockSize = 32;
    Load(item);
    EXPECT_TRUE(plugin->bypass);
    EXPECT_EQ(plugin->maxLFOBlockSize, 64);
}

TEST_F(SettingsTest, AMissingControllerElementResetsThatAssignment)
{
    // Assignment 5 is altered first because the document does not mention it: loading has to put
    // it back to disabled, controller 1 and depth 1, not leave it as it was.
    plugin->controllers[5].enabled = true;
    plugin->controllers[5].controller = 33;
    Load(*Parse("<settings><Controllers><Controller3 Enabled=\"1\" Controller=\"7\" Channel=\"2\" "
                "ParameterName=\"Gain\"/></Controllers></settings>"));
    // The number in the element's name picks the slot, not its place in the list: Controller3 is
    // the only child, yet it fills slot 3.
    EXPECT_TRUE(plugin->controllers[3].enabled);
    EXPECT_EQ(plugin->controllers[3].controller, 7);
    EXPECT_EQ(plugin->controllers[3].channel, 2);
    EXPECT_EQ(plugin->controllers[3].target, YTestEffect::GainIndex);
    EXPECT_FALSE(plugin->controllers[5].enabled);
    EXPECT_EQ(plugin->controllers[5].controller, 1);
    EXPECT_DOUBLE_EQ(plugin->controllers[5].depth, 1.0);
}

TEST_F(SettingsTest, AssignedControllersMoveTheirParameter)
{
    Load(*Parse("<settings><Controllers><Controller0 Enabled=\"1\" Controller=\"7\" Channel=\"3\" FullRange=\"1\" "
                "ParameterName=\"Gain\"/></Controllers></settings>"));
    // The document counts channels from 1 and this call from 0, so Channel 3 answers to 2.
    plugin->ProcessMIDIController(0, 0.0, 2, 7, 1.0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(YTestEffect::GainIndex), 1.0);
    // The value 0.0 would move Gain if the message were taken, so the unchanged 1.0 shows that it
    // was ignored.
    plugin->ProcessMIDIController(0, 0.0, 1, 7, 0.0);  // channel 2 of 1-16: not assigned
    EXPECT_DOUBLE_EQ(plugin->GetParameter(YTestEffect::GainIndex), 1.0);
    plugin->ProcessMIDIController(0, 0.0, 2, 7, 0.0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(YTestEffect::GainIndex), 0.0);
}

TEST_F(SettingsTest, MultiParameterTargetsInDocumentOrderOrFromTheOldLayout)
{
    Load(*Parse("<settings><MultiParameters><MultiParameter0 Name=\"Drive\" Mode=\"switch\" Value=\"0.75\">"
                "<Parameter ParameterName=\"Gain\"/><Parameter ParameterName=\"Steps\"/>"
                "<Parameter ParameterName=\"Swap\"/></MultiParameter0>"
                "<MultiParameter1 ParameterName=\"Mode\"/></MultiParameters></settings>"));
    YMultiParameter& first = plugin->multiParameters[0];
    ASSERT_EQ(first.targets.size(), 3u);
    EXPECT_EQ(first.targets[0]->target, YTestEffect::GainIndex);
    EXPECT_EQ(first.targets[1]->target, YTestEffect::StepsIndex);
    EXPECT_EQ(first.targets[2]->target, YTestEffect::SwapIndex);
    EXPECT_EQ(first.mode, YMultiParameterMode::Switch);
    // In switch mode the stored 0.75 is not kept as it is; with these three targets it settles on
    // 1.0.
    EXPECT_DOUBLE_EQ(first.switchPosition, 1.0);
    EXPECT_TRUE(YStringUtil::Equal(first.name, YString("Drive")));
    YMultiParameter& second = plugin->multiParameters[1];
    ASSERT_EQ(second.targets.size(), 1u);
    EXPECT_EQ(second.targets[0]->target, YTestEffect::ModeIndex);
}

TEST_F(SettingsTest, TheActivePresetStateAndPresetIndex)
{
    plugin->editMode = false;
    plugin->currentActivePreset = 3;
    YXmlItem item{YString("settings")};
    Store(item);
    // Set to other values first, so that the checks prove the load.
    plugin->editMode = true;
    plugin->currentActivePreset = 0;
    Load(item);
    EXPECT_FALSE(plugin->editMode);
    EXPECT_EQ(plugin->currentActivePreset, 3);
    plugin->currentPresetIndex = 4;
    // Without an active preset element the plug-in goes back to edit mode, while
    // currentPresetIndex is not touched by loading.
    Load(*Parse("<settings/>"));
    EXPECT_EQ(plugin->currentPresetIndex, 4);
    EXPECT_TRUE(plugin->editMode);
}

TEST_F(SettingsTest, TheActivePresetIndexIsTakenOnlyInRange)
{
    // The list's own length is checked where the index is used; an index
    // below 0 or beyond 32 bits never reaches the plug-in.
    struct Case
    {
        const char* stored;
        int32_t loaded;
    } cases[] = {{"9", 9}, {"0", 0}, {"2147483647", 2147483647}, {"-1", 5}, {"4294967299", 5}, {"2147483648", 5}};
    for (const Case& c : cases) {
        plugin->currentActivePreset = 5;
        std::string text = std::string("<settings><ActivePreset CurrentActivePreset=\"") + c.stored +
                           "\"/></settings>";
        Load(*Parse(text));
        EXPECT_EQ(plugin->currentActivePreset, c.loaded) << c.stored;
    }
}

TEST_F(SettingsTest, TheHostDocumentIsCompressedXmlUnderSettings)
{
    plugin->SetParameter(YTestEffect::GainIndex, 0.125, false);
    YMemoryStream stream;
    YString error;
    ASSERT_TRUE(YHostStateDocument::Produce(*plugin, stream, error));
    YXmlItem document;
    // Reading starts at the stream's position, which has to go back to the start after writing.
    stream.Seek(0, YStream::FromStart);
    document.LoadFromCompressedStream(stream);
    EXPECT_TRUE(YStringUtil::Equal(document.GetName(), YString("settings")));
    EXPECT_EQ(Attribute(document, "parameterGain"), "0.250000000000");
    // A refused document says why.
    const char junk[] = "not a document";
    EXPECT_FALSE(YHostStateDocument::Consume(*plugin, junk, sizeof(junk) - 1, error));
    EXPECT_FALSE(error.IsEmpty());
    // The claimed size is far beyond the 14 characters in junk, so the size has to be refused
    // before the data is read.
    EXPECT_FALSE(YHostStateDocument::Consume(*plugin, junk, YHostStateDocument::MaxStateBytes + 1, error));
}

// A document whose texts would be written back longer than the reader takes
// (an apostrophe is written as a six-byte reference) is refused, and the
// state stays; such a state is never handed out as a document; one just
// inside that bound loads and reads back.
TEST_F(SettingsTest, AHostDocumentThatWouldNotReadBackIsRefused)
{
    // Builds a document whose only content is one name of the given number of apostrophes, each a
    // single byte here but six once written.
    auto named = [](int64_t apostrophes) {
        auto document = std::make_unique<YXmlItem>(YString("settings"));
        YXmlItem* group = document->AddSubItem(YString("MultiParameters"));
        const std::string name(static_cast<size_t>(apostrophes), '\'');
        group->AddSubItem(YString("MultiParameter0"))->SetAttribute(YString("Name"), YString::YStringCopy8Bit(name.c_str()));
        return document;
    };
    // Moves the state off its defaults, so a refused load that reset the plug-in would show in the
    // comparison of the trees.
    plugin->SetParameter(YTestEffect::GainIndex, 0.125, false);
    YXmlItem before("settings");
    Store(before);
    YString error;
    // Rounding down and adding one puts six times this count just above the bound: with a bound of
    // 100 it would be 17, and 17 x 6 = 102.
    const int64_t tooMany = YHostStateDocument::MaxStateBytes / 6 + 1;
    EXPECT_FALSE(YHostStateDocument::Load(*plugin, *named(tooMany), error));
    EXPECT_FALSE(error.IsEmpty());
    YXmlItem after("settings");
    Store(after);
    EXPECT_TRUE(YXmlItem::SameTree(before, after));
    // Taken in by another way than a host state, such a state is not handed
    // to the host as if it could be read back.
    Load(*named(tooMany));
    YMemoryStream refused;
    EXPECT_FALSE(YHostStateDocument::Produce(*plugin, refused, error));
    EXPECT_FALSE(error.IsEmpty());

    // 65536 apostrophes fewer leave 393216 bytes for the rest of the document, which shares the
    // bound with the name.
    const int64_t fitting = YHostStateDocument::MaxStateBytes / 6 - 64 * 1024;
    ASSERT_TRUE(YHostStateDocument::Load(*plugin, *named(fitting), error));
    YMemoryStream stream;
    ASSERT_TRUE(YHostStateDocument::Produce(*plugin, stream, error));
    EXPECT_TRUE(YHostStateDocument::Consume(*plugin, stream.Data(), stream.Size(), error));
}

} // namespace
