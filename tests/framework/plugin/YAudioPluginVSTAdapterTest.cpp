// The VST 2.4 adapter over the test effect, driven through its effect record
// by a recording host: pins, names, capabilities, parameters, processing in
// place and accumulating, MIDI both ways, automation echo, and the state
// chunk with good and hostile documents.
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/YMultiParameter.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/framework/plugin/effect/YTestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

using namespace Vst2;

struct FakeHost {
    VstInt32 version = 2400;
    bool echoAutomation = false;
    bool giveTime = true;
    VstTimeInfo time{};
    int timeRequests = 0;
    std::vector<std::pair<VstInt32, float>> automated;
    std::vector<std::vector<unsigned char>> midiOut;
    std::vector<VstInt32> midiFrames;
    int ioChanges = 0;
    // Whether another thread could take the plug-in's processing lock and
    // the multiparameter lock at each automation call.
    YLock* processingLock = nullptr;
    std::vector<bool> locksFree;
};

// True when a thread other than the caller can take the lock now.
bool FreeForOthers(YSynchronizer& lock)
{
    bool free = false;
    std::thread probe([&] {
        if (lock.Acquire(0) == 0) {
            free = true;
            lock.Release();
        }
    });
    probe.join();
    return free;
}

FakeHost* host = nullptr;

VstIntPtr Y_VST2_CALL HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return host->version;
    case audioMasterWantMidi:
        return 1;
    case audioMasterIOChanged:
        ++host->ioChanges;
        return 1;
    case audioMasterGetTime:
        ++host->timeRequests;
        return host->giveTime ? reinterpret_cast<VstIntPtr>(&host->time) : 0;
    case audioMasterAutomate:
        host->automated.push_back({index, opt});
        if (host->processingLock != nullptr)
            host->locksFree.push_back(FreeForOthers(*host->processingLock) && FreeForOthers(YMultiParameterLock()));
        // A host that writes the value straight back into the plug-in.
        if (host->echoAutomation && effect != nullptr)
            effect->setParameter(effect, index, 1.0f - opt);
        return 1;
    case audioMasterProcessEvents: {
        auto* events = static_cast<VstEvents*>(ptr);
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            auto* midi = reinterpret_cast<VstMidiEvent*>(events->events[i]);
            host->midiOut.push_back({static_cast<unsigned char>(midi->midiData[0]),
                                     static_cast<unsigned char>(midi->midiData[1]),
                                     static_cast<unsigned char>(midi->midiData[2])});
            host->midiFrames.push_back(midi->deltaFrames);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// A zlib stream of bytes blanks, made piece by piece.
std::vector<unsigned char> Inflating(std::size_t bytes)
{
    std::vector<unsigned char> piece(1 << 20, ' '), out(1 << 20), result;
    z_stream z{};
    deflateInit(&z, 1);
    for (std::size_t done = 0; done < bytes; done += piece.size()) {
        z.next_in = piece.data();
        z.avail_in = static_cast<uInt>(piece.size());
        bool last = done + piece.size() >= bytes;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            result.insert(result.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return result;
}

class Vst2AdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = &fake;
        fake.time.tempo = 120.0;
        fake.time.timeSigNumerator = 4;
        fake.time.timeSigDenominator = 4;
        effect = VSTPluginMain(&HostCallback);
        ASSERT_NE(effect, nullptr);
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        Dispatch(effSetBlockSize, 0, 512);
        Dispatch(effMainsChanged, 0, 1);
    }
    void TearDown() override
    {
        if (effect != nullptr)
            Dispatch(effClose);
        host = nullptr;
    }
    static AEffect* VSTPluginMain(audioMasterCallback callback)
    {
        return YCreateVSTPlugin(callback, &YTestEffect::Create, YTestEffect::UniqueId);
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    YTestEffect::YTestEffectPlugin& Plugin()
    {
        auto* adapter = static_cast<YAudioPluginVSTAdapter*>(effect->object);
        return *static_cast<YTestEffect::YTestEffectPlugin*>(adapter->GetPlugin());
    }
    std::string Text(VstInt32 opcode, VstInt32 index = 0, std::size_t size = 256)
    {
        std::vector<char> text(size, 'x');
        text[0] = '\0';
        Dispatch(opcode, index, 0, text.data());
        return std::string(text.data());
    }
    std::vector<unsigned char> Chunk()
    {
        void* data = nullptr;
        VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        EXPECT_GT(size, 0);
        if (size <= 0 || data == nullptr)
            return {};
        auto* bytes = static_cast<unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    VstIntPtr SetChunk(std::vector<unsigned char> bytes)
    {
        return Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    }
    // A stereo block through processReplacing; in place when asked.
    std::vector<std::vector<float>> Process(int frames, bool inPlace, float left = 0.5f, float right = -0.25f)
    {
        std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(frames)));
        std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<std::size_t>(frames), 9.0f));
        for (int i = 0; i < frames; ++i) {
            in[0][i] = left * static_cast<float>(i % 7) / 7.0f;
            in[1][i] = right * static_cast<float>(i % 5) / 5.0f;
        }
        input = in;
        float* inPointers[2] = {in[0].data(), in[1].data()};
        float* outPointers[2] = {out[0].data(), out[1].data()};
        effect->processReplacing(effect, inPointers, inPlace ? inPointers : outPointers, frames);
        return inPlace ? in : out;
    }

    FakeHost fake;
    AEffect* effect = nullptr;
    std::vector<std::vector<float>> input;
};

