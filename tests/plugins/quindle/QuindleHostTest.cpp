// The built equalizer library driven by our command-line host through both
// of its interfaces: the measured magnitude response of every configuration
// against the analytic design, parameters set by the host, and a saved state
// that reproduces the output bit for bit.
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include "framework/io/YMemoryStream.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YHostStateDocument.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst3/IPluginFactory.h"
#include "tools/yhost/YHostLibrary.h"
#include "tools/yhost/YHostRun.h"
#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace QuindleTest;

struct Format
{
    const char* name;
    const char* path;
    int32_t rate;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name << "-" << format.rate; }

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

class QuindleHost : public ::testing::TestWithParam<Format>
{
protected:
    std::string File(const std::string& name) const
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/')
                c = '-';
        return std::string(Y_QUINDLE_SCRATCH) + "/" + GetParam().name + "-" + std::to_string(GetParam().rate) + "-" +
               test + "-" + name;
    }

    int Host(std::vector<std::string> extra, std::string* output = nullptr) const
    {
        std::vector<std::string> args = {GetParam().path, "--format", GetParam().name};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        const int code = YHostRun(args, out, err);
        EXPECT_EQ(code, kYHostOk) << err.str();
        if (output != nullptr)
            *output = out.str();
        return code;
    }

    // A state file of the host, holding the document of a plug-in made in
    // process with the configuration's bands and Dry/wet.
    std::string StateFile(const Case& c, const std::string& name) const
    {
        std::unique_ptr<YAudioPlugin> plugin(Quindle::YCreatePluginObject());
        auto* adapter = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        auto* effect = static_cast<QuindleAudioEffectPlugin*>(adapter->GetEffect());
        auto& engine = effect->GetEngine();
        for (int32_t i = 0; i < 6; ++i) {
            engine.bands[i].enabled = false;
            if (i < static_cast<int32_t>(c.bands.size()))
                engine.bands[i] = c.bands[i];
        }
        plugin->SetParameter(QuindleAudioEffectPlugin::DryWet, c.dryWet, false);
        YMemoryStream stream;
        YString error;
        EXPECT_TRUE(YHostStateDocument::Produce(*plugin, stream, error));
        const std::vector<unsigned char> document(stream.Data(), stream.Data() + stream.GetSize());
        std::vector<unsigned char> state;
        if (std::string(GetParam().name) == "vst2") {
            state = {'Y', 'H', 'C', '2'};
            Put32(state, static_cast<uint32_t>(document.size()));
            state.insert(state.end(), document.begin(), document.end());
        } else {
            state = {'Y', 'H', 'S', '3'};
            Put32(state, static_cast<uint32_t>(document.size()));
            state.insert(state.end(), document.begin(), document.end());
            Put32(state, 0);
        }
        const std::string path = File(name);
        std::string fileError;
        EXPECT_TRUE(YWriteFileBytes(path, state, fileError)) << fileError;
        return path;
    }

    std::string SignalFile(const MultiSine& probe, int32_t periods, const std::string& name) const
    {
        YHostAudio audio;
        audio.sampleRate = static_cast<int>(probe.rate);
        std::vector<float> signal;
        for (int32_t p = 0; p < periods; ++p)
            signal.insert(signal.end(), probe.signal.begin(), probe.signal.end());
        audio.channels = {signal, signal};
        const std::string path = File(name);
        std::string error;
        EXPECT_TRUE(YWriteWav(path, audio, YHostSampleFormat::Float32, error)) << error;
        return path;
    }

    YHostAudio Read(const std::string& path) const
    {
        YHostAudio audio;
        std::string error;
        EXPECT_TRUE(YReadWav(path, audio, error)) << error;
        return audio;
    }
};

constexpr int32_t kPeriods = 3;  // two to settle, one measured

