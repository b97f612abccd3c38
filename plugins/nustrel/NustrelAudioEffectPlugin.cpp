/*
 * Runs the signal through a fixed chain of stages, most of them optional, from volume and panorama
 * to the coder, with the later ones working in place on the output buffers. The constructor fills
 * the descriptors from tables and gives each channel its own expression variables. SetFormat
 * supplies the rate that Update needs to size the delay lines, derive smoothing factors and
 * compile the expression; Process then works from those results. Filter, detector, delay and
 * expression state is kept per channel and carries over between blocks. Update and the later part
 * of Process share an optional lock, as both touch the delay lines and programs.
 */
#include "plugins/nustrel/NustrelAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = NustrelAudioEffectPlugin;

// Flag byte 0 of each descriptor (0x01 host-visible, 0x20 update on change,
// 0x40 randomisable; 0x02, 0x08 and 0x80 as the plug-in object reads them);
// byte 1 keeps its default.
constexpr uint32_t Flags(uint32_t byte0)
{
    return (YParameterFlag::Initial & 0xFF00u) | byte0;
}

const char* const kAttenuations[] = {"-6dB / octave",  "-12dB / octave", "-18dB / octave",
                                     "-24dB / octave", "-30dB / octave", "-36dB / octave"};
const char* const kBases[] = {"2", "e", "10"};
const char* const kCoderModes[] = {"Left+Right -> Mono+Stereo", "Mono+Stereo -> Left+Right", "Left+Right -> Mono",
                                   "Left+Right -> Stereo"};

const char* const kExpressionHelp =
    "<name>Expression</name> defines the mathematical expression to use. The expression is calculated on every "
    "sample and the output is limited to -1..1 to avoid problems with invalid formulas. Some hosts do not let "
    "keyboard events pass in which case you may need to edit the formula in some text editor and then copy&paste "
    "it into the plugin. Following variables are provided: <p><value>x</value> equals current input sample.<p>"
    "<value>x1,x2,x3,x4</value> are previous input samples.<p><value>y1,y2,y3,y4</value> are previous output "
    "samples.<p><value>p1,p2</value> equal parameter values.<p><value>sr</value> equals current sampling rate.<p>"
    "<value>n</value> equals index of current sample from the initialization.<p><p><example>Example 1: following "
    "expression implements a special case of a biquad filter:<p>0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2"
    "</example><p><p><example>Example 2: following expression implements a 1000Hz sine wave generator:<p>"
    "sin(1000 * 2 * pi * n / sr)</example><p><p>"
    "Expressions use traditional C/C++ style formating providing arithmetic, logical and conditional operators. "
    "Following terms are supported:<p>Unary operators:<i>- (negative sign), ! (logical negation)</i><p>Binary "
    "arithmetic operators: <i>+, -, *, /, ^, %, max, min</i><p>Binary logical operators: <i>==, !=, &lt;, &lt;=, "
    "&gt;, &gt;=, &amp;&amp;, ||, ^^</i><p>Unary functions:<i>log, sqrt, sqr, abs, exp, sin, cos, tan, sinh, "
    "cosh, tanh, inv, asin, acos, atan, ln, log10, sgn, floor, ceil, round, rand</i><p>Ternary logical operator:"
    "<i>a ? b : c</i><p>Constants: <i>pi, e, sqrt2, ln2</i>";

// Panorama: shown by the pan text, typed as a percentage.
void PanConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    // An empty input asks for the text of the value; anything else is typed text to be stored.
    // Typed "50" becomes 0.5, and "-150" becomes -1.5 and is limited to -1.
    if (input.IsEmpty()) {
        output = YPanToText(YLoadRelaxed(d.real.value));
        return;
    }
    output = YString();
    YStoreRelaxed(d.real.value, std::clamp(YString::ToDouble(input) / 100.0, d.real.minimum, d.real.maximum));
}

// The constructor places a row by its index, so the order of the rows is free. A null format
// becomes an empty string there.
struct RealRow
{
    Self::Parameter index;
    const char *id, *name;
    double minimum, maximum, defaultValue;
    int32_t curve;
    uint32_t flags;
    YParameterTextConverter converter;
    const char *format, *help;
};

