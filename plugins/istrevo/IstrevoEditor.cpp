/*
 * Creates the tuner's display widget as the parent's client control and connects it to the
 * effect's markup.
 */
#include "plugins/istrevo/IstrevoEditor.h"

#include "framework/widgets/YCentsScaleDisplay.h"
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"

namespace {

constexpr int32_t kDisplayWidth = 300;
constexpr int32_t kDisplayHeight = 160;

} // namespace

YCentsScaleDisplay& IstrevoBuildEditor(YControl& parent, IstrevoAudioEffectPlugin& effect)
{
    auto* display = new YCentsScaleDisplay(&parent, "Log", kDisplayWidth, kDisplayHeight);
    parent.SetClientControl(display);
    // The callback holds a bare pointer to the widget; the effect drops it in DestroyEditor.
    effect.AttachDisplay([display](const YString& markup) { display->Show(markup); });
    return *display;
}
