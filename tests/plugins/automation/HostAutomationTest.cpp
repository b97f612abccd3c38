// Every deliverable under a host that automates while audio runs: a host
// thread sets each trial's first values, lets a block take them in, and sets
// the second values while that block ramps; the plug-in must keep and report
// the second values, whatever the timing.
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
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/plugins/YPluginTextSupport.h"

#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YHostTransport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Deliverable
{
    const char* name;
    YAudioPlugin* (*create)();
};

const Deliverable Deliverables[] = {
    {"Quindle", &Quindle::YCreatePluginObject}, {"Nustrel", &Nustrel::YCreatePluginObject},
    {"Cadrune", &Cadrune::YCreatePluginObject}, {"Orvaine", &Orvaine::YCreatePluginObject},
    {"Brovask", &Brovask::YCreatePluginObject}, {"Istrevo", &Istrevo::YCreatePluginObject},
    {"Wibbock", &Wibbock::YCreatePluginObject}, {"Kelvora", &Kelvora::YCreatePluginObject},
    {"Gorveth", &Gorveth::YCreatePluginObject}, {"Xandril", &Xandril::YCreatePluginObject},
    {"Dranvik", &Dranvik::YCreatePluginObject}, {"Tessari", &Tessari::YCreatePluginObject},
    {"Zentrel", &Zentrel::YCreatePluginObject}, {"Lorvish", &Lorvish::YCreatePluginObject},
    {"Pennick", &Pennick::YCreatePluginObject}, {"Sulvane", &Sulvane::YCreatePluginObject},
    {"Halvorn", &Halvorn::YCreatePluginObject},
};

constexpr int32_t Trials = 200;
constexpr double Tolerance = 1e-6;
// The two values every parameter alternates between.
constexpr double Low = 0.23;
constexpr double High = 0.71;

// The plug-in's audio thread: one block for each request of the host
// thread, which learns when the block has begun and when it has finished.
class AudioThread
{
public:
    AudioThread(YAudioPlugin& plugin, int32_t frames)
        : plugin(plugin), frames(frames), buffers(32, std::vector<float>(static_cast<size_t>(frames)))
    {
        for (size_t c = 0; c < buffers.size(); ++c)
            for (int32_t i = 0; i < frames; ++i)
                buffers[c][static_cast<size_t>(i)] = 0.25f * std::sin(0.01f * static_cast<float>(i + 7 * c));
        thread = std::thread([this] { Run(); });
    }
    ~AudioThread()
    {
        stop.store(true);
        thread.join();
    }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Asks for a block and waits until it has begun.
    void BeginBlock()
    {
        const uint64_t before = begun.load();
        requested.fetch_add(1);
        while (begun.load() == before)
            std::this_thread::yield();
    }
    void WaitForBlock()
    {
        while (finished.load() != requested.load())
            std::this_thread::yield();
    }

private:
    void Run()
    {
        std::vector<std::vector<float>> in = buffers;
        while (!stop.load()) {
            if (finished.load() == requested.load()) {
                std::this_thread::yield();
                continue;
            }
            float* inputs[YAudioPlugin::MaxChannels] = {};
            float* outputs[YAudioPlugin::MaxChannels] = {};
            for (int32_t g = 0; g < 2; ++g)
                for (int32_t c = 0; c < 8; ++c) {
                    inputs[g * 8 + c] = in[static_cast<size_t>(g * 8 + c)].data();
                    outputs[g * 8 + c] = buffers[static_cast<size_t>(16 + g * 8 + c)].data();
                }
            begun.fetch_add(1);
            plugin.ProcessAudio(inputs, outputs, frames, true);
            finished.fetch_add(1);
        }
    }

    YAudioPlugin& plugin;
    int32_t frames;
    std::vector<std::vector<float>> buffers;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> requested{0};
    std::atomic<uint64_t> begun{0};
    std::atomic<uint64_t> finished{0};
    std::thread thread;
};

std::vector<double> ReadAll(YAudioPlugin& plugin, int32_t count)
{
    std::vector<double> read(static_cast<size_t>(count));
    for (int32_t p = 0; p < count; ++p)
        read[static_cast<size_t>(p)] = plugin.GetParameter(p);
    return read;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= Tolerance;
}

using Values = std::vector<std::pair<double, double>>;  // low and high of each parameter

// The two values each parameter alternates between. Smoothing a drawn shape
// costs its width at every point of the table, so its values stay small; a
// modulator switched on drives its targets while blocks run, so the
// modulators' switches stay off.
Values TrialValues(YAudioPlugin& plugin, int32_t count)
{
    Values values;
    for (int32_t p = 0; p < count; ++p) {
        const std::string name = YNarrowText(plugin.GetParameterName(p));
        if (name.find(" smoothness") != std::string::npos)
            values.emplace_back(0.01, 0.03);
        else if (name.starts_with("LFO ") && name.find("Enabled") != std::string::npos)
            values.emplace_back(0.0, 0.25);
        else
            values.emplace_back(Low, High);
    }
    return values;
}

