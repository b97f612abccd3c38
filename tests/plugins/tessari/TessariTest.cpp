/*
 * Checks the oscillator plug-in's pitch, level, MIDI handling, captions and stored state against
 * values worked out here. Most tests build an instance with Oscillator, write descriptor values,
 * and then either read the note, phase and increment from the object or render audio and measure
 * it. A value written straight to a descriptor needs an Update, a SetNote or a rendered block
 * before the sound follows it. Gains glide across a block, so SnapParameters comes before a render
 * that must start at a steady level.
 */
#include "framework/dsp/YVector.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YMIDIProcessor.h"
#include "plugins/tessari/TessariAudioEffectPlugin.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using T = TessariAudioEffectPlugin;

// Equal temperament around note 69 at 440 Hz: note 57 gives 440 * 2^-1 = 220. The note is a double
// because the width test asks for fractions such as 70.5.
double NoteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The format comes first, then Update takes in the parameters, and SnapParameters ends any glide
// so that the first block already plays at its target gains.
std::unique_ptr<T> Oscillator(int channels, int rate)
{
    auto t = std::make_unique<T>();
    t->SetFormat(channels, rate);
    t->Update();
    t->SnapParameters();
    return t;
}

// Renders frames of every channel in blocks, with silent or given input.
std::vector<std::vector<float>> Render(T& t, int frames, int block = 512, const std::vector<float>* input = nullptr)
{
    const int n = t.Channels();
    std::vector<std::vector<float>> out(n, std::vector<float>(frames));
    std::vector<float> silence(block, 0.0f);
    std::vector<float*> in(n), o(n);
    for (int i = 0; i < frames; i += block) {
        // The last block may be short: 1000 frames in blocks of 512 run as 512 and 488. A gain
        // change glides over one block, so the block size is part of what a ramp test measures.
        const int count = std::min(block, frames - i);
        for (int c = 0; c < n; ++c) {
            // Every channel reads the same input, which must hold at least frames samples. The
            // silence is one block long and is therefore reused from its start.
            in[c] = input != nullptr ? const_cast<float*>(input->data() + i) : silence.data();
            o[c] = out[c].data() + i;
        }
        t.Process(nullptr, in.data(), o.data(), count);
    }
    return out;
}

// Frequency from the rising zero crossings, interpolated between samples.
double MeasuredFrequency(const std::vector<float>& x, double rate)
{
    double first = -1, last = -1;
    // Starts at -1 because the first crossing only marks the beginning: three crossings enclose
    // two cycles.
    int cycles = -1;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Linear interpolation: from -0.25 to 0.75 the fraction is -0.25 / -1 = 0.25 of a
            // sample after i - 1. The divisor cannot be zero, since the first value is below 0 and
            // the second is not.
            const double at = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0)
                first = at;
            last = at;
            ++cycles;
        }
    // Fewer than two crossings enclose no cycle, and the result is 0.
    return cycles > 0 ? cycles * rate / (last - first) : 0.0;
}

// Amplitude and phase of the component at frequency f (a single-bin DFT
// over whole cycles).
std::complex<double> Component(const std::vector<float>& x, double f, double rate)
{
    // Cuts the signal to whole cycles so that the ends add no leakage. One second of 523.2511 Hz
    // at 44100 holds 523 of them, which makes 44078 samples. At least one cycle must fit.
    const size_t n = static_cast<size_t>(std::floor(x.size() * f / rate) * rate / f);
    std::complex<double> sum;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<double>(x[i]) * std::polar(1.0, -2 * std::numbers::pi * f * i / rate);
    // A sine of amplitude A sums to a magnitude of A * n / 2, so 2 / n turns the sum back into A.
    return sum * (2.0 / n);
}

// Leaves gains gliding from their old value; callers that need the new one at once add
// SnapParameters.
void SetReal(T& t, int index, double value)
{
    t.Descriptor(index).real.value = value;
    t.Update();
}

}  // namespace

TEST(Tessari, DefaultsPlayNote72InPhaseAtHalfGain)
{
    auto t = Oscillator(2, 44100);
    EXPECT_EQ(t->Note(), 72);
    const auto out = Render(*t, 44100);
    const double f = NoteFrequency(72);
    EXPECT_NEAR(f, 523.2511306, 1e-6);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(MeasuredFrequency(out[c], 44100), f, 0.01) << c;
        EXPECT_NEAR(std::abs(Component(out[c], f, 44100)), 0.5, 1e-3) << c;
    }
    // Exact equality is meant: with equal phases, increments and gains both channels must compute
    // the same samples.
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(YNarrowText(t->Descriptor(T::Dry).format), "");
}

