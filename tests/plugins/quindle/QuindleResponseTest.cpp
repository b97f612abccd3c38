// The measured magnitude response of the equalizer against its analytic
// design, for every band type, order and harmonics setting, at three rates.
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace QuindleTest;

// Plays a multi-sine through the effect and compares the gain of each tone with the response
// calculated from the same bands. The parameter is the sample rate; one probe per rate serves all
// cases, while each case gets a new effect, so no settings or filter memory carry over.
class QuindleResponse : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(QuindleResponse, MeasuredMagnitudeMatchesTheAnalyticDesign)
{
    const int32_t rate = GetParam();
    MultiSine probe(rate);
    for (const Case& c : Cases()) {
        Effect effect(rate, 1);
        effect.SetPlain(QuindleAudioEffectPlugin::DryWet, c.dryWet);
        effect.SetBands(c.bands);
        const std::vector<Section> design = DesignOf(c, rate);
        ASSERT_EQ(effect.object->GetEngine().FilterCount(), static_cast<int32_t>(design.size())) << c.name;
        const std::vector<double> measured = probe.Measure(effect);
        for (size_t t = 0; t < probe.Tones(); ++t) {
            const double f = probe.Frequency(t);
            const double expected = ResponseDb(design, rate, f);
            // A design of -59 dB must measure within 0.1 dB of that; one of -61 dB passes with any
            // reading below -55 dB.
            if (expected > ResolvableDb) {
                EXPECT_NEAR(measured[t], expected, ToleranceDb) << c.name << " order " << c.bands[0].order << " at "
                                                                 << f << " Hz, " << rate << " Hz";
            } else {
                EXPECT_LT(measured[t], GoneDb) << c.name << " at " << f << " Hz, " << rate << " Hz";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, QuindleResponse, ::testing::Values(44100, 48000, 96000));

}  // namespace
