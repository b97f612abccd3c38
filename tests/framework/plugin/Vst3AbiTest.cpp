// The VST 3 layer: id byte order, result codes, the factory, and the
// component and controller bases combined into one object as the plug-ins do.
#include "framework/plugin/vst3/AudioEffect.h"
#include "framework/plugin/vst3/CPluginFactory.h"
#include "framework/plugin/vst3/EditController.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Tests the VST 3 bases in three steps: ids, result codes and text copies as plain values, then
// one Combined object through its interfaces, then a factory that creates such objects. Combined
// joins the component and controller bases and sends reference counting and connections to the
// AudioEffect side. Its destructor increments an int owned by the fixture, so a test can tell how
// many objects have died. Vst3BaseTest calls initialize before the test body and terminate before
// the last release, while Vst3FactoryTest passes its counter as the creation context and never
// initializes what it creates.
std::array<unsigned char, 16> Bytes(const FUID& id)
{
    std::array<unsigned char, 16> out{};
    std::memcpy(out.data(), id.data(), 16);
    return out;
}

TEST(Vst3IdTest, InterfaceIdsUseThePlatformByteOrder)
{
#if Y_VST3_COM_COMPATIBLE
    // COM order stores the first 32-bit field and the two 16-bit fields after it in little-endian
    // form, so the leading word 0x42043F99 becomes 99 3F 04 42. The last eight bytes are the same
    // in both layouts.
    const std::array<unsigned char, 16> processor = {0x99, 0x3F, 0x04, 0x42, 0xDA, 0xB7, 0x3C, 0x45,
                                                     0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D};
#else
    const std::array<unsigned char, 16> processor = {0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C,
                                                     0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D};
#endif
    EXPECT_EQ(Bytes(IAudioProcessor::iid), processor);
    // The root id is the COM IUnknown GUID in either order.
    const std::array<unsigned char, 16> unknown = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // The bytes that differ between the layouts are all zero here, which is why one table serves
    // both.
    EXPECT_EQ(Bytes(FUnknown::iid), unknown);
}

TEST(Vst3IdTest, WordsRoundTripThroughTheBytes)
{
    // The last id has sixteen different bytes, so a swap of any two would show.
    const FUID ids[] = {IComponent::iid, IEditController::iid, IPluginFactory2::iid, IEventList::iid,
                        FUID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)};
    for (const FUID& id : ids) {
        FUID copy(id.getLong1(), id.getLong2(), id.getLong3(), id.getLong4());
        EXPECT_EQ(copy, id);
        TUID raw;
        id.toTUID(raw);
        EXPECT_EQ(FUID::fromTUID(raw), id);
    }
    // The words read the same on both platforms, since the byte order affects just the stored
    // form.
    EXPECT_EQ(IComponent::iid.getLong1(), 0xE831FF31u);
    EXPECT_EQ(IComponent::iid.getLong2(), 0xF2D54301u);
    EXPECT_FALSE(FUID().isValid());
    EXPECT_TRUE(IComponent::iid.isValid());
}

TEST(Vst3ResultTest, CodesMatchThePlatformsInterface)
{
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultTrue, 0);
    EXPECT_EQ(kResultFalse, 1);
#if Y_VST3_COM_COMPATIBLE
    // COM failure codes have the top bit set and are negative as signed values, hence the cast
    // before comparing.
    EXPECT_EQ(static_cast<uint32>(kNoInterface), 0x80004002u);
    EXPECT_EQ(static_cast<uint32>(kNotImplemented), 0x80004001u);
    EXPECT_EQ(static_cast<uint32>(kInvalidArgument), 0x80070057u);
    EXPECT_EQ(static_cast<uint32>(kInternalError), 0x80004005u);
#else
    EXPECT_EQ(kNoInterface, -1);
    EXPECT_EQ(kInvalidArgument, 2);
    EXPECT_EQ(kNotImplemented, 3);
    EXPECT_EQ(kInternalError, 4);
#endif
}

TEST(Vst3TextTest, CopiesAreCutAndTerminated)
{
    String128 wide;
    // The size counts characters including the terminator, so 4 leaves room for "abc".
    copyText(wide, 4, "abcdef");
    EXPECT_EQ(std::u16string(wide), u"abc");
    char narrow[3];
    copyText(narrow, sizeof(narrow), "xyz");
    EXPECT_STREQ(narrow, "xy");
    copyText(wide, 128, static_cast<const char*>(nullptr));
    // The first copy left an 'a' here, so a null source must really write the terminator.
    EXPECT_EQ(wide[0], 0);
}

