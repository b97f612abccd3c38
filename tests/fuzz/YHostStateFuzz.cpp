// libFuzzer target: every byte string handed to the test effect as its host
// state document (VST 2.4 chunk and VST 3 state alike) loads or is refused
// without a crash, a leak or a sanitizer report. A refused document leaves
// the plug-in's state exactly as it was; an accepted one stores a document
// that loads back to the same state.
// links: YPlugin
// sources: tests/framework/plugin/effect/YTestEffect.cpp
// corpus: hoststate
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YHostStateDocument.h"
#include "tests/framework/plugin/effect/YTestEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Snapshot(YAudioPlugin& plugin)
{
    YMemoryStream stream;
    YString error;
    if (!YHostStateDocument::Produce(plugin, stream, error)) {
        std::fprintf(stderr, "the state could not be stored\n");
        std::abort();
    }
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
}

void Expect(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// One plug-in for the whole run, put back into the same state (not the
// defaults, so that a half load shows) before every input.
struct Fixture {
    Fixture() : plugin(YTestEffect::Create())
    {
        Expect(plugin != nullptr, "the test effect could not be made");
        plugin->SetParameter(YTestEffect::GainIndex, 0.3, true);
        plugin->SetParameter(YTestEffect::ModeIndex, 1.0, true);
        plugin->SetParameter(YTestEffect::SwapIndex, 1.0, true);
        plugin->SetParameter(YTestEffect::StepsIndex, 0.75, true);
        // Loading names every controller's target (an unassigned one stores
        // an empty name and loads as the first parameter), so the document
        // is taken after one load, where storing and loading agree.
        start = Snapshot(*plugin);
        Reset();
        start = Snapshot(*plugin);
    }
    void Reset()
    {
        YString error;
        Expect(YHostStateDocument::Consume(*plugin, start.data(), static_cast<int64_t>(start.size()), error),
               "the starting state does not load");
    }
    std::unique_ptr<YAudioPlugin> plugin;
    std::vector<uint8_t> start;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size > (1u << 20))
        return 0;
    YAudioPlugin& plugin = *fixture.plugin;
    fixture.Reset();
    std::vector<uint8_t> before = Snapshot(plugin);
    Expect(before == fixture.start, "the starting state does not store as it loaded");

    // Copied, so that a read past the end shows even at size 0.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    YString error;
    bool accepted = YHostStateDocument::Consume(plugin, bytes.get(), static_cast<int64_t>(size), error);
    std::vector<uint8_t> after = Snapshot(plugin);
    if (!accepted) {
        Expect(!error.IsEmpty(), "a refused document gives no reason");
        Expect(after == before, "a refused document changed the state");
        return 0;
    }
    // What was accepted stores a document that loads back to itself.
    Expect(YHostStateDocument::Consume(plugin, after.data(), static_cast<int64_t>(after.size()), error),
           "the stored state of an accepted document is refused");
    Expect(Snapshot(plugin) == after, "the stored state of an accepted document loads differently");
    return 0;
}
