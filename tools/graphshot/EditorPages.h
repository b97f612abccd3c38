#pragma once

class YTexturedStyle;

// Writes a picture of one editor window with real data, laid out and
// painted through the style: "meters", "menu", "envelope", "steps",
// "signal", "advanced", "areas", "analysersettings" and
// "analyserprefilter" (the analyser's settings window on either tab) or
// "colormap", "marker" (a dragged frequency marker over a zoomed graph),
// or a product's editor: "brovask" (the analyser), "istrevo"
// (the tuner) or "wibbock" (the pitch corrector). False for an unknown page.
bool EditorPageShot(YTexturedStyle& style, const char* page, const char* path);