TEST(Tessari, PitchOffsetsAndFrequencyOverride)
{
    struct Case
    {
        int octaves, semitones;
        double cents, pitch, frequency;  // frequency as log10 Hz; 0 keeps the minimum
        int note;
        double expected;
    };
    // At this minimum the note sets the pitch. Above it the frequency replaces the note, which is
    // why notes 20 and 127 both give 1000 Hz.
    const double minimum = std::log10(20.0);
    // The offsets add up in semitones and also apply to the fixed frequency: in the last case 12 +
    // 2 - 1 + 1 = 14 semitones above 1000 Hz.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 60, NoteFrequency(60)},
        {0, 0, 0, 0, 0, 57, 220.0},
        {1, 0, 0, 0, 0, 69, 880.0},
        {-3, 0, 0, 0, 0, 69, 55.0},
        {0, 7, 0, 0, 0, 69, 440.0 * std::pow(2.0, 7.0 / 12)},
        {0, -12, 50, 0, 0, 69, 220.0 * std::pow(2.0, 0.5 / 12)},
        {0, 0, 0, -2.5, 0, 69, 440.0 * std::pow(2.0, -2.5 / 12)},
        {0, 0, 0, 0, 3, 20, 1000.0},
        {0, 0, 0, 0, 3, 127, 1000.0},
        {1, 2, -100, 1, 3, 60, 1000.0 * std::pow(2.0, 14.0 / 12)},
    };
    for (const Case& c : cases) {
        auto t = Oscillator(1, 48000);
        t->Descriptor(T::Octaves).integer.value = c.octaves;
        t->Descriptor(T::Semitones).integer.value = c.semitones;
        t->Descriptor(T::Cents).real.value = c.cents;
        t->Descriptor(T::Pitch).real.value = c.pitch;
        t->Descriptor(T::Frequency).real.value = c.frequency == 0 ? minimum : c.frequency;
        // Called after the descriptor writes, with no Update in between; the increment read next
        // must already contain them all.
        t->SetNote(c.note);
        // The increment is in cycles per sample, so multiplying by the rate gives Hz.
        EXPECT_NEAR(t->Increment(0) * 48000, c.expected, c.expected * 1e-12) << c.expected;
        const auto out = Render(*t, 48000);
        EXPECT_NEAR(MeasuredFrequency(out[0], 48000), c.expected, 0.002 * c.expected + 0.01) << c.expected;
    }
}

TEST(Tessari, WidthSpreadsTheChannelsAndZeroKeepsThemInPhase)
{
    struct Case
    {
        int channels;
        double width;
        std::vector<double> semitones;  // per channel, from the note
    };
    // Neighbouring channels lie width / (channels - 1) apart: four channels at width 3 are 1
    // semitone apart. A negative width reverses the direction, and a single channel stays on the
    // note.
    const Case cases[] = {
        {2, 12, {-6, 6}},
        {2, -4, {2, -2}},
        {3, 6, {-2, 1, 4}},
        {1, 12, {0}},
        {4, 3, {-1.5, -0.5, 0.5, 1.5}},
    };
    for (const Case& c : cases) {
        auto t = Oscillator(c.channels, 44100);
        SetReal(*t, T::Width, c.width);
        for (int i = 0; i < c.channels; ++i) {
            const double expected = NoteFrequency(72 + c.semitones[i]);
            EXPECT_NEAR(t->Increment(i) * 44100, expected, expected * 1e-12) << c.channels << " " << i;
        }
    }
    // Back to 0 after the channels drifted apart: the phases align again.
    auto t = Oscillator(2, 44100);
    SetReal(*t, T::Width, 5);
    Render(*t, 1000);
    EXPECT_NE(t->Phase(0), t->Phase(1));
    // The Update inside SetReal must align the phases by itself, as they are compared before
    // anything is rendered.
    SetReal(*t, T::Width, 0);
    EXPECT_EQ(t->Phase(0), t->Phase(1));
    const auto out = Render(*t, 4096);
    EXPECT_EQ(out[0], out[1]);
}

