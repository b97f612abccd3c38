// The equalizer's framed editor opened as a VST 2.4 host opens it, with the
// headless window system: band 4's point lies where the drag that the host
// tests inject starts, and dragging it with window-system mouse input moves
// the band, sends the host that band's frequency and gain, and changes the
// sound.
#ifndef _WIN32
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "plugins/quindle/QuindleEditor.h"
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using namespace QuindleTest;

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;

int hostWindowToken = 0;
void* const HostWindow = &hostWindowToken;

std::map<int32_t, std::vector<float>>* automated = nullptr;

Vst2::VstIntPtr Y_VST2_CALL Host(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr,
                                 void*, float value)
{
    switch (opcode) {
    case Vst2::audioMasterVersion:
        return Vst2::kVstVersion;
    case Vst2::audioMasterAutomate:
        (*automated)[index].push_back(value);
        return 1;
    default:
        return 0;
    }
}

class QuindleFramedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        automated = &sent;
        effect = Vst2::YCreateVSTPlugin(&Host, &Quindle::YCreatePluginObject, kQuindleUniqueId);
        ASSERT_NE(effect, nullptr);
        Dispatch(Vst2::effOpen);
        Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        Dispatch(Vst2::effSetBlockSize, 0, kBlock);
        Dispatch(Vst2::effMainsChanged, 0, 1);
    }
    void TearDown() override
    {
        if (effect != nullptr)
            Dispatch(Vst2::effClose);
        automated = nullptr;
    }
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    YTarnwellAudioEffectPlugin& Plugin()
    {
        return *dynamic_cast<YTarnwellAudioEffectPlugin*>(
            static_cast<Vst2::YAudioPluginVSTAdapter*>(effect->object)->GetPlugin());
    }
    QuindleAudioEffectPlugin& Equalizer() { return *dynamic_cast<QuindleAudioEffectPlugin*>(Plugin().GetEffect()); }
    YWindowSystemHeadless& System() { return *dynamic_cast<YWindowSystemHeadless*>(YWindows::Get()->WindowSystem()); }
    void Pump(YWindowClient* window)
    {
        for (int i = 0; i < 8 && System().ProcessMessages(window) > 0; ++i) {
        }
    }
    // The measured gain (dB) of a sine through the plug-in's VST 2.4 processing.
    double GainAt(double hertz)
    {
        constexpr int32_t kBlocks = 48;
        std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        double sumIn = 0, sumOut = 0;
        int64_t n = 0;
        for (int32_t block = 0; block < kBlocks; ++block) {
            for (int32_t i = 0; i < kBlock; ++i, ++n)
                inL[i] = inR[i] = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * hertz * n / kRate));
            effect->processReplacing(effect, in, out, kBlock);
            if (block >= kBlocks / 2)
                for (int32_t i = 0; i < kBlock; ++i) {
                    sumIn += inL[i] * inL[i];
                    sumOut += outL[i] * outL[i];
                }
        }
        return 10.0 * std::log10(sumOut / sumIn);
    }

    std::map<int32_t, std::vector<float>> sent;
    Vst2::AEffect* effect = nullptr;
};

TEST_F(QuindleFramedEditor, ABandPointDraggedInTheWindowMovesTheBandTellsTheHostAndChangesTheSound)
{
    Vst2::ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    auto* editorWindow = dynamic_cast<YPluginEditorRootWindow*>(Plugin().GetEditorWindow());
    ASSERT_NE(editorWindow, nullptr);
    YWindowClient* window = editorWindow->Root().GetNativeWindow();
    ASSERT_NE(window, nullptr);
    Dispatch(Vst2::effEditIdle);
    Pump(window);
    ASSERT_NE(Equalizer().GetEditor(), nullptr);
    const double gainBefore = GainAt(4000.0);

    // Where band 4's point and the drag's end lie in the editor window: the
    // drag that the host tests inject must start and end there.
    QuindleGraphEditor& graph = Equalizer().GetEditor()->GraphEditor();
    const QuindleGraphMapping& map = Equalizer().GetBandGraph().Mapping();
    const Band before = Equalizer().GetEngine().bands[3];
    ASSERT_TRUE(before.enabled);
    const int32_t fromX = graph.GetWindowX() + static_cast<int32_t>(std::lround(map.Column(before.frequency)));
    const int32_t fromY = graph.GetWindowY() + static_cast<int32_t>(std::lround(map.Row(before.gain)));
    const int32_t toX = graph.GetWindowX() + static_cast<int32_t>(std::lround(map.Column(std::log10(4000.0))));
    const int32_t toY = graph.GetWindowY() + static_cast<int32_t>(std::lround(map.Row(12.0)));
    EXPECT_EQ(rect->right - rect->left, kBandDrag.width);
    EXPECT_EQ(rect->bottom - rect->top, kBandDrag.height);
    EXPECT_NEAR(fromX, kBandDrag.fromX, 1) << "band 4's point moved: update kBandDrag";
    EXPECT_NEAR(fromY, kBandDrag.fromY, 1) << "band 4's point moved: update kBandDrag";
    EXPECT_NEAR(toX, kBandDrag.toX, 1) << "4 kHz, +12 dB moved: update kBandDrag";
    EXPECT_NEAR(toY, kBandDrag.toY, 1) << "4 kHz, +12 dB moved: update kBandDrag";

    // The host's click in the margin changes nothing; then the drag, as the
    // host's window system delivers it (press, one move, release).
    YWindowSystemHeadless& system = System();
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonDown, kBandDrag.clickX, kBandDrag.clickY);
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonUp, kBandDrag.clickX, kBandDrag.clickY);
    Pump(window);
    EXPECT_TRUE(sent.empty());
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonDown, kBandDrag.fromX, kBandDrag.fromY);
    system.InjectMouse(window, YWindowSystemHeadless::MsgMouseMove, kBandDrag.toX, kBandDrag.toY);
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonUp, kBandDrag.toX, kBandDrag.toY);
    Pump(window);

    const Band& after = Equalizer().GetEngine().bands[3];
    EXPECT_NEAR(std::pow(10.0, after.frequency), 4000.0, 4000.0 * 0.02);
    EXPECT_NEAR(after.gain, 12.0, 0.3);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.type, before.type);
    // The host heard band 4's frequency and gain, nothing else, ending at
    // the band's normalised values.
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent.count(kBandDrag.frequencyIndex), 1u);
    ASSERT_EQ(sent.count(kBandDrag.gainIndex), 1u);
    EXPECT_NEAR(sent[kBandDrag.frequencyIndex].back(), (after.frequency - std::log10(20.0)) / 3.0, 1e-6);
    EXPECT_NEAR(sent[kBandDrag.gainIndex].back(), (after.gain + 24.0) / 48.0, 1e-6);
    // The sound: flat before, the band's boost after.
    EXPECT_LT(std::fabs(gainBefore), 0.1);
    EXPECT_NEAR(GainAt(std::pow(10.0, after.frequency)), after.gain, 0.3);
    Dispatch(Vst2::effEditClose);
}

}  // namespace
#endif
