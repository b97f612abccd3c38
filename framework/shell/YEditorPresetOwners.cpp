/*
 * Connects a preset manager's load, store and picture calls to the storage of three editors, each
 * held by reference. The envelope passes on the success result of its storage, while the step
 * sequence and the areas report true every time. Only the envelope draws a picture for its
 * presets.
 */
#include "framework/shell/YEditorPresetOwners.h"

#include "framework/editors/YAreaSet.h"
#include "framework/editors/YEnvelopeStorage.h"
#include "framework/editors/YStepSequence.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YWidgetSupport.h"

#include <memory>

bool YEnvelopePresetOwner::LoadPresetSettings(YXmlItem& preset)
{
    return envelope.LoadPreset(preset);
}

bool YEnvelopePresetOwner::StorePresetSettings(YXmlItem& preset)
{
    return envelope.StorePreset(preset);
}

bool YEnvelopePresetOwner::MakePresetContent(YXmlItem& preset, YContent& content, YControl* host)
{
    YStyle* style = host != nullptr ? YWidgetStyleOf(*host) : nullptr;
    const int32_t width = style != nullptr ? style->ScaleX(PictureSize) : PictureSize;
    const int32_t height = style != nullptr ? style->ScaleY(PictureSize) : PictureSize;
    YColor colour(0xFFFFFFFFu);
    if (host != nullptr) {
        // The drawer serves only to look up the style's text colour; without a host the curve
        // stays white and the picture 48 by 48.
        std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*host);
        colour = YColor(drawer->GetStdColor(YStdColorText));
    }
    auto picture = std::make_unique<YBitmap>(width, height);
    // On failure the bitmap is freed and content stays untouched; on success release gives it up
    // to content.
    if (!envelope.MakePresetImage(preset, *picture, colour))
        return false;
    content = YContent();
    content.Private().SetOwnedBitmap(picture.release());
    return true;
}

bool YStepSequencePresetOwner::LoadPresetSettings(YXmlItem& preset)
{
    sequence.LoadPreset(preset);
    return true;
}

bool YStepSequencePresetOwner::StorePresetSettings(YXmlItem& preset)
{
    sequence.StorePreset(preset);
    return true;
}

bool YAreasPresetOwner::LoadPresetSettings(YXmlItem& preset)
{
    // The flag picks the direction: false reads the preset, true writes it.
    areas.Serialize(preset, false);
    return true;
}

bool YAreasPresetOwner::StorePresetSettings(YXmlItem& preset)
{
    areas.Serialize(preset, true);
    return true;
}
