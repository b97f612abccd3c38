// libFuzzer target: every byte string handed to the pitch corrector as its host
// state document loads or is refused without a crash, a leak or a
// sanitizer report. A refused document leaves the state exactly as it was;
// an accepted one leaves every parameter finite and inside 0..1 and stores a
// document that loads back to the same state. The scale keys, type
// and root note arrive this way too.
// links: WibbockEffect
// corpus: wibbockstate
#include "plugins/wibbock/WibbockDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Values moved from their defaults.
    static YMovedStateFuzzFixture fixture(Wibbock::YCreatePluginObject(), 0.37);
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
