#pragma once

#include "framework/controls/YControl.h"
#include "framework/dsp/YValueToColor.h"

class YColorSelectButton;

// The editor of a five-colour map (the sonogram's): its gradient over a
// dotted ground that shows through transparent colours, a row of five colour
// buttons under it captioned "0" ... "4" and a preset bar of named maps (key
// "YValueToColor5"). OnNotify fires whenever a button changes a colour or a
// preset is loaded.
class YColorMapEditor : public YControl
{
public:
    static constexpr int32_t Count = 5;
    static constexpr char PresetKey[] = "YValueToColor5";
    // The gradient's inset from the client rectangle.
    static constexpr int32_t Inset = 4;

    // colours: the edited map (not owned).
    YColorMapEditor(YControl* parent, const YString& identifier, YValueToColor<Count>* colours);

    YColorSelectButton* Button(int32_t index) const { return mButtons[index]; }
    // Where the gradient is painted: the client rectangle above the buttons,
    // less the inset.
    YRect GradientRect() const;

    void GetDefaultSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;

    // Presets: "Color0" ... "Color4"; loading takes the colours it finds.
    bool StorePreset(YXmlItem& preset);
    bool LoadPreset(YXmlItem& preset);

private:
    void OnColourChanged(const YOnNotifyParams& params);

    YValueToColor<Count>* mColours;
    YColorSelectButton* mButtons[Count] = {};
};
