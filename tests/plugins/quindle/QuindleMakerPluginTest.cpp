// The maker-level plug-in object as the equalizer's creation function makes
// it: the eight active presets, the default editor size and its own keys in
// the host state document.
#include "framework/core/YStringUtilities.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/framework/shell/YShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each code unit is cut down to one char, which keeps ASCII intact. That is enough for the names,
// numbers and markers compared here; other text would be mangled.
std::string S(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out.push_back(static_cast<char>(s.UnitAt(i)));
    return out;
}

// Compares two items by position: own text, attribute names and values in order, then sub-items
// recursively. The names of the two top items are not compared, so a stored "Preset5" can equal
// the slot it came from whatever that slot's item is called.
bool SameContent(const YXmlItem& a, const YXmlItem& b)
{
    // The counts are compared before the loops, so an index that is valid in a is valid in b as
    // well.
    if (S(a.text) != S(b.text) || a.GetAttributeCount() != b.GetAttributeCount() ||
        a.GetSubItemCount() != b.GetSubItemCount())
        return false;
    for (int32_t i = 0; i < a.GetAttributeCount(); ++i)
        if (S(a.GetAttributeAt(i)->name) != S(b.GetAttributeAt(i)->name) ||
            S(a.GetAttributeAt(i)->value) != S(b.GetAttributeAt(i)->value))
            return false;
    for (int32_t i = 0; i < a.GetSubItemCount(); ++i)
        if (S(a.GetSubItem(i)->GetName()) != S(b.GetSubItem(i)->GetName()) || !SameContent(*a.GetSubItem(i), *b.GetSubItem(i)))
            return false;
    return true;
}

// Parses the XML and hands it to Store with the record's first field false, the loading direction.
// ASSERT_TRUE leaves just this helper, so after a parse failure the calling test goes on with a
// plug-in that was given nothing.
void Load(YTarnwellAudioEffectPlugin& plugin, const std::string& xml)
{
    YXmlItem item;
    YMemoryStream stream;
    stream.AttachData(xml.data(), static_cast<int32_t>(xml.size()));
    ASSERT_TRUE(item.LoadComplete(stream));
    YStoreRecord load{false, &item};
    plugin.Store(load);
}

// The creation function returns the base type, so the cast is what gives the tests the slot
// methods. The caller owns the result. It is null if the object has another type, and since a
// function with a return value cannot use ASSERT, callers that want to stop there check the
// pointer themselves.
std::unique_ptr<YTarnwellAudioEffectPlugin> Make()
{
    YAudioPlugin* plugin = Quindle::YCreatePluginObject();
    auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin);
    EXPECT_NE(maker, nullptr);
    return std::unique_ptr<YTarnwellAudioEffectPlugin>(maker);
}

TEST(QuindleMakerPlugin, StartsWithEightIdenticalActivePresets)
{
    auto plugin = Make();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    EXPECT_EQ(plugin->GetSelectedActivePreset(), 0);
    // The value -1 stands for no previous slot, as nothing has been switched yet.
    EXPECT_EQ(plugin->GetPreviousActivePreset(), -1);
    EXPECT_EQ(plugin->GetDefaultEditorSize().width, Quindle::Identity().editorWidth);
    EXPECT_EQ(plugin->GetDefaultEditorSize().height, Quindle::Identity().editorHeight);
    EXPECT_EQ(plugin->GetDefaultEditorSize().width, 450);
    EXPECT_EQ(plugin->GetDefaultEditorSize().height, 520);
    // Slot A holds the effect's initial state (the band graph among it).
    EXPECT_NE(plugin->GetActivePreset(0).FindSubItem("Graph"), nullptr);
    // Comparing slots 1 to 7 with slot 0 is enough to show that the eight are equal to one
    // another.
    for (int32_t slot = 1; slot < 8; ++slot)
        EXPECT_TRUE(SameContent(plugin->GetActivePreset(slot), plugin->GetActivePreset(0))) << slot;
}