// Times are held in seconds, even where the name says milliseconds: Update multiplies them by the
// sampling rate, so the delay's maximum of 10 means ten seconds.
const RealRow kReals[] = {
    {Self::Volume, "Volume", "Volume", 0, 1, 1, 0, 0x03, &YTextConverter<YPowerDecibelTextValue>, nullptr,
     "<name>Volume</name> defines input volume adjustment, which is basically only alternative to gain with "
     "different range."},
    {Self::Gain, "Gain", "Gain", -24, 24, 0, 0, 0x03, nullptr, "{+0.2} dB", "<name>Gain</name> defines input gain."},
    {Self::Panorama, "panorama", "Panorama", -1, 1, 0, 0, 0x03, &PanConverter, nullptr,
     "<name>Panorama</name> defines panorama applied on the input."},
    {Self::DCBlockerQuality, "DCBlockerQuality", "Quality", 0, 1, 0.5, 0, 0x01, &YTextConverter<YPercentTextValue>,
     nullptr,
     "<name>Quality</name> defines cut-off frequency of the DC blocker filter. There is no difference in CPU "
     "requirements, however higher quality causes longer filter tail. This means, that after the audio signal "
     "finishes, the filter will decay for longer time, which may be perceived as post-ringing."},
    {Self::DelayMilliseconds, "DelayMilliseconds", "Milliseconds", 0, 10, 0, 2, 0x29,
     &YTextConverter<YMillisecondsTextValue>, nullptr, "<name>Milliseconds</name> defines time to delay the signal."},
    {Self::RMSLength, "RMSLength", "Length", 0, 1, 0.01, 1, 0x21, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>Length</name> defines length of the RMS. Higher value provides smoother results, but slower response "
     "to transients."},
    {Self::RMSHold, "RMSHold", "Hold", 0, 1, 0, 2, 0x61, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>RMS hold</name> defines the time that signal RMS level holds its maximum."},
    {Self::Attack, "Attack", "Attack", 0, 1, 0.01, 2, 0x61, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>Attack</name> defines speed the envelope level can rise. The lower the value is, the faster the level "
     "can increase."},
    {Self::Release, "Release", "Release", 0, 1, 0.1, 2, 0x61, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>Release</name> defines speed the envelope level can fall. The lower the value is, the faster the level "
     "can decrease."},
    {Self::Add, "Add", "Add", -1, 1, 0, 0, 0x61, nullptr, nullptr,
     "<name>Add</name> increases every sample by specified value. Note that this basically adds DC component."},
    {Self::Exp, "Exp", "Exp", 0, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Exp</name> makes every sample y = x ^ base and mixes it with the original value. This operation inverts "
     "logarithm, however note that these operations can be completely inverted only for positive input values."},
    {Self::Log, "Log", "Log", 0, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Log</name> makes every sample y = log_base(x) and mixes it with the original value. This operation "
     "inverts exponential, however note that these operations can be completely inverted only for positive input "
     "values. Logarithm returns correct values for samples above zero only. For samples lower than or equal to "
     "1E-20, it returns the same value as for 1E-20."},
    {Self::Param1, "Param1", "Parameter 1", 0, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Parameter 1</name> defines variable <value>p1</value> (0..1), which may be used in the expression."},
    {Self::Param2, "Param2", "Parameter 2", 0, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Parameter 2</name> defines variable <value>p2</value> (0..1), which may be used in the expression."},
};

// A panel's on/off byte is not part of the row; the constructor looks it up in an array indexed by
// parameter.
struct SwitchRow
{
    Self::Parameter index;
    const char *id, *name;
    int32_t type;  // group (a panel switch, or none for the Basic caption) or switch
    uint32_t flags;
    const char* help;
};

const SwitchRow kSwitches[] = {
    {Self::Basic, "", "Basic", YParameterType::Group, 0x61,
     "<name>Basic panel</name> contains basic audio processing features."},
    {Self::InvertLeft, "InvertLeft", "Invert left channel", YParameterType::Boolean, 0x01,
     "<name>Invert left channel</name> inverts sign of all samples in left channel. It is useful when processing "
     "recordings, that are out-of-phase. It should not be used as a form of stereo-expansion."},
    {Self::InvertRight, "InvertRight", "Invert right channel", YParameterType::Boolean, 0x01,
     "<name>Invert right channel</name> inverts sign of all samples in right channel. It is useful when processing "
     "recordings, that are out-of-phase. It should not be used as a form of stereo-expansion."},
    {Self::SwapLeftRight, "SwapLeftRight", "Swap left and right channels", YParameterType::Boolean, 0x01,
     "<name>Swap left and right channels</name> swaps samples between left and right channels."},
    {Self::DCBlocker, "DCBlocker", "DC blocker", YParameterType::Group, 0x01,
     "<name>DC blocker</name> activates a DC blocking filter. DC is a zero-frequency usually caused by analog to "
     "digital converters, tube simulations etc. and you can imagine it by simply moving the waveform up or down. It "
     "can be considered an artifact, because, although it cannot be heard, it lowers available bitspace, so it may "
     "be needed to remove it. However since it is a filter and you should minimize filtering of the audio, you "
     "should use it only when needed, not as a general precaution."},
    {Self::DelayEnabled, "DelayEnabled", "Delay", YParameterType::Group, 0xA1,
     "<name>Delay panel</name> contains multiple ways of delaying the input signal. You may use it to fix phase "
     "problems, compensate for latency etc."},
    {Self::RMSEnabled, "RMSEnabled", "RMS", YParameterType::Group, 0x21,
     "<name>RMS panel</name> contains RMS (root-mean-square) detection parameters. RMS is usually used as input for "
     "envelope detector for dynamic processors."},
    {Self::EnvelopeEnabled, "EnvelopeEnabled", "Envelope", YParameterType::Group, 0xA1,
     "<name>Envelope panel</name> provides a simplified envelope detector. It doesn't make sense on its own, but "
     "you can use it to prepare secondary input for a side-chain compressor for example."},
    {Self::MathEnabled, "MathEnabled", "Math", YParameterType::Group, 0x61,
     "<name>Math panel</name> contains mathematical operations which may come handy for some audio processing."},
    {Self::ExpressionEnabled, "ExpressionEnabled", "Expression", YParameterType::Group, 0xA1,
     "<name>Expression panel</name> lets you perform processing based on mathematical expressions. Note that this "
     "processing is much slower than using standard components and also the audio quality may be worse. However it "
     "may server for specific purposes or testing new ideas."},
    {Self::Coder, "Coder", "Coder", YParameterType::Group, 0x61,
     "<name>Coder panel</name> contains operations for encoding and decoding the audio signal between different "
     "representations."},
};

// The position of an item is the value the processing uses: ApplyDCBlocker derives its stage count
// from it, ApplyMath indexes its bases with it and ApplyCoder switches on it. Reordering a list of
// texts therefore means changing that code as well, and count has to match the length of the list.
struct EnumerationRow
{
    Self::Parameter index;
    const char *id, *name;
    const char* const* items;
    int32_t count;
    const char* help;
};

const EnumerationRow kEnumerations[] = {
    {Self::DCBlockerAttenuation, "DCBlockerAttenuation", "Attenuation", kAttenuations, 6,
     "<name>Attenuation</name> defines attenuation for the DC component. Higher attenuation causes longer filter "
     "tail, higher affection of the frequencies above DC and higher CPU cost."},
    {Self::Base, "Base", "Base", kBases, 3,
     "<name>Base</name> defines base for the logarithm and exponential functions."},
    {Self::CoderMode, "CoderMode", "Mode", kCoderModes, 4,
     "<name>Mode</name> defines type of the encoding to perform."},
};

// Limits a result of the expression to -1..1; not-a-number gives 0.
float Limit(double r)
{
    const float v = static_cast<float>(r);
    // Only not-a-number differs from itself. It has to be caught before the clamp, whose
    // comparisons would all be false and let it through; infinities end at -1 or 1.
    if (!(v == v))
        return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

NustrelAudioEffectPlugin::NustrelAudioEffectPlugin()
{
    for (const RealRow& row : kReals) {
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue,
                 row.format != nullptr ? YString(row.format) : YString(), row.converter);
        d.real.curve = row.curve;
        d.flags = Flags(row.flags);
    }
    // Starts as all null, so rows without a panel byte, such as Basic, get a null pointer, which
    // SetSwitch tests for. The bytes are members, so the pointers hold as long as the descriptors
    // do.
    uint8_t* panels[ParameterCount] = {};
    panels[DCBlocker] = &dcBlockerOn;
    panels[DelayEnabled] = &delayOn;
    panels[RMSEnabled] = &rmsOn;
    panels[EnvelopeEnabled] = &envelopeOn;
    panels[MathEnabled] = &mathOn;
    panels[ExpressionEnabled] = &expressionOn;
    panels[Coder] = &coderOn;
    for (const SwitchRow& row : kSwitches) {
        YParameterDescriptor& d = parameters[row.index];
        d.type = row.type;
        d.name = row.name;
        d.identifier = row.id;
        d.help = row.help;
        d.flags = Flags(row.flags);
        d.group.enable = panels[row.index];
    }
    for (const EnumerationRow& row : kEnumerations) {
        YParameterDescriptor& d = parameters[row.index];
        d.type = YParameterType::Enumeration;
        d.name = row.name;
        d.identifier = row.id;
        d.help = row.help;
        d.flags = Flags(0x01);
        d.enumeration.items = row.items;
        d.enumeration.count = row.count;
    }
    YParameterDescriptor& samples = parameters[DelaySamples];
    samples.type = YParameterType::Integer;
    samples.name = "Samples";
    samples.identifier = "DelaySamples";
    samples.help = "<name>Samples</name> defines number of samples to delay the signal.";
    samples.flags = Flags(0x21);
    samples.integer.minimum = 0;
    // DelayCapacity adds this maximum to the longest time, so raising it enlarges the line of
    // every channel.
    samples.integer.maximum = 10000;
    YParameterDescriptor& text = parameters[ExpressionText];
    text.type = YParameterType::Text;
    text.name = "Expression";
    text.identifier = "Expression";
    text.help = kExpressionHelp;
    text.flags = Flags(0x61);
    // The default expression hands the input through, apart from the limiting to -1..1.
    text.text = "x";

    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x04);

    // Each channel has its own table, which keeps the histories of the channels apart. The names
    // are all added before the first Find, and the pointers found are kept so that processing
    // writes variables without looking up names. A name used in BindPrograms has to exist here to
    // get a slot.
    for (Context& c : contexts) {
        const char* names[] = {"x", "x1", "x2", "x3", "x4", "y1", "y2", "y3", "y4", "p1", "p2", "SR", "N"};
        for (const char* name : names)
            c.table.Add(name, 0.0);
        c.x = c.table.Find("x");
        const char* xs[] = {"x1", "x2", "x3", "x4"};
        const char* ys[] = {"y1", "y2", "y3", "y4"};
        // Entry k stands for the sample k + 1 steps back: xHistory[0] is x1 and xHistory[3] is x4.
        for (int32_t k = 0; k < 4; ++k) {
            c.xHistory[k] = c.table.Find(xs[k]);
            c.yHistory[k] = c.table.Find(ys[k]);
        }
        c.p1 = c.table.Find("p1");
        c.p2 = c.table.Find("p2");
        c.rate = c.table.Find("SR");
        c.index = c.table.Find("N");
    }
}

NustrelAudioEffectPlugin::~NustrelAudioEffectPlugin() = default;

double NustrelAudioEffectPlugin::Value(int32_t index) const
{
    return YParameterRamp::Current(parameters[index]);
}

// Group switches are written through the pointer to the panel byte, booleans into the descriptor;
// other types, and a group without a panel byte, are left alone. The DC blocker, math and coder
// bytes are read by the next Process, whereas delay, RMS, envelope and expression change in
// Process after the next Update.
void NustrelAudioEffectPlugin::SetSwitch(int32_t index, bool on)
{
    YParameterDescriptor& d = parameters[index];
    if (d.type == YParameterType::Group && d.group.enable != nullptr)
        *d.group.enable = on ? 1 : 0;
    else if (d.type == YParameterType::Boolean)
        YStoreRelaxed(d.boolean.value, static_cast<uint8_t>(on ? 1 : 0));
}

int32_t NustrelAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    // The per-channel arrays hold MaximumChannels entries, and the loops over channelCount rely on
    // this limit. Channels beyond it are not processed.
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    // A line already sized for this rate is kept: switched off below, it
    // reads as silent when it is switched on again, so nothing needs
    // clearing (a state load sets the format again).
    const int32_t capacity = rate >= 1 ? DelayCapacity() : 0;
    // Covers all the channels there can be, not just those in use, so a channel added by a later
    // format starts from cleared state.
    for (int32_t c = 0; c < MaximumChannels; ++c) {
        // Lines of unused channels or of another size give up their memory here; Update sizes
        // those in use again once the delay is on.
        if (c >= channelCount || delays[c].Size() != capacity)
            delays[c].Empty();
        std::fill(std::begin(dcInput[c]), std::end(dcInput[c]), 0.0f);
        std::fill(std::begin(dcOutput[c]), std::end(dcOutput[c]), 0.0f);
        rmsState[c] = 0.0;
        envelopeState[c] = 0.0;
        Context& context = contexts[c];
        *context.x = 0.0;
        // With the histories and the sample counter at zero an expression starts afresh: sin(1000
        // * 2 * pi * n / sr) begins at n = 0 again.
        for (int32_t k = 0; k < 4; ++k)
            *context.xHistory[k] = *context.yHistory[k] = 0.0;
        *context.p1 = *context.p2 = 0.0;
        *context.rate = rate;
        *context.index = 0.0;
    }
    // Makes the next Update treat the delay as newly switched on, which resets delayFilled and so
    // hides the old content of a line that was kept.
    delayActive = false;
    return 0;
}

int32_t NustrelAudioEffectPlugin::DelayCapacity() const
{
    const YParameterDescriptor& samples = parameters[DelaySamples];
    // Built from the maxima of both delay parameters and not from their current values. At 48000
    // that is 480000 + 10000 = 490000 samples.
    const double longest = std::floor(sampleRate * parameters[DelayMilliseconds].real.maximum + 0.5) +
                           std::max(samples.integer.maximum, 0);
    // The limits are applied while the value is still a double, because converting one beyond the
    // integer range is undefined. The lower limit keeps a line at least one sample long.
    return static_cast<int32_t>(std::clamp(longest, 1.0, double(INT32_MAX)));
}

void NustrelAudioEffectPlugin::Update()
{
    // Without a rate no length in samples can be worked out, so everything keeps its earlier
    // state.
    if (sampleRate < 1)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const double rate = sampleRate;

    // A line switched on again starts silent instead of replaying what it
    // held when it was switched off.
    const bool wasActive = delayActive;
    // Cleared first and set again below only for a delay of at least one sample, so a switched-off
    // panel and a total of zero both end up inactive. The earlier value has to be saved before
    // this.
    delayActive = false;
    if (YLoadRelaxed(delayOn) != 0) {
        // The lines are sized once, when the panel is switched on at this
        // rate, for the longest delay the parameters allow: a length change
        // (automation) then moves the read point only, with no allocation
        // and no resampling of up to 10 s of samples.
        const int32_t capacity = DelayCapacity();
        // Normally the sizes match and nothing is allocated; Resize runs the first time the panel
        // is on after SetFormat emptied a line.
        for (int32_t c = 0; c < channelCount; ++c)
            if (delays[c].Size() != capacity)
                delays[c].Resize(capacity);
        // Rounds to the nearest sample: 0.0015 s at 44100 is 66.15, so 66. The delay in samples is
        // then added on top, so both parameters act together.
        const double time = std::floor(rate * Value(DelayMilliseconds) + 0.5);
        const int64_t total = static_cast<int64_t>(time) + YLoadRelaxed(parameters[DelaySamples].integer.value);
        if (total >= 1) {
            delayActive = true;
            // Keeps the read distance within the line even if the stored parameters add up to more
            // than its size.
            delayLength = static_cast<int32_t>(std::min<int64_t>(total, capacity));
            // Switched on again, the line is read as silent until it holds
            // the delay's worth of new samples (no clearing of 10 s here).
            if (!wasActive)
                delayFilled = 0;
        }
    }

    rmsActive = YLoadRelaxed(rmsOn) != 0;
    if (rmsActive) {
        const double length = Value(RMSLength) * rate;
        // A length of 0.01 s at 48000 is 480 samples and gives a memory of about 0.9979 and a
        // weight of about 0.0021. A length of zero gives memory 0 and weight 1, so the stage
        // follows the square of the current sample.
        rmsMemory = std::fabs(length) < 1e-50 ? 0.0 : std::exp(-1.0 / length);
        rmsWeight = 1.0 - rmsMemory;
        const double holdTime = Value(RMSHold) * rate;
        // Without a hold time the factor is 0, the held level in ApplyRMS is then 0 too, and the
        // running average decides alone.
        rmsHold = std::fabs(holdTime) < 1e-50 ? 0.0 : std::exp(-1.0 / holdTime);
    }

    envelopeActive = YLoadRelaxed(envelopeOn) != 0;
    if (envelopeActive) {
        // The same rule as for the RMS memory: a time of zero gives 0, so the envelope jumps to
        // the new magnitude at once.
        auto factor = [rate](double seconds) {
            const double t = seconds * rate;
            return std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1.0 / t);
        };
        attackFactor = factor(Value(Attack));
        releaseFactor = factor(Value(Release));
    }

    // The text is compiled (which allocates) only when it changed, and
    // whether or not the panel is on: an Update for another parameter, or
    // the switch, as automation runs it on the audio thread, keeps the
    // programs.
    const YString& text = parameters[ExpressionText].text;
    // The flag tells "nothing compiled yet" apart from an empty text, which would otherwise
    // compare equal to the initial compiledText if that is empty too.
    bool same = compiled && text.Length() == compiledText.Length();
    for (int32_t k = 0; same && k < text.Length(); ++k)
        same = text.UnitAt(k) == compiledText.UnitAt(k);
    if (!same) {
        expression.reset();
        // The text is recorded before the attempt, so one that fails to compile is not tried again
        // at each Update.
        compiledText = text;
        compiled = true;
        try {
            expression = YExpression::Compile(text);
        } catch (const YException&) {
            // With no expression the stage is skipped and the signal passes on unchanged, without
            // the limiting.
            expression.reset();
        }
        // Runs after a failure as well, where it replaces the old programs with empty ones.
        BindPrograms();
    }
    expressionActive = YLoadRelaxed(expressionOn) != 0 && expression != nullptr;
}

