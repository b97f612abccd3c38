// libFuzzer target: every byte string handed to the equalizer as its host
// state document (VST 2.4 chunk and VST 3 state alike) loads or is refused
// without a crash, a leak or a sanitizer report. A refused document leaves
// the bands and parameters exactly as they were; an accepted one leaves every
// parameter finite and inside 0..1 (stored values out of range are clamped)
// and stores a document that loads back to the same state.
// links: QuindleEffect
// corpus: quindlestate
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YHostStateDocument.h"
#include "plugins/quindle/QuindlePlugin.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void Expect(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

std::vector<uint8_t> Snapshot(YAudioPlugin& plugin)
{
    YMemoryStream stream;
    YString error;
    Expect(YHostStateDocument::Produce(plugin, stream, error), "the state could not be stored");
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
}

bool Load(YAudioPlugin& plugin, const std::vector<uint8_t>& bytes, YString& error)
{
    return YHostStateDocument::Consume(plugin, bytes.data(), static_cast<int64_t>(bytes.size()), error);
}

// One equalizer for the whole run, put back before every input into a state
// away from the defaults (bands moved, one band's type changed, the output
// gain set), so that a half load shows.
struct Fixture {
    Fixture() : plugin(Quindle::CreatePlugin())
    {
        Expect(plugin != nullptr, "the equalizer could not be made");
        // Plain parameters 0..2, then seven per band: on, frequency, gain, Q,
        // type, harmonics, harmonics semitones.
        const double settings[][2] = {{1, 0.7}, {3, 1.0}, {4, 0.2}, {5, 0.9}, {24, 1.0}, {25, 0.6},
                                      {26, 0.3}, {27, 0.4}, {28, 0.5}, {40, 0.1}};
        for (const auto& s : settings)
            plugin->SetParameter(static_cast<int32_t>(s[0]), s[1], true);
        // Taken after one load, where storing and loading agree.
        start = Snapshot(*plugin);
        Reset();
        start = Snapshot(*plugin);
    }
    void Reset()
    {
        YString error;
        Expect(Load(*plugin, start, error), "the starting state does not load");
    }
    std::unique_ptr<YAudioPlugin> plugin;
    std::vector<uint8_t> start;
};

void ExpectParametersInRange(YAudioPlugin& plugin)
{
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i) {
        const double v = plugin.GetParameter(i);
        Expect(std::isfinite(v) && v >= 0.0 && v <= 1.0, "a loaded parameter is outside 0..1");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size > (1u << 20))
        return 0;
    YAudioPlugin& plugin = *fixture.plugin;
    fixture.Reset();
    const std::vector<uint8_t> before = Snapshot(plugin);
    Expect(before == fixture.start, "the starting state does not store as it loaded");

    // Copied, so that a read past the end shows even at size 0.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    YString error;
    const bool accepted = YHostStateDocument::Consume(plugin, bytes.get(), static_cast<int64_t>(size), error);
    const std::vector<uint8_t> after = Snapshot(plugin);
    if (!accepted) {
        Expect(!error.IsEmpty(), "a refused document gives no reason");
        Expect(after == before, "a refused document changed the state");
        return 0;
    }
    ExpectParametersInRange(plugin);
    Expect(Load(plugin, after, error), "the stored state of an accepted document is refused");
    Expect(Snapshot(plugin) == after, "the stored state of an accepted document loads differently");
    return 0;
}