TEST(QuindleMakerPlugin, StoresEveryOtherSlotAndItsKeys)
{
    auto plugin = Make();
    // Makes slot 2 current without touching the others, so the save below has a current slot that
    // differs from the default 0.
    Load(*plugin, "<settings PresetIndex=\"2\"/>");
    // The slots start out identical. Without a mark in one of them, a save or load that mixed up
    // the slot numbers would still pass.
    plugin->GetActivePreset(5).SetAttribute("marker", "five");
    YXmlItem item("settings");
    YStoreRecord store{true, &item};
    plugin->Store(store);
    EXPECT_EQ(S(item.GetAttribute("upsampling")), "1");
    EXPECT_EQ(S(item.GetAttribute("hqupsampling")), "1");
    EXPECT_EQ(S(item.GetAttribute("PresetIndex")), "2");
    // The current slot gets no item of its own in the document; PresetIndex tells which one it is.
    EXPECT_EQ(item.FindSubItem("Preset2"), nullptr);
    // These are the eight slot numbers without 2, the current one.
    for (int32_t slot : {0, 1, 3, 4, 5, 6, 7}) {
        YXmlItem* stored = item.FindSubItem(YString("Preset") + YString::FromInt64(slot));
        ASSERT_NE(stored, nullptr) << slot;
        EXPECT_TRUE(SameContent(*stored, plugin->GetActivePreset(slot))) << slot;
    }
    EXPECT_EQ(S(item.FindSubItem("Preset5")->GetAttribute("marker")), "five");

    // A fresh plug-in starts at slot 0 without a marker, so the index 2 and the "five" found below
    // must have come from the document.
    auto other = Make();
    YStoreRecord load{false, &item};
    other->Store(load);
    EXPECT_EQ(other->GetCurrentActivePreset(), 2);
    EXPECT_EQ(other->GetSelectedActivePreset(), 2);
    EXPECT_EQ(S(other->GetActivePreset(5).GetAttribute("marker")), "five");
}

TEST(QuindleMakerPlugin, LoadKeepsWhatIsMissingOrOutOfRange)
{
    auto plugin = Make();
    // Marks a slot that the documents below do not mention, so that a load which reset absent
    // slots would show.
    plugin->GetActivePreset(4).SetAttribute("marker", "kept");
    // Neither the factor, the slot index nor any slot: all unchanged, high
    // quality on.
    {
        YXmlItem item("settings");
        YStoreRecord load{false, &item};
        plugin->Store(load);
        EXPECT_EQ(plugin->GetUpsampling(), 1);
        EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
        EXPECT_TRUE(plugin->highQualityOversampling);
        EXPECT_EQ(S(plugin->GetActivePreset(4).GetAttribute("marker")), "kept");
    }
    // A slot index outside 0..7 and factors outside 1..16 are not taken: they
    // would index past the eight slots or divide by zero.
    for (const char* index : {"8", "-1", "1000"}) {
        // The three attributes are judged one by one. The index and the factor are refused, while
        // "0" is a valid flag value and switches high quality off.
        YXmlItem item("settings");
        item.SetAttribute("PresetIndex", index);
        item.SetAttribute("upsampling", "0");
        item.SetAttribute("hqupsampling", "0");
        YStoreRecord load{false, &item};
        plugin->Store(load);
        EXPECT_EQ(plugin->GetCurrentActivePreset(), 0) << index;
        EXPECT_EQ(plugin->GetUpsampling(), 1);
        EXPECT_FALSE(plugin->highQualityOversampling);
    }
    // Takes the limits from the other side: 7 is the last valid slot and 17 the first factor above
    // the range. The slot is accepted although the factor in the same document is refused.
    YXmlItem item("settings");
    item.SetAttribute("PresetIndex", "7");
    item.SetAttribute("upsampling", "17");
    YStoreRecord load{false, &item};
    plugin->Store(load);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 7);
    EXPECT_EQ(plugin->GetUpsampling(), 1);
}

TEST(QuindleMakerPlugin, TheSlotAndTheActivePresetListIndexStayApart)
{
    auto plugin = Make();
    // Moves off slot 0 first. The next document has no PresetIndex, and a slot wrongly reset to 0
    // would otherwise go unnoticed.
    Load(*plugin, "<settings PresetIndex=\"2\"/>");
    // The adapter's index may point anywhere in its own list; the slot is
    // 0..7 and comes from "PresetIndex" alone.
    Load(*plugin, "<settings><ActivePreset CurrentActivePreset=\"9\"/></settings>");
    // Two separate numbers are at work: the getters give the slot, while the field
    // currentActivePreset holds the index into the adapter's preset list. The 9 must reach the
    // field alone.
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 2);
    EXPECT_EQ(plugin->GetSelectedActivePreset(), 2);
    EXPECT_EQ(plugin->currentActivePreset, 9);
    // The save has to keep them apart too. Had the 9 replaced the slot, PresetIndex would read "9"
    // and Preset2 would be written like the other slots.
    YXmlItem item("settings");
    YStoreRecord store{true, &item};
    plugin->Store(store);
    EXPECT_EQ(S(item.GetAttribute("PresetIndex")), "2");
    ASSERT_NE(item.FindSubItem("ActivePreset"), nullptr);
    EXPECT_EQ(S(item.FindSubItem("ActivePreset")->GetAttribute("CurrentActivePreset")), "9");
    EXPECT_EQ(item.FindSubItem("Preset2"), nullptr);
    EXPECT_NE(item.FindSubItem("Preset7"), nullptr);

    // Both numbers arrive in one document with different values, so neither can be taken from the
    // other.
    Load(*plugin, "<settings PresetIndex=\"6\"><ActivePreset CurrentActivePreset=\"1\"/></settings>");
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 6);
    EXPECT_EQ(plugin->currentActivePreset, 1);
}