TEST_P(QuindleHost, MeasuredResponseMatchesTheDesign)
{
    const int32_t rate = GetParam().rate;
    // Half-length periods (bins under 1.5 Hz apart) settle every case here.
    MultiSine probe(rate, 4, 1);
    const std::string input = SignalFile(probe, kPeriods, "in.wav");
    int32_t index = 0;
    for (const Case& c : Cases()) {
        const std::string suffix = std::to_string(index++);
        const std::string state = StateFile(c, "state-" + suffix);
        const std::string output = File("out-" + suffix + ".wav");
        if (Host({"--load-state", state, "--in", input, "--out", output}) != kYHostOk)
            continue;
        const YHostAudio out = Read(output);
        ASSERT_EQ(out.Channels(), 2);
        ASSERT_EQ(out.Frames(), int64_t(kPeriods) * probe.period);
        const std::vector<Section> design = DesignOf(c, rate);
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> measured =
                probe.Analyse(out.channels[ch].data() + int64_t(kPeriods - 1) * probe.period);
            for (size_t t = 0; t < probe.Tones(); ++t) {
                const double f = probe.Frequency(t);
                const double expected = ResponseDb(design, rate, f);
                if (expected > ResolvableDb) {
                    EXPECT_NEAR(measured[t], expected, ToleranceDb)
                        << c.name << " at " << f << " Hz, channel " << ch;
                } else {
                    EXPECT_LT(measured[t], GoneDb) << c.name << " at " << f << " Hz";
                }
            }
        }
    }
}

// A +12 dB peak at 1 kHz set through host parameters alone, the gain at the
// centre and two octaves away, then the saved state reopened.
TEST_P(QuindleHost, HostParametersAndSavedStateReproduceTheOutput)
{
    const int32_t rate = GetParam().rate;
    MultiSine probe(rate, 2, 1);
    const std::string input = SignalFile(probe, kPeriods, "in.wav");
    const double frequency = (std::log10(1000.0) - std::log10(20.0)) / 3.0;
    const std::string band4 = std::to_string(3 + 7 * 3);
    const std::string state = File("saved.state");
    const std::string first = File("first.wav");
    Host({"--in", input, "--out", first, "--param", band4 + "=1", "--param",
          std::to_string(3 + 7 * 3 + 1) + "=" + std::to_string(frequency), "--param",
          std::to_string(3 + 7 * 3 + 2) + "=0.75", "--save-state", state});
    const YHostAudio out = Read(first);
    ASSERT_EQ(out.Frames(), int64_t(kPeriods) * probe.period);
    const std::vector<double> measured = probe.Analyse(out.channels[0].data() + int64_t(kPeriods - 1) * probe.period);
    // The parameter's text form carries 6 digits of the frequency: design
    // with what the host set.
    const Section peak{0, 12.0, std::pow(10.0, std::log10(20.0) + 3.0 * std::stod(std::to_string(frequency))), 0.7071};
    for (double f : {250.0, 1000.0, 4000.0}) {
        size_t nearest = 0;
        for (size_t t = 0; t < probe.Tones(); ++t)
            if (std::fabs(probe.Frequency(t) - f) < std::fabs(probe.Frequency(nearest) - f))
                nearest = t;
        EXPECT_NEAR(measured[nearest], ResponseDb({peak}, rate, probe.Frequency(nearest)), ToleranceDb) << f;
    }
    EXPECT_NEAR(ResponseDb({peak}, rate, 1000.0), 12.0, 0.01);

    // Reopened from the saved state, the output is the same to within the
    // state's precision (the displayed Q is kept with six decimals) ...
    const std::string second = File("second.wav");
    const std::string resaved = File("resaved.state");
    Host({"--load-state", state, "--in", input, "--out", second, "--save-state", resaved});
    const YHostAudio again = Read(second);
    ASSERT_EQ(again.Frames(), out.Frames());
    for (int ch = 0; ch < 2; ++ch)
        for (int64_t i = 0; i < out.Frames(); ++i)
            ASSERT_NEAR(again.channels[ch][i], out.channels[ch][i], 1e-5) << "channel " << ch << " frame " << i;
    // ... and every later reopening reproduces it bit for bit.
    const std::string third = File("third.wav");
    Host({"--load-state", resaved, "--in", input, "--out", third});
    const YHostAudio once = Read(third);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE(once.channels[ch] == again.channels[ch]) << "channel " << ch;
}

TEST_P(QuindleHost, ListsTheParameters)
{
    std::string listing;
    Host({"--list"}, &listing);
    // VST 2.4 names are cut to eight characters.
    const bool full = std::string(GetParam().name) == "vst3";
    EXPECT_NE(listing.find("param\t0\t0\t1\tDry/wet\t100.0%"), std::string::npos) << listing;
    EXPECT_NE(listing.find(full ? "\tHarmonics semitones 6\t12.00" : "param\t44\t44\t"), std::string::npos);
    EXPECT_NE(listing.find(full ? "\tQ 6\t0.707107" : "param\t41\t41\t0.874617"), std::string::npos);
}

