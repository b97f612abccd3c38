// libFuzzer target: every byte string handed to the tuner as its host state
// document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an accepted
// one leaves every parameter finite and inside 0..1 and stores a document
// that loads back to the same state.
// links: IstrevoEffect
// corpus: istrevostate
#include "plugins/istrevo/IstrevoDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Values moved from their defaults.
    static YMovedStateFuzzFixture fixture(Istrevo::YCreatePluginObject(), 0.37);
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
