#pragma once

#include "framework/core/YString.h"
#include "framework/plugin/YMultiParameter.h"

#include <cstdint>

class YAudioPlugin;
class YXmlItem;

// A MIDI controller assignment: a controller (0-127), channel pressure
// (128) or pitch bend (129) on a channel moves one parameter.
struct YMIDIController
{
    static constexpr int32_t Aftertouch = 128;
    static constexpr int32_t PitchBend = 129;

    // The target from its name, then the name from the target's identifier.
    void Resolve();
    // Stores (store true) or loads the attributes of one item; loading
    // resolves the target again.
    void Store(YXmlItem& item, bool store);
    // Whether a message of the channel (0-15) and number reaches it.
    bool Matches(int32_t channel, int32_t number) const
    {
        return enabled && (this->channel == 0 || this->channel == channel + 1) && controller == number;
    }
    // The parameter value for a controller value 0..1.
    double Transfer(double controllerValue) const
    {
        return YMultiParameterTransfer(2 * controllerValue - 1, value, maximum, depth, rangeMode, invert);
    }

    bool enabled = false;
    int32_t target = 0;
    YString targetName;
    double value = 0.0;
    double maximum = 1.0;
    double depth = 1.0;
    int32_t rangeMode = YRangeMode::UpOnly;
    bool invert = false;
    int32_t channel = 0;       // 0 any, 1-16
    int32_t controller = 1;
    YAudioPlugin* owner = nullptr;
};

// A note controller: note-ons set a parameter to the note's frequency.
struct YNoteController
{
    void Resolve();
    void Store(YXmlItem& item, bool store);
    bool Matches(int32_t channel) const { return enabled && (this->channel == 0 || this->channel == channel + 1); }

    bool enabled = false;
    int32_t target = 0;
    YString targetName;
    bool logarithmic = true;
    YAudioPlugin* owner = nullptr;
    int32_t channel = 0;
};

// The note's frequency (with the pitch bend -1..1 in semitones) over 20 Hz
// to 20 kHz as 0..1, logarithmic or linear. Not clamped here.
double YNoteToParameterValue(int32_t note, double pitchBend, bool logarithmic);

constexpr int32_t YMIDIControllerCount = 16;
constexpr int32_t YNoteControllerCount = 4;
constexpr int32_t YMultiParameterCount = 4;

// Default assignments: controller 0 drives "MultiParameter 1" over the
// interval; each named multiparameter i gets the next assignment with
// controller j + 20.
void YSetDefaultMIDIControllers(YMIDIController (&controllers)[YMIDIControllerCount],
                                YMultiParameter* const (&multiParameters)[YMultiParameterCount]);
