// The VST 2.4 bases as a host sees them: every call through the effect
// record's entries, with the checks the bases make before a virtual runs.
#include "framework/plugin/vst2/AudioEffectX.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vst2;

// Plays the host against a probe effect: tests call the function pointers and dispatcher opcodes
// of its effect record, then check what reached the virtuals and what came back. The fixture
// builds a fresh ProbeEffect per test with RecordingHost as its host callback. Calls that get
// through leave traces in the probe's vectors, counter and flag, while calls from the effect to
// the host land in gHostCalls. That log and gHostVersion are globals because the callback is a
// plain function pointer, so SetUp resets both before it constructs the effect. The effect is
// deleted by effClose, not by the fixture.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

std::vector<HostCall> gHostCalls;
VstIntPtr gHostVersion = 2400;

// Logs the call before answering, so version queries land in gHostCalls too. Opcodes other than
// audioMasterVersion get 0.
VstIntPtr Y_VST2_CALL RecordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
    gHostCalls.push_back({opcode, index, value, opt});
    return opcode == audioMasterVersion ? gHostVersion : 0;
}

class ProbeEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    bool onKeyDown(VstKeyCode& key) override
    {
        lastKey = key;
        return true;
    }
    VstKeyCode lastKey{};
};

class ProbeEffect : public AudioEffectX {
public:
    static constexpr VstInt32 kParameters = 3;

    explicit ProbeEffect(audioMasterCallback master, bool* destroyed = nullptr)
        : AudioEffectX(master, 0, kParameters), destroyed(destroyed)
    {
    }
    ~ProbeEffect() override
    {
        // The flag belongs to the fixture, so it can still be read once the effect is gone.
        if (destroyed != nullptr)
            *destroyed = true;
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override { ++processCalls; }
    void setParameter(VstInt32 index, float value) override
    {
        // Indexes the three-element array without a check and so relies on the base to drop
        // indices outside 0 to 2.
        values[index] = value;
        setCalls.push_back(index);
    }
    float getParameter(VstInt32 index) override
    {
        if (throwing)
            throw std::runtime_error("probe");
        return values[index];
    }
    void getParameterName(VstInt32 index, char* text) override
    {
        nameCalls.push_back(index);
        YCopyVstText(text, "LongParameterName", kVstMaxParamStrLen);
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override
    {
        chunkSizes.push_back(size);
        return 1;
    }
    VstInt32 canDo(char* text) override { return std::strcmp(text, "bypass") == 0 ? -1 : 0; }
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override
    {
        // Looks at the record before anything is written to it, so this shows what the base
        // prepared, not what the caller passed in.
        sawZeroedPin = properties->flags == 0 && properties->label[0] == 0;
        return index == 0;
    }

    bool* destroyed;
    bool throwing = false;
    float values[kParameters] = {};
    int processCalls = 0;
    std::vector<VstInt32> setCalls, nameCalls, chunkSizes;
    bool sawZeroedPin = false;
};

class Vst2AbiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gHostCalls.clear();
        gHostVersion = 2400;
        effect = new ProbeEffect(&RecordingHost, &destroyed);
        record = effect->getAeffect();
    }
    void TearDown() override
    {
        // A test may have sent effClose itself. The effect is deleted by then, so a second close
        // must not go through its record.
        if (!destroyed)
            Dispatch(effClose);
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    bool destroyed = false;
    ProbeEffect* effect = nullptr;
    AEffect* record = nullptr;
};

TEST_F(Vst2AbiTest, RecordIdentifiesItselfAndReachesTheObject)
{
    EXPECT_EQ(record->magic, 0x56737450);  // 'VstP'
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->numParams, ProbeEffect::kParameters);
    EXPECT_EQ(record->numInputs, 0);
    EXPECT_EQ(record->numOutputs, 0);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
}