// A component and controller in one object, as the plug-ins build them.
class Combined : public AudioEffect, public EditControllerEx1 {
public:
    explicit Combined(int* destroyed) : destroyed(destroyed) {}
    ~Combined() override { ++*destroyed; }

    // Both bases implement this, so the object has to choose. The two controller ids go to
    // EditControllerEx1; everything else, including FUnknown and IConnectionPoint, goes to
    // AudioEffect and so has a single answer whichever interface is asked.
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        if (iidEqual(iid, IEditController::iid.data()) || iidEqual(iid, IUnitInfo::iid.data()))
            return EditControllerEx1::queryInterface(iid, obj);
        return AudioEffect::queryInterface(iid, obj);
    }
    // Overrides the method for both bases, so references taken through a controller pointer and
    // through a component pointer change the same count. With two counts, one side could delete
    // the object while the other still held it.
    uint32 Y_VST3_API addRef() override { return AudioEffect::addRef(); }
    uint32 Y_VST3_API release() override { return AudioEffect::release(); }
    tresult Y_VST3_API initialize(FUnknown* context) override
    {
        AudioEffect::initialize(context);
        EditControllerEx1::initialize(context);
        addAudioInput(u"Stereo In", SpeakerArr::kStereo);
        addAudioOutput(u"Stereo Out", SpeakerArr::kStereo);
        // Flags of 0 leave this bus inactive at first, unlike the main input, which takes the
        // default flags.
        addAudioInput(u"Sidechain", SpeakerArr::kStereo, kAux, 0);
        addEventInput(u"Midi In", 1);
        parameters.addParameter(u"Gain", u"dB", 0, 0.5, ParameterInfo::kCanAutomate, 0);
        // The id 7 differs on purpose from the position 1, so tests can tell lookups by id from
        // lookups by index. A step count of 2 gives three values: 0, 1 and 2.
        parameters.addParameter(u"Mode", nullptr, 2, 0.0, ParameterInfo::kCanAutomate, 7);
        return kResultOk;
    }
    tresult Y_VST3_API terminate() override
    {
        // Shuts down in the reverse order of initialize.
        EditControllerEx1::terminate();
        return AudioEffect::terminate();
    }
    // The connection methods also exist in both bases; sending all three to AudioEffect keeps one
    // peer for the whole object.
    tresult Y_VST3_API connect(IConnectionPoint* other) override { return AudioEffect::connect(other); }
    tresult Y_VST3_API disconnect(IConnectionPoint* other) override { return AudioEffect::disconnect(other); }
    tresult Y_VST3_API notify(IMessage* message) override { return AudioEffect::notify(message); }
    // One override answers for the component and the controller, whose state methods share this
    // signature.
    tresult Y_VST3_API setState(IBStream*) override { return kResultOk; }
    tresult Y_VST3_API getState(IBStream*) override { return kResultOk; }

    static FUnknown* Create(void* context)
    {
        // FUnknown is a base several times over, so a direct conversion would be ambiguous; going
        // through IAudioProcessor picks one. The context is the fixture's destruction counter.
        return static_cast<IAudioProcessor*>(new Combined(static_cast<int*>(context)));
    }

private:
    int* destroyed;
};

class Vst3BaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        object = new Combined(&destroyed);
        object->initialize(nullptr);
    }
    void TearDown() override
    {
        if (object != nullptr) {
            object->terminate();
            static_cast<IComponent*>(object)->release();
        }
        // A reference leaked by a test would keep the object alive and leave this at 0.
        EXPECT_EQ(destroyed, 1);
    }
    // A successful query adds a reference that the caller has to release; nothing here does it.
    template <class I>
    I* Query(FUnknown* from)
    {
        void* obj = nullptr;
        return from->queryInterface(I::iid.data(), &obj) == kResultOk ? static_cast<I*>(obj) : nullptr;
    }

    int destroyed = 0;
    Combined* object = nullptr;
};

