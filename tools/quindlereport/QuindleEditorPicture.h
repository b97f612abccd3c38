// The picture of the equalizer's editor beside the main job's measurements:
// the plug-in object built in process, its editor laid out at the product's
// size through a style package, a few bands set and the analyser fed with
// noise, painted into a PNG.
#pragma once

#include <string>

namespace QuindleReport {

// The default skin package of the build, when the build knows it.
const char* DefaultStylePackage();

// Writes the picture at a scale (1 for 100 %); false with a message.
bool WriteEditorPicture(const std::string& stylePackage, double scale, const std::string& pngPath,
                        std::string& error);

}  // namespace QuindleReport
