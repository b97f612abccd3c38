#pragma once

#include "framework/dialogs/YBaseStyleConfiguration.h"
#include "framework/io/YMemoryStream.h"
#include "framework/widgets/YListBox.h"

class YPanel;
class YTexturedStyle;
class YTracker;
class YValueStepPercents;

// The configuration window of a textured style: a warning, the installed
// styles of the styles folder, the horizontal and vertical size factors
// (80 % to 200 % in steps of 10 %) and the four main colours with their
// presets. Choosing a style or moving a size slider applies both at once.
// Cancel puts back the very package the style had when the window opened
// (it may be the built-in one, or its file may be gone), with its name,
// colours and scales.
class YTexturedStyleConfiguration : public YBaseStyleConfiguration
{
public:
    explicit YTexturedStyleConfiguration(YTexturedStyle& style);

    YStringListBox& GetStyleList() const { return *styles; }
    YTracker& GetSizeSlider(bool vertical) const { return *(vertical ? resizeY : resizeX); }
    YValueStepPercents& GetSizeFactor(bool vertical) const { return *(vertical ? factorY : factorX); }
    const YString& GetStylesFolder() const { return stylesFolder; }

    // The chosen style (when one is selected in the list) and the size
    // factors go into the style; then the change is finished.
    void ApplyStyleAndSize();

protected:
    void RestoreOpening() override;

private:
    void OnStyleOrSizeChanged(const YOnNotifyParams& params);
    YTracker* AddSizeSlider(YPanel& panel, const char* identifier, const char* label, YValueStepPercents*& factor,
                            double scale);

    YTexturedStyle& textured;
    YStringListBox* styles = nullptr;
    YString stylesFolder;
    YValueStepPercents* factorX = nullptr;
    YValueStepPercents* factorY = nullptr;
    YTracker* resizeX = nullptr;
    YTracker* resizeY = nullptr;
    // The opening package as the package format holds it, and its name.
    YMemoryStream openingPackage;
    YString openingName;
};
