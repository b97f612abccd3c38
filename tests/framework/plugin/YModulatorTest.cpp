/*
 * Checks a modulator that turns an LFO, a level follower, an envelope, a random curve or a
 * detected pitch into values for plug-in parameters. Most tests set public fields directly, push
 * blocks through Process and read either the value the first target received or the modulator's
 * inner state. Because direct writes skip derived data, several tests call a rebuild step such as
 * Render, UpdateFactor or SetSampleRate before running. Later tests cover how the target list is
 * kept, then XML storage and the clipboard, where a document is loaded, stored again and compared.
 */
#include "framework/plugin/YModulator.h"

#include "YPluginTestSupport.h"
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

// At 1000 frames a second one frame lasts a millisecond, so a block of 100 frames is 0.1 s and the
// expected values can be worked out by hand.
constexpr double Rate = 1000.0;

std::string Xml(YXmlItem& item)
{
    YMemoryStream stream;
    item.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

// A failed load marks the test as failed but still hands back the item, because the fatal ASSERT
// macros cannot be used in a function that returns a value.
std::unique_ptr<YXmlItem> Parse(const std::string& xml)
{
    auto item = std::make_unique<YXmlItem>();
    YMemoryStream stream;
    stream.AttachData(xml.data(), static_cast<int32_t>(xml.size()));
    EXPECT_TRUE(item->LoadComplete(stream));
    return item;
}

std::string Attribute(YXmlItem& item, const char* key)
{
    // The lookup has to come first: GetCachedAttribute takes no key and answers for the attribute
    // HasAttribute just found. The marker text keeps an absent key distinct from one stored with
    // an empty value.
    return item.HasAttribute(YString(key)) ? Text(item.GetCachedAttribute()) : "(missing)";
}

// A plug-in with four parameters "A" to "D" and one modulator over it.
class ModulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target = new YTestAdapter(4);
        target->names = {YString("A"), YString("B"), YString("C"), YString("D")};
        plugin.AddAutomationAdapter(target);
        // Runs after the adapter is added, so that the numbers 0 to 3 lead to "A" to "D".
        plugin.BuildParameterIndex();
        m = std::make_unique<YModulator>(plugin.GetProcessingLock());
        m->owner = &plugin;
        m->FirstTarget()->targetName = YString("A");
        m->SetEnabled(true);
        m->SetSampleRate(Rate);
    }
    // Runs blocks of a constant signal on one channel; answers the value the
    // first target got after the last block.
    double Run(int32_t blocks, int32_t frames, float level = 0.0f, YEffectTimeInfo* time = nullptr)
    {
        std::vector<float> samples(static_cast<size_t>(frames), level);
        // The pointers after the first stay null; Process is told that there is one channel.
        float* inputs[16] = {samples.data()};
        for (int32_t b = 0; b < blocks; ++b)
            m->Process(time, inputs, frames, 1);
        return target->values[0];
    }
    // The output v (-1..1) through the default target (Up and down, 0.5, 1).
    static double Output(double value) { return 2 * value - 1; }

    // Declared before the modulator and therefore destroyed after it, which matters because the
    // modulator was built on this plug-in's processing lock and points to it as owner.
    YTestAudioPlugin plugin;
    YTestAdapter* target = nullptr;
    std::unique_ptr<YModulator> m;
};

TEST_F(ModulatorTest, ANewModulatorIsADisabledNormalLfoWithOneTarget)
{
    YModulator fresh(plugin.GetProcessingLock());
    EXPECT_FALSE(fresh.IsEnabled());
    EXPECT_EQ(fresh.mode, YModulatorMode::Normal);
    ASSERT_EQ(fresh.targets.size(), 1u);
    EXPECT_EQ(fresh.FirstTarget()->target, 0);
    EXPECT_TRUE(fresh.FirstTarget()->enabled);
    EXPECT_EQ(fresh.FirstTarget()->rangeMode, YRangeMode::UpAndDown);
    // -1 lies outside the 0 to 1 range of parameter values, so it cannot be mistaken for a real
    // backup.
    EXPECT_DOUBLE_EQ(fresh.FirstTarget()->valueBackup, -1);
    EXPECT_DOUBLE_EQ(fresh.frequency.real.value, 0.1);
}

TEST_F(ModulatorTest, TheLfoAdvancesByTheRateAndDrivesTheTargetFromThePhaseBeforeTheBlock)
{
    struct Case
    {
        // High speed multiplies the frequency by ten, so the second case runs at 1 Hz and comes
        // back to its starting phase after one second.
        bool highSpeed;
        double frequency;
        double phaseAfterOneSecond;
    } cases[] = {{false, 0.1, 0.1}, {true, 0.1, 0.0}, {false, 0.25, 0.25}, {true, 0.025, 0.25}};
    for (const Case& c : cases) {
        m->phase = 0.3;
        m->highSpeed = c.highSpeed;
        m->frequency.real.value = c.frequency;
        // Ten blocks of 100 frames last one second, but the last output uses the phase at the
        // start of the tenth block, 0.9 s in. For 0.1 Hz that is 0.3 + 0.09 = 0.39. In the fast
        // 0.1 case the argument is 1.2, so GetValue must also accept phases past one cycle.
        const double expected = m->generator.GetValue(0.3 + (c.highSpeed ? 10 : 1) * c.frequency * 0.9);
        Run(10, 100);
        const double moved = std::fmod(m->phase - 0.3 + 1, 1.0) - c.phaseAfterOneSecond;
        // The remainder folds a difference just below a whole cycle back to near zero. Without it
        // a phase that ended at 0.2999999 instead of 0.3 would count as 0.9999999 off.
        EXPECT_NEAR(std::remainder(moved, 1.0), 0.0, 1e-9) << c.frequency;
        EXPECT_NEAR(Output(target->values[0]), expected, 1e-6) << c.frequency;
    }
}

