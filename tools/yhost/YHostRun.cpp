/*
 * Turns a command line into one run of a plug-in. ParseOptions fills a YOptions; YHostRun then
 * reads or generates the input, opens the library and the plug-in in it, and applies the loaded
 * state, the parameters, the listing, the editor session, the audio and the saved state in that
 * order. Run feeds the audio block by block, with the notes shifted to block frames. The helpers
 * answer false with a message in a common error string, and YHostRun picks the exit code by the
 * stage that failed.
 */
#include "tools/yhost/YHostRun.h"

#include "tools/yhost/YHostEditor.h"
#include "tools/yhost/YHostPlugin.h"
#include "tools/yhost/YHostWav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <sstream>

namespace {

constexpr int kDefaultBlock = 512;
// 65536 frames, the upper limit of --block; every block buffer in Run is allocated at the chosen
// block size.
constexpr int kMaxBlock = 1 << 16;
constexpr int kDefaultRate = 44100;
constexpr int kDefaultChannels = 2;
constexpr double kDefaultSeconds = 1.0;
constexpr double kDefaultFrequency = 1000.0;
constexpr double kDefaultAmplitude = 0.5;
constexpr int kDefaultVelocity = 100;
// Fixed, so that generated noise is the same on every run.
constexpr unsigned kNoiseSeed = 12345;
// 268435456 frames, about 101 minutes at 44100 Hz. It limits --frames, the frame of a note and the
// length worked out from --seconds.
constexpr long long kMaxGeneratedFrames = 1LL << 28;
// Upper limit of each --editor-drag coordinate; --click is not held to it.
constexpr int kMaxEditorPixel = 1 << 15;

// Goes to the normal output for --help and to the error output after a bad command line. The
// defaults are written out as text here, so a change to the constants above has to be repeated in
// it.
const char kUsage[] =
    "usage: yhost PLUGIN [options]\n"
    "  PLUGIN                 a VST 2.4 library, or a VST 3 library or .vst3 bundle\n"
    "  --format vst2|vst3     the interface (default: vst3 for .vst3 paths, else vst2 when\n"
    "                         the library has a VST 2.4 entry, else vst3)\n"
    "  --class NAME           the VST 3 class to create (default: the first audio module)\n"
    "  --in FILE.wav          process a file (16/24-bit PCM or 32-bit float)\n"
    "  --signal KIND          process a generated signal: sine[:HZ[:AMP]], noise[:AMP], silence\n"
    "  --seconds S | --frames N   length of the generated signal (default 1 s)\n"
    "  --rate HZ, --channels N    format of the generated signal (default 44100, 2)\n"
    "  --block N              frames per processing call (default 512)\n"
    "  --in-place             pass the same buffers as input and output\n"
    "  --param NAME|INDEX=V   set a parameter to the normalized value V (repeatable)\n"
    "  --note FRAME:on|off:PITCH[:VELOCITY[:CHANNEL]]   a MIDI note at a frame (repeatable)\n"
    "  --out FILE.wav         write the processed audio\n"
    "  --out-bits 16|24|32    sample format of --out (default 32: float)\n"
    "  --load-state FILE      restore a state saved with --save-state before anything else\n"
    "  --save-state FILE      save the plug-in's state after processing\n"
    "  --list                 print the parameters (index, id, value, name, display)\n"
    "  --print-midi           print the MIDI the plug-in sends (frame and bytes)\n"
    "  --editor               open the editor in a host window, click, resize, close (report lines)\n"
    "  --click X,Y            where --editor clicks, in editor pixels (default: the centre)\n"
    "  --editor-drag X1,Y1,X2,Y2  with --editor: also drag from X1,Y1 to X2,Y2 (editor pixels)\n"
    "  --editor-picture FILE.ppm  with --editor: write the editor's first paint (binary PPM)\n"
    "  --editor-drag-picture FILE.ppm  with --editor-drag: write the editor as the drag left it\n";

// The key stays text, a name or an index, because the plug-in whose parameters it refers to is not
// loaded yet while the options are parsed; FindParameter resolves it later.
struct YParameterSetting {
    std::string key;
    double value = 0.0;
};

// What the command line asked for, with the defaults for what it left out. An empty string means
// that the option was not given.
struct YOptions {
    std::string plugin, format, className, input, signal, output, loadState, saveState, picture, dragPicture;
    double seconds = kDefaultSeconds;
    // -1 takes the length from seconds; 0 or more wins over seconds, whichever option came first.
    long long frames = -1;
    int rate = kDefaultRate, channels = kDefaultChannels, block = kDefaultBlock;
    YHostSampleFormat outFormat = YHostSampleFormat::Float32;
    bool inPlace = false, list = false, printMidi = false, editor = false;
    // -1 is the value YHostRunEditor takes for the centre of the editor.
    int clickX = -1, clickY = -1;
    YHostEditorDrag drag;
    std::vector<YParameterSetting> parameters;
    // In frames of the whole run, sorted by frame once ParseOptions has succeeded; Run relies on
    // that order.
    std::vector<YHostMidiEvent> notes;
};

// Keeps empty parts, so that callers can count and refuse them: "0::60" gives three parts. An
// empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    // getline yields nothing after a closing separator, so the last empty part is added by hand:
    // "sine:" becomes "sine" and "", and the empty frequency is then refused instead of falling
    // back to the default.
    if (!text.empty() && text.back() == separator)
        parts.push_back("");
    return parts;
}

