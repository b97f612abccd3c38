/*
 * Checks the gains the equalizer library renders against its filter formulas and prints them as
 * tables. Run reads the command line, makes a work folder and calls Measure for the default
 * settings in turn. Measure writes a tone mix to a WAV file, has the host render it with the
 * arguments from ParameterArguments, and sets each tone's output-to-input ratio beside DesignDb. A
 * setting thus travels two ways, as normalised parameters and straight into the filter design, so
 * a wrong conversion shows as a difference. Run judges the rows, draws the editor if asked and
 * removes the folder.
 */
#include "tools/quindlereport/QuindleReport.h"

#include "framework/dsp/YAudioFilters.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleBase.h"
#include "tools/quindlereport/QuindleEditorPicture.h"
#include "tools/yhost/YHostRun.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <numbers>
#include <random>
#include <sstream>

namespace QuindleReport {

namespace {

using Adapter = QuindleModel::AutomationAdapterType;

constexpr int kDefaultRate = 48000;
constexpr int kChannels = 2;
constexpr double kDefaultToleranceDb = 0.1;
// Nine tones of this amplitude stay below full scale with a +12 dB band.
constexpr double kToneAmplitude = 0.02;
// The filters settle before the measured second starts.
constexpr double kSettleSeconds = 0.5;
// One second puts the DFT bins 1 Hz apart, so each whole-Hz probe falls on a bin of its own. A
// window of 0.01 s would hold half a period of the 50 Hz tone, and the tones would leak into each
// other's results.
constexpr double kWindowSeconds = 1.0;
// Deeper than this the float signal path cannot resolve the tone; such rows
// must only measure below kDeepMeasuredDb.
constexpr double kDesignFloorDb = -60.0;
// Lies 5 dB above the design floor: a row designed at -80 dB passes when measured at -58 dB and
// fails at -54 dB.
constexpr double kDeepMeasuredDb = -55.0;
constexpr double kDefaultQ = 0.7071;

const char kUsage[] =
    "usage: quindlereport PLUGIN [--format vst2|vst3] [--rate HZ] [--tolerance DB]\n"
    "                     [--picture FOLDER] [--style PACKAGE.yrf]\n"
    "  Renders a sum of tones through the equalizer library PLUGIN with a few band\n"
    "  settings (our host, in process) and prints each tone's measured gain beside the\n"
    "  band's design. Exit 0 when every gain is within the tolerance (default 0.1 dB).\n"
    "  --picture also writes the editor as quindle-editor-100.png and\n"
    "  quindle-editor-200.png into FOLDER, through the style package (default: the\n"
    "  build's default skin).\n";
// The picture's file names by scale.
constexpr struct {
    double scale;
    const char* name;
} kPictures[] = {{1.0, "quindle-editor-100.png"}, {2.0, "quindle-editor-200.png"}};

// The plain parameters come first, then one block of ParametersPerBand for each zero-based band,
// so band 3 starts three blocks after the plain ones.
int ParameterIndex(int32_t band, int32_t parameter)
{
    return QuindleAudioEffectPlugin::PlainParameterCount + band * QuindleModel::ParametersPerBand + parameter;
}

// For amplitudes, not powers: a ratio of 2 gives about 6.02 dB. A ratio of 0 gives minus infinity,
// which the comparisons in Measure and Run can still order.
double Db(double ratio) { return 20.0 * std::log10(ratio); }

// Keeps ten significant digits, where a stream's default is six, so rounding in the argument text
// stays far below the tolerance.
std::string NumberText(double value)
{
    std::ostringstream text;
    text << std::setprecision(10) << value;
    return text.str();
}

// A fresh folder below the system's temporary folder.
bool MakeWorkFolder(std::filesystem::path& folder, std::string& error)
{
    std::random_device seed;
    std::mt19937_64 random(seed() ^ static_cast<unsigned long long>(
                                        std::chrono::steady_clock::now().time_since_epoch().count()));
    std::error_code code;
    const std::filesystem::path base = std::filesystem::temp_directory_path(code);
    if (code) {
        error = "no temporary folder: " + code.message();
        return false;
    }
    // create_directory returns false without an error code when the name already exists, so
    // another random name is tried. Real errors are retried too, and the message below carries the
    // text of the last attempt's error, if it had one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::ostringstream name;
        name << "quindlereport-" << std::hex << random();
        folder = base / name.str();
        if (std::filesystem::create_directory(folder, code))
            return true;
    }
    error = "cannot create a folder in " + base.string() + (code ? ": " + code.message() : std::string());
    return false;
}

}  // namespace

