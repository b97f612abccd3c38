// The deliverable's creation function: the plug-in object around the
// equalizer effect, as both host adapters build it.
#pragma once

class YAudioPlugin;

namespace Quindle {

// A new initialised plug-in object; null after a failure (reported by the
// entry guard).
YAudioPlugin* CreatePlugin();

}  // namespace Quindle