// Builds one program per channel from the shared expression tree, bound to the variables of that
// channel's table. It first tries the form that handles runs of samples and falls back to one
// sample at a time where a result depends on the one before. Update calls it under the lock, so
// Process does not meet a half-bound context.
void NustrelAudioEffectPlugin::BindPrograms()
{
    for (Context& c : contexts) {
        if (expression == nullptr) {
            c.program = YExpressionProgram();
            continue;
        }
        // Runs of samples read x, its history and N per sample; a tree that
        // reads its own earlier results, or calls rand, runs sample by sample
        // with every variable read from its slot.
        bool readsResults = false;
        // Makes the function that resolves a variable name. With runs on, it also assigns a lane;
        // with runs off, it leaves the slot alone. An unknown name yields a null slot.
        auto bind = [&c, &readsResults](bool runs) {
            return [&c, &readsResults, runs](const YString& name) {
                YExpressionProgram::Binding binding;
                binding.slot = c.table.Find(name);
                // Filled in as a side effect of resolving names, so the flag has a meaning only
                // after the first program has been built.
                for (int32_t k = 0; k < 4; ++k)
                    readsResults = readsResults || (binding.slot != nullptr && binding.slot == c.yHistory[k]);
                if (!runs || binding.slot == nullptr)
                    return binding;
                // Lane numbers are positions in the array that ExpressionInRuns passes: 0 for x, 1
                // to 4 for x1 to x4, 5 for N. The two places have to change together. p1, p2 and
                // SR get no lane because they stay constant during a block.
                if (binding.slot == c.x)
                    binding.lane = 0;
                for (int32_t k = 0; k < 4; ++k)
                    if (binding.slot == c.xHistory[k])
                        binding.lane = 1 + k;
                if (binding.slot == c.index)
                    binding.lane = 5;
                return binding;
            };
        };
        c.program = YExpressionProgram(*expression, bind(true));
        // An expression like 0.5*x + 0.5*y1 needs the result of one sample before it can start the
        // next, which a run computed in one go cannot offer.
        c.perSample = readsResults || c.program.CallsRand();
        // Bound anew without lanes, because ExpressionPerSample passes a null pointer in their
        // place.
        if (c.perSample)
            c.program = YExpressionProgram(*expression, bind(false));
    }
}