TEST(Tessari, MIDINotesAndPitchBendThroughTheProcessor)
{
    auto t = Oscillator(1, 44100);
    YMIDIProcessor midi;
    // The child is passed by pointer. The parent is declared after t and so is destroyed before
    // it.
    midi.AddChild(&t->MIDIProcessor());
    auto send = [&](uint8_t status, uint8_t a, uint8_t b) {
        const uint8_t bytes[4] = {status, a, b, 0};
        midi.ProcessMIDIEvent(0, bytes);
    };
    send(0x90, 60, 100);
    EXPECT_EQ(t->Note(), 60);
    EXPECT_NEAR(t->Increment(0) * 44100, 261.6255653, 1e-6);
    send(0x80, 60, 0);
    send(0x91, 64, 0);  // velocity 0: a note-off
    EXPECT_EQ(t->Note(), 60);
    send(0x9F, 57, 1);  // any channel, any velocity
    EXPECT_EQ(t->Note(), 57);
    EXPECT_NEAR(t->Increment(0) * 44100, 220.0, 1e-9);

    struct Bend
    {
        uint8_t lsb, msb;
        double semitones;
    };
    // The 14-bit value is msb * 128 + lsb with its centre at 8192. The top, 16383, gives 2 * 8191
    // / 8192, one step short of 2, hence the tolerance of 2 / 8192.
    for (const Bend& b : {Bend{0x7F, 0x7F, 2.0}, Bend{0, 0, -2.0}, Bend{0, 0x40, 0.0}}) {
        send(0xE0, b.lsb, b.msb);
        EXPECT_NEAR(t->PitchBendOffset(), b.semitones, 2.0 / 8192 + 1e-12);
        const double expected = 220.0 * std::pow(2.0, t->PitchBendOffset() / 12);
        EXPECT_NEAR(t->Increment(0) * 44100, expected, 1e-9);
        EXPECT_NEAR(t->Increment(0) * 44100, 220.0 * std::pow(2.0, b.semitones / 12), 0.05);
        // The bend is kept apart from the Pitch parameter, whose value it must not move.
        EXPECT_EQ(t->Descriptor(T::Pitch).real.value, 0.0);
    }
}

TEST(Tessari, WetAndDryRampAcrossTheBlockAndMixTheInput)
{
    auto t = Oscillator(1, 44100);
    // A constant input shows the dry gain, silence off the tone (wet 0).
    SetReal(*t, T::Wet, 0);
    // Without this the tone would still fade out from its default level during the first block,
    // and the samples would not be 0.
    t->SnapParameters();
    std::vector<float> input(256, 0.25f);
    auto out = Render(*t, 256, 256, &input);
    for (float v : out[0])
        EXPECT_EQ(v, 0.0f);  // dry 0 is silence

    // Dry from 0 to 1: the gain (value squared) ramps linearly over the block.
    t->Descriptor(T::Dry).real.value = 1.0;
    // The block picks up the new value without an Update. Sample k has gain k / 256, so the full
    // gain is reached only at the start of the next block.
    out = Render(*t, 256, 256, &input);
    for (int k = 0; k < 256; k += 51)
        EXPECT_NEAR(out[0][k], 0.25 * k / 256.0, 1e-6) << k;
    out = Render(*t, 256, 256, &input);
    for (float v : out[0])
        EXPECT_EQ(v, 0.25f);

    // Wet from 0 to sqrt 0.5: the tone's gain goes from 0 to 0.5, linearly.
    auto tone = Oscillator(1, 44100);
    std::vector<float> reference = Render(*tone, 1024)[0];  // wet 0.5 throughout
    SetReal(*t, T::Dry, 0);
    t->SnapParameters();
    auto fresh = Oscillator(1, 44100);
    SetReal(*fresh, T::Wet, 0);
    fresh->SnapParameters();
    SetReal(*fresh, T::Wet, std::sqrt(0.5));
    // One block of 1024 makes one ramp. This instance has not rendered before, so its phase
    // matches the reference from the first sample.
    out = Render(*fresh, 1024, 1024);
    for (int k = 0; k < 1024; k += 97)
        EXPECT_NEAR(out[0][k], reference[k] * (k / 1024.0), 1e-5) << k;
}

TEST(Tessari, AddRampedRoundsTheFactorToFloat)
{
    std::vector<float> source(11), destination(11, 1.0f);
    for (int k = 0; k < 11; ++k)
        source[k] = 1.0f + k;
    const float step = 0.1f;
    YVectorAddRamped(destination.data(), source.data(), 11, 0.3f, step);
    // Repeats the running float sum step by step. Computing 0.3 + k * 0.1 anew, or summing in
    // double, could round differently and break the exact comparison.
    float a = 0.3f;
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(destination[k], 1.0f + source[k] * a) << k;
        a = a + step;
    }
    // The float running factor differs from the exact one after a few steps.
    EXPECT_NE(static_cast<double>(a), 0.3 + 11 * 0.1);
}

