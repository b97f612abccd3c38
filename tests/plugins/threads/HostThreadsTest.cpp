// Every deliverable through its VST 2.4 entry under a host that runs two
// threads at once: the audio thread processes blocks with automation and MIDI
// (notes, controllers, program changes), the user-interface thread sets
// parameters, reads their names and texts, saves and loads the state chunk,
// and opens, idles and closes the editor (headless window system). The
// product must stay clean under ThreadSanitizer, which reports any race.
#include "plugins/brovask/BrovaskDeliverable.h"
#include "plugins/cadrune/CadruneDeliverable.h"
#include "plugins/dranvik/DranvikDeliverable.h"
#include "plugins/gorveth/GorvethDeliverable.h"
#include "plugins/halvorn/HalvornDeliverable.h"
#include "plugins/istrevo/IstrevoDeliverable.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "plugins/lorvish/LorvishDeliverable.h"
#include "plugins/nustrel/NustrelDeliverable.h"
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "plugins/pennick/PennickDeliverable.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/sulvane/SulvaneDeliverable.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "plugins/wibbock/WibbockDeliverable.h"
#include "plugins/xandril/XandrilDeliverable.h"
#include "plugins/zentrel/ZentrelDeliverable.h"

#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst2/VstEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vst2;

struct Deliverable
{
    const char* name;
    const YEffectIdentity& (*identity)();
    YAudioPlugin* (*create)();
};

#define Y_DELIVERABLE(P) {#P, &P::Identity, &P::YCreatePluginObject}
const Deliverable Deliverables[] = {
    Y_DELIVERABLE(Quindle), Y_DELIVERABLE(Nustrel), Y_DELIVERABLE(Cadrune), Y_DELIVERABLE(Orvaine),
    Y_DELIVERABLE(Brovask), Y_DELIVERABLE(Istrevo), Y_DELIVERABLE(Wibbock), Y_DELIVERABLE(Kelvora),
    Y_DELIVERABLE(Gorveth), Y_DELIVERABLE(Xandril), Y_DELIVERABLE(Dranvik), Y_DELIVERABLE(Tessari),
    Y_DELIVERABLE(Zentrel), Y_DELIVERABLE(Lorvish), Y_DELIVERABLE(Pennick), Y_DELIVERABLE(Sulvane),
    Y_DELIVERABLE(Halvorn),
};
#undef Y_DELIVERABLE

constexpr int32_t Frames = 256;
constexpr double Rate = 48000.0;
// Rounds of the user-interface thread; the audio thread runs until they end.
constexpr int32_t Rounds = 3;

// The host: the same answers to both threads, counters that both may bump.
struct Host
{
    VstTimeInfo time{};
    std::atomic<int32_t> automated{0};
    std::atomic<int32_t> midiOut{0};
};
Host* host = nullptr;

VstIntPtr Y_VST2_CALL HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterWantMidi:
        return 1;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&host->time);
    case audioMasterAutomate:
        host->automated.fetch_add(1, std::memory_order_relaxed);
        return 1;
    case audioMasterProcessEvents:
        if (ptr != nullptr)
            host->midiOut.fetch_add(static_cast<VstEvents*>(ptr)->numEvents, std::memory_order_relaxed);
        return 1;
    case audioMasterIOChanged:
    case audioMasterSizeWindow:
        return 1;
    default:
        return 0;
    }
}

// Stands for the host's window: the headless back end keeps it as a token.
int hostWindowToken = 0;

class HostThreads : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        host = &fake;
        fake.time.sampleRate = Rate;
        fake.time.tempo = 120.0;
        fake.time.timeSigNumerator = 4;
        fake.time.timeSigDenominator = 4;
        fake.time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
        const Deliverable& d = Deliverables[GetParam()];
        effect = YEffectVSTPluginMain(&HostCallback, d.identity(), d.create);
        ASSERT_NE(effect, nullptr);
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
        Dispatch(effSetBlockSize, 0, Frames);
        Dispatch(effMainsChanged, 0, 1);
        Dispatch(effStartProcess);
    }
    void TearDown() override
    {
        if (effect != nullptr) {
            Dispatch(effStopProcess);
            Dispatch(effMainsChanged, 0, 0);
            Dispatch(effClose);
        }
        host = nullptr;
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string Text(VstInt32 opcode, VstInt32 index)
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }

    Host fake;
    AEffect* effect = nullptr;
};