TEST(QuindleMakerPlugin, LoadingOnlyTheHighQualityFlagUpdatesTheLatency)
{
    // Four times up-sampling at 44.1 kHz: the high-quality filters delay by
    // 384 frames, the plain ones not at all.
    auto plugin = Make();
    // The flag goes on, off, on and on again. The repeated last step shows that the latency is
    // worked out anew from the settings and neither toggles nor adds up.
    struct Step
    {
        const char* quality;
        int32_t latency;
    } steps[] = {{"1", 384}, {"0", 0}, {"1", 384}, {"1", 384}};
    for (const Step& step : steps) {
        // The factor is 4 in each step, so from the second step on the flag is the sole thing that
        // can change the latency.
        Load(*plugin, std::string("<settings upsampling=\"4\" hqupsampling=\"") + step.quality + "\"/>");
        EXPECT_EQ(plugin->highQualityOversampling, std::string(step.quality) == "1");
        EXPECT_EQ(plugin->latency, step.latency) << step.quality;
    }
    // Without up-sampling there is nothing to filter, so the flag alone adds no delay.
    Load(*plugin, "<settings upsampling=\"1\" hqupsampling=\"1\"/>");
    EXPECT_EQ(plugin->latency, 0);
}

// A host types the value of a multiparameter that drives a band's gain (its
// text-to-value call) while the audio thread processes blocks with a second
// multiparameter switching.
TEST(QuindleMakerPlugin, TypingAMultiparameterValueBesideTheAudioThread)
{
    auto plugin = Make();
    // Three plain parameters come first, then seven for each band. Band 4 has index 3 and its gain
    // is entry 2, which gives 3 + 21 + 2 = 26.
    constexpr int32_t BandGain4 = 3 + 7 * 3 + 2;
    // Checks the index arithmetic against the real name, so a changed parameter layout stops the
    // test here and not in a puzzling value further down.
    ASSERT_NE(S(plugin->GetParameterName(BandGain4)).find("Gain 4"), std::string::npos);
    // The target range is 0 to 1, so the typed percentage reaches the band gain unscaled: "75"
    // makes the multiparameter 0.75 and the gain parameter 0.75.
    YMultiParameter& typed = plugin->multiParameters[0];
    typed.FirstTarget()->target = BandGain4;
    typed.FirstTarget()->rangeMode = YRangeMode::Interval;
    typed.FirstTarget()->value.real.value = 0.0;
    typed.FirstTarget()->maximum.real.value = 1.0;
    // The second multiparameter drives the next band's gain, index 33, so the two threads do not
    // compete for one target and the final value of the first stays predictable.
    YMultiParameter& moving = plugin->multiParameters[1];
    moving.mode = YMultiParameterMode::Switch;
    moving.FirstTarget()->target = BandGain4 + 7;
    // The time is long so that the switch is still under way after 300 blocks of 64 frames, 19200
    // in total. The last two checks depend on that.
    moving.switchTime.real.value = 60.0;
    plugin->InitProcessing();
    moving.Press();

    constexpr int32_t Blocks = 300;
    constexpr int32_t Frames = 64;
    // Alternates between two texts so that each call changes the value. The last round has i =
    // 299, which is odd, so the loop ends on "75", the value checked at the end.
    auto userInterface = [&] {
        for (int32_t i = 0; i < Blocks; ++i)
            plugin->ParseParameterValueName(typed.valueAdapter->firstIndex, YString(i % 2 != 0 ? "75" : "25"));
    };
    auto audio = [&] {
        std::vector<float> in(Frames, 0.25f);
        std::vector<float> out(Frames);
        for (int32_t i = 0; i < Blocks; ++i) {
            // Both channels share one buffer, which is enough because no sample is checked. The
            // array entries beyond the first two are null.
            float* inputs[YAudioPlugin::MaxChannels] = {in.data(), in.data()};
            float* outputs[YAudioPlugin::MaxChannels] = {out.data(), out.data()};
            plugin->ProcessAudio(inputs, outputs, Frames, true);
        }
    };
    YRunWithWatchdog({userInterface, audio}, "typing a multiparameter value while blocks run");
    EXPECT_NEAR(typed.value.real.value, 0.75, 1e-12);
    EXPECT_NEAR(plugin->GetParameter(BandGain4), 0.75, 1e-9);
    // The switch has started and moved on from 0, which proves that the audio loop really advanced
    // it while values were being typed.
    EXPECT_TRUE(moving.switching);
    EXPECT_GT(moving.switchPosition, 0.0);
}

}  // namespace