TEST_F(ModulatorTest, HostSyncSetsRateAndPhaseUnlessMidiResetKeepsThePhase)
{
    m->sync.SetEnabled(true);  // "1 / 4", Straight, phase 0.25
    YEffectTimeInfo time;
    // 120 beats a minute are two beats a second, and a length of a quarter note makes each beat
    // one cycle, hence 2 Hz.
    time.tempo = 120;
    time.position = 0.5;
    Run(1, 100, 0.0f, &time);
    // Phase from the position: 0.5 * 4 * 0.25 + 0.25, then 100 frames at 2 Hz.
    EXPECT_NEAR(m->phase, 0.75 + 100 * 2 / Rate, 1e-12);
    // With MIDI reset on, the notes own the phase: the song position is ignored and only the 0.2
    // cycles of this block are added.
    m->phase = 0.1;
    m->midiResetEnabled = true;
    Run(1, 100, 0.0f, &time);
    EXPECT_NEAR(m->phase, 0.1 + 0.2, 1e-12);
    // Without a position only the rate follows the tempo.
    m->midiResetEnabled = false;
    // A negative position means that the host gives none, so the phase runs on from where it
    // stands.
    time.position = -1;
    m->phase = 0;
    m->sync.Descriptor(2).enumeration.value = 1;  // Triplets: 3 Hz
    // The type was written straight into the descriptor, so the rate factor derived from it has to
    // be recomputed before the next block.
    m->sync.UpdateFactor();
    Run(1, 100, 0.0f, &time);
    EXPECT_NEAR(m->phase, 0.3, 1e-12);
}

TEST_F(ModulatorTest, MidiResetSetsThePhaseForMatchingNotesOnly)
{
    m->midiResetEnabled = true;
    m->midiResetPhase = 0.6;
    m->midiResetChannel = 3;
    m->midiResetMinVelocity = 0.2;
    m->midiResetMaxVelocity = 0.8;
    struct Case
    {
        int32_t channel;
        double velocity;
        bool on;
        bool resets;
    } cases[] = {{3, 0.5, true, true},  {4, 0.5, true, false}, {3, 0.1, true, false},
                 {3, 0.9, true, false}, {3, 0.5, false, false}, {3, 0.8, true, true}};
    for (const Case& c : cases) {
        m->phase = 0.1;
        m->OnNote(c.channel, 60, c.velocity, c.on);
        EXPECT_DOUBLE_EQ(m->phase, c.resets ? 0.6 : 0.1) << c.channel << " " << c.velocity;
    }
    // Channel 0 accepts notes from any channel, shown with a note on 16.
    m->midiResetChannel = 0;
    m->phase = 0.1;
    m->OnNote(16, 60, 0.5, true);
    EXPECT_DOUBLE_EQ(m->phase, 0.6);
    // A reset to the whole cycle (360 degrees, the top of its range) starts the cycle.
    m->midiResetPhase = 1;
    m->phase = 0.1;
    m->OnNote(16, 60, 0.5, true);
    // The phase stays in the half-open range from 0 up to but not including 1, so a reset value of
    // 1 has to wrap to 0.
    EXPECT_EQ(m->phase, 0.0);
}

TEST_F(ModulatorTest, TheTargetStageMapsThroughRangeShapeAndFirstRange)
{
    m->frequency.real.value = 0.001;
    m->generator.shape = 0;
    // GetValue reads the rendered waveform, so a new shape takes effect only after this call. The
    // expected values below use the same waveform.
    m->generator.Render();
    m->phase = 0.25;
    const double v = m->generator.GetValue(0.25);
    YModulatorTarget* first = m->FirstTarget();
    first->rangeMode = YRangeMode::Interval;
    first->value.real.value = 0.2;
    first->maximum.real.value = 0.6;
    auto second = m->MakeTarget(1);
    // Taking over the first target's range overrides the target's own mode: UpOnly below has no
    // effect and the output runs over 0.2 to 0.6. Inversion still applies, so a signal of 1 gives
    // 0.6 on the first target and 0.2 on this one.
    second->useFirstRange = true;
    second->invert = true;
    second->rangeMode = YRangeMode::UpOnly;
    m->targets.push_back(std::move(second));
    auto third = m->MakeTarget(2);
    // Moves downward from the base value by up to the range: a signal of 1 gives 0.9 - 0.4 = 0.5,
    // and -1 leaves 0.9.
    third->rangeMode = YRangeMode::DownOnly;
    third->value.real.value = 0.9;
    third->range.real.value = 0.4;
    m->targets.push_back(std::move(third));
    auto beyond = m->MakeTarget(9);  // names no parameter
    m->targets.push_back(std::move(beyond));
    Run(1, 1);
    EXPECT_NEAR(target->values[0], 0.2 + 0.4 * (v + 1) / 2, 1e-6);
    EXPECT_NEAR(target->values[1], 0.2 + 0.4 * (-v + 1) / 2, 1e-6);
    EXPECT_NEAR(target->values[2], 0.9 - 0.4 * (v + 1) / 2, 1e-6);
    // Four targets but three writes: index 9 is past the plug-in's four parameters and is skipped
    // without an error.
    EXPECT_EQ(target->sets, 3);
    EXPECT_FALSE(target->lastQuiet);
}

TEST_F(ModulatorTest, TheFollowerRisesWithTheAttackAndReactsOneBlockLate)
{
    m->mode = YModulatorMode::Follower;
    m->follower.mode = YLFOFollowerMode::Linear;
    m->follower.levelMin.real.value = -120;
    m->SetSampleRate(Rate);
    // The share of the old level that is left after one frame with an attack of 0.01 s: exp(-0.1),
    // about 0.905. After 30 frames exp(-3), about 0.05, of the distance remains, so the level is
    // near 0.475.
    const double k = std::exp(-1.0 / (0.01 * Rate));
    // A constant 0.5 for 30 frames: level = 0.5 (1 - k^n), the output one block late.
    EXPECT_NEAR(Output(Run(1, 30, 0.5f)), -1.0, 1e-6);
    const double level = 0.5 * (1 - std::pow(k, 30));
    EXPECT_NEAR(m->follower.level, level, 1e-9);
    // The lower limit of -120 dB as an amplitude, 0.000001. The level is mapped linearly from
    // there up to 1 and then stretched to -1..1.
    const double aMin = std::pow(10.0, -6.0);
    EXPECT_NEAR(Output(Run(1, 1, 0.5f)), 2 * (level - aMin) / (1 - aMin) - 1, 1e-6);
    // The release from there: k_r = exp(-1/(0.1 fs)).
    const double before = m->follower.level;
    Run(1, 50, 0.0f);
    EXPECT_NEAR(m->follower.level, before * std::pow(std::exp(-1.0 / (0.1 * Rate)), 50), 1e-6);
}