TEST_F(Vst2AdapterTest, DescribesItselfToTheHost)
{
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, YTestEffect::UniqueId);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
    EXPECT_EQ(effect->flags & effFlagsIsSynth, 0);
    EXPECT_EQ(effect->numParams, Plugin().GetNumberOfParameters());
    EXPECT_EQ(Text(effGetEffectName), "YTestEffect");
    EXPECT_EQ(Text(effGetVendorString), "Tarnwell");
    EXPECT_EQ(Dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(Dispatch(effGetVstVersion), 2400);

    VstPinProperties pin{};
    ASSERT_EQ(Dispatch(effGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "In R");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    EXPECT_EQ(Dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effGetInputProperties, -1, 0, &pin), 0);
}

// A host that sets a mono arrangement passes one channel pointer each way:
// the pins follow the arrangement (the host is told), the block reads only
// that pointer, and a stereo arrangement brings both pins back. More
// channels than pins are refused and change nothing.
TEST_F(Vst2AdapterTest, PinsFollowTheSpeakerArrangement)
{
    effect->setParameter(effect, YTestEffect::GainIndex, 0.25f);  // gain 0.5
    VstSpeakerArrangement mono{};
    mono.type = kSpeakerArrMono;
    mono.numChannels = 1;
    Dispatch(effMainsChanged, 0, 0);
    ASSERT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono), 1);
    Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(effect->numInputs, 1);
    EXPECT_EQ(effect->numOutputs, 1);
    EXPECT_EQ(fake.ioChanges, 1);
    // Heap arrays of exactly one pointer, so a read past them is caught.
    auto in = std::make_unique<float*[]>(1);
    auto out = std::make_unique<float*[]>(1);
    std::vector<float> inL(64, 0.5f), outL(64, 9.0f);
    in[0] = inL.data();
    out[0] = outL.data();
    effect->processReplacing(effect, in.get(), out.get(), 64);
    EXPECT_EQ(outL[10], 0.25f);

    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    stereo.numChannels = 2;
    ASSERT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&stereo), &stereo), 1);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(fake.ioChanges, 2);
    auto result = Process(64, false);
    EXPECT_EQ(result[1][3], input[1][3] * 0.5f);

    VstSpeakerArrangement wide{};
    wide.type = 25;
    wide.numChannels = 8;
    EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&wide), &wide), 0);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(fake.ioChanges, 2);
}

TEST_F(Vst2AdapterTest, AnswersCapabilitiesExactly)
{
    struct Case {
        const char* text;
        VstIntPtr answer;
    } cases[] = {
        {"receiveVstMidiEvent", 1}, {"receiveVstEvents", 1}, {"sendVstMidiEvent", 1}, {"plugAsChannelInsert", 1},
        {"receiveVstTimeInfo", 1},  {"bypass", -1},          {"offline", 0},          {"ReceiveVstMidiEvent", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, text.data()), c.answer) << c.text;
    }
}

TEST_F(Vst2AdapterTest, ParameterTextsAreCutToTheHostBuffers)
{
    EXPECT_EQ(Text(effGetParamName, YTestEffect::GainIndex), "Gain");
    EXPECT_EQ(Text(effGetParamDisplay, YTestEffect::GainIndex), "1.000");
    // A text longer than the buffer is cut to 7 characters and terminated.
    std::string name = Text(effGetParamName, YTestEffect::EffectParameterCount);
    EXPECT_EQ(name.size(), 7u);
    EXPECT_EQ(Text(effGetParamName, effect->numParams + 3), "");
}

