/*
 * Creates the framework's plug-in object and gives it the equalizer's effect interface and editor
 * size, inside an entry guard.
 */
#include "plugins/quindle/QuindlePlugin.h"

#include "framework/core/YException.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleIdentity.h"

#include <memory>

namespace Quindle {

YAudioPlugin* CreatePlugin()
{
    return YEntryGuard("Quindle::CreatePlugin", static_cast<YAudioPlugin*>(nullptr), []() -> YAudioPlugin* {
        auto plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
        plugin->Initialize(YString(ProductName), YString(VendorName), &QuindleAudioEffectPluginInterface, EditorWidth,
                           EditorHeight);
        // The caller owns the object from here; if Initialize throws, the unique_ptr deletes it.
        return plugin.release();
    });
}

}  // namespace Quindle