// One block's events: a note on and off, a controller, a program change.
struct Events
{
    VstMidiEvent midi[4]{};
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list{};

    explicit Events(int32_t block)
    {
        const unsigned char bytes[4][3] = {
            {0x90, static_cast<unsigned char>(48 + block % 24), 100},
            {0xB0, static_cast<unsigned char>(1 + block % 8), static_cast<unsigned char>(block * 13 % 128)},
            {0x80, static_cast<unsigned char>(48 + (block + 23) % 24), 0},
            {0xC0, static_cast<unsigned char>(block % 4), 0},
        };
        const int32_t count = block % 16 == 15 ? 4 : 3;
        for (int32_t i = 0; i < count; ++i) {
            midi[i].type = kVstMidiType;
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].deltaFrames = i * Frames / 4;
            for (int32_t b = 0; b < 3; ++b)
                midi[i].midiData[b] = static_cast<char>(bytes[i][b]);
            list.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
        list.numEvents = count;
    }
};

// Both threads at once, then the product still answers and plays finite
// samples: a race shows as a ThreadSanitizer report.
TEST_P(HostThreads, AudioAndUserInterfaceThreadsTogether)
{
    const VstInt32 count = effect->numParams;
    ASSERT_GT(count, 0);
    ASSERT_NE(effect->flags & effFlagsHasEditor, 0);
    std::atomic<bool> running{true};
    std::atomic<int32_t> blocks{0};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        std::vector<std::vector<float>> in(2, std::vector<float>(Frames)), out(2, std::vector<float>(Frames));
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        for (int32_t block = 0; running.load() || block < 8; ++block) {
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < Frames; ++i)
                    in[c][i] = 0.25f * std::sin(0.03f * static_cast<float>(block * Frames + i) + static_cast<float>(c));
            Events events(block);
            Dispatch(effProcessEvents, 0, 0, &events.list);
            // Automation read from the host's track: one parameter a block.
            const VstInt32 p = block % count;
            effect->setParameter(effect, p, 0.5f + 0.4f * std::sin(0.1f * static_cast<float>(block)));
            effect->processReplacing(effect, inputs, outputs, Frames);
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < Frames; ++i)
                    if (!std::isfinite(out[c][i]))
                        finite.store(false);
            blocks.fetch_add(1);
        }
    });

    std::vector<std::string> names(static_cast<size_t>(count));
    for (int32_t round = 0; round < Rounds; ++round) {
        for (VstInt32 p = 0; p < count; ++p) {
            effect->setParameter(effect, p, static_cast<float>((p * 7 + round * 3) % 10) / 10.0f);
            const float value = effect->getParameter(effect, p);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << p;
            names[static_cast<size_t>(p)] = Text(effGetParamName, p);
            Text(effGetParamDisplay, p);
            Text(effGetParamLabel, p);
        }
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 0);
        ASSERT_NE(data, nullptr);
        const std::vector<unsigned char> chunk(static_cast<unsigned char*>(data),
                                               static_cast<unsigned char*>(data) + size);
        std::vector<unsigned char> copy = chunk;
        EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);

        ERect* rect = nullptr;
        EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &hostWindowToken), 1);
        for (int32_t i = 0; i < 4; ++i) {
            Dispatch(effEditIdle);
            std::this_thread::yield();
        }
        // A state load while the editor shows.
        copy = chunk;
        EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
        Dispatch(effEditIdle);
        Dispatch(effEditClose);
    }
    running.store(false);
    audio.join();
    EXPECT_GE(blocks.load(), 8);
    EXPECT_TRUE(finite.load());
    for (VstInt32 p = 0; p < count; ++p)
        EXPECT_FALSE(names[static_cast<size_t>(p)].empty()) << p;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, HostThreads, ::testing::Range(0, static_cast<int32_t>(std::size(Deliverables))),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(Deliverables[info.param].name);
                         });

}  // namespace