int32_t NustrelAudioEffectPlugin::GetTailSize()
{
    // An expression can feed on its own results or on the sample counter and so go on sounding
    // without input; no finite count covers that.
    if (expressionActive)
        return -1;
    // The stages run one after another, so their tails add up. The sum is kept in 64 bits and
    // limited at the end.
    int64_t tail = 0;
    if (delayActive)
        tail += delayLength;
    if (YLoadRelaxed(dcBlockerOn) != 0)
        tail += DCBlockerTail;
    // Four time constants leave exp(-4), about 2 percent, of the state. An RMS length of 0.01 s
    // without hold at 48000 counts as 1920 samples.
    if (YLoadRelaxed(rmsOn) != 0)
        tail += static_cast<int64_t>(4.0 * sampleRate * (Value(RMSLength) + Value(RMSHold)));
    if (envelopeActive)
        tail += static_cast<int64_t>(4.0 * sampleRate * (Value(Attack) + Value(Release)));
    return static_cast<int32_t>(std::min<int64_t>(tail, INT32_MAX));
}

void NustrelAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0 || channelCount <= 0)
        return;
    // False means that the outputs have not been touched and the signal is still in the inputs,
    // which decides what the gain stage reads from.
    const bool written = ApplyVolumeAndPanorama(inputs, outputs, frames);
    const bool dcBlocker = YLoadRelaxed(dcBlockerOn) != 0;
    // Channel 0 exists after the check above; the right flag also needs a second channel, so the
    // loops that use it do not reach past a mono buffer.
    const bool invert[2] = {YLoadRelaxed(parameters[InvertLeft].boolean.value) != 0,
                            YLoadRelaxed(parameters[InvertRight].boolean.value) != 0 && channelCount >= 2};
    // Negation commutes exactly with the gain (rounding is symmetric), not
    // with the DC blocker's offset: without it the inversion rides along.
    const bool folded = !dcBlocker;
    // Has to run even at unity gain, because it is the step that then copies the inputs to the
    // outputs.
    ApplyGain(written ? outputs : inputs, outputs, frames, folded && invert[0], folded && invert[1]);
    // From here on the code uses what Update changes under the same lock: delay lines, smoothing
    // factors and programs. The volume and gain stages before it do without them.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (dcBlocker) {
        ApplyDCBlocker(outputs, frames);
        // The inversion follows the filter here, because the small offset the filter adds has a
        // fixed sign and would not be mirrored.
        for (int32_t c = 0; c < 2; ++c)
            if (invert[c])
                for (int32_t k = 0; k < frames; ++k)
                    outputs[c][k] = -outputs[c][k];
    }
    // Comes after the inversion, so "Invert left channel" acts on the left input, which then ends
    // up on the right.
    if (YLoadRelaxed(parameters[SwapLeftRight].boolean.value) != 0 && channelCount >= 2)
        std::swap_ranges(outputs[0], outputs[0] + frames, outputs[1]);
    if (delayActive)
        for (int32_t c = 0; c < channelCount; ++c)
            if (delays[c].Size() > 0) {
                delays[c].ProcessBlockDelayed(outputs[c], frames, delayLength);
                // Samples from before the line was switched on read as silence.
                const int64_t stale = std::clamp<int64_t>(delayLength - delayFilled, 0, frames);
                // With a delay of 100 and blocks of 64 the first block is silenced whole, the
                // second in its first 36 samples, and later ones not at all.
                std::fill(outputs[c], outputs[c] + stale, 0.0f);
            }
    // Advanced once per block, after the loop, because the lines of all channels share this count.
    // The limit keeps it from growing without end.
    if (delayActive)
        delayFilled = std::min<int64_t>(delayFilled + frames, INT32_MAX);
    // The order matters: RMS comes before the envelope, so with both on the envelope follows the
    // level and not the waveform.
    if (rmsActive)
        ApplyRMS(outputs, frames);
    if (envelopeActive)
        ApplyEnvelope(outputs, frames);
    if (YLoadRelaxed(mathOn) != 0)
        ApplyMath(outputs, frames);
    if (expressionActive && expression != nullptr)
        ApplyExpression(outputs, frames);
    // Sum and difference are defined for a pair, so the coder is skipped for any other channel
    // count.
    if (channelCount == 2 && YLoadRelaxed(coderOn) != 0)
        ApplyCoder(outputs, frames);
}

