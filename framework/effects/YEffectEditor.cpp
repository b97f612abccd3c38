/*
 * Helpers for effect panels: they pick the parent controls out of the areas pair, write graph
 * coordinates as text and build the shape editor.
 */
#include "framework/effects/YEffectEditor.h"

#include "framework/core/YFormat.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/editors/YGraphEditor.h"

YControl* YEditorParent(void* areas)
{
    return areas != nullptr ? *static_cast<YControl**>(areas) : nullptr;
}

YControl* YEditorSideArea(void* areas)
{
    return areas != nullptr ? static_cast<YControl**>(areas)[1] : nullptr;
}

YString YSquaredVolumeText(double u)
{
    // Example: u = 0.5 stands for an amplitude of 0.25, about -12 dB.
    return YVolumeToText(u * u);
}

YString YSquaredVolumePointText(const YEnvelopePoint& point)
{
    return YFormat("In : {0}\nOut : {1}")
        .ArgString(YSquaredVolumeText(point.x))
        .ArgString(YSquaredVolumeText(point.y))
        .GetString();
}

YGraphEditor* YAddShapeEditor(YControl& parent, YAxisRenderer& axis, YString (*valueText)(double), const char* help)
{
    auto* editor = new YGraphEditor(&parent, "shapeeditor");
    YGraphArea& area = editor->Area();
    // One renderer serves both axes and only its address is kept, so it must live as long as the
    // editor.
    area.horizontal = &axis;
    area.vertical = &axis;
    area.valueToTextX = valueText;
    area.valueToTextY = valueText;
    editor->SetHelp(YString(help));
    parent.SetClientControl(editor);
    return editor;
}