// The number must use up the whole text, so "1.5x" is refused; the finite test also refuses "inf",
// "nan" and values that overflow. value may be changed even when the answer is false.
bool ParseDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Decimal only, with both limits included. strtoll clamps a number too large for it to the end of
// its range, which the callers' much narrower limits then refuse. value may be changed even when
// the answer is false.
bool ParseLong(const std::string& text, long long& value, long long low, long long high)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && value >= low && value <= high;
}

// Leaves value alone on failure, so a default set before the call survives. The cast cannot lose
// anything because both limits are ints.
bool ParseInt(const std::string& text, int& value, int low, int high)
{
    long long v = 0;
    if (!ParseLong(text, v, low, high))
        return false;
    value = static_cast<int>(v);
    return true;
}

// Reads FRAME:on|off:PITCH[:VELOCITY[:CHANNEL]] and fills event once every part is valid.
// "0:on:60" gives the bytes 90 3C 64 in hex: channel 1 and velocity 100 by default.
// "480:off:60:0:10" gives 89 3C 00 at frame 480.
bool ParseNote(const std::string& text, YHostMidiEvent& event)
{
    std::vector<std::string> parts = Split(text, ':');
    if (parts.size() < 3 || parts.size() > 5)
        return false;
    long long frame = 0;
    int pitch = 0, velocity = kDefaultVelocity, channel = 1;
    if (!ParseLong(parts[0], frame, 0, kMaxGeneratedFrames) || (parts[1] != "on" && parts[1] != "off") ||
        !ParseInt(parts[2], pitch, 0, 127) || (parts.size() > 3 && !ParseInt(parts[3], velocity, 0, 127)) ||
        (parts.size() > 4 && !ParseInt(parts[4], channel, 1, 16)))
        return false;
    event.frame = frame;
    // The status is in the high four bits and the channel in the low four, counted from 0, so
    // channels 1 to 16 are stored as 0 to 15.
    event.bytes[0] = static_cast<unsigned char>((parts[1] == "on" ? 0x90 : 0x80) | (channel - 1));
    event.bytes[1] = static_cast<unsigned char>(pitch);
    event.bytes[2] = static_cast<unsigned char>(velocity);
    return true;
}