// Multiplies by the squared volume and, for two channels, applies the balance in the same pass.
// Returns false when there is nothing to do and the outputs were left unwritten; Process then lets
// ApplyGain read the inputs.
bool NustrelAudioEffectPlugin::ApplyVolumeAndPanorama(float** inputs, float** outputs, int32_t frames)
{
    const YParameterRamp volume = YParameterRamp::Next(parameters[Volume], frames);
    double g = volume.start * volume.start;
    const double end = volume.start + volume.step * frames;
    // The squares are taken at the two ends of the block with a straight line between them. Volume
    // going from 0.5 to 1 over 100 frames moves the gain from 0.25 to 1 in steps of 0.0075.
    const double gStep = volume.ramps ? (end * end - g) / frames : 0.0;
    // A steady unity volume leaves the block to the gain stage.
    const bool unity = !volume.ramps && std::fabs(g - 1.0) < 1e-50;
    auto plainGain = [&] {
        if (unity)
            return false;
        for (int32_t c = 0; c < channelCount; ++c) {
            // Restarts at the block's first gain for each channel, so all channels get the same
            // ramp.
            double gain = g;
            for (int32_t k = 0; k < frames; ++k, gain += gStep)
                outputs[c][k] = static_cast<float>(inputs[c][k] * gain);
        }
        return true;
    };
    if (channelCount != 2)
        return plainGain();
    // Asked for a single frame, so the step is the change over the whole block; it is limited
    // first and spread over the frames afterwards.
    const YParameterRamp pan = YParameterRamp::Next(parameters[Panorama], 1);
    double p = std::clamp(pan.start, -1.0, 1.0);
    double d = pan.step;
    // Keeps the end of the ramp within -1..1: from 0.9 a change of 0.3 is cut to 0.1. Otherwise a
    // mix factor such as 1 - p could turn negative.
    if (pan.ramps)
        d = d > 0 ? std::min(d, 1.0 - p) : std::max(d, -1.0 - p);
    // A steady centre position leaves both channels as they are, so the volume alone decides
    // whether anything has to be written.
    if (!pan.ramps && std::fabs(p) < 1e-50)
        return plainGain();
    const double pStep = pan.ramps ? d / frames : 0.0;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    for (int32_t k = 0; k < frames; ++k, p += pStep, g += gStep) {
        float ll, lr, rl, rr;
        // With p = 0.25 the left output is 0.75 l and the right one r + 0.25 l; negative values
        // mirror this. The part taken from one side is moved to the other, so the sum of both
        // channels changes by the volume alone.
        if (p < 0) {
            ll = 1.0f, lr = static_cast<float>(-p), rl = 0.0f, rr = static_cast<float>(1.0 + p);
        } else {
            ll = static_cast<float>(1.0 - p), lr = 0.0f, rl = static_cast<float>(p), rr = 1.0f;
        }
        // Both samples are read before either output is written, as the host may pass the same
        // buffers for input and output.
        const float l = inL[k], r = inR[k];
        outL[k] = static_cast<float>(g * (ll * l + lr * r));
        outR[k] = static_cast<float>(g * (rr * r + rl * l));
    }
    return true;
}