TEST_F(ModulatorTest, FollowerMappingsAndMaximize)
{
    m->mode = YModulatorMode::Follower;
    struct Case
    {
        int32_t mode;
        double level;
        double expected;  // mapped 0..1 with -40..0 dB
    } cases[] = {
        {YLFOFollowerMode::Linear, 0.5, (0.5 - 0.01) / 0.99},
        {YLFOFollowerMode::Squared, 0.5, std::sqrt((0.5 - 0.01) / 0.99)},
        {YLFOFollowerMode::Logarithmic, 0.1, 0.5},
        {YLFOFollowerMode::Logarithmic, 0.001, 0.0},
        {YLFOFollowerMode::Linear, 2.0, 1.0},
    };
    m->follower.levelMin.real.value = -40;
    for (const Case& c : cases) {
        m->follower.mode = c.mode;
        m->follower.attackCoefficient = 1;  // the level stays as set
        m->follower.releaseCoefficient = 1;
        m->follower.level = c.level;
        Run(1, 1, 0.0f);
        EXPECT_NEAR(m->followerLevel, c.expected, 1e-6) << c.mode << " " << c.level;
    }
    // Maximize: any frame at the threshold counts as full level.
    m->SetSampleRate(Rate);
    // The call above recomputed the attack and release coefficients that the loop had overwritten
    // with 1; with those left in place the level could not move.
    m->follower.level = 0;
    m->follower.maximize = true;
    Run(1, 200, 0.2f);  // 0.04 >= 0.025
    EXPECT_NEAR(m->follower.level, 1 - std::pow(std::exp(-1.0 / (0.01 * Rate)), 200), 1e-6);
}

TEST_F(ModulatorTest, TheFollowerBandLimitIsBypassedOnlyAtTheFullBand)
{
    m->mode = YModulatorMode::Follower;
    // One second is a hundred attack times, enough to settle at 0.5. A constant signal gets
    // through only if no high-pass is active at the default band.
    Run(4, 250, 0.5f);
    EXPECT_GT(m->follower.level, 0.45);
    // A high-pass at 100 Hz removes the constant input.
    m->SetSampleRate(Rate);
    m->follower.level = 0;
    // The band limits are stored as the base-10 logarithm of the frequency, so 2.0 means 100 Hz.
    m->follower.bandMin.real.value = 2.0;
    Run(4, 250, 0.5f);
    EXPECT_LT(m->follower.level, 0.01);
}

TEST_F(ModulatorTest, TheMidiEnvelopeRunsItsStagesAndCountsOverlappingNotes)
{
    m->mode = YModulatorMode::Envelope;
    YADSR& a = m->envelope.adsr;
    a.Attack = 0.01;   // 10 frames
    a.Decay = 0.01;
    a.Sustain = 0.5;
    a.Release = 0.02;  // 20 frames
    m->SetSampleRate(Rate);
    EXPECT_NEAR(Run(1, 1), 0.0, 1e-9);  // idle: level 0 is the signal -1
    EXPECT_NEAR(m->envelopeLevel, 0, 1e-9);
    // Two notes are held at once, so the gate counts 2 and the release may start only after both
    // have ended.
    m->OnNote(1, 60, 1.0, true);
    m->OnNote(1, 64, 1.0, true);
    std::vector<double> levels;
    for (int32_t i = 0; i < 40; ++i) {
        Run(1, 1);
        levels.push_back(m->envelopeLevel);
    }
    // Linear attack: the value at position i is i / 10.
    for (int32_t i = 0; i <= 10; ++i)
        EXPECT_NEAR(levels[static_cast<size_t>(i)], i / 10.0, 1e-6) << i;
    EXPECT_NEAR(levels[35], 0.5, 1e-6);  // sustain holds
    m->OnNote(1, 60, 0.0, false);
    // Thirty frames would be more than a full release of 20, so a level still at 0.5 proves that
    // the release has not begun.
    Run(30, 1);
    EXPECT_NEAR(m->envelopeLevel, 0.5, 1e-6);  // one note still held
    m->OnNote(1, 64, 0.0, false);
    Run(60, 1);
    EXPECT_NEAR(m->envelopeLevel, 0.0, 1e-6);
    // A note-off without its note-on never blocks the next trigger.
    m->OnNote(1, 70, 0.0, false);
    // The count stops at zero. If it went to -1, the following note-on would only bring it back to
    // 0 and the envelope would not start.
    EXPECT_EQ(m->envelope.gate, 0);
    m->OnNote(1, 71, 1.0, true);
    // The sixth block outputs position 5 of the ten-frame attack, hence 0.5.
    Run(6, 1);
    EXPECT_NEAR(m->envelopeLevel, 0.5, 1e-6);
}

TEST_F(ModulatorTest, TheAudioEnvelopeGateHasHysteresis)
{
    m->mode = YModulatorMode::Envelope;
    m->envelope.trigger = YLFOEnvelopeMode::Audio;
    // With an averaging length of zero each frame is judged on its own, so the gate reacts within
    // the block that brings the new level.
    m->envelope.rmsLength.real.value = 0;  // no averaging
    m->SetSampleRate(Rate);
    struct Step
    {
        float level;  // squared against "on" 0.5 and "off" 0.25
        int32_t gate;
    } steps[] = {{0.6f, 0}, {0.8f, 1}, {0.6f, 1}, {0.4f, 0}, {0.6f, 0}, {0.9f, 1}};
    for (const Step& s : steps) {
        Run(1, 10, s.level);
        EXPECT_EQ(m->envelope.gate, s.gate) << s.level;
    }
    EXPECT_LT(m->envelope.voice.position, 1e40);
}

