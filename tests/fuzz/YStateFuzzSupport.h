#pragma once

// What the host state fuzz targets share: one plug-in for the whole run, put
// back into a chosen starting state before every input, and the checks on
// what a document did to it.

#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YHostStateDocument.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

inline void Expect(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

inline std::vector<uint8_t> Snapshot(YAudioPlugin& plugin)
{
    YMemoryStream stream;
    YString error;
    Expect(YHostStateDocument::Produce(plugin, stream, error), "the state could not be stored");
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
}

inline bool Load(YAudioPlugin& plugin, const std::vector<uint8_t>& bytes, YString& error)
{
    return YHostStateDocument::Consume(plugin, bytes.data(), static_cast<int64_t>(bytes.size()), error);
}

// A plug-in (taken over) moved away from its defaults, so that a half load
// shows. The starting document is taken after one load, where storing and
// loading agree.
struct YStateFuzzFixture
{
    explicit YStateFuzzFixture(YAudioPlugin* made) : plugin(made)
    {
        Expect(plugin != nullptr, "the plug-in could not be made");
    }
    // The plug-in with the given parameters set (index, normalised value),
    // then the start taken.
    struct Setting
    {
        int32_t index;
        double value;
    };
    YStateFuzzFixture(YAudioPlugin* made, std::initializer_list<Setting> settings) : YStateFuzzFixture(made)
    {
        for (const Setting& s : settings)
            plugin->SetParameter(s.index, s.value, true);
        TakeStart();
    }
    void TakeStart()
    {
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

// Every parameter finite and inside 0..1 (stored values out of range are
// clamped on loading).
inline void YExpectParametersInRange(YAudioPlugin& plugin)
{
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i) {
        const double v = plugin.GetParameter(i);
        Expect(std::isfinite(v) && v >= 0.0 && v <= 1.0, "a loaded parameter is outside 0..1");
    }
}

// A fixture with every parameter of the plug-in set to one normalized value.
struct YMovedStateFuzzFixture : YStateFuzzFixture
{
    YMovedStateFuzzFixture(YAudioPlugin* made, double value) : YStateFuzzFixture(made)
    {
        for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i)
            plugin->SetParameter(i, value, true);
        TakeStart();
    }
};

// One input: a refused document gives a reason and leaves the state exactly
// as it was; an accepted one passes check (may be null) and stores a document
// that loads back to the same state.
inline int YFuzzHostState(YStateFuzzFixture& fixture, const uint8_t* data, size_t size,
                          void (*check)(YAudioPlugin&))
{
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
    if (check)
        check(plugin);
    Expect(Load(plugin, after, error), "the stored state of an accepted document is refused");
    Expect(Snapshot(plugin) == after, "the stored state of an accepted document loads differently");
    return 0;
}
