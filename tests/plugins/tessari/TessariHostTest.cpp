// The built oscillator library driven by our command-line host through both
// of its interfaces: its editor opens and closes, and a MIDI note played to
// it sounds at the note's frequency and the default level; both tell the
// host that they take MIDI.
#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst3/IComponent.h"
#include "framework/plugin/vst3/IPluginFactory.h"
#include "tools/yhost/YHostLibrary.h"
#include "tools/yhost/YHostRun.h"
#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Format
{
    const char* name;
    const char* path;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class TessariHost : public ::testing::TestWithParam<Format>
{
protected:
    std::string Host(std::vector<std::string> extra) const
    {
        std::vector<std::string> args = {GetParam().path, "--format", GetParam().name};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        EXPECT_EQ(YHostRun(args, out, err), kYHostOk) << err.str();
        return out.str();
    }
    std::string File(const std::string& name) const
    {
        return std::string(Y_TESSARI_SCRATCH) + "/" + GetParam().name + "-" + name;
    }
};

TEST_P(TessariHost, OpensAndClosesTheEditor)
{
    std::map<std::string, std::string> steps;
    // The click goes to the left margin: a click on a control that opens a
    // menu would wait for the menu under a real window system.
    std::istringstream lines(Host({"--editor", "--click", "3,60"}));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("editor\t", 0) == 0)
        {
            const size_t tab = line.find('\t', 7);
            steps[line.substr(7, tab - 7)] = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        }
    EXPECT_FALSE(steps["open"].empty());
    EXPECT_EQ(steps["closed"], "children\t0");
}

// Positive-going zero crossings over the second half give the frequency;
// the peak the level (the default sine at "Wet" -6.02 dB).
TEST_P(TessariHost, AMIDINoteSoundsAtItsFrequency)
{
    const struct
    {
        int note;
        double hertz;
    } cases[] = {{57, 220.0}, {69, 440.0}, {81, 880.0}};
    for (const auto& c : cases)
    {
        const std::string out = File("note-" + std::to_string(c.note) + ".wav");
        Host({"--signal", "silence", "--rate", "48000", "--seconds", "1", "--note", "0:on:" + std::to_string(c.note),
              "--out", out});
        YHostAudio audio;
        std::string error;
        ASSERT_TRUE(YReadWav(out, audio, error)) << error;
        ASSERT_EQ(audio.sampleRate, 48000);
        const std::vector<float>& x = audio.channels.at(0);
        const size_t from = x.size() / 2;
        size_t first = 0, last = 0, crossings = 0;
        float peak = 0;
        for (size_t i = from + 1; i < x.size(); ++i)
        {
            peak = std::max(peak, std::fabs(x[i]));
            if (x[i - 1] < 0 && x[i] >= 0)
            {
                if (crossings == 0)
                    first = i;
                last = i;
                ++crossings;
            }
        }
        ASSERT_GT(crossings, 10u);
        const double measured = (crossings - 1) * 48000.0 / static_cast<double>(last - first);
        EXPECT_NEAR(measured, c.hertz, c.hertz * 0.005) << c.note;
        EXPECT_NEAR(peak, std::pow(10.0, -6.02 / 20), 0.01) << c.note;
    }
}

Vst2::VstIntPtr Y_VST2_CALL MinimalHost(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*,
                                        float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

// Hosts route MIDI only to a plug-in that asks for it: through VST 2.4 its
// answer to "receiveVstEvents" (an effect with inputs, not a synthesizer),
// through VST 3 an event input bus.
TEST(TessariLibrary, TellsTheHostItTakesMIDI)
{
    std::string error;
    std::unique_ptr<YHostLibrary> library = YHostLibrary::Open(Y_TESSARI_VST2, error);
    ASSERT_NE(library, nullptr) << error;
    auto vstMain = reinterpret_cast<Vst2::VstPluginMainProc>(library->Symbol("VSTPluginMain"));
    ASSERT_NE(vstMain, nullptr);
    Vst2::AEffect* effect = vstMain(&MinimalHost);
    ASSERT_NE(effect, nullptr);
    for (const char* name : {"receiveVstEvents", "receiveVstMidiEvent"}) {
        char text[32];
        std::snprintf(text, sizeof(text), "%s", name);
        EXPECT_EQ(effect->dispatcher(effect, Vst2::effCanDo, 0, 0, text, 0.0f), 1) << name;
    }
    EXPECT_EQ(effect->flags & Vst2::effFlagsIsSynth, 0);
    EXPECT_EQ(effect->numInputs, 2);
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);

    auto getFactory = reinterpret_cast<Steinberg::GetFactoryProc>(library->Symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    Steinberg::IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    Steinberg::PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), Steinberg::kResultOk);
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, Steinberg::Vst::IComponent::iid.data(), &object), Steinberg::kResultOk);
    auto* component = static_cast<Steinberg::Vst::IComponent*>(object);
    ASSERT_EQ(component->initialize(nullptr), Steinberg::kResultOk);
    EXPECT_EQ(component->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kInput), 1);
    EXPECT_EQ(component->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kOutput), 0);
    Steinberg::Vst::BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(Steinberg::Vst::kEvent, Steinberg::Vst::kInput, 0, bus), Steinberg::kResultTrue);
    EXPECT_EQ(bus.channelCount, 1);
    component->terminate();
    component->release();
    factory->release();
}

INSTANTIATE_TEST_SUITE_P(Formats, TessariHost,
                         ::testing::Values(Format{"vst2", Y_TESSARI_VST2}, Format{"vst3", Y_TESSARI_VST3}));

} // namespace
