#include "plugins/istrevo/IstrevoEditor.h"

#include "framework/widgets/YRichTextDisplay.h"
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"

namespace {

constexpr int32_t kDisplayWidth = 300;
constexpr int32_t kDisplayHeight = 160;

} // namespace

YRichTextDisplay& IstrevoBuildEditor(YControl& parent, IstrevoAudioEffectPlugin& effect)
{
    auto* display = new YRichTextDisplay(&parent, "Log", kDisplayWidth, kDisplayHeight);
    parent.SetClientControl(display);
    effect.AttachDisplay([display](const YString& markup) { display->Show(markup); });
    return *display;
}
