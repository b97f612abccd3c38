// libFuzzer target: every byte string handed to the utility as its host
// state document loads or is refused without a crash, a leak or a
// sanitizer report. A refused document leaves the state exactly as it was;
// an accepted one leaves every parameter finite and inside 0..1 and stores a
// document that loads back to the same state. Expression texts of any
// length and nesting arrive this way too.
// links: NustrelEffect
// corpus: nustrelstate
#include "plugins/nustrel/NustrelDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <cmath>

namespace {

// Panels on, values moved from their defaults.
struct Fixture : YStateFuzzFixture {
    Fixture() : YStateFuzzFixture(Nustrel::YCreatePluginObject())
    {
        for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i)
            plugin->SetParameter(i, 0.37, true);
        TakeStart();
    }
};

void ExpectParametersInRange(YAudioPlugin& plugin)
{
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i) {
        const double v = plugin.GetParameter(i);
        Expect(std::isfinite(v) && v >= 0.0 && v <= 1.0, "a loaded parameter is outside 0..1");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    return YFuzzHostState(fixture, data, size, &ExpectParametersInRange);
}