// Literal results are pinned because the random curve is built from these points. Another hash
// would give a song a different modulation at the same position.
TEST(YModulatorRandomTest, RandomPointsAreTheHashOfThePosition)
{
    const struct
    {
        uint64_t position;
        int32_t bits;
    } points[] = {{0, 0}, {1, 63007}, {2, 60479}, {3, 57679}, {1000, 48176}};
    for (const auto& p : points)
        EXPECT_DOUBLE_EQ(YModulator::RandomPoint(p.position), p.bits / 65535.0) << p.position;
}

TEST_F(ModulatorTest, TheRandomCurveFollowsTheSongPositionAndItsSmoothness)
{
    m->mode = YModulatorMode::Random;
    YEffectTimeInfo time;
    time.tempo = 120;
    // Runs a single frame at a song position. The output uses the position at the start of the
    // block, so it belongs exactly to the position given.
    auto at = [&](double position, double smoothness) {
        m->randomizer.smoothness.real.value = smoothness;
        time.position = position;
        return Output(Run(1, 1, 0.0f, &time));
    };
    // Smoothness 0: linear between the points of N + 1 and N + 2.
    const double y1 = YModulator::RandomPoint(3);
    const double y2 = YModulator::RandomPoint(4);
    // Position 2.25 is in the segment that starts at 2 and uses points 3 and 4. A quarter of the
    // way along, the weights are 0.75 and 0.25.
    EXPECT_NEAR(at(2.25, 0), 2 * (0.75 * y1 + 0.25 * y2) - 1, 1e-6);
    // Smoothness 1: the cubic through four points.
    const double y0 = YModulator::RandomPoint(2);
    const double y3 = YModulator::RandomPoint(5);
    const double f = 0.25;
    // These coefficients make the cubic pass through y1 at f = 0 and y2 at f = 1, with the outer
    // points y0 and y3 shaping the slopes.
    const double c1 = (y2 - y0) / 2;
    const double c2 = y0 - 2.5 * y1 + 2 * y2 - y3 / 2;
    const double c3 = 1.5 * (y1 - y2) + (y3 - y0) / 2;
    // The cubic can overshoot its points, so the expected value is limited to the same 0 to 1
    // range as the output.
    EXPECT_NEAR(at(2.25, 1), std::min(2 * std::max(y1 + f * (c1 + f * (c2 + f * c3)), 0.0) - 1, 1.0), 1e-6);
    // The same position gives the same value on every playback.
    const double once = at(7.6, 0.5);
    // Jumps elsewhere between the two readings, so the repeat cannot succeed merely because the
    // modulator kept its last value.
    at(1.0, 0.5);
    EXPECT_NEAR(at(7.6, 0.5), once, 1e-12);
    // Speed 1 doubles the time.
    m->randomizer.speed.real.value = 1;
    // 3.8 at double speed is 7.6, the position read before.
    EXPECT_NEAR(at(3.8, 0.5), once, 1e-12);
    // Without a position the curve runs freely at two units a second.
    m->randomizer.speed.real.value = 0;
    m->SetSampleRate(Rate);
    Run(1, 250);
    // 250 frames are a quarter of a second, which makes 0.5 units counted from zero; the song
    // positions used before leave no trace in the free-running position.
    EXPECT_NEAR(m->randomizer.position, 0.5, 1e-12);
}

TEST_F(ModulatorTest, ThePitchModeTracksASineAndHoldsInSilence)
{
    m->mode = YModulatorMode::Pitch;
    const double rate = 44100;
    m->SetSampleRate(rate);
    m->pitch.accuracy.real.value = 1.0;
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 220.0 * double(i) / rate));
    auto feed = [&](const std::vector<float>& samples) {
        // Feeds whole blocks of 10 ms and drops a rest shorter than a block. The one-second tone
        // makes exactly 100 blocks.
        for (size_t i = 0; i + 441 <= samples.size(); i += 441) {
            float* inputs[16] = {const_cast<float*>(samples.data() + i)};
            m->Process(nullptr, inputs, 441, 1);
        }
    };
    feed(tone);
    EXPECT_NEAR(m->pitch.detector.detectedFrequency, 220.0, 0.5);
    const double lo = std::log10(20.0);
    const double hi = std::log10(20000.0);
    // The pitch is placed logarithmically between 20 Hz and 20 kHz, three decades apart: 220 Hz is
    // about 1.041 decades up, which gives 2 * 0.347 - 1, about -0.306.
    EXPECT_NEAR(m->pitch.lastValue, 2 * (std::log10(220.0) - lo) / (hi - lo) - 1, 2e-3);
    // One octave up.
    m->pitch.octaves.integer.value = 1;
    feed(tone);
    // The octave setting shifts the output and not the input: the same 220 Hz tone is now reported
    // as 440 Hz, about -0.105.
    EXPECT_NEAR(m->pitch.lastValue, 2 * (std::log10(440.0) - lo) / (hi - lo) - 1, 2e-3);
    // Silence keeps the last value.
    const double held = m->pitch.lastValue;
    m->pitch.threshold.real.value = 0.1;
    feed(std::vector<float>(22050, 0.0f));
    EXPECT_DOUBLE_EQ(m->pitch.lastValue, held);
    // The target is still driven with the held value during silence; it does not fall to the
    // bottom of its range.
    EXPECT_NEAR(Output(target->values[0]), held, 1e-6);
}