TEST_F(Vst2AdapterTest, SetsParametersClampedAndRefusesOutOfRangeIndices)
{
    effect->setParameter(effect, YTestEffect::GainIndex, 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 0.25f);
    effect->setParameter(effect, YTestEffect::GainIndex, 7.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 1.0f);
    effect->setParameter(effect, YTestEffect::GainIndex, std::nanf(""));
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 0.0f);

    std::vector<unsigned char> before = Chunk();
    effect->setParameter(effect, -1, 0.9f);
    effect->setParameter(effect, effect->numParams, 0.9f);
    effect->setParameter(effect, 1 << 30, 0.9f);
    EXPECT_EQ(effect->getParameter(effect, effect->numParams), 0.0f);
    EXPECT_EQ(Chunk(), before);
}

TEST_F(Vst2AdapterTest, ProcessesWithTheGainAlsoInPlace)
{
    effect->setParameter(effect, YTestEffect::GainIndex, 0.25f);  // gain 0.5
    for (bool inPlace : {false, true}) {
        for (int frames : {1, 64, 1000}) {
            auto out = Process(frames, inPlace);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    ASSERT_EQ(out[c][i], input[c][i] * 0.5f) << "in place " << inPlace << " frame " << i;
        }
    }
}

TEST_F(Vst2AdapterTest, SwapWithTheSameBuffersGivesCrossedChannels)
{
    effect->setParameter(effect, YTestEffect::SwapIndex, 1.0f);
    auto out = Process(300, true);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(out[0][i], input[1][i]);
        ASSERT_EQ(out[1][i], input[0][i]);
    }
}

TEST_F(Vst2AdapterTest, AccumulatingProcessAddsToTheOutputs)
{
    effect->setParameter(effect, YTestEffect::GainIndex, 0.25f);
    std::vector<float> inL(100, 0.5f), inR(100, 0.25f), outL(100, 1.0f), outR(100, 2.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect->process(effect, in, out, 100);
    EXPECT_EQ(outL[50], 1.25f);
    EXPECT_EQ(outR[99], 2.125f);
}

TEST_F(Vst2AdapterTest, ZeroFramesAskNothingOfTheHost)
{
    int before = fake.timeRequests;
    float buffer[4] = {};
    float* pointers[2] = {buffer, buffer};
    effect->processReplacing(effect, pointers, pointers, 0);
    EXPECT_EQ(fake.timeRequests, before);
    Process(16, false);
    EXPECT_EQ(fake.timeRequests, before + 1);
}

TEST_F(Vst2AdapterTest, EchoesNotesAsMidiOutputAfterTheBlock)
{
    VstMidiEvent on{};
    on.type = kVstMidiType;
    on.byteSize = sizeof(VstMidiEvent);
    on.deltaFrames = 5;
    on.midiData[0] = static_cast<char>(0x91);
    on.midiData[1] = 60;
    on.midiData[2] = 100;
    VstEvent junk{};
    junk.type = kVstSysExType;
    junk.byteSize = sizeof(VstEvent);
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } list{3, 0, {reinterpret_cast<VstEvent*>(&on), &junk, nullptr}};
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &list), 1);
    EXPECT_TRUE(fake.midiOut.empty());
    Process(64, false);
    ASSERT_EQ(fake.midiOut.size(), 1u);
    EXPECT_EQ(fake.midiOut[0][0], 0x91);
    EXPECT_EQ(fake.midiOut[0][1], 72);
    EXPECT_EQ(Plugin().Effect()->midi.notesReceived.load(), 1);
    Process(64, false);
    EXPECT_EQ(fake.midiOut.size(), 1u);
}

// A host that writes an automated value back from inside audioMasterAutomate
// does not undo the change; host changes of other parameters still count.
TEST_F(Vst2AdapterTest, IgnoresOnlyTheEchoOfItsOwnAutomation)
{
    fake.echoAutomation = true;
    Plugin().SetParameter(YTestEffect::GainIndex, 0.75, true);
    Plugin().SendAutomation(YTestEffect::GainIndex, 0.75);
    ASSERT_EQ(fake.automated.size(), 1u);
    EXPECT_EQ(fake.automated[0].first, YTestEffect::GainIndex);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 0.75f);
    fake.echoAutomation = false;
    effect->setParameter(effect, YTestEffect::GainIndex, 0.125f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 0.125f);
    Plugin().SendAutomation(effect->numParams + 1, 0.5);
    EXPECT_EQ(fake.automated.size(), 1u);
}