void NustrelAudioEffectPlugin::ApplyGain(float* const* from, float** outputs, int32_t frames, bool negateLeft,
                                         bool negateRight)
{
    const YParameterRamp gain = YParameterRamp::Next(parameters[Gain], frames);
    const double g = gainFactor.Of(gain.start);
    // Decided from the unsigned factor, so an inverted channel at 0 dB still takes the unity path,
    // which negates without multiplying.
    const bool unity = !gain.ramps && std::fabs(g - 1.0) < 1e-50;
    // A negated factor gives the negated product, rounded alike.
    if (!gain.ramps && !unity) {
        for (int32_t c = 0; c < channelCount; ++c) {
            const float* in = from[c];
            float* out = outputs[c];
            // Folding the sign into the factor inverts a channel without a second pass over the
            // block.
            const double factor = (c == 0 && negateLeft) || (c == 1 && negateRight) ? -g : g;
            for (int32_t k = 0; k < frames; ++k)
                out[k] = static_cast<float>(in[k] * factor);
        }
        return;
    }
    // The decibel values at both ends are converted and the factor moves in a straight line
    // between them. From 0 to 6 dB it passes about 1.5 halfway, not the 1.41 of 3 dB.
    const double end = gain.ramps ? gainFactor.Of(gain.start + gain.step * frames) : g;
    ApplyRampOrUnity(from, outputs, frames, negateLeft, negateRight, g, end, unity);
}