TEST_F(ModulatorTest, SnappingUsesTheReferenceNote)
{
    EXPECT_NEAR(YModulator::ReferenceFrequency, 523.2511306011972, 1e-9);
    m->pitch.snapper.depth = 1;
    m->pitch.snapper.speed = 1;
    // Depth and speed were written directly, so the coefficients derived from them need refreshing
    // before any pitch is snapped.
    m->pitch.snapper.UpdateCoefficients();
    m->SnapPitch(YModulator::ReferenceFrequency * std::pow(2.0, 2.2 / 12), 4410);
    m->SnapPitch(YModulator::ReferenceFrequency * std::pow(2.0, 2.2 / 12), 4410);
    // The input is 2.2 semitones above the reference, about 594.2 Hz, and the nearest semitone is
    // 2, about 587.3 Hz. The tolerance of 0.5 Hz is far smaller than that gap, so an unsnapped
    // pitch would fail.
    EXPECT_NEAR(m->SnappedPitch(), YModulator::ReferenceFrequency * std::pow(2.0, 2.0 / 12), 0.5);
}

TEST_F(ModulatorTest, LearningRecordsIntervalsAndStopLearningKeepsUsableTargets)
{
    m->learning = true;
    YModulatorTarget* first = m->FirstTarget();
    m->Learn(1, 0.3);
    ASSERT_EQ(m->targets.size(), 2u);
    // The first touch of a new parameter adds a target with neutral settings, 0.5 up and down. The
    // touched value 0.3 is only remembered, and becomes visible once a second, different value
    // completes an interval.
    EXPECT_DOUBLE_EQ(m->targets[1]->value.real.value, 0.5);
    EXPECT_EQ(m->targets[1]->rangeMode, YRangeMode::UpAndDown);
    m->Learn(1, 0.7);
    EXPECT_EQ(m->targets[1]->rangeMode, YRangeMode::Interval);
    EXPECT_DOUBLE_EQ(m->targets[1]->value.real.value, 0.3);
    EXPECT_DOUBLE_EQ(m->targets[1]->maximum.real.value, 0.7);
    EXPECT_NEAR(m->targets[1]->range.real.value, 0.4, 1e-12);
    m->Learn(2, 0.4);  // touched once: unusable
    m->Learn(0, 0.2);  // the first target, touched once: unusable
    m->StopLearning();
    EXPECT_FALSE(m->learning);
    // The first record object stays; it holds the former second target.
    ASSERT_EQ(m->targets.size(), 1u);
    // The object itself survives although its old content was unusable, so pointers to the first
    // target stay valid and find parameter 1 in it.
    EXPECT_EQ(m->FirstTarget(), first);
    EXPECT_EQ(first->target, 1);
    EXPECT_EQ(first->rangeMode, YRangeMode::Interval);
    EXPECT_EQ(first->value.converterContext, reinterpret_cast<intptr_t>(m.get()));
    // The only target, unusable, stays disabled.
    m->learning = true;
    m->Learn(1, 0.5);
    YModulator lone(plugin.GetProcessingLock());
    lone.learning = true;
    lone.Learn(0, 0.5);
    lone.Learn(0, 0.5);
    // Equal ends make an interval of zero width, which cannot drive anything.
    lone.FirstTarget()->learnedMinimum = lone.FirstTarget()->learnedMaximum = 0.5;
    lone.StopLearning();
    ASSERT_EQ(lone.targets.size(), 1u);
    // The list must keep at least one target, so an unusable last one is switched off instead of
    // removed.
    EXPECT_FALSE(lone.FirstTarget()->enabled);
}

TEST_F(ModulatorTest, TargetCaptionsUseTheFirstTargetsParameterAndClampTypedValues)
{
    class Texts : public YTestAdapter
    {
    public:
        Texts() : YTestAdapter(2) {}
        YString GetValueNameFrom01(int32_t, double x) override { return YString::FromDouble(x * 100, 1); }
        double ParseValueName(int32_t, const YString& text) override { return YString::ToDouble(text) / 100; }
    };
    YTestAudioPlugin host;
    host.AddAutomationAdapter(new Texts);
    host.BuildParameterIndex();
    YModulator mod(host.GetProcessingLock());
    mod.owner = &host;
    mod.targets.push_back(mod.MakeTarget(1));
    YParameterDescriptor& second = mod.targets[1]->value;
    second.real.value = 0.25;
    YString out;
    // With an empty text the converter writes the caption for the current value; with a text it
    // parses that and stores the result in the descriptor. The context tells it which modulator
    // the descriptor belongs to.
    second.converter(out, second, YString(), second.converterContext);
    EXPECT_EQ(Text(out), Text(YString::FromDouble(25, 1)));
    second.converter(out, second, YString("40"), second.converterContext);
    EXPECT_DOUBLE_EQ(second.real.value, 0.4);
    second.converter(out, second, YString("250"), second.converterContext);
    // "250" parses to 2.5 and is held at 1, the top of the parameter range.
    EXPECT_DOUBLE_EQ(second.real.value, 1.0);
}

TEST_F(ModulatorTest, AssignCopiesTargetsSettingsAndRunState)
{
    m->targets.push_back(m->MakeTarget(2));
    m->targets[1]->valueBackup = 0.3;
    m->mode = YModulatorMode::Random;
    m->generator.shape = 3;
    m->generator.Render();
    m->phase = 0.42;
    m->follower.level = 0.2;
    m->envelope.adsr.Attack = 0.5;
    m->pitch.octaves.integer.value = 2;
    m->sync.SetEnabled(true);
    YModulator copy(plugin.GetProcessingLock());
    copy.Assign(*m);
    ASSERT_EQ(copy.targets.size(), 2u);
    EXPECT_DOUBLE_EQ(copy.targets[1]->valueBackup, 0.3);
    // The context must be the copy's own address. One carried over from the source would send
    // caption requests to the other modulator, which may be gone by then.
    EXPECT_EQ(copy.targets[1]->value.converterContext, reinterpret_cast<intptr_t>(&copy));
    EXPECT_EQ(copy.owner, &plugin);
    EXPECT_EQ(copy.mode, YModulatorMode::Random);
    EXPECT_FLOAT_EQ(copy.generator.GetValue(0.3), m->generator.GetValue(0.3));
    // Run state is part of the copy: the phase and the follower level continue in it from where
    // the source stood.
    EXPECT_DOUBLE_EQ(copy.phase, 0.42);
    EXPECT_DOUBLE_EQ(copy.follower.level, 0.2);
    EXPECT_DOUBLE_EQ(copy.envelope.adsr.Attack, 0.5);
    EXPECT_EQ(copy.pitch.octaves.integer.value, 2);
    EXPECT_TRUE(copy.sync.IsEnabled());
}

