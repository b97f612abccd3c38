// The effect frame: the identity table of every deliverable, the effect
// entry function, the creation function and the VST 3 factory it fills.
#include "framework/effects/YEffectDeliverable.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/plugin/vst3/IPluginFactory.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// One parameter with the full-update flag, one without; counts Update.
class CountingEffect : public YAudioEffectPlugin
{
public:
    // The descriptors are members, so the info that refers to them stays valid as long as the
    // effect does. Both are exposed, and only the first asks for a full update, which lets the
    // tests tell the two paths of a parameter change apart.
    CountingEffect()
    {
        parameters[0].Assign("Rate", "rate", "", 0.0, 1.0, 0.5, YString());
        parameters[0].flags = YParameterFlag::Exposed | YParameterFlag::FullUpdate;
        parameters[1].Assign("Mix", "mix", "", 0.0, 1.0, 1.0, YString());
        parameters[1].flags = YParameterFlag::Exposed;
        info.parameters = parameters;
        info.parameterCount = 2;
    }
    void Update() override { ++updates; }
    void Process(void*, float**, float**, int32_t) override {}

    int updates = 0;
    YParameterDescriptor parameters[2];
};

// A plain function with the signature the creation function expects. The template behind it makes
// a CountingEffect when no effect is passed, and otherwise dispatches the operation to the given
// one.
intptr_t CountingEntry(YPlugin* effect, int32_t operation, YPluginCallRecord* record)
{
    return YEffectEntry<CountingEffect>("CountingEntry", effect, operation, record);
}

// Wraps a single value in a call record. The record lives on the stack, so it is valid only during
// the call.
intptr_t Call(YPlugin* effect, int32_t operation, intptr_t value = 0)
{
    YPluginCallRecord record(YPluginCallRecord::Plain, value, 0, 0, 0, 0, 0, 0);
    return CountingEntry(effect, operation, &record);
}

TEST(YEffectIdentity, EveryDeliverableHasOneRowWithItsIds)
{
    struct Row {
        const char* product;
        int32_t uniqueId;
        const char* subCategories;
        int32_t width, height;
    };
    // The VST 2.4 ids as integers, worked out by hand from their characters.
    const Row expected[] = {
        {"Quindle", 0x59416533, "Fx|EQ", 450, 520},        {"Tessari", 0x594F732B, "Fx|Tools", 450, 100},
        {"Brovask", 0x59416562, "Fx|Tools", 700, 560},     {"Orvaine", 0x59414526, "Fx|Modulation", 880, 100},
        {"Kelvora", 0x59416531, "Fx|Dynamics", 420, 500},  {"Dranvik", 0x59416538, "Fx|Modulation", 440, 100},
        {"Sulvane", 0x59416535, "Fx|Modulation", 440, 100}, {"Halvorn", 0x59416546, "Fx|Modulation", 470, 100},
        {"Pennick", 0x59416536, "Fx|Modulation", 500, 100}, {"Zentrel", 0x59416537, "Fx|Modulation", 440, 100},
        {"Lorvish", 0x59416530, "Fx|Modulation", 440, 100}, {"Cadrune", 0x59416561, "Fx|Stereo", 490, 100},
        {"Wibbock", 0x59617554, "Fx|Pitch Shift", 410, 100}, {"Nustrel", 0x59757469, "Fx|Tools", 410, 100},
        {"Gorveth", 0x59416534, "Fx|Distortion", 420, 0},  {"Xandril", 0x59416539, "Fx|Distortion", 420, 420},
        {"Istrevo", 0x5954756E, "Fx|Tools", 410, 100},
    };
    // Together with the lookups and the check for distinct ids below, equal sizes prove that the
    // table has no row beyond the expected ones.
    ASSERT_EQ(YEffectIdentityCount, std::size(expected));
    std::set<int32_t> ids;
    for (const Row& row : expected) {
        SCOPED_TRACE(row.product);
        const YEffectIdentity* identity = YFindEffectIdentity(row.product);
        ASSERT_NE(identity, nullptr);
        // The first character is the highest byte: Orvaine's Y, A, E and & are 59, 41, 45 and 26
        // in hexadecimal, which gives 0x59414526.
        EXPECT_EQ(identity->UniqueId(), row.uniqueId);
        EXPECT_STREQ(identity->subCategories, row.subCategories);
        EXPECT_EQ(identity->editorWidth, row.width);
        EXPECT_EQ(identity->editorHeight, row.height);
        // The class id is the maker's prefix and the four characters twice.
        const std::string code(identity->uniqueIdCode, 4);
        // Eight characters of prefix and twice four of code fill the 16 bytes of a VST 3 class id.
        EXPECT_EQ(std::string(identity->classIdText), "nraTpaor" + code + code);
        std::string page = "/brackenfold/";
        // The page is named after the product in lower case, so Quindle gives quindle.php. The
        // cast is needed because tolower is undefined for negative characters.
        for (const char* c = row.product; *c != 0; ++c)
            page.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        EXPECT_EQ(std::string(identity->webPagePath), page + ".php");
        for (const char* color : identity->mainColors) {
            // Checked first and fatally, so that a span of 8 below means the whole text is
            // upper-case hexadecimal digits and not just its beginning.
            ASSERT_EQ(std::strlen(color), 8u);
            EXPECT_EQ(std::strspn(color, "0123456789ABCDEF"), 8u) << color;
        }
        EXPECT_TRUE(ids.insert(identity->UniqueId()).second) << "a second deliverable with this id";
    }
    EXPECT_EQ(YFindEffectIdentity("quindle"), nullptr);  // names are exact
    EXPECT_EQ(YFindEffectIdentity(""), nullptr);
}