// The test effect's latency grows with its steps. A change applied in a
// block reaches the initial delay and the host (once) at the end of that
// block, with or without an editor; a change the host reads on resuming is
// not announced again.
TEST_F(Vst2AdapterTest, ALatencyMovedInABlockIsAnnouncedOnceAtTheEndOfTheBlock)
{
    ASSERT_EQ(effect->initialDelay, 0);
    effect->setParameter(effect, YTestEffect::StepsIndex, 1.0f);
    Process(64, false);
    EXPECT_EQ(effect->initialDelay, 4 * YTestEffect::LatencyPerStep);
    EXPECT_EQ(fake.ioChanges, 1);
    Process(64, false);
    Dispatch(effEditIdle);
    EXPECT_EQ(effect->initialDelay, 4 * YTestEffect::LatencyPerStep);
    EXPECT_EQ(fake.ioChanges, 1);

    Dispatch(effMainsChanged, 0, 0);
    effect->setParameter(effect, YTestEffect::StepsIndex, 0.75f);
    Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(effect->initialDelay, 2 * YTestEffect::LatencyPerStep);
    Dispatch(effEditIdle);
    Process(64, false);
    Dispatch(effEditIdle);
    EXPECT_EQ(fake.ioChanges, 1);
}

// Automation the plug-in sends while it holds its locks (a multiparameter
// applied with every value sent, a call under the processing lock) reaches
// the host only once the locks are free, in order and with nothing lost.
TEST_F(Vst2AdapterTest, AutomationReachesTheHostWithTheLocksReleased)
{
    fake.processingLock = &Plugin().GetProcessingLock();
    YMultiParameter& multi = Plugin().multiParameters[0];
    multi.FirstTarget()->target = YTestEffect::GainIndex;
    multi.value.real.value = 0.5;
    ASSERT_TRUE(multi.Apply(true));
    ASSERT_FALSE(fake.automated.empty());

    fake.automated.clear();
    {
        YScopedLock hold(&Plugin().GetProcessingLock());
        YScopedLock again(&Plugin().GetProcessingLock());
        Plugin().SendAutomation(YTestEffect::GainIndex, 0.25);
        Plugin().SendAutomation(YTestEffect::SwapIndex, 1.0);
        EXPECT_TRUE(fake.automated.empty());
    }
    ASSERT_EQ(fake.automated.size(), 2u);
    EXPECT_EQ(fake.automated[0], (std::pair<VstInt32, float>(YTestEffect::GainIndex, 0.25f)));
    EXPECT_EQ(fake.automated[1], (std::pair<VstInt32, float>(YTestEffect::SwapIndex, 1.0f)));
    EXPECT_EQ(std::count(fake.locksFree.begin(), fake.locksFree.end(), false), 0);
    fake.processingLock = nullptr;
}

// The processing lock taken again by its holder (the effect's block inside
// the block path) stays held until the outermost release: another thread
// cannot take it in between, and can once it is free.
TEST_F(Vst2AdapterTest, TheProcessingLockTakenAgainStaysHeldUntilTheOutermostRelease)
{
    YLock& lock = Plugin().GetProcessingLock();
    const auto otherThreadTakes = [&lock] {
        return std::async(std::launch::async, [&lock] {
                   const bool taken = lock.Acquire(0) == 0;
                   if (taken)
                       lock.Release();
                   return taken;
               }).get();
    };
    {
        YScopedLock hold(&lock);
        for (int i = 0; i < 2; ++i) {
            YScopedLock again(&lock);
            EXPECT_TRUE(Plugin().GetProcessingLock().HeldByThisThread());
            EXPECT_EQ(lock.Acquire(0), 0);  // a try by the holder succeeds
            lock.Release();
        }
        EXPECT_TRUE(Plugin().GetProcessingLock().HeldByThisThread());
        EXPECT_FALSE(otherThreadTakes());
    }
    EXPECT_FALSE(Plugin().GetProcessingLock().HeldByThisThread());
    EXPECT_TRUE(otherThreadTakes());
    // A block takes it and leaves it free.
    const auto out = Process(64, false);
    EXPECT_EQ(out[0][3], input[0][3]);
    EXPECT_TRUE(otherThreadTakes());
}

