// The equalizer's own images for its built-in module package, drawn in the
// look of the default skin: the logo, the nine band-type images (a curve of
// each filter's response), the band point (a light disc the editor tints
// with each band's colour) and the multiband switch images (mute, solo,
// bypass; 0 off, 1 on).
#pragma once

class YStylePackageWriter;

void AddQuindleImages(YStylePackageWriter& module);