// False with a message on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, YOptions& options, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not see it as
        // an option of its own. The next argument is taken whatever it looks like, even with a
        // leading dash.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--format") {
            if (!value(options.format))
                return false;
            if (options.format != "vst2" && options.format != "vst3") {
                error = "--format takes vst2 or vst3";
                return false;
            }
        } else if (a == "--class") {
            if (!value(options.className))
                return false;
        } else if (a == "--in") {
            if (!value(options.input))
                return false;
        } else if (a == "--signal") {
            if (!value(options.signal))
                return false;
        } else if (a == "--out") {
            if (!value(options.output))
                return false;
        } else if (a == "--load-state") {
            if (!value(options.loadState))
                return false;
        } else if (a == "--save-state") {
            if (!value(options.saveState))
                return false;
        } else if (a == "--seconds") {
            // When the value is missing, this message replaces the one the lambda has set; the
            // other options that check their value do the same.
            if (!value(v) || !ParseDouble(v, options.seconds) || options.seconds < 0) {
                error = "--seconds takes a length of 0 or more";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v) || !ParseLong(v, options.frames, 0, kMaxGeneratedFrames)) {
                error = "--frames takes a frame count";
                return false;
            }
        } else if (a == "--rate") {
            if (!value(v) || !ParseInt(v, options.rate, 1000, 1536000)) {
                error = "--rate takes a sample rate from 1000 to 1536000";
                return false;
            }
        } else if (a == "--channels") {
            if (!value(v) || !ParseInt(v, options.channels, 1, 64)) {
                error = "--channels takes 1 to 64";
                return false;
            }
        } else if (a == "--block") {
            if (!value(v) || !ParseInt(v, options.block, 1, kMaxBlock)) {
                error = "--block takes 1 to " + std::to_string(kMaxBlock);
                return false;
            }
        } else if (a == "--out-bits") {
            if (!value(v) || (v != "16" && v != "24" && v != "32")) {
                error = "--out-bits takes 16, 24 or 32";
                return false;
            }
            options.outFormat = v == "16" ? YHostSampleFormat::Pcm16 : v == "24" ? YHostSampleFormat::Pcm24
                                                                                 : YHostSampleFormat::Float32;
        } else if (a == "--param") {
            if (!value(v))
                return false;
            // The last equals sign separates the value, so a parameter name may contain one:
            // "A=B=0.5" sets "A=B" to 0.5. A sign in first place would leave no name and is
            // refused.
            std::size_t equals = v.rfind('=');
            YParameterSetting setting;
            if (equals == std::string::npos || equals == 0 || !ParseDouble(v.substr(equals + 1), setting.value) ||
                setting.value < 0.0 || setting.value > 1.0) {
                error = "--param takes NAME=VALUE or INDEX=VALUE with a value from 0 to 1: \"" + v + "\"";
                return false;
            }
            setting.key = v.substr(0, equals);
            options.parameters.push_back(setting);
        } else if (a == "--note") {
            YHostMidiEvent event;
            if (!value(v) || !ParseNote(v, event)) {
                error = "--note takes FRAME:on|off:PITCH[:VELOCITY[:CHANNEL]]: \"" + v + "\"";
                return false;
            }
            options.notes.push_back(event);
        } else if (a == "--in-place") {
            options.inPlace = true;
        } else if (a == "--list") {
            options.list = true;
        } else if (a == "--editor") {
            options.editor = true;
        } else if (a == "--editor-picture") {
            if (!value(options.picture))
                return false;
        } else if (a == "--editor-drag-picture") {
            if (!value(options.dragPicture))
                return false;
        } else if (a == "--click") {
            // The extra character catches trailing text: "10,20" converts two fields and passes,
            // "10,20x" converts three and is refused.
            char tail = 0;
            if (!value(v) || std::sscanf(v.c_str(), "%d,%d%c", &options.clickX, &options.clickY, &tail) != 2 ||
                options.clickX < 0 || options.clickY < 0) {
                error = "--click takes X,Y with X and Y of 0 or more";
                return false;
            }
        } else if (a == "--editor-drag") {
            if (!value(v))
                return false;
            const std::vector<std::string> parts = Split(v, ',');
            int p[4] = {};
            // Stops at the first bad part; p is used once all four are good.
            bool good = parts.size() == 4;
            for (std::size_t k = 0; good && k < 4; ++k)
                good = ParseInt(parts[k], p[k], 0, kMaxEditorPixel);
            // Two equal points are refused because YHostEditorDrag::IsSet takes them to mean that
            // there is no drag.
            if (!good || (p[0] == p[2] && p[1] == p[3])) {
                error = "--editor-drag takes X1,Y1,X2,Y2 of two different points: \"" + v + "\"";
                return false;
            }
            // The picture path stays empty here and is filled in after the loop, so
            // --editor-drag-picture may come before or after this option.
            options.drag = YHostEditorDrag{p[0], p[1], p[2], p[3], {}};
        } else if (a == "--print-midi") {
            options.printMidi = true;
        } else if (a == "--help" || a == "-h") {
            // False with an empty message is the sign for help: YHostRun then prints the usage and
            // returns kYHostOk.
            error.clear();
            return false;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option \"" + a + "\"";
            return false;
        } else if (options.plugin.empty()) {
            // The first argument that is no option names the plug-in, wherever it stands among the
            // options.
            options.plugin = a;
        } else {
            error = "more than one plug-in given: \"" + a + "\"";
            return false;
        }
    }
    // The checks from here on compare options with each other, so they wait until all arguments
    // have been read and the order on the command line does not matter.
    if (options.plugin.empty()) {
        error = "no plug-in given";
        return false;
    }
    if (!options.input.empty() && !options.signal.empty()) {
        error = "--in and --signal exclude each other";
        return false;
    }
    if (!options.output.empty() && options.input.empty() && options.signal.empty()) {
        error = "--out needs --in or --signal";
        return false;
    }
    if (!options.picture.empty() && !options.editor) {
        error = "--editor-picture needs --editor";
        return false;
    }
    if (!options.dragPicture.empty() && !options.drag.IsSet()) {
        error = "--editor-drag-picture needs --editor-drag";
        return false;
    }
    options.drag.picturePath = options.dragPicture;
    // Run walks the notes once from front to back, so they must be in frame order. The stable sort
    // keeps the given order within a frame: an off and then an on at frame 480 reach the plug-in
    // that way round.
    std::stable_sort(options.notes.begin(), options.notes.end(),
                     [](const YHostMidiEvent& a, const YHostMidiEvent& b) { return a.frame < b.frame; });
    return true;
}