TEST_F(ModulatorTest, PruningKeepsResolvableTargetsAndTheLastOne)
{
    m->targets.push_back(m->MakeTarget(2));
    m->FirstTarget()->targetName = YString("Gone");
    YModulatorTarget* first = m->FirstTarget();
    m->PruneTargets();
    ASSERT_EQ(m->targets.size(), 1u);
    EXPECT_EQ(m->FirstTarget(), first);
    // "Gone" names no parameter, so the first record is emptied and takes over the content of the
    // resolvable second target.
    EXPECT_EQ(first->target, 2);
    first->targetName = YString("Gone");
    m->PruneTargets();
    // Now the only target cannot be resolved, yet it stays, because FirstTarget needs a record to
    // return.
    EXPECT_EQ(m->targets.size(), 1u);
}

// Storage.

TEST_F(ModulatorTest, ANewModulatorRoundTripsByteIdentically)
{
    YModulator fresh(plugin.GetProcessingLock());
    fresh.owner = &plugin;
    YXmlItem first(YString("LFO0"));
    // The first argument gives the direction: true writes the modulator into the element, false
    // reads it from there.
    fresh.Store(true, first);
    // The construction defaults that differ from the stored defaults are written.
    EXPECT_EQ(Attribute(*first.FindSubItem(YString("Envelope")), "FollowerMode"), "Logarithmic");
    EXPECT_EQ(Attribute(*first.FindSubItem(YString("Envelope")), "Project"), "0");
    // A missing key loads as the stored default, which is 0.5 here, while a new modulator starts
    // with 0.01. Leaving the key out would change the value on the next load.
    EXPECT_EQ(Attribute(*first.FindSubItem(YString("AudioEnvelope")), "RMSLength"), "0.010000000000");
    EXPECT_NE(Attribute(*first.FindSubItem(YString("Pitch")), "MaxFrequencyRec"), "(missing)");
    EXPECT_NE(Attribute(*first.FindSubItem(YString("Pitch")), "Stabilization"), "(missing)");
    const std::string text = Xml(first);
    YModulator loaded(plugin.GetProcessingLock());
    loaded.owner = &plugin;
    loaded.Store(false, *Parse(text));
    YXmlItem second(YString("LFO0"));
    loaded.Store(true, second);
    // Comparing the whole text also catches a key, an element or an order that a comparison of
    // single fields would miss.
    EXPECT_EQ(Xml(second), text);

    // A changed modulator too.
    m->mode = YModulatorMode::Pitch;
    m->highSpeed = true;
    m->frequency.real.value = 0.37;
    m->midiResetEnabled = true;
    m->midiResetChannel = 5;
    m->follower.bandMin.real.value = 2;
    m->envelope.adsr.Sustain = 0.7;
    m->pitch.semitones.integer.value = -3;
    m->sync.SetEnabled(true);
    m->targets.push_back(m->MakeTarget(3));
    m->targets[1]->valueBackup = 0.125;
    YXmlItem changed(YString("LFO1"));
    m->Store(true, changed);
    const std::string changedText = Xml(changed);
    YModulator again(plugin.GetProcessingLock());
    again.owner = &plugin;
    again.Store(false, *Parse(changedText));
    YXmlItem back(YString("LFO1"));
    again.Store(true, back);
    EXPECT_EQ(Xml(back), changedText);
    ASSERT_EQ(again.targets.size(), 2u);
    EXPECT_EQ(again.targets[1]->target, 3);
    EXPECT_DOUBLE_EQ(again.targets[1]->valueBackup, 0.125);

    // A value closer to its default than the stored decimals show stores as
    // the default, so the document a load of it stores is the same.
    YModulator fine(plugin.GetProcessingLock());
    fine.owner = &plugin;
    // 0.0000000000005 is below the twelve decimals that are stored. If it were written, it would
    // be rounded, and the next load and store could give a different document.
    fine.Store(false, *Parse("<LFO0><Pitch Threshold=\"0.0000000000005\"/></LFO0>"));
    YXmlItem fineOnce(YString("LFO0"));
    fine.Store(true, fineOnce);
    YModulator fineAgain(plugin.GetProcessingLock());
    fineAgain.owner = &plugin;
    fineAgain.Store(false, *Parse(Xml(fineOnce)));
    YXmlItem fineTwice(YString("LFO0"));
    fineAgain.Store(true, fineTwice);
    EXPECT_EQ(Xml(fineTwice), Xml(fineOnce));
    EXPECT_EQ(Attribute(*fineOnce.FindSubItem(YString("Pitch")), "Threshold"), "(missing)");
}