TEST_F(Vst3BaseTest, EveryInterfaceSharesOneReferenceCount)
{
    FUnknown* processor = static_cast<IAudioProcessor*>(object);
    IEditController* controller = Query<IEditController>(processor);
    ASSERT_NE(controller, nullptr);
    IComponent* component = Query<IComponent>(controller);
    ASSERT_NE(component, nullptr);
    IUnitInfo* units = Query<IUnitInfo>(component);
    ASSERT_NE(units, nullptr);
    // The pointer is dropped, but its reference still counts and is released in the loop below.
    EXPECT_NE(Query<IConnectionPoint>(units), nullptr);
    EXPECT_EQ(static_cast<FUnknown*>(component)->addRef(), 6u);  // 1 + 4 queries + this one
    // Gives back the four queried references and the extra one, all through the controller
    // pointer, leaving the fixture's own.
    for (int i = 0; i < 5; ++i)
        controller->release();
    EXPECT_EQ(destroyed, 0);

    // Starts non-null to show that a failed query clears the output.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(processor->queryInterface(IPluginFactory::iid.data(), &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Vst3BaseTest, BusQueriesCheckTheirIndices)
{
    IComponent* component = object;
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 1, info), kResultTrue);
    EXPECT_EQ(std::u16string(info.name), u"Sidechain");
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kAux);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.direction, kInput);
    EXPECT_EQ(component->getBusInfo(kAudio, kInput, 2, info), kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(kAudio, kInput, -1, info), kInvalidArgument);
    // 7 is neither the audio nor the event media type.
    EXPECT_EQ(component->getBusInfo(7, kInput, 0, info), kInvalidArgument);
    EXPECT_EQ(component->activateBus(kAudio, kOutput, 1, 1), kInvalidArgument);
    EXPECT_TRUE(object->getAudioInput(0)->isActive());
    EXPECT_FALSE(object->getAudioInput(1)->isActive());
}

TEST_F(Vst3BaseTest, ArrangementsMustMatchTheBuses)
{
    IAudioProcessor* processor = object;
    SpeakerArrangement ins[2] = {SpeakerArr::kMono, SpeakerArr::kMono};
    SpeakerArrangement outs[1] = {SpeakerArr::kMono};
    // Both counts must equal the number of buses; one arrangement for two inputs is refused.
    EXPECT_EQ(processor->setBusArrangements(ins, 1, outs, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(nullptr, 2, outs, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(ins, 2, outs, 1), kResultTrue);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    // The bus was created as stereo, so reading mono back shows that the accepted arrangement was
    // stored.
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    EXPECT_EQ(processor->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);
    // An arrangement is a bit mask with one bit per speaker, and the channel count is the number
    // of set bits.
    EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::k80Music), 8);
}

TEST_F(Vst3BaseTest, SetupTakesOnly32BitSamples)
{
    ProcessSetup setup{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(object->setupProcessing(setup), kResultFalse);
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(object->setupProcessing(setup), kResultOk);
}

TEST_F(Vst3BaseTest, ParametersAreFoundByIdAndClamped)
{
    IEditController* controller = object;
    EXPECT_EQ(controller->getParameterCount(), 2);
    ParameterInfo info{};
    // Here the argument is a position in the list, while the value calls below take the parameter
    // id.
    ASSERT_EQ(controller->getParameterInfo(1, info), kResultTrue);
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(info.stepCount, 2);
    // Past the end this answers kResultFalse, where the bus queries answer kInvalidArgument.
    EXPECT_EQ(controller->getParameterInfo(2, info), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(3, 0.5), kResultFalse);
    // A value above 1 is accepted and clamped, not refused.
    EXPECT_EQ(controller->setParamNormalized(0, 1.5), kResultTrue);
    EXPECT_EQ(controller->getParamNormalized(0), 1.0);
    // With a step count of 2 the plain value is the step number: 1.0 is step 2 and 0.5 is step 1,
    // and back again 1 / 2 = 0.5.
    EXPECT_EQ(controller->normalizedParamToPlain(7, 1.0), 2.0);
    EXPECT_EQ(controller->normalizedParamToPlain(7, 0.5), 1.0);
    EXPECT_EQ(controller->plainParamToNormalized(7, 1.0), 0.5);
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(7, 0.9, text), kResultTrue);
    // 0.9 is shown as the step it falls on, not as the raw number.
    EXPECT_EQ(std::u16string(text), u"2");
    ParamValue parsed = -1;
    // Feeds the "2" from Mode to the continuous Gain, where it is clamped to 1.0.
    EXPECT_EQ(controller->getParamValueByString(0, text, parsed), kResultTrue);
    EXPECT_EQ(parsed, 1.0);
    char16 junk[] = u"abc";
    EXPECT_EQ(controller->getParamValueByString(0, junk, parsed), kResultFalse);

    ParameterContainer container;
    EXPECT_NE(container.addParameter(u"A", nullptr, 0, 0.0, 0, 5), nullptr);
    // Id 5 is taken, so the second parameter is refused with null and the count stays at 1.
    EXPECT_EQ(container.addParameter(u"B", nullptr, 0, 0.0, 0, 5), nullptr);
    EXPECT_EQ(container.getParameterCount(), 1);
}