TEST_F(Vst2AdapterTest, ChunkRoundTripRestoresEveryParameterType)
{
    effect->setParameter(effect, YTestEffect::GainIndex, 0.25f);
    effect->setParameter(effect, YTestEffect::StepsIndex, 1.0f);
    effect->setParameter(effect, YTestEffect::ModeIndex, 1.0f);
    effect->setParameter(effect, YTestEffect::SwapIndex, 1.0f);
    effect->setParameter(effect, YTestEffect::ToneIndex, 0.0f);
    std::vector<unsigned char> saved = Chunk();
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0], 0x78);  // a zlib stream

    std::vector<float> values;
    for (int i = 0; i < YTestEffect::EffectParameterCount; ++i)
        values.push_back(effect->getParameter(effect, i));
    for (int i = 0; i < YTestEffect::EffectParameterCount; ++i)
        effect->setParameter(effect, i, 0.5f);
    EXPECT_EQ(SetChunk(saved), 1);
    for (int i = 0; i < YTestEffect::EffectParameterCount; ++i)
        EXPECT_FLOAT_EQ(effect->getParameter(effect, i), values[static_cast<std::size_t>(i)]) << i;
    // The preset flag is ignored: the same bytes either way.
    std::vector<unsigned char> program = Chunk();
    void* data = nullptr;
    VstIntPtr size = Dispatch(effGetChunk, 1, 0, &data);
    ASSERT_EQ(static_cast<std::size_t>(size), program.size());
    EXPECT_EQ(std::memcmp(data, program.data(), program.size()), 0);
}

TEST_F(Vst2AdapterTest, PlainXmlSettingsAreAccepted)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings parameterGain=\"0.5\" "
                      "parameterModeEnum=\"mute\"/>";
    EXPECT_EQ(SetChunk(std::vector<unsigned char>(xml.begin(), xml.end())), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::GainIndex), 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, YTestEffect::ModeIndex), 1.0f);
}

TEST_F(Vst2AdapterTest, BadChunksAreRefusedAndChangeNothing)
{
    effect->setParameter(effect, YTestEffect::GainIndex, 0.375f);
    effect->setParameter(effect, YTestEffect::SwapIndex, 1.0f);
    std::vector<unsigned char> good = Chunk();
    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<unsigned char> damaged = good;
    damaged[damaged.size() / 2] ^= 0x5A;
    std::string cut = "<?xml version=\"1.0\"?><settings parameterGain=\"0.9\"><Controllers>";
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    // A small stream that inflates to far more than any state may hold.
    std::vector<unsigned char> bomb = Inflating(70 * 1024 * 1024);
    std::vector<unsigned char> random(4096);
    unsigned state = 7;
    for (auto& b : random)
        b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"random bytes", random},
        {"truncated stream", truncated},
        {"damaged stream", damaged},
        {"cut document", std::vector<unsigned char>(cut.begin(), cut.end())},
        {"nested too deep", std::vector<unsigned char>(deep.begin(), deep.end())},
        {"inflates too far", bomb},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetChunk(c.bytes), 0) << c.what;
        EXPECT_EQ(Chunk(), good) << c.what;
    }
    // An oversized size with a small buffer never reaches the reader.
    unsigned char small[8] = {};
    EXPECT_EQ(Dispatch(effSetChunk, 0, 1LL << 30, small), 0);
    EXPECT_EQ(Chunk(), good);
}

TEST_F(Vst2AdapterTest, TakesTheHostRateRounded)
{
    Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.5f);
    EXPECT_EQ(Plugin().hostSampleRate, 44101);
    EXPECT_EQ(Plugin().Effect()->Rate(), 44101);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 100.0f);
    EXPECT_EQ(Plugin().hostSampleRate, 44101);
}

TEST_F(Vst2AdapterTest, TransportJumpMarksPlayingOnlyFromTheNextBlock)
{
    fake.time.flags = kVstTransportPlaying;
    fake.time.ppqPos = 0.0;
    Process(16, false);
    EXPECT_EQ(Plugin().transportPlaying, 1);
    fake.time.flags = 0;
    Process(16, false);
    EXPECT_EQ(Plugin().transportPlaying, 0);
    fake.time.flags = kVstTransportPlaying;
    fake.time.ppqPos = 10.0;
    Process(16, false);
    EXPECT_EQ(Plugin().transportPlaying, 0);
    fake.time.ppqPos = 10.1;
    Process(16, false);
    EXPECT_EQ(Plugin().transportPlaying, 1);
}