namespace {

// This is index 26, the gain of band 4. Gain maps linearly to -24..+24 dB, so the 0.9 set below
// means 0.9 * 48 - 24 = 19.2 dB, well away from the default 0 dB at 0.5.
constexpr int32_t SlotTestParameter = 3 + 7 * 3 + 2;  // a band gain

} // namespace

TEST(QuindleMakerPlugin, SwitchingSlotsKeepsTheLiveSettingsOfEachSlot)
{
    auto plugin = Make();
    // Slot 1 began as a copy of slot 0, so this is also the value expected after the first switch.
    const double initial = plugin->GetParameter(SlotTestParameter);
    plugin->SetParameter(SlotTestParameter, 0.9, true);
    const double changed = plugin->GetParameter(SlotTestParameter);
    ASSERT_NE(changed, initial);

    // Leaving a slot has to save the live settings into it before the new slot is loaded. In the
    // reverse order slot 0 would receive the settings of slot 1, and the return below would not
    // find the changed value.
    plugin->SelectActivePreset(1);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    EXPECT_EQ(plugin->GetPreviousActivePreset(), 0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(SlotTestParameter), initial);
    plugin->SelectActivePreset(0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(SlotTestParameter), changed);
    EXPECT_EQ(plugin->GetPreviousActivePreset(), 1);

    // Selecting the current slot stores nothing and moves nothing; slots
    // outside 0..7 are ignored.
    plugin->GetActivePreset(0).SetAttribute("marker", "untouched");
    for (int32_t slot : {0, 8, -1}) {
        plugin->SelectActivePreset(slot);
        EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
        EXPECT_EQ(plugin->GetPreviousActivePreset(), 1);
        // Saving the live settings into the slot would replace its content and drop this
        // attribute, so its presence shows that no store took place.
        EXPECT_EQ(S(plugin->GetActivePreset(0).GetAttribute("marker")), "untouched");
    }
}

TEST(QuindleMakerPlugin, ProgramChangesAreAppliedOnTheUserInterfaceThread)
{
    auto plugin = Make();
    // Changes the live settings without switching. They now differ from what slot 0 holds, so an
    // early store into the slot would show against the copy taken next.
    plugin->SetParameter(SlotTestParameter, 0.9, true);
    YXmlItem before;
    before.Assign(plugin->GetActivePreset(0));

    // Without a shown editor a program change is dropped.
    const uint8_t dropped[3] = {0xC0, 2, 0};
    // 0xC0 is a MIDI program change on the first channel. The message has one data byte, the
    // program number, so the third byte carries nothing.
    plugin->ProcessMIDIEvent(0, dropped);
    EXPECT_FALSE(plugin->ApplyPendingProgramChange());

    // With the editor shown, program change 9 on the audio thread's MIDI
    // path: nothing switches yet and no slot is touched.
    plugin->SetEditorShown(true);
    const uint8_t message[3] = {0xC0, 9, 0};
    plugin->ProcessMIDIEvent(0, message);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    EXPECT_TRUE(SameContent(plugin->GetActivePreset(0), before));

    EXPECT_TRUE(plugin->ApplyPendingProgramChange());
    // Program numbers wrap around the eight slots: 9 % 8 = 1, the second slot.
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    EXPECT_EQ(plugin->GetSelectedActivePreset(), 1);
    // Applying a change uses it up, so a second call finds nothing pending.
    EXPECT_FALSE(plugin->ApplyPendingProgramChange());

    // Only the last of several changes counts; program 1 while B is current
    // changes nothing.
    for (int32_t program : {3, 17}) {
        const uint8_t change[3] = {0xC0, static_cast<uint8_t>(program), 0};
        plugin->ProcessMIDIEvent(0, change);
    }
    // 17 % 8 = 1 is the current slot. The call still returns true because a change was pending,
    // but the previous slot stays 0. Had program 3 been applied on the way, it would have left its
    // trace there.
    EXPECT_TRUE(plugin->ApplyPendingProgramChange());
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    EXPECT_EQ(plugin->GetPreviousActivePreset(), 0);
}

