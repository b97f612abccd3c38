// The identity of the six-band equalizer deliverable: what hosts and the
// framework read about the product. Hosts store the VST ids in their
// projects, so none of these values may ever change.
#pragma once

#include <cstdint>

namespace Quindle {

constexpr const char* ProductName = "Quindle";
constexpr const char* VendorName = "Tarnwell";
constexpr const char* Version = "5.05";

// VST 2.4 unique id: the four characters read as a big-endian integer.
constexpr int32_t UniqueId = ('Y' << 24) | ('A' << 16) | ('e' << 8) | '3';
// VST 3 class id: these 16 bytes exactly, on every platform.
constexpr uint8_t ClassIdBytes[16] = {'n', 'r', 'a', 'T', 'p', 'a', 'o', 'r',
                                      'Y', 'A', 'e', '3', 'Y', 'A', 'e', '3'};
constexpr const char* SubCategories = "Fx|EQ";

// Channels of one processing group (the plug-in model passes channels in
// groups of eight); stereo in and out by default.
constexpr int32_t MaximumChannels = 8;
constexpr int32_t DefaultChannels = 2;

constexpr int32_t EditorWidth = 450;
constexpr int32_t EditorHeight = 520;

// The style's main colours (RRGGBBAA) for "maincolor0" to "maincolor3".
constexpr const char* MainColors[4] = {"7A87507C", "0A09E8FF", "EDA50BDC", "1277E3A6"};

}  // namespace Quindle
