// The equalizer's main job: a few band settings, each rendered from a
// generated sum of tones through the built plug-in library by our host, with
// every tone's measured gain printed beside the band's designed gain.
#pragma once

#include "tools/yhost/YHostWav.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One band of the equalizer set alone (the other bands off), in the units a
// user reads: Hz, dB and the displayed Q.
struct QuindleBandSetting {
    std::string title;
    int32_t band = 0;  // 0..5
    int32_t type = 0;  // YAudioFilters::FilterType, Peak .. Notch
    double frequency = 1000.0;
    double gainDb = 0.0;
    double q = 1.0;
};

struct QuindleReportRow {
    double frequency = 0.0;
    double measuredDb = 0.0;
    double designDb = 0.0;
};

namespace QuindleReport {

// Exit codes beyond the host's own (YHostExit).
constexpr int kMismatch = 5;  // a measured gain is outside the tolerance

// A peak, a low shelf and a high cut.
const std::vector<QuindleBandSetting>& DefaultSettings();
// Whole numbers of Hz, so that one second holds whole periods of each.
const std::vector<double>& ProbeFrequencies();

// The host's --param arguments ("INDEX=normalized") that give the setting.
std::vector<std::string> ParameterArguments(const QuindleBandSetting& setting);
// The band's designed magnitude in dB at a frequency.
double DesignDb(const QuindleBandSetting& setting, double frequency, double rate);

// A sum of sines of equal amplitude on each of channels channels (the phases
// differ per channel).
YHostAudio Tones(const std::vector<double>& frequencies, int rate, long long frames, int channels);
// The amplitude of one tone over samples [first, first + count): a single
// DFT bin, exact when the window holds whole periods of every tone present.
double ToneAmplitude(const std::vector<float>& samples, double frequency, int rate, std::size_t first,
                     std::size_t count);

// Measures one setting through the plug-in (host arguments before the
// parameters, e.g. the plug-in path and "--format"). False with a message
// when the host fails.
bool Measure(const std::vector<std::string>& hostArguments, const QuindleBandSetting& setting, int rate,
             const std::string& workFolder, std::vector<QuindleReportRow>& rows, std::string& error);

// The command: args excludes the program name. Tables go to out, messages
// to err; 0 when every gain is within the tolerance.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace QuindleReport