TEST(QuindleMakerPlugin, PresetsOfThePresetFileBecomeTheLiveSettings)
{
    auto plugin = Make();
    EXPECT_EQ(S(plugin->GetPresetManager().key), "Quindle");
    plugin->SetParameter(SlotTestParameter, 0.8, true);
    const double stored = plugin->GetParameter(SlotTestParameter);
    YXmlItem preset("preset");
    YStoreRecord store{true, &preset};
    plugin->StoreSettings(store);
    preset.SetAttribute("name", "Bright");
    YXmlItem file("Quindlepresetspresets");
    file.AddSubItem("preset")->Assign(preset);
    // The result is the number of presets compressed. From here on LoadPreset has to unpack the
    // settings before it can apply them.
    ASSERT_EQ(YPresetManagerBase::CompressPresets(file), 1);

    // Moves the parameter away from the stored value; otherwise a load that did nothing would
    // pass.
    plugin->SetParameter(SlotTestParameter, 0.1, true);
    int loaded = 0;
    // Counts the calls, so both a missing and a doubled notification fail the test.
    plugin->GetPresetManager().onPresetLoaded = [&] { ++loaded; };
    EXPECT_TRUE(plugin->GetPresetManager().LoadPreset(*file.GetSubItem(0)));
    EXPECT_DOUBLE_EQ(plugin->GetParameter(SlotTestParameter), stored);
    EXPECT_EQ(loaded, 1);
}

// The base class supplies dataFolder, the folder in which these tests place the active preset list
// for the plug-in to find.
class QuindleActivePresetList : public YAppDataTest
{
};

TEST_F(QuindleActivePresetList, EntriesAreReadInOrderAndTheFirstIsLoaded)
{
    auto plugin = Make();
    plugin->SetParameter(SlotTestParameter, 0.75, true);
    const double first = plugin->GetParameter(SlotTestParameter);
    // The settings are saved with edit mode off and the flag is turned on before the load, so its
    // return to false shows that the entry was applied.
    plugin->editMode = false;
    YXmlItem settings("settings");
    YStoreRecord store{true, &settings};
    plugin->StoreSettings(store);
    YXmlItem list("list");
    // The two entries carry the same settings, one compressed and one as plain text, so the reader
    // has to cope with both forms. The second has no Name and is listed with an empty one.
    YXmlItem* compressed = list.AddSubItem("preset");
    compressed->SetAttribute("Name", "Warm");
    compressed->SetTextFromItem(settings, true);
    YXmlItem* plain = list.AddSubItem("preset");
    plain->SetTextFromItem(settings, false);
    // An item with another name must be skipped, which is why two entries are expected and not
    // three.
    list.AddSubItem("other");
    list.SaveToFile(PathText(dataFolder / "Quindlepresets.active"), false, "utf-8");

    plugin->SetParameter(SlotTestParameter, 0.2, true);
    plugin->editMode = true;
    plugin->LoadActivePresetList(true);
    ASSERT_EQ(plugin->GetActivePresetList().size(), 2u);
    EXPECT_EQ(S(plugin->GetActivePresetList()[0].name), "Warm");
    EXPECT_EQ(S(plugin->GetActivePresetList()[1].name), "");
    EXPECT_FALSE(plugin->editMode);
    EXPECT_EQ(plugin->currentActivePreset, 0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(SlotTestParameter), first);

    // An entry that does not decode is an error of its load and changes
    // nothing; an index past the list loads nothing.
    auto other = Make();
    const double untouched = other->GetParameter(SlotTestParameter);
    list.GetSubItem(0)->text = "78DA00FF";
    list.SaveToFile(PathText(dataFolder / "Quindlepresets.active"), false, "utf-8");
    other->LoadActivePresetList(true);
    // The damaged entry still counts, since reading the list does not depend on its settings being
    // decodable.
    EXPECT_EQ(other->GetActivePresetList().size(), 2u);
    EXPECT_DOUBLE_EQ(other->GetParameter(SlotTestParameter), untouched);
    // The list has two entries, so index 5 lies beyond its end.
    other->currentActivePreset = 5;
    other->LoadActivePreset();
    EXPECT_DOUBLE_EQ(other->GetParameter(SlotTestParameter), untouched);
}

TEST_F(QuindleActivePresetList, AMissingListStaysEmpty)
{
    auto plugin = Make();
    // A loaded entry could change this flag, as the test above shows. That it stays true is the
    // sign that nothing was applied.
    plugin->editMode = true;
    plugin->LoadActivePresetList(false);
    EXPECT_TRUE(plugin->GetActivePresetList().empty());
    EXPECT_TRUE(plugin->editMode);
}