TEST_F(Vst2AbiTest, ParameterIndicesOutsideTheRangeNeverReachThePlugin)
{
    record->setParameter(record, 1, 0.25f);
    record->setParameter(record, -1, 0.5f);
    record->setParameter(record, ProbeEffect::kParameters, 0.5f);
    EXPECT_THAT(effect->setCalls, ::testing::ElementsAre(1));
    EXPECT_FLOAT_EQ(record->getParameter(record, 1), 0.25f);
    // The probe would read past its array for index 99, so this 0 has to come from the base.
    EXPECT_EQ(record->getParameter(record, 99), 0.0f);

    char text[64];
    // The non-zero fill means that the empty string expected below must have been written by the
    // call.
    std::memset(text, 'x', sizeof(text));
    Dispatch(effGetParamName, ProbeEffect::kParameters, 0, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(Dispatch(effGetParamName, 0, 0, nullptr), 0);
    Dispatch(effGetParamName, 2, 0, text);
    // Neither index 3 nor the null buffer left an entry; index 2, the last valid one, got through.
    EXPECT_THAT(effect->nameCalls, ::testing::ElementsAre(2));
    EXPECT_STREQ(text, "LongPar");  // cut to the 8-byte buffer
}

TEST_F(Vst2AbiTest, AnExceptionBecomesTheNeutralAnswer)
{
    // A non-zero stored value keeps the expected 0 from being mistaken for a normal read.
    effect->values[0] = 0.75f;
    effect->throwing = true;
    EXPECT_EQ(record->getParameter(record, 0), 0.0f);
}

TEST_F(Vst2AbiTest, ChunksWithImpossibleSizesAreRefused)
{
    char data[4] = {};
    EXPECT_EQ(Dispatch(effSetChunk, 0, -1, data), 0);
    EXPECT_EQ(Dispatch(effSetChunk, 0, 4, nullptr), 0);
    EXPECT_EQ(Dispatch(effSetChunk, 0, 4, data), 1);
    // The probe returns 1 for whatever reaches it, so the two zeros above come from the base.
    EXPECT_THAT(effect->chunkSizes, ::testing::ElementsAre(4));
    EXPECT_EQ(Dispatch(effGetChunk, 0, 0, nullptr), 0);
}

TEST_F(Vst2AbiTest, ProcessIsSkippedWithoutFramesOrOutputs)
{
    float buffer[4] = {};
    float* channels[1] = {buffer};
    record->processReplacing(record, channels, channels, 0);
    record->processReplacing(record, channels, nullptr, 4);
    // Zero frames or a null output array is each enough to stop the call.
    EXPECT_EQ(effect->processCalls, 0);
    record->processReplacing(record, channels, channels, 4);
    EXPECT_EQ(effect->processCalls, 1);
}

TEST_F(Vst2AbiTest, AutomationSetsTheParameterThenTellsTheHost)
{
    effect->setParameterAutomated(2, 0.5f);
    EXPECT_THAT(effect->setCalls, ::testing::ElementsAre(2));
    // SetUp clears the log before building the effect, so a size of 1 also requires that
    // construction made no host call.
    ASSERT_EQ(gHostCalls.size(), 1u);
    EXPECT_EQ(gHostCalls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(gHostCalls[0].index, 2);
    EXPECT_FLOAT_EQ(gHostCalls[0].opt, 0.5f);
}

TEST_F(Vst2AbiTest, HostVersionZeroCountsAsOne)
{
    EXPECT_EQ(effect->getMasterVersion(), 2400);
    gHostVersion = 0;
    // The changed answer shows at the next call, so the version is asked for again rather than
    // cached.
    EXPECT_EQ(effect->getMasterVersion(), 1);
}

TEST_F(Vst2AbiTest, EditorFlagFollowsTheInstalledEditor)
{
    ProbeEditor* editor = new ProbeEditor(effect);
    effect->setEditor(editor);
    EXPECT_NE(record->flags & effFlagsHasEditor, 0);
    // The key arrives spread over the dispatcher's arguments: index holds the character, value the
    // virtual key and opt the modifier, so 4.0f becomes 4.
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 11, nullptr, 4.0f), 1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.virt, 11);
    EXPECT_EQ(editor->lastKey.modifier, 4);
    effect->setEditor(nullptr);
    EXPECT_EQ(record->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 11, nullptr, 4.0f), 0);
}

TEST_F(Vst2AbiTest, PinQueriesGetAZeroedRecordAndRefuseNegativeIndices)
{
    VstPinProperties pin;
    // Dirties the record first, so the probe sees zeros just when the base has cleared it.
    std::memset(&pin, 0x55, sizeof(pin));
    EXPECT_EQ(Dispatch(effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_TRUE(effect->sawZeroedPin);
    EXPECT_EQ(Dispatch(effGetInputProperties, 1, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effGetInputProperties, -1, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effGetInputProperties, 0, 0, nullptr), 0);
}

TEST_F(Vst2AbiTest, CanDoAnswersKeepTheirSign)
{
    char bypass[] = "bypass";
    char other[] = "offline";
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, bypass), -1);
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, other), 0);
    // The probe hands its text straight to strcmp, which can't take null, so the base has to
    // answer this one.
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(Vst2AbiTest, EventsWithANegativeCountAreRefused)
{
    VstEvents events{};
    events.numEvents = -3;
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &events), 0);
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, nullptr), 0);
}

TEST_F(Vst2AbiTest, CloseDeletesThePlugin)
{
    EXPECT_EQ(Dispatch(effClose), 1);
    // Both effect and record dangle by now; the flag is what remains to be read.
    EXPECT_TRUE(destroyed);
}

TEST(Vst2TextTest, CopiesAreCutAndTerminated)
{
    char buffer[8];
    YCopyVstText(buffer, "0123456789", sizeof(buffer));
    // Eight bytes hold seven characters and the terminator.
    EXPECT_STREQ(buffer, "0123456");
    YCopyVstText(buffer, nullptr, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
    YCopyVstText(buffer, "ab", 1);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
