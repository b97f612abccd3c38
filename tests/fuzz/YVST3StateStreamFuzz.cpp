// libFuzzer target for the VST 3 adapter's state read: the host's stream
// hands the document over in pieces of its own choosing. The first byte
// chooses the pieces (their sizes, and whether the stream stops early with
// an empty answer), the rest is the document. Beyond no crash: the adapter
// loads exactly what the stream gave, so the test effect ends in the state
// that loading those bytes whole gives a second instance (refused: the
// state it had).
// links: YPlugin
// sources: tests/framework/plugin/effect/YTestEffect.cpp
// corpus: vst3state
#include "framework/plugin/vst3/IBStream.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace {

// A host's stream over the bytes, answering reads with pieces of
// 1 + (n * step) % span bytes (never more than asked), and with an early
// empty answer after stopAfter bytes when that is set.
class PieceStream : public IBStream
{
public:
    PieceStream(const uint8_t* data, size_t size, uint8_t choice)
        : data(data), size(size), step(1 + (choice & 0x0F)), span(1 + ((choice >> 4) & 0x07) * 300),
          stopAfter((choice & 0x80) != 0 ? size / 2 : size)
    {
    }
    tresult Y_VST3_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 Y_VST3_API addRef() override { return 1; }
    uint32 Y_VST3_API release() override { return 1; }
    tresult Y_VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const size_t end = std::min(size, stopAfter);
        size_t piece = 1 + (count++ * step) % span;
        piece = std::min({piece, static_cast<size_t>(std::max(numBytes, 0)), end - position});
        if (piece > 0)
            std::memcpy(buffer, data + position, piece);
        position += piece;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32>(piece);
        return kResultOk;
    }
    tresult Y_VST3_API write(void*, int32, int32*) override { return kResultFalse; }
    tresult Y_VST3_API seek(int64, int32, int64*) override { return kResultFalse; }
    tresult Y_VST3_API tell(int64* pos) override
    {
        *pos = static_cast<int64>(position);
        return kResultOk;
    }

    // The bytes handed over.
    size_t Given() const { return position; }

private:
    const uint8_t* data;
    size_t size;
    size_t step;
    size_t span;
    size_t stopAfter;
    size_t position = 0;
    size_t count = 0;
};

struct Fixture
{
    Fixture() : adapter(new YAudioPluginVST3Adapter(Moved(YTestEffect::Create()))), reference(*Moved(YTestEffect::Create()))
    {
        start = Snapshot(*adapter->GetPlugin());
    }
    static YAudioPlugin* Moved(YAudioPlugin* plugin)
    {
        Expect(plugin != nullptr, "the plug-in could not be made");
        plugin->SetParameter(YTestEffect::GainIndex, 0.3, true);
        plugin->SetParameter(YTestEffect::StepsIndex, 0.75, true);
        return plugin;
    }
    // Both plug-ins back in the starting state.
    void Reset()
    {
        YString error;
        Expect(Load(*adapter->GetPlugin(), start, error) && Load(reference, start, error),
               "the starting state does not load");
    }
    // Lives as long as the process, as a host's instance may.
    YAudioPluginVST3Adapter* adapter;
    YAudioPlugin& reference;
    std::vector<uint8_t> start;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 18))
        return 0;
    static Fixture fixture;
    fixture.Reset();
    PieceStream stream(data + 1, size - 1, data[0]);
    const tresult result = fixture.adapter->setState(&stream);
    const std::vector<uint8_t> given(data + 1, data + 1 + stream.Given());
    YString error;
    const bool accepted = Load(fixture.reference, given, error);
    Expect((result == kResultOk) == accepted, "the adapter and a whole load disagree on the document");
    Expect(YXmlItem::SameTree(*StoredTree(*fixture.adapter->GetPlugin()), *StoredTree(fixture.reference)),
           "the pieces loaded another state than the whole document");
    return 0;
}
