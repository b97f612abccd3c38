#pragma once

// What the host state fuzz targets share: one plug-in for the whole run, put
// back into a chosen starting state after every input that changed it, and
// the checks on what a document did to it. States are compared as the trees
// the plug-in stores (stricter than their documents, and far cheaper than
// writing one for every check).

#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YHostStateDocument.h"
#include "framework/io/YXmlItem.h"
#include "tests/fuzz/YFuzzSupport.h"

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
    YFuzzExpect(holds, what);
}

inline std::vector<uint8_t> Snapshot(YAudioPlugin& plugin)
{
    YMemoryStream stream;
    YString error;
    Expect(YHostStateDocument::Produce(plugin, stream, error), "the state could not be stored");
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
}

// The tree the plug-in stores into its state document.
inline std::unique_ptr<YXmlItem> StoredTree(YAudioPlugin& plugin)
{
    auto root = std::make_unique<YXmlItem>(YString("settings"));
    YStoreRecord record{true, root.get()};
    plugin.Store(record);
    return root;
}

inline bool Load(YAudioPlugin& plugin, const std::vector<uint8_t>& bytes, YString& error)
{
    return YHostStateDocument::Consume(plugin, bytes.data(), static_cast<int64_t>(bytes.size()), error);
}

// A plug-in (taken over) moved away from its defaults, so that a half load
// shows. The starting state is taken after one load of its document, where
// storing and loading agree.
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
        YString error;
        Expect(Load(*plugin, Snapshot(*plugin), error), "the starting state does not load");
        startTree = StoredTree(*plugin);
        Reset();
    }
    // Loads the starting tree (a document already read) and checks that it
    // stores as it loaded, whatever the state before.
    void Reset()
    {
        YStoreRecord load{false, startTree.get()};
        plugin->Store(load);
        Expect(YXmlItem::SameTree(*StoredTree(*plugin), *startTree), "the starting state does not store as it loaded");
    }
    std::unique_ptr<YAudioPlugin> plugin;
    // The starting state as the plug-in stores it.
    std::unique_ptr<YXmlItem> startTree;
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
    // Every input finds the plug-in in the starting state: a refused one was
    // checked to leave it, an accepted one is followed by a reset (within
    // the input, so that its allocations and releases balance).
    YAudioPlugin& plugin = *fixture.plugin;

    // Copied, so that a read past the end shows even at size 0.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    // Consume in its two halves: bytes that are no document never reach the
    // plug-in, so only a document it refused to load needs the comparison.
    YString error;
    YXmlItem document;
    if (!YHostStateDocument::Read(bytes.get(), static_cast<int64_t>(size), document, error)) {
        Expect(!error.IsEmpty(), "a refused document gives no reason");
        return 0;
    }
    const bool accepted = YHostStateDocument::Load(plugin, document, error);
    if (!accepted) {
        Expect(!error.IsEmpty(), "a refused document gives no reason");
        Expect(YXmlItem::SameTree(*StoredTree(plugin), *fixture.startTree), "a refused document changed the state");
        return 0;
    }
    if (check)
        check(plugin);
    // The document the host would be given is written from this tree (what
    // Produce stores and writes), so the plug-in stores once for both.
    const std::unique_ptr<YXmlItem> tree = StoredTree(plugin);
    YMemoryStream stream;
    tree->SaveToCompressedStream(stream, YString("utf-8"));
    const std::vector<uint8_t> after(stream.Data(), stream.Data() + stream.Size());
    Expect(Load(plugin, after, error), "the stored state of an accepted document is refused");
    Expect(YXmlItem::SameTree(*StoredTree(plugin), *tree), "the stored state of an accepted document loads differently");
    fixture.Reset();
    return 0;
}