// Bands count from 0 here, while Run prints them from 1.
const std::vector<QuindleBandSetting>& DefaultSettings()
{
    static const std::vector<QuindleBandSetting> settings = {
        {"Peak +12 dB at 1 kHz, Q 1", 3, YAudioFilters::Peak, 1000.0, 12.0, 1.0},
        {"Low shelf +6 dB at 200 Hz, Q 0.71", 0, YAudioFilters::LowShelf, 200.0, 6.0, kDefaultQ},
        {"High cut (low-pass, 12 dB/oct) at 5 kHz, Q 0.71", 5, YAudioFilters::LowPass, 5000.0, 0.0, kDefaultQ},
    };
    return settings;
}

// The length of this list bounds the peak of the test signal: nine tones of 0.02 add up to at most
// 0.18, or about 0.72 after +12 dB (a factor of 3.98). Adding tones raises that bound.
const std::vector<double>& ProbeFrequencies()
{
    static const std::vector<double> frequencies = {50, 100, 200, 500, 1000, 2000, 4000, 8000, 16000};
    return frequencies;
}

std::vector<std::string> ParameterArguments(const QuindleBandSetting& setting)
{
    QuindleModel::BandPoint point;
    point.enabled = true;
    // The band point holds the base-10 logarithm of the frequency: 1000 Hz becomes 3, 200 Hz about
    // 2.301.
    point.frequency = std::log10(setting.frequency);
    point.gain = setting.gainDb;
    point.width = QuindleBand::QToWidth(setting.q);
    point.type = setting.type;
    // DesignDb works from the setting as given, so a value that is changed here would show up as a
    // difference in the table.
    point.Clamp();

    std::vector<std::string> args;
    auto set = [&](int index, double value) {
        args.push_back("--param");
        args.push_back(std::to_string(index) + "=" + NumberText(value));
    };
    // Every other band off, so the response is the one band's.
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        if (b != setting.band)
            set(ParameterIndex(b, Adapter::Enable), 0.0);
    // The adapter turns the point's units into the host's normalised values, one parameter at a
    // time; the band itself is enabled last.
    for (int32_t p : {Adapter::Frequency, Adapter::Gain, Adapter::Q, Adapter::FilterType, Adapter::Enable})
        set(ParameterIndex(setting.band, p), Adapter::ToNormalised(point, p));
    return args;
}

// Evaluates the filter's transfer function on the unit circle, with z1 standing for a delay of one
// sample and z2 for two. At 48 kHz a 1000 Hz tone turns by 2 pi / 48, about 0.131 radians, per
// sample.
double DesignDb(const QuindleBandSetting& setting, double frequency, double rate)
{
    YAudioFilters::Filter<double> f;
    f.Set(setting.type, setting.gainDb, setting.frequency, rate, setting.q);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    // The filter stores its feedback coefficients already negated, hence the minus signs in the
    // denominator where the textbook form has plus.
    const std::complex<double> h = (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 - f.minusA1 * z1 - f.minusA2 * z2);
    return Db(std::abs(h));
}

YHostAudio Tones(const std::vector<double>& frequencies, int rate, long long frames, int channels)
{
    YHostAudio audio;
    audio.sampleRate = rate;
    audio.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames)));
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& samples = audio.channels[static_cast<std::size_t>(c)];
        for (std::size_t k = 0; k < frequencies.size(); ++k) {
            const double step = 2.0 * std::numbers::pi * frequencies[k] / rate;
            // A different phase for each tone keeps their crests from lining up at the start.
            // Channel 0 uses 1, 2, 3... radians and channel 1 uses 2, 4, 6..., so the two channels
            // carry different samples.
            const double phase = (c + 1.0) * (k + 1.0);
            for (long long n = 0; n < frames; ++n)
                samples[static_cast<std::size_t>(n)] +=
                    static_cast<float>(kToneAmplitude * std::sin(step * static_cast<double>(n) + phase));
        }
    }
    return audio;
}