TEST_F(Vst2AdapterTest, BarStartSnapsToTheSignatureGrid)
{
    fake.time.timeSigDenominator = 8;
    fake.time.barStartPos = 3.26;
    Process(16, false);
    EXPECT_DOUBLE_EQ(Plugin().barStartPosition, 3.5);
}

// MIDI from the host's audio thread while its user-interface thread loads
// states: the MIDI processor reads the controllers only under the lock the
// load holds (the race shows under ThreadSanitizer).
TEST_F(Vst2AdapterTest, MidiDuringAStateLoadReadsWholeControllers)
{
    const std::vector<unsigned char> state = Chunk();
    VstMidiEvent cc{};
    cc.type = kVstMidiType;
    cc.byteSize = sizeof(VstMidiEvent);
    cc.midiData[0] = static_cast<char>(0xB0);
    cc.midiData[1] = 1;
    cc.midiData[2] = 64;
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&cc)}};
    std::atomic<bool> loading{true};
    std::thread audio([&] {
        while (loading.load()) {
            Dispatch(effProcessEvents, 0, 0, &list);
            Process(64, false);
        }
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(SetChunk(state), 1);
    loading.store(false);
    audio.join();
}

// MIDI that arrives while a state load holds the processing lock is taken
// without waiting, and the next block hands every event to the effect in the
// order it came, at its offset (the effect echoes notes and controllers).
TEST_F(Vst2AdapterTest, MidiArrivingDuringAStateLoadWaitsForNothingAndKeepsItsOrder)
{
    constexpr int Batches = 3;
    constexpr int PerBatch = 4;
    VstMidiEvent midi[Batches][PerBatch]{};
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[PerBatch];
    } lists[Batches]{};
    std::vector<std::vector<unsigned char>> expected;
    std::vector<VstInt32> expectedFrames;
    for (int b = 0; b < Batches; ++b) {
        lists[b].numEvents = PerBatch;
        for (int i = 0; i < PerBatch; ++i) {
            VstMidiEvent& e = midi[b][i];
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            // Offsets out of order across the batches: the order kept is the
            // order of arrival.
            e.deltaFrames = 200 - b * 60 - i * 10;
            const int n = b * PerBatch + i;
            const bool note = i % 2 == 0;
            e.midiData[0] = static_cast<char>(note ? 0x90 : 0xB0);
            e.midiData[1] = static_cast<char>(note ? 40 + n : 10 + n);
            e.midiData[2] = 100;
            lists[b].events[i] = reinterpret_cast<VstEvent*>(&e);
            expected.push_back({static_cast<unsigned char>(note ? 0x90 : 0xB0),
                                static_cast<unsigned char>(note ? 40 + n + YTestEffect::EchoTranspose : 10 + n)});
            // The MIDI processor plays an event one frame early.
            expectedFrames.push_back(e.deltaFrames - 1);
        }
    }

    // A wait on the lock would still be waiting when the limit ends.
    const bool returned = YReturnsWhileLockIsHeld(Plugin().GetProcessingLock(), [&] {
        for (auto& list : lists)
            EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &list), 1);
    });
    ASSERT_TRUE(returned);
    EXPECT_TRUE(fake.midiOut.empty());

    Process(256, false);
    ASSERT_EQ(fake.midiOut.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(fake.midiOut[k][0], expected[k][0]) << k;
        EXPECT_EQ(fake.midiOut[k][1], expected[k][1]) << k;
        EXPECT_EQ(fake.midiFrames[k], expectedFrames[k]) << k;
    }
    Process(256, false);
    EXPECT_EQ(fake.midiOut.size(), expected.size());
}