TEST_F(ModulatorTest, AnEmptyElementLoadsTheStoredDefaults)
{
    m->Store(false, *Parse("<LFO0/>"));
    // The fixture had enabled the modulator, so this shows that a load resets what the document
    // does not mention instead of leaving it alone.
    EXPECT_FALSE(m->IsEnabled());
    EXPECT_FALSE(m->panelEnabled);
    EXPECT_DOUBLE_EQ(m->frequency.real.value, 0.1);
    EXPECT_EQ(m->mode, YModulatorMode::Normal);
    // Here and in the next lines the stored defaults part from the construction defaults: a new
    // modulator stores "Logarithmic" and a "Project" of 0.
    EXPECT_EQ(m->follower.mode, YLFOFollowerMode::Linear);
    EXPECT_TRUE(m->follower.project);
    EXPECT_TRUE(m->envelope.project);
    EXPECT_TRUE(m->randomizer.project);
    EXPECT_DOUBLE_EQ(m->envelope.rmsLength.real.value, 0.5);
    EXPECT_DOUBLE_EQ(m->pitch.stabilization.real.value, 0);
    EXPECT_DOUBLE_EQ(m->pitch.threshold.real.value, 0);
    EXPECT_NEAR(m->pitch.maxRecognized.real.value, std::log10(20000.0), 1e-12);
    ASSERT_EQ(m->targets.size(), 1u);
    // Storing the stored defaults writes only the always-written keys.
    YXmlItem item(YString("LFO0"));
    m->Store(true, item);
    EXPECT_EQ(item.GetAttributeCount(), 1);
    EXPECT_EQ(Attribute(item, "Mode"), "Normal");
    EXPECT_EQ(item.FindSubItem(YString("Envelope"))->GetAttributeCount(), 1);
    EXPECT_EQ(item.FindSubItem(YString("AudioEnvelope"))->GetAttributeCount(), 1);
    EXPECT_EQ(Attribute(*item.FindSubItem(YString("AudioEnvelope")), "Threshold"), "MIDI");
    // These elements are written even when they carry no attributes, which is why the lookup can
    // be used directly.
    for (const char* empty : {"MIDIReset", "Random", "Pitch"})
        EXPECT_EQ(item.FindSubItem(YString(empty))->GetAttributeCount(), 0) << empty;
}

TEST_F(ModulatorTest, OlderFormsAndThreeTargetsLoad)
{
    YModulatorTarget* first = m->FirstTarget();
    // A target in the modulator element's own attributes; "Envelope"@"Enabled" sets the mode.
    m->Store(false, *Parse("<LFO0 Mode=\"Pitch\" ParameterName=\"C\" Value=\"0.25\" ValueBackup=\"0.5\">"
                           "<Envelope Enabled=\"1\"/></LFO0>"));
    EXPECT_EQ(m->mode, YModulatorMode::Follower);
    ASSERT_EQ(m->targets.size(), 1u);
    EXPECT_EQ(m->FirstTarget(), first);
    EXPECT_EQ(first->target, 2);
    EXPECT_DOUBLE_EQ(first->value.real.value, 0.25);
    EXPECT_DOUBLE_EQ(first->valueBackup, 0.5);
    YXmlItem item(YString("LFO0"));
    m->Store(true, item);
    // Storing moves the target to the current form, a "Parameter" child, and no longer writes it
    // on the modulator element.
    EXPECT_TRUE(item.HasSubItem(YString("Parameter")));
    EXPECT_FALSE(item.HasAttribute(YString("ParameterName")));

    m->Store(false, *Parse("<LFO0 Mode=\"Pitch\"><Envelope Enabled=\"0\"/></LFO0>"));
    EXPECT_EQ(m->mode, YModulatorMode::Normal);

    m->Store(false, *Parse("<LFO0><Parameter ParameterName=\"B\"/><Parameter ParameterName=\"C\"/>"
                           "<Parameter ParameterName=\"D\"/></LFO0>"));
    ASSERT_EQ(m->targets.size(), 3u);
    // Loading more targets reuses the first record and adds new ones behind it.
    EXPECT_EQ(m->FirstTarget(), first);
    EXPECT_EQ(m->targets[0]->target, 1);
    EXPECT_EQ(m->targets[2]->target, 3);
    EXPECT_EQ(m->targets[2]->value.converterContext, reinterpret_cast<intptr_t>(m.get()));
}

TEST_F(ModulatorTest, LoadedValuesStayInsideTheirRanges)
{
    m->learning = true;
    m->Store(false, *Parse("<LFO0 Frequency=\"-5\" Mode=\"Bogus\">"
                           "<Parameter ParameterName=\"A\" Value=\"7\" Range=\"-2\" FullRange=\"99\"/>"
                           "<MIDIReset Channel=\"400\" MaxVelocity=\"7\"/>"
                           "<Envelope Attack=\"-1\" Release=\"1e308\" FollowerMode=\"Cubic\"/>"
                           "<AudioEnvelope RMSLength=\"-3\"/>"
                           "<MIDIEnvelope Attack=\"-4\" Sustain=\"9\"/>"
                           "<Pitch ShiftOctaves=\"99999\"/><Sync Length=\"40\" Type=\"-3\" Phase=\"5\"/></LFO0>"));
    // Loading also ends learning, as the targets being learned have just been replaced.
    EXPECT_FALSE(m->learning);
    EXPECT_EQ(m->mode, YModulatorMode::Normal);
    EXPECT_DOUBLE_EQ(m->frequency.real.value, 0.001);
    EXPECT_DOUBLE_EQ(m->FirstTarget()->value.real.value, 1.0);
    EXPECT_DOUBLE_EQ(m->FirstTarget()->range.real.value, 0.0);
    // A number out of range goes to the nearest valid choice, here the last mode, while unknown
    // words such as "Bogus" and "Cubic" fall back to the stored default.
    EXPECT_EQ(m->FirstTarget()->rangeMode, YRangeMode::Count - 1);
    EXPECT_EQ(m->midiResetChannel, 16);
    EXPECT_DOUBLE_EQ(m->midiResetMaxVelocity, 1.0);
    EXPECT_DOUBLE_EQ(m->follower.attack.real.value, 0.0);
    EXPECT_DOUBLE_EQ(m->follower.release.real.value, 1.0);
    EXPECT_EQ(m->follower.mode, YLFOFollowerMode::Linear);
    EXPECT_DOUBLE_EQ(m->envelope.rmsLength.real.value, 0.0);
    EXPECT_DOUBLE_EQ(m->envelope.adsr.Attack, 0.0);
    EXPECT_DOUBLE_EQ(m->envelope.adsr.Sustain, 1.0);
    EXPECT_EQ(m->pitch.octaves.integer.value, 10);
    EXPECT_EQ(m->sync.Length(), YAudioPluginHostSync::LengthCount - 1);
    EXPECT_EQ(m->sync.Type(), 0);
    EXPECT_DOUBLE_EQ(m->sync.Descriptor(3).real.value, 1.0);
    // The follower then stays finite.
    m->mode = YModulatorMode::Follower;
    m->SetSampleRate(Rate);
    Run(4, 64, 1.0f);
    // The attack was limited to 0 s, where a coefficient of the form exp(-1 / (time * rate)) would
    // divide by zero. A NaN in the level would stay there, since each frame builds on the one
    // before.
    EXPECT_TRUE(std::isfinite(m->follower.level));
    EXPECT_LE(m->follower.level, 1.0 + 1e-9);
}

