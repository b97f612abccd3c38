// The command-line host: loads a VST 2.4 or VST 3 plug-in, sets parameters
// and state, processes a WAV file or a generated signal in blocks with MIDI
// notes, writes the result and the state, and lists the parameters.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit codes of the host.
enum YHostExit : int {
    kYHostOk = 0,
    kYHostUsage = 1,         // bad command line or input file
    kYHostLoadFailed = 2,    // the library or plug-in could not be loaded
    kYHostPluginFailed = 3,  // the plug-in failed a call or refused a state
    kYHostOutputFailed = 4,  // an output file could not be written
};

// args excludes the program name. Results go to out, messages to err.
int YHostRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
