// libFuzzer target: every byte string handed to the test effect as its host
// state document (VST 2.4 chunk and VST 3 state alike) loads or is refused
// without a crash, a leak or a sanitizer report. A refused document leaves
// the plug-in's state exactly as it was; an accepted one stores a document
// that loads back to the same state.
// links: YPlugin
// sources: tests/framework/plugin/effect/YTestEffect.cpp
// corpus: hoststate
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "tests/fuzz/YStateFuzzSupport.h"

namespace {

struct Fixture : YStateFuzzFixture {
    Fixture() : YStateFuzzFixture(YTestEffect::Create())
    {
        plugin->SetParameter(YTestEffect::GainIndex, 0.3, true);
        plugin->SetParameter(YTestEffect::ModeIndex, 1.0, true);
        plugin->SetParameter(YTestEffect::SwapIndex, 1.0, true);
        plugin->SetParameter(YTestEffect::StepsIndex, 0.75, true);
        TakeStart();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    return YFuzzHostState(fixture, data, size, nullptr);
}
