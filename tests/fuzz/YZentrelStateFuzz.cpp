// libFuzzer target: every byte string handed to the tremolo as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an accepted
// one leaves every parameter inside 0..1 and stores a document that loads
// back to the same state.
// links: ZentrelEffect
// corpus: zentrelstate
#include "plugins/zentrel/ZentrelDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Depth, rate, phase difference and inversion moved, synchronisation on.
    static YStateFuzzFixture fixture(Zentrel::YCreatePluginObject(),
                                     {{0, 0.8}, {1, 0.3}, {2, 0.1}, {3, 1.0}, {4, 1.0}, {5, 0.5}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