double ToneAmplitude(const std::vector<float>& samples, double frequency, int rate, std::size_t first,
                     std::size_t count)
{
    // An empty window or one that runs past the samples counts as silence, which Db turns into
    // minus infinity.
    if (count == 0 || first + count > samples.size())
        return 0.0;
    const double step = 2.0 * std::numbers::pi * frequency / rate;
    std::complex<double> sum = 0.0;
    // The rotation starts at 0 wherever the window begins; that only turns the phase of the sum,
    // and the magnitude taken below ignores it.
    for (std::size_t n = 0; n < count; ++n)
        sum += static_cast<double>(samples[first + n]) * std::polar(1.0, -step * static_cast<double>(n));
    // A real sine of amplitude A splits into two halves at plus and minus its frequency, and this
    // bin collects only one, A * count / 2. Doubling and dividing by count gives A back.
    return 2.0 * std::abs(sum) / static_cast<double>(count);
}

// Renders one setting and fills one row per probe. The input is measured over the same window as
// the output, so the result is a ratio that does not depend on kToneAmplitude, and the filter's
// phase shift does not matter.
bool Measure(const std::vector<std::string>& hostArguments, const QuindleBandSetting& setting, int rate,
             const std::string& workFolder, std::vector<QuindleReportRow>& rows, std::string& error)
{
    const std::vector<double>& probes = ProbeFrequencies();
    // At 48 kHz this gives 24000 samples to settle and 48000 to measure, 72000 frames in all.
    const auto settle = static_cast<std::size_t>(kSettleSeconds * rate);
    const auto window = static_cast<std::size_t>(kWindowSeconds * rate);
    const YHostAudio input = Tones(probes, rate, static_cast<long long>(settle + window), kChannels);
    const std::string inPath = (std::filesystem::path(workFolder) / "in.wav").string();
    const std::string outPath = (std::filesystem::path(workFolder) / "out.wav").string();
    // Float samples avoid the rounding of an integer format, which would blur the quiet tones
    // behind a steep cut.
    if (!YWriteWav(inPath, input, YHostSampleFormat::Float32, error))
        return false;

    std::vector<std::string> args = hostArguments;
    for (const char* a : {"--in", inPath.c_str(), "--out", outPath.c_str()})
        args.emplace_back(a);
    for (std::string& a : ParameterArguments(setting))
        args.push_back(std::move(a));
    // The host's own output is collected instead of printed; its error text surfaces only in the
    // message for a failed run.
    std::ostringstream hostOut, hostErr;
    if (const int code = YHostRun(args, hostOut, hostErr); code != kYHostOk) {
        error = "the host failed (exit " + std::to_string(code) + "): " + hostErr.str();
        return false;
    }
    YHostAudio output;
    if (!YReadWav(outPath, output, error))
        return false;
    // The windows below index the output by the input's frame numbers, so both must agree in
    // channels and length.
    if (output.Channels() != kChannels || output.Frames() != input.Frames()) {
        error = "the host wrote " + std::to_string(output.Channels()) + " channels of " +
                std::to_string(output.Frames()) + " frames";
        return false;
    }

    // Rows are replaced only once the render has succeeded; on the failures above the caller's
    // vector stays as it was.
    rows.clear();
    for (double f : probes) {
        QuindleReportRow row;
        row.frequency = f;
        row.designDb = DesignDb(setting, f, rate);
        // The quieter channel: a channel the plug-in left out shows.
        row.measuredDb = 0.0;
        // Keeps the channel that lies farther from the design in either direction: with a design
        // of 12 dB and channels at 12.01 and 11.5, the row shows 11.5. The first channel is taken
        // unconditionally, since the initial 0 dB is no measurement.
        for (int c = 0; c < kChannels; ++c) {
            const auto& in = input.channels[static_cast<std::size_t>(c)];
            const auto& out = output.channels[static_cast<std::size_t>(c)];
            const double db = Db(ToneAmplitude(out, f, rate, settle, window) / ToneAmplitude(in, f, rate, settle, window));
            if (c == 0 || std::fabs(db - row.designDb) > std::fabs(row.measuredDb - row.designDb))
                row.measuredDb = db;
        }
        rows.push_back(row);
    }
    return true;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string plugin, format, pictureFolder, stylePackage = DefaultStylePackage();
    int rate = kDefaultRate;
    double tolerance = kDefaultToleranceDb;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option given last without its value matches none of the value branches and ends up as
        // an unexpected argument.
        const bool hasValue = i + 1 < args.size();
        char* end = nullptr;
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return kYHostOk;
        } else if (a == "--picture" && hasValue) {
            pictureFolder = args[++i];
        } else if (a == "--style" && hasValue) {
            stylePackage = args[++i];
        } else if (a == "--format" && hasValue) {
            format = args[++i];
        } else if (a == "--rate" && hasValue) {
            const long value = std::strtol(args[++i].c_str(), &end, 10);
            // Text left after the number, as in "48000x", is refused; an empty value parses as 0
            // and fails the range check.
            if (*end != '\0' || value < 8000 || value > 384000) {
                err << "quindlereport: --rate wants 8000 to 384000 Hz\n";
                return kYHostUsage;
            }
            rate = static_cast<int>(value);
        } else if (a == "--tolerance" && hasValue) {
            tolerance = std::strtod(args[++i].c_str(), &end);
            // Written as a negated comparison so that "nan" is refused along with zero and
            // negative numbers.
            if (*end != '\0' || !(tolerance > 0.0)) {
                err << "quindlereport: --tolerance wants a positive number of dB\n";
                return kYHostUsage;
            }
        } else if (plugin.empty() && !a.empty() && a[0] != '-') {
            plugin = a;
        } else {
            err << "quindlereport: unexpected argument \"" << a << "\"\n" << kUsage;
            return kYHostUsage;
        }
    }
    if (plugin.empty()) {
        err << kUsage;
        return kYHostUsage;
    }
    std::vector<std::string> host = {plugin};
    if (!format.empty()) {
        host.push_back("--format");
        host.push_back(format);
    }

    // Made only after the arguments are accepted, so a usage error leaves no folder behind.
    std::filesystem::path work;
    std::string error;
    if (!MakeWorkFolder(work, error)) {
        err << "quindlereport: " << error << "\n";
        return kYHostOutputFailed;
    }
    int result = kYHostOk;
    out << "Quindle through our host: " << plugin << (format.empty() ? "" : " (" + format + ")") << ", " << rate
        << " Hz, tolerance " << tolerance << " dB\n";
    for (const QuindleBandSetting& setting : DefaultSettings()) {
        std::vector<QuindleReportRow> rows;
        if (!Measure(host, setting, rate, work.string(), rows, error)) {
            err << "quindlereport: " << setting.title << ": " << error << "\n";
            // A host failure replaces an earlier mismatch as the exit code and ends the tables,
            // but the picture below is still attempted.
            result = kYHostPluginFailed;
            break;
        }
        out << "\n" << setting.title << " (band " << setting.band + 1 << ")\n"
            << "       Hz   measured dB   design dB   difference\n";
        for (const QuindleReportRow& row : rows) {
            const bool deep = row.designDb < kDesignFloorDb;
            const double difference = row.measuredDb - row.designDb;
            // A deep row is judged by its level alone, the others by their distance from the
            // design. A NaN fails either comparison and is marked as outside.
            const bool good = deep ? row.measuredDb < kDeepMeasuredDb : std::fabs(difference) <= tolerance;
            out << std::fixed << std::setprecision(0) << std::setw(9) << row.frequency << std::setprecision(3)
                << std::showpos << std::setw(14) << row.measuredDb << std::setw(12) << row.designDb
                << std::setw(13) << difference << std::noshowpos << (good ? "" : "   <- outside") << "\n";
            if (!good && result == kYHostOk)
                result = kMismatch;
        }
    }
    // The tables switched the stream to fixed notation with three decimals; without this the
    // picture's scale would print as 100.000 %.
    out << std::defaultfloat;
    if (!pictureFolder.empty()) {
        for (const auto& picture : kPictures) {
            const std::string path = (std::filesystem::path(pictureFolder) / picture.name).string();
            if (!WriteEditorPicture(stylePackage, picture.scale, path, error)) {
                err << "quindlereport: the editor's picture: " << error << "\n";
                // The exit code of an earlier failure or mismatch outlasts a failed picture.
                if (result == kYHostOk)
                    result = kYHostOutputFailed;
                break;
            }
            out << "\nEditor picture at " << picture.scale * 100 << " %: " << path << "\n";
        }
    }
    // The loops above leave by break and not by return, so the folder is removed after failures as
    // well. An error while removing it does not change the result.
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    if (result == kMismatch)
        err << "quindlereport: a measured gain differs from the design by more than " << tolerance << " dB\n";
    return result;
}

}  // namespace QuindleReport