// The host's tempo counts only when it marks it valid and it is a positive
// number; otherwise the last one is kept and the effect is told there is
// none, so synchronised oscillators run free.
TEST_F(Vst2AdapterTest, TakesTheTempoOnlyWhenTheHostMarksItValid)
{
    Plugin().timeInfoWanted = true;
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        VstInt32 flags;
        double tempo;
        double kept;
        double effect;
    } cases[] = {
        {kVstTempoValid, 90.0, 90.0, 90.0},
        {0, 140.0, 90.0, -1.0},
        {kVstTempoValid, infinity, 90.0, -1.0},
        {kVstTempoValid, std::nan(""), 90.0, -1.0},
        {kVstTempoValid, 0.0, 90.0, -1.0},
        {kVstTempoValid | kVstTransportPlaying, 125.0, 125.0, 125.0},
    };
    for (const auto& c : cases) {
        fake.time.flags = c.flags;
        fake.time.tempo = c.tempo;
        Process(16, false);
        EXPECT_EQ(Plugin().tempo, c.kept) << c.tempo;
        EXPECT_EQ(Plugin().timeInfo.tempo, c.effect) << c.tempo;
    }
    fake.giveTime = false;
    Process(16, false);
    EXPECT_EQ(Plugin().timeInfo.tempo, -1.0);
}

TEST(Vst2AdapterEntry, AHostWithoutVersionGetsNoPlugin)
{
    FakeHost fake;
    fake.version = 0;
    host = &fake;
    EXPECT_EQ(YCreateVSTPlugin(&HostCallback, &YTestEffect::Create, YTestEffect::UniqueId), nullptr);
    EXPECT_EQ(YCreateVSTPlugin(nullptr, &YTestEffect::Create, YTestEffect::UniqueId), nullptr);
    host = nullptr;
}

TEST(Vst2AdapterEntry, AnOldHostSeesOneStereoPairPerGroup)
{
    FakeHost fake;
    fake.version = 2200;
    host = &fake;
    AEffect* effect = YCreateVSTPlugin(&HostCallback, &YTestEffect::Create, YTestEffect::UniqueId);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    host = nullptr;
}

} // namespace

namespace Vst2SurroundTesting {

// A plug-in with surround pins: a current host sees eight speaker pins and
// can process all eight in the "Surround" mode; a host older than pin
// groups sees one stereo pair, and the plug-in works in pairs.
TEST(Vst2AdapterEntry, SurroundPinsAreSpeakerPinsAndAnOldHostSeesOneStereoPair)
{
    const struct {
        VstInt32 version;
        VstInt32 pins;
        int32_t perGroup;
        VstInt32 flags;
        VstInt32 arrangement;
        const char* lastLabel;
    } rows[] = {
        {2400, 8, 8, kVstPinIsActive | kVstPinUseSpeaker, kSpeakerArr80Music, "Out 7"},
        {2200, 2, 2, kVstPinIsActive | kVstPinIsStereo, kSpeakerArrStereo, "Out 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        FakeHost fake;
        fake.version = row.version;
        host = &fake;
        AEffect* effect = YCreateVSTPlugin(&HostCallback, &YTestEffect::CreateSurround, YTestEffect::UniqueId);
        ASSERT_NE(effect, nullptr);
        auto dispatch = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
            return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
        };
        auto& plugin = *static_cast<YAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
        EXPECT_EQ(effect->numInputs, row.pins);
        EXPECT_EQ(effect->numOutputs, row.pins);
        EXPECT_EQ(plugin.channelsPerGroup, row.perGroup);
        VstPinProperties pin{};
        ASSERT_EQ(dispatch(effGetOutputProperties, row.pins - 1, 0, &pin), 1);
        EXPECT_STREQ(pin.label, row.lastLabel);
        EXPECT_EQ(pin.flags, row.flags);
        EXPECT_EQ(pin.arrangementType, row.arrangement);
        EXPECT_EQ(dispatch(effGetOutputProperties, row.pins, 0, &pin), 0);

        VstSpeakerArrangement arrangement{};
        arrangement.type = row.pins == 8 ? kSpeakerArr80Music : kSpeakerArrStereo;
        arrangement.numChannels = row.pins;
        ASSERT_EQ(dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&arrangement), &arrangement), 1);
        // The old host's pairs run "Surround" as the stereo mode.
        plugin.channelMode = plugin.RunnableChannelMode(YChannelMode::Surround);
        dispatch(effMainsChanged, 0, 1, nullptr);
        EXPECT_EQ(plugin.GetEffectOutputChannels(), row.pins);
        // Gain 0.5 on every channel the host gives.
        effect->setParameter(effect, YTestEffect::GainIndex, 0.25f);
        constexpr int32_t frames = 64;
        std::vector<std::vector<float>> in(static_cast<size_t>(row.pins), std::vector<float>(frames));
        std::vector<std::vector<float>> out(static_cast<size_t>(row.pins), std::vector<float>(frames, 9.0f));
        std::vector<float*> ins, outs;
        for (VstInt32 c = 0; c < row.pins; ++c) {
            for (int32_t i = 0; i < frames; ++i)
                in[c][i] = 0.01f * static_cast<float>((c + 1) * (i % 7 + 1));
            ins.push_back(in[c].data());
            outs.push_back(out[c].data());
        }
        effect->processReplacing(effect, ins.data(), outs.data(), frames);
        for (VstInt32 c = 0; c < row.pins; ++c)
            for (int32_t i = 0; i < frames; ++i)
                ASSERT_EQ(out[c][i], in[c][i] * 0.5f) << "channel " << c << " frame " << i;
        dispatch(effClose, 0, 0, nullptr);
        host = nullptr;
    }
}

} // namespace Vst2SurroundTesting

