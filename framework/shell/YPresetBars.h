#pragma once

// Makes the preset managers the preset bars of the controls that keep
// presets of their own (the colour editor, the style configuration
// windows): each such control gets a preset manager of its key, owned by
// the control, whose three caption buttons load and store through the
// control. The editor start-up calls it once.
void YInstallPresetBars();

class YControl;
class YPresetManager;
// The preset manager of a control's bar, null when it has none.
YPresetManager* YPresetBarManager(YControl& control);