void NustrelAudioEffectPlugin::ApplyRampOrUnity(float* const* from, float** outputs, int32_t frames, bool negateLeft,
                                                bool negateRight, double g, double end, bool unity)
{
    // Process has already refused blocks without frames, so the division is defined.
    const double step = unity ? 0.0 : (end - g) / frames;
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* in = from[c];
        float* out = outputs[c];
        const bool negate = (c == 0 && negateLeft) || (c == 1 && negateRight);
        const double sign = negate ? -1.0 : 1.0;
        if (unity) {
            // At unity a channel needs work only if it is to be negated or if its signal is still
            // in another buffer; in and out are the same once the volume stage has written the
            // outputs.
            if (negate)
                for (int32_t k = 0; k < frames; ++k)
                    out[k] = -in[k];
            else if (in != out)
                std::copy(in, in + frames, out);
        } else {
            // Start and step change sign together, so the ramp runs from -g to -end.
            double v = sign * g;
            const double signedStep = sign * step;
            for (int32_t k = 0; k < frames; ++k, v += signedStep)
                out[k] = static_cast<float>(in[k] * v);
        }
    }
}

void NustrelAudioEffectPlugin::ApplyDCBlocker(float** outputs, int32_t frames)
{
    // The factor runs from 0.995 to 0.999. It multiplies what is left of a constant input once per
    // sample, which halves it in about 138 samples at the low end and 693 at the high end. The
    // rate plays no part, so the cut-off frequency scales with it.
    const float r = static_cast<float>(0.995 + 0.004 * Value(DCBlockerQuality));
    // Item 0 runs one stage and item 2, "-18dB / octave", runs three. The limit keeps the loop
    // inside the state arrays.
    const int32_t stages =
        std::clamp(YLoadRelaxed(parameters[DCBlockerAttenuation].enumeration.value), 0, DCBlockerStages - 1) + 1;
    for (int32_t c = 0; c < channelCount; ++c) {
        // A stage filters the whole block before the next one reads it. That equals going through
        // all stages per sample, since a stage looks at nothing later than the current sample.
        for (int32_t s = 0; s < stages; ++s) {
            float xPrev = dcInput[c][s], yPrev = dcOutput[c][s];
            for (int32_t k = 0; k < frames; ++k) {
                const float x = outputs[c][k];
                // The difference removes a constant level and the feedback keeps the rest. The
                // tiny addend stops the state from fading into denormal numbers during silence.
                const float y = r * yPrev + (x - xPrev) + 1e-15f;
                xPrev = x;
                yPrev = y;
                outputs[c][k] = y;
            }
            dcInput[c][s] = xPrev;
            dcOutput[c][s] = yPrev;
        }
    }
}

void NustrelAudioEffectPlugin::ApplyRMS(float** outputs, int32_t frames)
{
    for (int32_t c = 0; c < channelCount; ++c) {
        double state = rmsState[c];
        for (int32_t k = 0; k < frames; ++k) {
            const float x = outputs[c][k];
            const float s = x * x;
            // Takes the larger of the held level and the running average, so the level rises by
            // the average but falls no faster than the hold factor. With state 1, silence, hold
            // 0.9 and memory 0.5 the average would give 0.5, and 0.9 is kept.
            state = std::max(rmsHold * state, s * rmsWeight + state * rmsMemory) + 1e-15f;
            // Replaces the sample by the level, so the later stages receive a non-negative signal.
            outputs[c][k] = static_cast<float>(std::sqrt(state));
        }
        rmsState[c] = state;
    }
}

void NustrelAudioEffectPlugin::ApplyEnvelope(float** outputs, int32_t frames)
{
    // Follows the magnitude, so the state never goes negative and its root
    // is always defined (for the non-negative output of the RMS stage the
    // magnitude is the sample itself).
    for (int32_t c = 0; c < channelCount; ++c) {
        double state = envelopeState[c];
        for (int32_t k = 0; k < frames; ++k) {
            const double x = std::fabs(outputs[c][k]);
            // A magnitude above the state selects attack, otherwise release. The comparison uses
            // the state itself and not its root, which is what goes out.
            const double f = x > state ? attackFactor : releaseFactor;
            state = x * (1.0 - f) + state * f + 1e-15f;
            // The state averages magnitudes, so a steady input of 0.25 settles at an output of
            // 0.5.
            outputs[c][k] = static_cast<float>(std::sqrt(state));
        }
        envelopeState[c] = state;
    }
}

// Adds, then raises to a power, then takes the logarithm, each step working on the result of the
// one before. A step whose amount is steady at zero is skipped, which leaves the samples exact and
// saves the costly calls.
void NustrelAudioEffectPlugin::ApplyMath(float** outputs, int32_t frames)
{
    const YParameterRamp add = YParameterRamp::Next(parameters[Add], frames);
    if (add.ramps) {
        for (int32_t c = 0; c < channelCount; ++c) {
            double v = add.start;
            for (int32_t k = 0; k < frames; ++k, v += add.step)
                outputs[c][k] += static_cast<float>(v);
        }
    } else if (std::fabs(add.start) >= 1e-50) {
        const float v = static_cast<float>(add.start);
        for (int32_t c = 0; c < channelCount; ++c)
            for (int32_t k = 0; k < frames; ++k)
                outputs[c][k] += v;
    }
    // Limited because it indexes both tables below, which have to keep the order of kBases.
    const int32_t base = std::clamp(YLoadRelaxed(parameters[Base].enumeration.value), 0, 2);
    const double bases[] = {2.0, 2.718281828459045, 10.0};
    // A logarithm to base b is ln(x) / ln(b). For base 2 and x = 0.25 that is -1.386 * 1.443 = -2.
    const double scales[] = {1.0 / std::log(2.0), 1.0, 1.0 / std::log(10.0)};
    const YParameterRamp exp = YParameterRamp::Next(parameters[Exp], frames);
    if (exp.ramps || std::fabs(exp.start) >= 1e-50) {
        for (int32_t c = 0; c < channelCount; ++c) {
            double m = exp.start;
            for (int32_t k = 0; k < frames; ++k, m += exp.step) {
                const double x = outputs[c][k];
                // Silence does not stay silent: with m = 0.5 an x of 0 gives 0.5 * 0 + 0.5 * 1 =
                // 0.5, whatever the base.
                outputs[c][k] = static_cast<float>((1.0 - m) * x + m * std::pow(bases[base], x));
            }
        }
    }
    const YParameterRamp log = YParameterRamp::Next(parameters[Log], frames);
    if (log.ramps || std::fabs(log.start) >= 1e-50) {
        for (int32_t c = 0; c < channelCount; ++c) {
            double m = log.start;
            for (int32_t k = 0; k < frames; ++k, m += log.step) {
                const double x = outputs[c][k];
                // The floor keeps the logarithm finite for zero and negative samples: base 10
                // gives -20 at full mix.
                outputs[c][k] = static_cast<float>((1.0 - m) * x + m * scales[base] * std::log(std::max(x, 1e-20)));
            }
        }
    }
}