TEST_F(ModulatorTest, ATargetNamingNoParameterDrivesNothingAndKeepsItsName)
{
    const std::string stored = "<LFO0><Parameter ParameterName=\"A\"/><Parameter ParameterName=\"Bx\"/></LFO0>";
    // "B" starts at a value of its own, so a loose match of "Bx" to "B" would show up as a change
    // from 0.25.
    target->values = {0.5, 0.25, 0.5, 0.5};
    auto check = [&](const char* path) {
        ASSERT_EQ(m->targets.size(), 2u) << path;
        YModulatorTarget& unknown = *m->targets[1];
        EXPECT_FALSE(unknown.enabled) << path;
        EXPECT_EQ(unknown.target, -1) << path;
        EXPECT_EQ(Text(unknown.targetName), "Bx") << path;
        EXPECT_TRUE(m->FirstTarget()->enabled) << path;
        EXPECT_EQ(m->FirstTarget()->target, 0) << path;
        // Blocks drive "A" and leave every other parameter where it was.
        m->SetEnabled(true);
        Run(20, 64);
        EXPECT_DOUBLE_EQ(target->values[1], 0.25) << path;
        EXPECT_DOUBLE_EQ(target->values[2], 0.5) << path;
        EXPECT_DOUBLE_EQ(target->values[3], 0.5) << path;
        // Stored again under the name it came with.
        YXmlItem item(YString("LFO0"));
        m->Store(true, item);
        // The name is kept even though it resolves to nothing, so storing does not lose the
        // assignment.
        EXPECT_NE(Xml(item).find("ParameterName=\"Bx\""), std::string::npos) << path;
    };
    m->Store(false, *Parse(stored));
    check("load");

    // Returns to a single default target, so the two targets checked next can only come from the
    // paste.
    m->Store(false, *Parse("<LFO0/>"));
    const std::string document = "<Modulator><Parameter ParameterName=\"A\"/><Parameter ParameterName=\"Bx\"/></Modulator>";
    YClipboardSetData(YRegisterClipboardFormat(YString(YModulator::ClipboardFormat)),
                      YByteData::Copy(document.data(), static_cast<int32_t>(document.size())),
                      static_cast<int32_t>(document.size()));
    m->PasteFromClipboard();
    check("paste");

    // The older form names its one target on the modulator element.
    m->Store(false, *Parse("<LFO0 ParameterName=\"Cy\"/>"));
    // The lone target cannot be dropped, so it remains as a disabled record with index -1.
    EXPECT_FALSE(m->FirstTarget()->enabled);
    EXPECT_EQ(m->FirstTarget()->target, -1);
}

TEST_F(ModulatorTest, APasteReadsAndTriesTheDocumentOutsideTheProcessingLock)
{
    // A block in progress holds the processing lock; a refused paste needs
    // no lock to fail, so it answers before the block ends.
    const char junk[] = "no modulator here";
    YClipboardSetData(YRegisterClipboardFormat(YString(YModulator::ClipboardFormat)),
                      YByteData::Copy(junk, static_cast<int32_t>(sizeof junk - 1)), static_cast<int32_t>(sizeof junk - 1));
    std::promise<void> held;
    std::promise<void> release;
    std::thread block([&] {
        YScopedLock hold(&plugin.GetProcessingLock());
        held.set_value();
        release.get_future().wait();
    });
    // Waits until the other thread really owns the lock; otherwise the paste could finish before
    // there was anything to block it.
    held.get_future().wait();
    // The explicit launch policy matters: a deferred task would not start until get, and wait_for
    // would not report it as ready.
    auto paste = std::async(std::launch::async, [&] {
        try {
            m->PasteFromClipboard();
        } catch (const YException&) {
            return true;
        }
        return false;
    });
    // The limit turns a paste that waits for the lock into a failed expectation instead of a hang.
    // The lock is released right after, and only then may the thread be joined, since it waits for
    // that signal.
    const bool answered = paste.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    block.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(paste.get());
}

TEST_F(ModulatorTest, TheClipboardCarriesOneModulator)
{
    m->mode = YModulatorMode::Envelope;
    m->frequency.real.value = 0.5;
    m->targets.push_back(m->MakeTarget(3));
    m->CopyToClipboard();
    YByteData data;
    YClipboardGetData(YRegisterClipboardFormat(YString(YModulator::ClipboardFormat)), data);
    // Built from pointer and length, since the clipboard bytes need not end with a zero.
    const std::string text(reinterpret_cast<const char*>(data.Bytes()), static_cast<size_t>(data.Length()));
    EXPECT_NE(text.find("<Modulator"), std::string::npos);
    YModulator other(plugin.GetProcessingLock());
    other.owner = &plugin;
    other.learning = true;
    other.PasteFromClipboard();
    EXPECT_EQ(other.mode, YModulatorMode::Envelope);
    EXPECT_DOUBLE_EQ(other.frequency.real.value, 0.5);
    ASSERT_EQ(other.targets.size(), 2u);
    EXPECT_EQ(other.targets[1]->target, 3);
    // A paste ends learning in the receiving modulator, just as a load does.
    EXPECT_FALSE(other.learning);
}

} // namespace
