// libFuzzer target: every byte string handed to the limiter as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an
// accepted one leaves every parameter finite and inside 0..1 and stores a
// document that loads back to the same state.
// links: GorvethEffect
// corpus: gorvethstate
#include "plugins/gorveth/GorvethDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Gain, dry/wet, threshold, mode and a harmonic moved from their defaults.
    static YStateFuzzFixture fixture(Gorveth::YCreatePluginObject(),
                                     {{0, 0.6}, {2, 0.5}, {3, 0.3}, {5, 0.5}, {9, 0.8}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