void NustrelAudioEffectPlugin::ApplyExpression(float** outputs, int32_t frames)
{
    // Both parameters are read once and hold for the block, so unlike volume or gain they move in
    // steps from block to block.
    const double p1 = Value(Param1), p2 = Value(Param2);
    for (int32_t c = 0; c < channelCount; ++c) {
        Context& context = contexts[c];
        *context.p1 = p1;
        *context.p2 = p2;
        if (context.perSample)
            ExpressionPerSample(context, outputs[c], frames);
        else
            ExpressionInRuns(context, outputs[c], frames);
    }
}

// Evaluates one sample after another, so that a result is in the history before the next sample
// reads it. The variables travel through the slots of the context.
void NustrelAudioEffectPlugin::ExpressionPerSample(Context& c, float* samples, int32_t frames)
{
    for (int32_t k = 0; k < frames; ++k) {
        const double x = samples[k];
        *c.x = x;
        double r;
        c.program.Run(nullptr, 1, &r);
        // The output is limited, but the history below receives the raw result, so y1 to y4 may
        // lie outside -1..1.
        samples[k] = Limit(r);
        // Shifts from the oldest entry down, so a value is copied before it is overwritten.
        for (int32_t h = 3; h > 0; --h) {
            *c.xHistory[h] = *c.xHistory[h - 1];
            *c.yHistory[h] = *c.yHistory[h - 1];
        }
        *c.xHistory[0] = x;
        *c.yHistory[0] = r;
        *c.index += 1.0;
    }
}

// Evaluates many samples per call for expressions that use neither their own results nor rand. The
// context is loaded at the start of a run and written back at its end, so runs and blocks join
// without a seam.
void NustrelAudioEffectPlugin::ExpressionInRuns(Context& c, float* samples, int32_t frames)
{
    constexpr int32_t Run = YExpressionProgram::ChunkLength;
    // Four earlier values, then the run: x1 to x4 read the same array
    // shifted by one to four.
    double x[4 + Run], y[4 + Run], n[Run];
    for (int32_t start = 0; start < frames; start += Run) {
        const int32_t count = std::min(Run, frames - start);
        // Stores the history oldest first: x4 lands in x[0] and x1 in x[3], right before the first
        // new sample.
        for (int32_t h = 0; h < 4; ++h) {
            x[3 - h] = *c.xHistory[h];
            y[3 - h] = *c.yHistory[h];
        }
        for (int32_t k = 0; k < count; ++k) {
            x[4 + k] = samples[start + k];
            n[k] = *c.index + k;
        }
        // The order has to match the lane numbers in BindPrograms. Entry k of lane 1 is x[3 + k],
        // the sample before x[4 + k].
        const double* lanes[] = {x + 4, x + 3, x + 2, x + 1, x, n};
        c.program.Run(lanes, count, y + 4);
        for (int32_t k = 0; k < count; ++k)
            samples[start + k] = Limit(y[4 + k]);
        // Works for runs shorter than four as well: with count = 1 it reads x[4], x[3], x[2] and
        // x[1], so older values move up. The y history is kept although these programs do not read
        // it, so that an expression entered later finds the true earlier results.
        for (int32_t h = 0; h < 4; ++h) {
            *c.xHistory[h] = x[4 + count - 1 - h];
            *c.yHistory[h] = y[4 + count - 1 - h];
        }
        *c.x = x[4 + count - 1];
        *c.index += count;
    }
}

void NustrelAudioEffectPlugin::ApplyCoder(float** outputs, int32_t frames)
{
    float* l = outputs[0];
    float* r = outputs[1];
    const int32_t mode = YLoadRelaxed(parameters[CoderMode].enumeration.value);
    for (int32_t k = 0; k < frames; ++k) {
        const float a = l[k], b = r[k];
        switch (mode) {
        // Modes 0 and 1 undo each other: 0.6 and 0.2 become 0.4 and 0.2, and their sum and
        // difference give 0.6 and 0.2 again. The halving sits on the encoding side alone.
        case 0:
            l[k] = (a + b) * 0.5f;
            r[k] = (a - b) * 0.5f;
            break;
        case 1:
            l[k] = a + b;
            r[k] = a - b;
            break;
        case 2:
            l[k] = r[k] = (a + b) * 0.5f;
            break;
        case 3:
            l[k] = r[k] = (a - b) * 0.5f;
            break;
        // An unknown mode leaves the samples as they are.
        default:
            break;
        }
    }
}
