#pragma once

#include "framework/core/YRounding.h"

#include <cmath>
#include <cstdint>

// Pitches as fractional note numbers: note 60 is the reference frequency
// 440 x 2^(1/4) Hz, so 440 Hz is note 57; twelve notes per octave.
inline constexpr double kYPitchReference = 523.2511306011972;

inline double YFrequencyToNote(double hz)
{
    return 12.0 * std::log2(hz / kYPitchReference) + 60.0;
}

inline double YNoteToFrequency(double note)
{
    return kYPitchReference * std::exp2((note - 60.0) / 12.0);
}

// "C" .. "B" for n mod 12 (negative n counted from the octave below).
inline const char* YNoteName(int32_t n)
{
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return kNames[((n % 12) + 12) % 12];
}