namespace Vst2SlotFillTesting {

// Every slot of every group against the rule slot by slot (group g, slot c
// of a stride: pin g k + min(c, k - 1) when there is one, else null) for
// every group size, pin count and group count, each call after one that
// used more or fewer slots: the slots past the groups written are null
// again, so nothing of the block before is left behind.
TEST(Vst2AdapterSlotFill, EachSlotHoldsItsPinOrTheRepeatOfAWholeGroupsLast)
{
    constexpr int32_t stride = YAudioPlugin::groupStride;
    constexpr int32_t maxGroups = 4;
    float samples[40] = {};
    float* pins[40];
    for (int32_t p = 0; p < 40; ++p)
        pins[p] = &samples[p];
    float* marker = reinterpret_cast<float*>(&pins);  // never a pin
    for (int32_t k = 1; k <= stride; ++k)
        for (int32_t before = 0; before <= maxGroups; ++before)
            for (int32_t groups = 0; groups <= maxGroups; ++groups)
                for (int32_t count = 0; count <= groups * k + 1 && count < 40; ++count) {
                    std::vector<float*> slots(static_cast<size_t>((maxGroups + 1) * stride), marker);
                    int32_t used = 0;
                    // The block before: its slots, then nulls to the end.
                    Vst2::YAudioPluginVSTAdapter::FillGroupSlots(slots.data(), used, pins, 40, k, before);
                    std::fill(slots.begin() + used, slots.end(), nullptr);
                    Vst2::YAudioPluginVSTAdapter::FillGroupSlots(slots.data(), used, pins, count, k, groups);
                    ASSERT_EQ(used, groups * stride);
                    for (int32_t s = 0; s < static_cast<int32_t>(slots.size()); ++s) {
                        const int32_t g = s / stride, c = s % stride;
                        const int32_t pin = g * k + std::min(c, k - 1);
                        float* const expected = g < groups && pin < count ? pins[pin] : nullptr;
                        ASSERT_EQ(slots[static_cast<size_t>(s)], expected)
                            << "k " << k << " groups " << groups << " before " << before << " pins " << count
                            << " slot " << s;
                    }
                }
}

// The straight stores of one stereo group give FillGroupSlots' slots, over
// slots a stereo block filled before with other pins.
TEST(Vst2AdapterSlotFill, AStereoGroupInStraightStoresHoldsWhatTheGeneralFillWrites)
{
    constexpr int32_t stride = YAudioPlugin::groupStride;
    float samples[4] = {};
    float* before[2] = {&samples[0], &samples[1]};
    float* const cases[][2] = {{&samples[2], &samples[3]}, {&samples[2], nullptr}, {nullptr, &samples[3]},
                               {&samples[2], &samples[2]}};
    for (float* const* pins : cases) {
        std::vector<float*> general(2 * stride, nullptr), straight(2 * stride, nullptr);
        int32_t used = 0;
        Vst2::YAudioPluginVSTAdapter::FillGroupSlots(general.data(), used, before, 2, 2, 1);
        straight = general;
        Vst2::YAudioPluginVSTAdapter::FillGroupSlots(general.data(), used, pins, 2, 2, 1);
        Vst2::YAudioPluginVSTAdapter::FillStereoGroup(straight.data(), pins);
        EXPECT_EQ(straight, general);
    }
}

} // namespace Vst2SlotFillTesting
