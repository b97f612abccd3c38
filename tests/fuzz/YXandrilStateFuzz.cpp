// libFuzzer target: every byte string handed to the wave shaper as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an
// accepted one leaves every parameter finite and inside 0..1 and stores a
// document that loads back to the same state.
// links: XandrilEffect
// corpus: xandrilstate
#include "plugins/xandril/XandrilDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Dry/wet, both gains and the mode moved from their defaults.
    static YStateFuzzFixture fixture(Xandril::YCreatePluginObject(), {{0, 0.9}, {1, 0.6}, {2, 0.3}, {3, 1.0}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