// Fills audio with the signal that --signal describes, in the rate and channel count of the
// options. A bad description or too great a length is refused before any sample memory is taken.
bool Generate(const YOptions& options, YHostAudio& audio, std::string& error)
{
    std::vector<std::string> parts = Split(options.signal, ':');
    // There is a first part because the caller comes here with a signal text that is not empty.
    const std::string& kind = parts[0];
    // 0.5 seconds at 44100 Hz are 22050 frames; a length of 0 is allowed and gives channels
    // without samples.
    long long frames = options.frames >= 0 ? options.frames : std::llround(options.seconds * options.rate);
    if (frames > kMaxGeneratedFrames) {
        error = "the generated signal is too long";
        return false;
    }
    double frequency = kDefaultFrequency, amplitude = kDefaultAmplitude;
    bool good = true;
    if (kind == "sine") {
        good = parts.size() <= 3 && (parts.size() < 2 || ParseDouble(parts[1], frequency)) &&
               (parts.size() < 3 || ParseDouble(parts[2], amplitude));
    } else if (kind == "noise") {
        good = parts.size() <= 2 && (parts.size() < 2 || ParseDouble(parts[1], amplitude));
    } else if (kind == "silence") {
        good = parts.size() == 1;
    } else {
        good = false;
    }
    // Noise and silence leave the frequency at its default, which passes, so the test matters for
    // a sine alone. The amplitude has no upper limit.
    if (!good || frequency <= 0.0 || amplitude < 0.0) {
        error = "--signal takes sine[:HZ[:AMP]], noise[:AMP] or silence: \"" + options.signal + "\"";
        return false;
    }
    audio.sampleRate = options.rate;
    audio.channels.assign(static_cast<std::size_t>(options.channels), std::vector<float>(static_cast<std::size_t>(frames)));
    // Made anew with the same seed at each call. Every channel draws its own number at every
    // frame, so the channels differ, and another channel count also changes what each channel
    // gets.
    std::mt19937 random(kNoiseSeed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (long long i = 0; i < frames; ++i)
        for (auto& channel : audio.channels) {
            double v = 0.0;
            // The phase comes from the frame number and not from a running sum, so rounding errors
            // do not add up. All channels are equal. At 1000 Hz and 44100 Hz a period takes 44.1
            // frames, and frame 11 is near the peak.
            if (kind == "sine")
                v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / options.rate);
            else if (kind == "noise")
                v = amplitude * uniform(random);
            channel[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
    return true;
}

// Finds a parameter by its position or by its name without regard to case; the first match wins
// when names repeat. False, with index unchanged, when neither fits.
bool FindParameter(const std::vector<YHostParameter>& parameters, const std::string& key, int& index)
{
    long long number = 0;
    // A whole number in range is an index even if some parameter has that number as its name; one
    // out of range is still tried as a name. With no parameters the upper limit is -1, so no
    // number passes.
    if (ParseLong(key, number, 0, static_cast<long long>(parameters.size()) - 1)) {
        index = static_cast<int>(number);
        return true;
    }
    auto lower = [](std::string s) {
        // The character goes in as unsigned because tolower is undefined for negative values other
        // than EOF, which plain chars above 127 can be.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    for (const YHostParameter& p : parameters)
        if (lower(p.name) == lower(key)) {
            index = p.index;
            return true;
        }
    return false;
}

// frame counts from the start of the run and is printed in place of m.frame, which counts from the
// start of the block. A note on at 480 gives midi, 480, 90, 3C and 64 with tabs between them.
std::string PrintMidi(long long frame, const YHostMidiEvent& m)
{
    std::ostringstream line;
    line << "midi\t" << frame;
    char hex[8];
    for (unsigned char b : m.bytes) {
        std::snprintf(hex, sizeof(hex), "\t%02X", static_cast<unsigned>(b));
        line << hex;
    }
    return line.str();
}

// Sends the whole input through the plug-in and collects as many output frames as the input has.
// input must not be null, and options.notes must be sorted by frame. Stop is called on both ways
// out once Start has succeeded.
bool Run(const YOptions& options, YHostPlugin& plugin, const YHostAudio* input, YHostAudio& output, std::ostream& out,
         std::string& error)
{
    const int inputs = plugin.InputChannels(), outputs = plugin.OutputChannels();
    const long long frames = input->Frames();
    const int block = options.block;
    // In place needs one buffer per channel of the wider side.
    const int shared = std::max(inputs, outputs);
    // With one input and two outputs in place, two buffers are made and both sides use them; the
    // second carries silence into the plug-in and its output back.
    std::vector<std::vector<float>> inBuffers(static_cast<std::size_t>(options.inPlace ? shared : inputs),
                                              std::vector<float>(static_cast<std::size_t>(block)));
    std::vector<std::vector<float>> outBuffers(static_cast<std::size_t>(options.inPlace ? 0 : outputs),
                                               std::vector<float>(static_cast<std::size_t>(block)));
    std::vector<float*> inPointers, outPointers;
    for (auto& b : inBuffers)
        inPointers.push_back(b.data());
    // Both lists then point to the same buffers, and outBuffers stays empty.
    if (options.inPlace)
        outPointers = inPointers;
    else
        for (auto& b : outBuffers)
            outPointers.push_back(b.data());
    output.sampleRate = input->sampleRate;
    output.channels.assign(static_cast<std::size_t>(outputs), std::vector<float>(static_cast<std::size_t>(frames)));
    if (!plugin.Start(error))
        return false;
    std::size_t nextNote = 0;
    std::vector<YHostMidiEvent> blockEvents, midiOut;
    for (long long start = 0; start < frames; start += block) {
        // The last block may be shorter: 1000 frames in blocks of 512 are processed as 512 and
        // 488.
        int n = static_cast<int>(std::min<long long>(block, frames - start));
        // All buffers are filled again for each block, since in place they still hold the last
        // output. Plug-in inputs beyond the channels of the input audio get silence, and input
        // channels beyond the plug-in's inputs are left out.
        for (std::size_t c = 0; c < inPointers.size(); ++c) {
            const bool fromFile = static_cast<int>(c) < inputs && static_cast<int>(c) < input->Channels();
            for (int i = 0; i < n; ++i)
                inPointers[c][i] = fromFile ? input->channels[c][static_cast<std::size_t>(start + i)] : 0.0f;
        }
        blockEvents.clear();
        // Takes the notes that fall before the end of this block: with blocks of 512, a note at
        // frame 600 goes to the second block as frame 88. Notes at or after the end of the input
        // are not sent.
        while (nextNote < options.notes.size() && options.notes[nextNote].frame < start + n) {
            YHostMidiEvent e = options.notes[nextNote++];
            e.frame -= start;
            blockEvents.push_back(e);
        }
        midiOut.clear();
        if (!plugin.Process(inPointers.data(), outPointers.data(), n, blockEvents, midiOut, error)) {
            // Start has succeeded, so the plug-in is stopped before the error is passed on.
            plugin.Stop();
            return false;
        }
        // Copied out now because the next block writes to the same buffers.
        for (int c = 0; c < outputs; ++c)
            std::copy(outPointers[c], outPointers[c] + n, output.channels[c].begin() + start);
        if (options.printMidi)
            for (const YHostMidiEvent& m : midiOut)
                out << PrintMidi(start + m.frame, m) << "\n";
    }
    plugin.Stop();
    return true;
}

// Compares with case. The length test comes first because the subtraction would wrap for a text
// shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Answers kYHostOk or the code of the first failure: kYHostUsage for the command line, the files
// it reads and unknown parameters, kYHostLoadFailed for opening the library or the plug-in,
// kYHostPluginFailed for calls the plug-in refuses, and kYHostOutputFailed for files that cannot
// be written.
int YHostRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    YOptions options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        if (error.empty()) {
            out << kUsage;
            return kYHostOk;
        }
        err << "yhost: error: " << error << "\n" << kUsage;
        return kYHostUsage;
    }
    auto fail = [&](int code, const std::string& message) {
        err << "yhost: error: " << message << "\n";
        return code;
    };

    YHostAudio input;
    // Without input audio the run can still list parameters, open the editor and load or save a
    // state.
    const bool process = !options.input.empty() || !options.signal.empty();
    if (!options.input.empty() && !YReadWav(options.input, input, error))
        return fail(kYHostUsage, error);
    if (!options.signal.empty() && !Generate(options, input, error))
        return fail(kYHostUsage, error);
    // Read before the library is opened, so an unreadable file ends the run before any code of the
    // plug-in is loaded.
    std::vector<unsigned char> loadState;
    if (!options.loadState.empty() && !YReadFileBytes(options.loadState, loadState, error))
        return fail(kYHostUsage, error);

    std::string path = options.plugin;
    std::string format = options.format;
    // Decided by the name alone, since a bundle is a folder and must be resolved to the binary
    // inside it before it can be opened.
    if (format.empty() && EndsWith(path, ".vst3"))
        format = "vst3";
    if (format == "vst3")
        path = YHostLibrary::ResolveVst3Bundle(path);
    std::unique_ptr<YHostLibrary> library = YHostLibrary::Open(path, error);
    if (library == nullptr)
        return fail(kYHostLoadFailed, error);
    // Neither --format nor the name has settled it, so the exports decide: either of the two entry
    // names means VST 2, anything else is tried as VST 3.
    if (format.empty())
        format = library->Symbol("VSTPluginMain") != nullptr || library->Symbol("main") != nullptr ? "vst2" : "vst3";
    // The library is handed over to the plug-in's opener and must not be used here afterwards. The
    // class name matters to VST 3 alone.
    std::unique_ptr<YHostPlugin> plugin = format == "vst2" ? YOpenVst2Plugin(std::move(library), error)
                                                           : YOpenVst3Plugin(std::move(library), options.className, error);
    if (plugin == nullptr)
        return fail(kYHostLoadFailed, "\"" + options.plugin + "\" (" + format + "): " + error);

    // The rate of the input wins over --rate; for a generated signal they are the same.
    const double rate = process ? input.sampleRate : options.rate;
    if (!plugin->Prepare(rate, options.block, error))
        return fail(kYHostPluginFailed, error);
    // Loaded before the parameters are set, so that --param changes the restored state and is not
    // overwritten by it.
    if (!options.loadState.empty()) {
        if (!plugin->SetState(loadState, error))
            return fail(kYHostPluginFailed, "\"" + options.loadState + "\": " + error);
    }
    std::vector<YHostParameter> parameters;
    if (!options.parameters.empty() || options.list) {
        if (!plugin->Parameters(parameters, error))
            return fail(kYHostPluginFailed, error);
    }
    // Applied in the order given, so when a parameter is named twice the later value is set last.
    for (const YParameterSetting& setting : options.parameters) {
        int index = -1;
        if (!FindParameter(parameters, setting.key, index))
            return fail(kYHostUsage, "the plug-in has no parameter \"" + setting.key + "\"");
        if (!plugin->SetParameter(index, setting.value, error))
            return fail(kYHostPluginFailed, error);
    }
    if (options.list) {
        // Asked again because the settings above may have changed values and displays since the
        // first query.
        if (!plugin->Parameters(parameters, error))
            return fail(kYHostPluginFailed, error);
        for (const YHostParameter& p : parameters)
            out << "param\t" << p.index << "\t" << p.id << "\t" << p.value << "\t" << p.name << "\t" << p.display << "\n";
    }
    // The editor session is over before processing starts: YHostRunEditor closes the editor before
    // it returns.
    if (options.editor &&
        !YHostRunEditor(*plugin, out, error, options.clickX, options.clickY, options.drag, options.picture))
        return fail(kYHostPluginFailed, "editor: " + error);
    if (process) {
        YHostAudio output;
        if (!Run(options, *plugin, &input, output, out, error))
            return fail(kYHostPluginFailed, error);
        // Written after the whole run has succeeded, so a failure while processing leaves no new
        // output file.
        if (!options.output.empty() && !YWriteWav(options.output, output, options.outFormat, error))
            return fail(kYHostOutputFailed, error);
    }
    // Comes last, after Run has stopped the plug-in, so the state is the one left by the
    // parameters, the editor and the audio.
    if (!options.saveState.empty()) {
        std::vector<unsigned char> state;
        if (!plugin->GetState(state, error))
            return fail(kYHostPluginFailed, error);
        if (!YWriteFileBytes(options.saveState, state, error))
            return fail(kYHostOutputFailed, error);
    }
    return kYHostOk;
}