TEST(YEffectIdentity, NamedStylesAndColoursOfTheirRows)
{
    EXPECT_STREQ(YFindEffectIdentity("Wibbock")->defaultStyle, "Silver (standard sliders)");
    EXPECT_STREQ(YFindEffectIdentity("Nustrel")->defaultStyle, "Silver");
    EXPECT_STREQ(YFindEffectIdentity("Istrevo")->defaultStyle, "Silver");
    // A row without a style of its own holds null, so callers have to test the pointer before they
    // read it.
    EXPECT_EQ(YFindEffectIdentity("Orvaine")->defaultStyle, nullptr);
    EXPECT_STREQ(YFindEffectIdentity("Orvaine")->mainColors[0], "7550875D");
    EXPECT_STREQ(YFindEffectIdentity("Gorveth")->mainColors[3], "E33012FF");
    // The requiring lookup throws for an unknown name where the finding one answers null.
    EXPECT_THROW(YRequireEffectIdentity("Nobody"), YException);
}

TEST(YEffectEntry, NullEffectWithOperationSevenCreatesWithoutDispatching)
{
    // Creation needs no call record. The new object's address comes back as an integer, and 0
    // would mean that there is none.
    auto* effect = reinterpret_cast<CountingEffect*>(CountingEntry(nullptr, YPluginOperation::GetObject, nullptr));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->updates, 0);
    // With an existing effect the same operation answers that effect and creates nothing.
    EXPECT_EQ(CountingEntry(effect, YPluginOperation::GetObject, nullptr), reinterpret_cast<intptr_t>(effect));
    // Delete ends the object's life through the entry function, so the pointer must not be used
    // afterwards.
    EXPECT_EQ(Call(effect, YPluginOperation::Delete), 0);
}

TEST(YEffectEntry, FixedAnswersAndUpdatesOfParameterChanges)
{
    auto* effect = reinterpret_cast<CountingEffect*>(CountingEntry(nullptr, YPluginOperation::GetObject, nullptr));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Call(effect, YPluginOperation::CustomQuery, 1), -1);
    EXPECT_EQ(Call(effect, YPluginOperation::CustomQuery2, 1), -1);
    EXPECT_EQ(Call(effect, YPluginOperation::CustomCommand), 0);
    // An operation the entry does not know answers -1, like the custom queries, while the custom
    // command answers 0. None of these four calls may cause an update.
    EXPECT_EQ(Call(effect, 9999), -1);
    EXPECT_EQ(effect->updates, 0);
    // Index -> Update calls: the full-update parameter, the plain one, and
    // indexes outside the array.
    const std::pair<intptr_t, int> changes[] = {{0, 1}, {1, 0}, {2, 1}, {-1, 1}, {1000, 1}};
    // Only a valid index whose parameter lacks the full-update flag skips the update. An index
    // outside the two parameters, such as 2 or -1, has no flag to look up and updates.
    for (const auto& [index, updates] : changes) {
        effect->updates = 0;
        Call(effect, YPluginOperation::ParameterChanged, index);
        EXPECT_EQ(effect->updates, updates) << index;
    }
    // Operation 100 stores the format, then updates.
    effect->updates = 0;
    // Two values travel in this record, so it is built here and not by Call, which passes only
    // one.
    YPluginCallRecord format(YPluginCallRecord::Plain, 2, YPluginCallRecord::Plain, 48000, 0, 0, 0, 0);
    EXPECT_EQ(CountingEntry(effect, YPluginOperation::SetFormat, &format), 0);
    EXPECT_EQ(effect->updates, 1);
    Call(effect, YPluginOperation::Delete);
}

