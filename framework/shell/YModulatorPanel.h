// The modulators' buttons of the plug-in editor and their smart-learn menu.
#pragma once

#include <cstdint>
#include <functional>

class YAudioEffectPluginToAudioPluginAdapter;
class YControl;
class YModulator;

// One button "lfo<i>" per modulator in the container, each with the pencil
// button "Menu" (the smart-learn menu, also on a right click) and the check
// box "enable<i>" on the modulator's panel switch; a click opens the
// modulator's editor. Installs the adapter's caption hook and sets the
// captions.
void YCreateModulatorPanel(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl& container);

// The check box of modulator index changed: on, every target's parameter
// value is backed up and the modulator enabled; off, the modulator is
// disabled and every backed-up value given back. Under the processing
// lock, then the modulator lock.
void YEnableModulator(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t index);

// A learning modulator stops learning; otherwise the menu "Learn" /
// "Clear & Learn" over the owner starts learning. The captions follow.
void YShowSmartLearnMenu(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t index, YControl& owner);

// Replaces the modal menu by a chooser answering 0, 1 or -1 (dismissed);
// an empty function brings the menu back.
void YSetSmartLearnChooser(std::function<int32_t(YControl& owner)> chooser);
