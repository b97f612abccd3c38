#pragma once

#include <cstdint>
#include <memory>

class YAudioPlugin;
class YControl;
class YString;
class YStringListBoxWithTree;
class YStringListBoxWithTreeWindow;

// The group separator of parameter sections in the selector's tree.
extern const char* const YParameterSectionSeparator;

// Fills a chooser with every parameter of the plug-in in parameter order:
// grouped by section (parts split at " - ", letter case ignored), shown by
// the name without section, valued by the parameter index.
void YAddParameterEntries(YStringListBoxWithTree& chooser, YAudioPlugin& plugin);

// The "Select parameter" window with every parameter, opened on the
// current one (the first when current has no entry).
std::unique_ptr<YStringListBoxWithTreeWindow> YMakeParameterSelector(YAudioPlugin& plugin, int32_t current);

// The modal "Select parameter" window over the owner, opened on the
// current parameter: the chosen index, or -1 when the user cancels. A
// current index without entry (a parameter that no longer exists) opens on
// the first parameter instead of failing. A plug-in without parameters
// answers -1 without a window.
int32_t YSelectParameter(YAudioPlugin& plugin, YControl* owner, int32_t current);