// Parameters whose writes move other parameters (a multiparameter drives its
// targets, for example) are tried apart from the others, which they move.
std::vector<std::vector<int32_t>> TrialGroups(YAudioPlugin& plugin, int32_t count, const Values& values)
{
    std::vector<int32_t> together;
    std::vector<int32_t> movers;
    for (int32_t p = 0; p < count; ++p) {
        bool moves = false;
        const auto& v = values[static_cast<size_t>(p)];
        for (double x : {v.first, v.second, v.first}) {
            const std::vector<double> before = ReadAll(plugin, count);
            plugin.SetParameter(p, x, false);
            const std::vector<double> after = ReadAll(plugin, count);
            for (int32_t q = 0; q < count; ++q)
                moves = moves || (q != p && !Near(before[static_cast<size_t>(q)], after[static_cast<size_t>(q)]));
        }
        (moves ? movers : together).push_back(p);
    }
    std::vector<std::vector<int32_t>> groups;
    if (!movers.empty())
        groups.push_back(movers);
    groups.push_back(together);
    return groups;
}

// Sets the group's parameters in order to their high or low values and
// answers what they read back as (steps, lists and switches round them).
std::vector<double> SetGroup(YAudioPlugin& plugin, const std::vector<int32_t>& group, const Values& values, bool high)
{
    for (int32_t p : group) {
        const auto& v = values[static_cast<size_t>(p)];
        plugin.SetParameter(p, high ? v.second : v.first, false);
    }
    std::vector<double> read;
    for (int32_t p : group)
        read.push_back(plugin.GetParameter(p));
    return read;
}

using Case = std::tuple<int32_t, int32_t>;  // deliverable, frames per block

class HostAutomation : public ::testing::TestWithParam<Case>
{
};

// Every trial sets each parameter twice: the first value is taken in by a
// block, which ramps towards it while the second arrives. Read back at once
// and after the block, every parameter holds the second value.
TEST_P(HostAutomation, TheLastValueAHostSetsIsKeptAndReported)
{
    const Deliverable& d = Deliverables[std::get<0>(GetParam())];
    const int32_t frames = std::get<1>(GetParam());
    std::unique_ptr<YAudioPlugin> plugin(d.create());
    ASSERT_NE(plugin, nullptr);
    YHostTransport::SetActiveChannels(*plugin, 2, 2);
    YHostTransport::SetSampleRate(*plugin, 48000.0);
    const int32_t count = plugin->GetNumberOfParameters();
    ASSERT_GT(count, 0);
    const Values values = TrialValues(*plugin, count);
    std::vector<int32_t> lost(static_cast<size_t>(count), 0);
    std::vector<int32_t> misreported(static_cast<size_t>(count), 0);
    for (const std::vector<int32_t>& group : TrialGroups(*plugin, count, values)) {
        // The trials rehearsed with no audio running: what the group reads
        // back after each trial, once that repeats itself (a multiparameter
        // follows the range of its targets, for example).
        std::vector<std::vector<double>> rehearsal;
        for (int32_t trial = 0; trial < 4; ++trial) {
            SetGroup(*plugin, group, values, trial % 2 == 0);
            rehearsal.push_back(SetGroup(*plugin, group, values, trial % 2 != 0));
        }
        ASSERT_EQ(rehearsal[0], rehearsal[2]) << "the group does not settle";
        ASSERT_EQ(rehearsal[1], rehearsal[3]) << "the group does not settle";

        AudioThread audio(*plugin, frames);
        std::mt19937 random(17);
        for (int32_t trial = 0; trial < Trials; ++trial) {
            const bool up = trial % 2 == 0;
            const std::vector<double>& expected = rehearsal[static_cast<size_t>(trial % 2)];
            SetGroup(*plugin, group, values, up);
            // The block takes the first values in; the second ones arrive
            // early or late in it, while it ramps.
            audio.BeginBlock();
            for (uint32_t spin = random() % 2000; spin > 0; --spin)
                std::this_thread::yield();
            SetGroup(*plugin, group, values, !up);
            for (size_t i = 0; i < group.size(); ++i)
                if (!Near(plugin->GetParameter(group[i]), expected[i]))
                    ++misreported[static_cast<size_t>(group[i])];
            audio.WaitForBlock();
            for (size_t i = 0; i < group.size(); ++i)
                if (!Near(plugin->GetParameter(group[i]), expected[i]))
                    ++lost[static_cast<size_t>(group[i])];
        }
    }
    for (int32_t p = 0; p < count; ++p) {
        const std::string name = YNarrowText(plugin->GetParameterName(p));
        EXPECT_EQ(lost[static_cast<size_t>(p)], 0) << name << ": trials of " << Trials << " that lost the last value";
        EXPECT_EQ(misreported[static_cast<size_t>(p)], 0) << name << ": trials that read it back wrong during a block";
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, HostAutomation,
                         ::testing::Combine(::testing::Range(0, static_cast<int32_t>(std::size(Deliverables))),
                                            ::testing::Values(512, 4096)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(Deliverables[std::get<0>(info.param)].name) + "In" +
                                    std::to_string(std::get<1>(info.param)) + "FrameBlocks";
                         });

}  // namespace