TEST(Tessari, CaptionsAndFlags)
{
    T t;
    auto text = [&](int index) {
        YString out;
        YParameterDescriptor& d = t.Descriptor(index);
        // The converter works both ways: with empty text it writes the caption to out, and with
        // text it parses that into the value.
        d.converter(out, d, YString(), d.converterContext);
        return YNarrowText(out);
    };
    EXPECT_EQ(text(T::Frequency), "Disabled");
    EXPECT_EQ(text(T::Dry), "silence");
    t.Descriptor(T::Frequency).real.value = 3;
    EXPECT_NE(text(T::Frequency), "Disabled");
    YString ignored;
    YParameterDescriptor& f = t.Descriptor(T::Frequency);
    f.converter(ignored, f, YString("440"), 0);
    EXPECT_NEAR(f.real.value, std::log10(440.0), 1e-12);
    // Text that is no number leaves the value as it was.
    f.converter(ignored, f, YString("abc"), 0);
    EXPECT_NEAR(f.real.value, std::log10(440.0), 1e-12);

    const uint32_t flags[T::ParameterCount] = {0x01, 0x01, 0x21, 0x21, 0x29, 0x29, 0x29, 0x29};
    for (int i = 0; i < T::ParameterCount; ++i) {
        EXPECT_EQ(t.Descriptor(i).flags & 0xFF, flags[i]) << i;
        // The order key of 51 is what moves Dry down the host's list, as the last test checks.
        EXPECT_EQ(t.Descriptor(i).order, i == T::Dry ? 51 : 0) << i;
    }
    EXPECT_EQ(t.GetTailSize(), -1);
    EXPECT_EQ(t.Descriptor(T::Wet).real.curve, 1);
}

TEST(Tessari, StateKeepsNoteAndShapeAndLimitsTheNote)
{
    auto t = Oscillator(1, 44100);
    t->SetNote(57);
    t->Descriptor(T::Semitones).integer.value = 3;
    t->Generator().shape = 2;
    t->Generator().Render();
    YXmlItem stored("state");
    t->StoreParameters(stored);
    EXPECT_EQ(YNarrowText(stored.GetAttribute("NoteIndex")), "57");
    ASSERT_NE(stored.FindSubItem("Shape"), nullptr);

    auto u = Oscillator(1, 44100);
    u->LoadParameters(stored);
    EXPECT_EQ(u->Note(), 57);
    EXPECT_EQ(u->Generator().shape, 2);
    EXPECT_EQ(u->Descriptor(T::Semitones).integer.value, 3);
    // Note and semitones must both be in effect right after the load, without an Update.
    EXPECT_NEAR(u->Increment(0) * 44100, 220.0 * std::pow(2.0, 3.0 / 12), 1e-9);
    // A load that changes the shape plays it: after the same state with the
    // default shape, the stored one sounds as it does loaded alone, and not
    // as the default does.
    YXmlItem defaultShape("state");
    // Differs from the stored state only in the shape, so a difference in sound comes from the
    // shape alone.
    defaultShape.Assign(stored);
    YXmlItem::Delete(defaultShape.FindSubItem("Shape"));
    auto w = Oscillator(1, 44100);
    w->LoadParameters(defaultShape);
    w->LoadParameters(stored);
    auto x = Oscillator(1, 44100);
    x->LoadParameters(stored);
    auto d = Oscillator(1, 44100);
    d->LoadParameters(defaultShape);
    const auto played = Render(*w, 2048);
    EXPECT_EQ(played, Render(*x, 2048));
    EXPECT_NE(played, Render(*d, 2048));
    YXmlItem again("state");
    u->StoreParameters(again);
    ASSERT_EQ(again.GetAttributeCount(), stored.GetAttributeCount());
    for (int i = 0; i < stored.GetAttributeCount(); ++i)
        EXPECT_EQ(YNarrowText(again.GetAttributeAt(i)->value), YNarrowText(stored.GetAttributeAt(i)->value));

    struct Case
    {
        const char* note;  // null: no attribute
        int expected;
    };
    // Notes out of range are limited to 0 and 127, and a missing attribute gives the default, 72.
    for (const Case& c : {Case{nullptr, 72}, Case{"57", 57}, Case{"100000", 127}, Case{"-5", 0}}) {
        YXmlItem item("state");
        if (c.note != nullptr)
            item.SetAttribute("NoteIndex", c.note);
        auto v = Oscillator(1, 44100);
        v->LoadParameters(item);
        EXPECT_EQ(v->Note(), c.expected);
        EXPECT_EQ(v->Generator().shape, YSignalGeneratorDefaultShape);  // no "Shape": the defaults
        EXPECT_TRUE(std::isfinite(v->Increment(0)));
    }
}

TEST(Tessari, HostListsDryAfterTheLowerKeys)
{
    std::unique_ptr<YAudioPlugin> plugin(Tessari::YCreatePluginObject());
    ASSERT_NE(plugin, nullptr);
    const char* first[] = {"Wet", "Octaves", "Semitones", "Cents", "Pitch", "Width", "Frequency"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(YNarrowText(plugin->GetParameterName(i)), first[i]) << i;
    // Stays -1 if Dry is not listed, so the check below fails for a missing parameter too. Seven
    // names and four shape parameters fill 0 to 10.
    int dry = -1;
    for (int i = 0; i < plugin->GetTotalParameterCount(); ++i)
        if (YNarrowText(plugin->GetParameterName(i)) == "Dry")
            dry = i;
    EXPECT_GT(dry, 10);  // after the four shape parameters
}