Vst2::VstIntPtr Y_VST2_CALL MinimalHost(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*,
                                        float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

// The identities hosts store in their projects, read from the built library.
TEST(QuindleLibrary, IdentitiesAreExact)
{
    std::string error;
    std::unique_ptr<YHostLibrary> library = YHostLibrary::Open(Y_QUINDLE_VST2, error);
    ASSERT_NE(library, nullptr) << error;
    // ("main" is the Windows alias, checked in the export table there.)
    for (const char* name : {"VSTPluginMain", "GetPluginFactory", "QuindleAudioEffectPluginInterface"})
        EXPECT_NE(library->Symbol(name), nullptr) << name;

    auto vstMain = reinterpret_cast<Vst2::VstPluginMainProc>(library->Symbol("VSTPluginMain"));
    ASSERT_NE(vstMain, nullptr);
    Vst2::AEffect* effect = vstMain(&MinimalHost);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, 0x59416533);  // "YAe3"
    EXPECT_GE(effect->numParams, 45);         // 3 plain and 42 band parameters first
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);

    auto getFactory = reinterpret_cast<Steinberg::GetFactoryProc>(library->Symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    Steinberg::IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, getFactory());  // one factory per process
    factory->release();
    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Tarnwell");
    EXPECT_EQ(factoryInfo.flags, Steinberg::PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);
    Steinberg::PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), Steinberg::kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, "nraTpaorYAe3YAe3", 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Quindle");
    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(Steinberg::IPluginFactory2::iid.data(), reinterpret_cast<void**>(&factory2)),
              Steinberg::kResultOk);
    Steinberg::PClassInfo2 info2;
    ASSERT_EQ(factory2->getClassInfo2(0, &info2), Steinberg::kResultOk);
    EXPECT_EQ(std::memcmp(info2.cid, "nraTpaorYAe3YAe3", 16), 0);
    EXPECT_STREQ(info2.subCategories, "Fx|EQ");
    EXPECT_STREQ(info2.version, "5.05");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.0.2");
    EXPECT_EQ(info2.classFlags, 0u);
    EXPECT_STREQ(info2.vendor, "");  // the factory's vendor stands for the class
    factory2->release();
    factory->release();
}

// The host opens the framed editor in a window of its own, resizes it where
// the interface lets it, and the editor leaves the host window when closed.
TEST_P(QuindleHost, OpensTheFramedEditor)
{
    if (GetParam().rate != 44100)
        GTEST_SKIP() << "once per interface";
    std::string out;
    ASSERT_EQ(Host({"--editor"}, &out), kYHostOk);
    std::map<std::string, std::string> steps;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("editor\t", 0) == 0) {
            const size_t tab = line.find('\t', 7);
            steps[line.substr(7, tab - 7)] = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        }
    // At least the default size, larger where the graph and the band panel
    // in the user area need more.
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(steps["open"].c_str(), "%d\t%d", &width, &height), 2) << out;
    EXPECT_GE(width, 450) << out;
    EXPECT_LE(width, 520) << out;
    EXPECT_GE(height, 520) << out;
    EXPECT_LE(height, 680) << out;
    if (std::string(GetParam().name) == "vst3") {
        // The host widens and heightens it by 40 and 30.
        EXPECT_EQ(steps["host-resize"], std::to_string(width + 40) + "\t" + std::to_string(height + 30)) << out;
    }
    EXPECT_EQ(steps["closed"], "children\t0") << out;
}

INSTANTIATE_TEST_SUITE_P(Formats, QuindleHost,
                         ::testing::Values(Format{"vst2", Y_QUINDLE_VST2, 44100}, Format{"vst2", Y_QUINDLE_VST2, 48000},
                                           Format{"vst2", Y_QUINDLE_VST2, 96000}, Format{"vst3", Y_QUINDLE_VST3, 44100},
                                           Format{"vst3", Y_QUINDLE_VST3, 48000},
                                           Format{"vst3", Y_QUINDLE_VST3, 96000}));

}  // namespace