TEST(YEffectDeliverable, CreationFunctionInitialisesTheMakerObjectFromTheRow)
{
    const YEffectIdentity& identity = YRequireEffectIdentity("Xandril");
    // The caller owns the created object. The cast pointers taken from it in these tests only
    // borrow it and end with it.
    std::unique_ptr<YAudioPlugin> plugin(YCreateEffectPluginObject(identity, &CountingEntry));
    // The creation function is typed by the general base class, so the cast also verifies which
    // class was made.
    auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get());
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->GetDefaultEditorSize().width, 420);
    EXPECT_EQ(maker->GetDefaultEditorSize().height, 420);
    // The effect came from the entry: its parameters are among the host's.
    std::set<std::string> ids;
    // Goes through the identifiers the host would see. Rate and Mix exist only in CountingEffect,
    // so finding them proves that the entry function was used.
    for (int32_t i = 0; i < maker->GetTotalParameterCount(); ++i)
        ids.insert(Text(maker->GetParameterID(i)));
    EXPECT_EQ(ids.count("Rate"), 1u);
    EXPECT_EQ(ids.count("Mix"), 1u);
    // The row's colours and default style reach the editor's style.
    EXPECT_STREQ(maker->mainColors[0], identity.mainColors[0]);
    // Xandril's row names no default style, so null has to arrive unchanged. The loop below covers
    // rows that do name one.
    EXPECT_EQ(maker->defaultStyle, nullptr);
    for (const char* product : {"Nustrel", "Istrevo", "Wibbock"}) {
        std::unique_ptr<YAudioPlugin> other(YCreateEffectPluginObject(YRequireEffectIdentity(product), &CountingEntry));
        auto* otherMaker = dynamic_cast<YTarnwellAudioEffectPlugin*>(other.get());
        ASSERT_NE(otherMaker, nullptr);
        EXPECT_STREQ(otherMaker->defaultStyle, YRequireEffectIdentity(product).defaultStyle) << product;
    }
}

TEST(YEffectDeliverable, SincSettingOnlyWhereTheRowOffersIt)
{
    // Walks the whole table and compares in both directions, so a flag that is missing fails just
    // like one that is set on the wrong row.
    for (size_t i = 0; i < YEffectIdentityCount; ++i) {
        const YEffectIdentity& row = YEffectIdentities[i];
        const bool offered = std::string(row.product) == "Orvaine" || std::string(row.product) == "Dranvik";
        EXPECT_EQ((row.options & YEffectOption::SincSetting) != 0, offered) << row.product;
    }
    // One product with the setting and one without it go through the same steps.
    for (const char* product : {"Orvaine", "Kelvora"}) {
        SCOPED_TRACE(product);
        const bool offered = std::string(product) == "Orvaine";
        std::unique_ptr<YAudioPlugin> plugin(YCreateEffectPluginObject(YRequireEffectIdentity(product), &CountingEntry));
        auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get());
        ASSERT_NE(maker, nullptr);
        YXmlItem stored("settings");
        // The first field gives the direction: true writes the settings into the item, false reads
        // them from it.
        YStoreRecord store{true, &stored};
        maker->Store(store);
        EXPECT_EQ(stored.HasAttribute("Sinc"), offered);
        EXPECT_FALSE(maker->GetEffect()->HighQuality());

        // Set by hand for both products. Kelvora did not write this key, so for it the load shows
        // that a foreign setting is ignored and high quality stays off.
        stored.SetAttribute("Sinc", "2");
        YStoreRecord load{false, &stored};
        maker->Store(load);
        EXPECT_EQ(maker->GetEffect()->HighQuality(), offered);
        // Loading 0 after 2 shows that the setting is also switched off again and does not only
        // add up.
        stored.SetAttribute("Sinc", "0");
        maker->Store(load);
        EXPECT_FALSE(maker->GetEffect()->HighQuality());
    }
}

// The analyser, frequency shifter, tremolo, auto-pan, pitch corrector,
// utility and tuner have no up-sampling: their state carries neither key and
// a stored factor is loaded and ignored; the others keep both.
TEST(YEffectDeliverable, UpsamplingOnlyWhereTheRowOffersIt)
{
    const std::set<std::string> without = {"Brovask", "Halvorn", "Zentrel", "Lorvish", "Wibbock", "Nustrel", "Istrevo"};
    for (size_t i = 0; i < YEffectIdentityCount; ++i) {
        const YEffectIdentity& row = YEffectIdentities[i];
        // The option is a negative one: the bit is set on the rows that lack up-sampling.
        EXPECT_EQ((row.options & YEffectOption::NoUpsampling) != 0, without.count(row.product) == 1) << row.product;
    }
    for (const char* product : {"Brovask", "Nustrel", "Istrevo", "Kelvora", "Orvaine"}) {
        SCOPED_TRACE(product);
        const bool offered = without.count(product) == 0;
        std::unique_ptr<YAudioPlugin> plugin(YCreateEffectPluginObject(YRequireEffectIdentity(product), &CountingEntry));
        auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get());
        ASSERT_NE(maker, nullptr);
        EXPECT_EQ(maker->offersUpsampling, offered);
        YXmlItem stored("settings");
        YStoreRecord store{true, &stored};
        maker->Store(store);
        EXPECT_EQ(stored.HasAttribute("upsampling"), offered);
        EXPECT_EQ(stored.HasAttribute("hqupsampling"), offered);
        // Stored for every product, so a missing up-sampling key above cannot come from a store
        // that wrote nothing.
        EXPECT_TRUE(stored.HasAttribute("PresetIndex"));

        stored.SetAttribute("upsampling", "4");
        stored.SetAttribute("PresetIndex", "2");
        YStoreRecord load{false, &stored};
        maker->Store(load);
        // A stored factor of 4 takes effect only where it is offered. Elsewhere the factor stays
        // 1, which means no up-sampling.
        EXPECT_EQ(maker->GetUpsampling(), offered ? 4 : 1);
        // The preset index from the same item arrives in both cases, so an ignored factor does not
        // stop the rest of the load.
        EXPECT_EQ(maker->GetCurrentActivePreset(), 2);
    }
}