TEST_F(Vst3BaseTest, ConnectionKeepsOnePeer)
{
    // Shares the fixture's counter, so its death has to be taken out of the total at the end.
    Combined* other = new Combined(&destroyed);
    // IConnectionPoint is reachable through both bases; naming AudioEffect settles which one is
    // meant.
    IConnectionPoint* peer = static_cast<AudioEffect*>(other);
    EXPECT_EQ(object->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(object->connect(peer), kResultOk);
    EXPECT_EQ(object->connect(peer), kResultFalse);
    EXPECT_EQ(object->disconnect(nullptr), kResultFalse);
    // Disconnect before the release below, so the object is not left connected to a deleted peer.
    EXPECT_EQ(object->disconnect(peer), kResultOk);
    static_cast<IComponent*>(other)->release();
    EXPECT_EQ(destroyed, 1);
    // TearDown expects exactly one destruction, that of the fixture's own object.
    destroyed = 0;
}

class Vst3FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        factory = new CPluginFactory(PFactoryInfo("Vendor", "https://example.invalid", "", PFactoryInfo::kNoFlags));
        FUID(1, 2, 3, 4).toTUID(cid);
        PClassInfo2 info(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, "Probe", 0, "Fx", "Vendor", "1.0",
                         "VST 3.0.2");
        ASSERT_TRUE(factory->registerClass(info, &Combined::Create, &destroyed));
        // The class id is already registered, so the second attempt is refused and the class count
        // stays at 1.
        EXPECT_FALSE(factory->registerClass(info, &Combined::Create, &destroyed));
    }
    // A return of 0 proves that the test left no reference on the factory.
    void TearDown() override { EXPECT_EQ(factory->release(), 0u); }

    int destroyed = 0;
    TUID cid;
    CPluginFactory* factory = nullptr;
};

TEST_F(Vst3FactoryTest, DescribesItsClasses)
{
    EXPECT_EQ(factory->countClasses(), 1);
    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Vendor");
    PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Probe");
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    PClassInfo2 info2;
    ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.sdkVersion, "VST 3.0.2");
    EXPECT_STREQ(info2.subCategories, "Fx");
    EXPECT_EQ(factory->getClassInfo(1, &info), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(-1, &info), kInvalidArgument);
    void* obj = nullptr;
    EXPECT_EQ(factory->queryInterface(IPluginFactory2::iid.data(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IPluginFactory2*>(factory));
    // Drops the reference added by queryInterface; otherwise the release in TearDown would not
    // reach 0.
    factory->release();
}

TEST_F(Vst3FactoryTest, CreatesWithOneReferenceForTheCaller)
{
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(cid, IComponent::iid.data(), &obj), kResultOk);
    IComponent* component = static_cast<IComponent*>(obj);
    // The caller's reference is the single one left, so this release deletes the object.
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(destroyed, 1);

    // An interface the class lacks: no object and nothing leaked.
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(cid, IPluginFactory::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // The class was found, so an object was made before the query failed; the count going from 1
    // to 2 shows that the factory released it.
    EXPECT_EQ(destroyed, 2);

    TUID unknown;
    FUID(9, 9, 9, 9).toTUID(unknown);
    EXPECT_EQ(factory->createInstance(unknown, IComponent::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid.data(), &obj), kInvalidArgument);
    // An unregistered or null class id fails before anything is created, so the count does not
    // move.
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
