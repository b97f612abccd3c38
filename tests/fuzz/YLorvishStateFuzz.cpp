// libFuzzer target: every byte string handed to the auto-pan as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an accepted
// one leaves every parameter inside 0..1 and stores a document that loads
// back to the same state.
// links: LorvishEffect
// corpus: lorvishstate
#include "plugins/lorvish/LorvishDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Depth, rate and pan law moved, synchronisation on.
    static YStateFuzzFixture fixture(Lorvish::YCreatePluginObject(),
                                     {{0, 0.9}, {1, 0.7}, {2, 0.2}, {3, 1.0}, {4, 0.4}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