// The settings window's options per deliverable: the stereo expander has no
// surround switch, the flanger and vibrato the sinc setting.
TEST(YEffectDeliverable, SurroundAndSincSettingsFollowTheRow)
{
    for (size_t i = 0; i < YEffectIdentityCount; ++i) {
        const YEffectIdentity& row = YEffectIdentities[i];
        SCOPED_TRACE(row.product);
        // The same counting effect serves every row, so any difference between the plug-ins comes
        // from the row and not from the effect.
        std::unique_ptr<YAudioPlugin> plugin(YCreateEffectPluginObject(row, &CountingEntry));
        auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get());
        ASSERT_NE(maker, nullptr);
        EXPECT_EQ(maker->offersSurroundSetting, std::string(row.product) != "Cadrune");
        EXPECT_EQ(maker->offersSinc, std::string(row.product) == "Orvaine" || std::string(row.product) == "Dranvik");
    }
}

TEST(YEffectDeliverable, CreationFailureAnswersNull)
{
    // An entry that answers 0 has created no effect. The creation function then has to answer null
    // as a whole and not a plug-in without an effect. The plus sign below turns the lambda into
    // the plain function pointer that is expected.
    auto failing = [](YPlugin*, int32_t, YPluginCallRecord*) -> intptr_t { return 0; };
    EXPECT_EQ(YCreateEffectPluginObject(YRequireEffectIdentity("Orvaine"), +failing), nullptr);
}

TEST(YEffectDeliverable, FactoryHoldsTheRowsClassAndIsShared)
{
    // Captures nothing, so it converts to a plain function pointer. That is why it looks up its
    // row itself and does not use the reference below.
    auto create = +[]() -> YAudioPlugin* {
        return YCreateEffectPluginObject(YRequireEffectIdentity("Orvaine"), &CountingEntry);
    };
    const YEffectIdentity& identity = YRequireEffectIdentity("Orvaine");
    Steinberg::IPluginFactory* factory = YEffectPluginFactory(identity, create);
    ASSERT_NE(factory, nullptr);
    // A second call answers the same factory with one more reference.
    EXPECT_EQ(YEffectPluginFactory(identity, create), factory);
    // addRef and release both answer the count after the change, so a matched pair ends one below
    // what addRef answered.
    const Steinberg::uint32 references = factory->addRef();
    EXPECT_EQ(factory->release(), references - 1);
    // Gives back the reference of the second factory call. The one from the first call keeps the
    // factory alive until the end of the test.
    factory->release();

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Tarnwell");
    EXPECT_EQ(factoryInfo.flags, Steinberg::PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);
    Steinberg::IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference of its own, so factory2 is released separately at the
    // end.
    ASSERT_EQ(factory->queryInterface(Steinberg::IPluginFactory2::iid.data(), reinterpret_cast<void**>(&factory2)),
              Steinberg::kResultOk);
    Steinberg::PClassInfo2 info;
    ASSERT_EQ(factory2->getClassInfo2(0, &info), Steinberg::kResultOk);
    // The class id is 16 raw bytes without a terminator, so it is compared by length: the prefix
    // of eight, then Orvaine's four characters twice.
    EXPECT_EQ(std::memcmp(info.cid, "nraTpaorYAE&YAE&", 16), 0);
    // The value VST 3 uses for a class that may be instantiated any number of times.
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Orvaine");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "Fx|Modulation");
    EXPECT_STREQ(info.vendor, "");
    EXPECT_STREQ(info.version, "5.05");
    EXPECT_STREQ(info.sdkVersion, "VST 3.0.2");
    factory2->release();
    // Balances the first factory call, after the reference of the queried interface has been given
    // back.
    factory->release();
}

}  // namespace
