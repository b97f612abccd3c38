/*
 * Lets the user pick a textured style package, its size factors and its colours, and shows each
 * choice on the live style at once. The constructor first saves the running package into memory,
 * then builds the controls from the style's present state, and connects the handlers at the end.
 * From then on a new selection or slider position goes through ApplyStyleAndSize, which edits the
 * style's own configuration and applies it. RestoreOpening undoes all this from the saved package,
 * so it does not depend on the styles folder.
 */
#include "framework/dialogs/YTexturedStyleConfiguration.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YValueUnits.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"

namespace
{
constexpr int32_t StyleListRows = 8;
constexpr int32_t StyleListWidth = 300;
// Style units: the warning wraps within this width.
constexpr int32_t WindowWidth = 520;

// The package names of the folder, without extension, in name order.
YStringList StyleNames(const YString& folder)
{
    // An empty folder name gives an empty list, and the window then offers just sizes and colours.
    YStringList names;
    if (folder.IsEmpty())
        return names;
    const YStringList files = YTexturedStyle::ListPackageFiles(folder);
    for (int32_t i = 0; i < files.Count(); ++i)
        names.Append(YRemoveExtension(YExtractFileName(files[i])));
    names.Sort();
    return names;
}
} // namespace

YTexturedStyleConfiguration::YTexturedStyleConfiguration(YTexturedStyle& style)
    : YBaseStyleConfiguration(nullptr, style, false), textured(style), stylesFolder(style.GetStylesFolder()),
      openingName(style.styleName)
{
    // Must come before anything here can change the style, as RestoreOpening relies on this copy
    // being the opening state.
    style.SaveResources(openingPackage);
    // The width in style units, so a new size factor chosen here resizes
    // it; the height grows to what the wrapped warning needs.
    SetSizeX(1);
    SetSizeY(1);
    SetMinimalOuterSize(WindowWidth, 0);
    SetFlag(FlagKeepSize, true);
    auto* bottom = new YLayoutBottom(this);
    auto* column = new YLayoutVertical(this);

    auto* warning = new YStaticMultiLine(
        this, "warning",
        YTranslate(YString("When you select different style, size of most control will change. However some of the "
                           "properties cannot be adjusted correctly, so the style will be fully updated after you "
                           "restart the application.")));
    warning->SetLayoutRatio(DefaultLayoutRatio, 0);
    warning->SetFlag(FlagPlasticAdaptSize, true);
    warning->SetLayoutBorder(6, 4);
    warning->SetLayoutGapsInStyleUnits(true);
    column->AddControl(warning);

    styles = new YStringListBox(this, "styles");
    styles->SetCaption(YTranslate(YString("Available styles")), YCaptionSmall);
    styles->minVisibleRows = StyleListRows;
    styles->SetMinimalClientSize(StyleListWidth, styles->GetMinimalClientHeight());
    const YStringList names = StyleNames(stylesFolder);
    for (int32_t i = 0; i < names.Count(); ++i) {
        // Items are added in the order of the sorted names, so index i means the same style in
        // both lists.
        styles->AddItem(new YStringListBoxItem(names[i]));
        // If no name matches the current style, nothing is selected, and ApplyStyleAndSize then
        // leaves the package alone.
        if (YString::CompareRegion(names[i], 0, style.styleName, 0) == 0)
            styles->SetSelectedIndex(i, false);
    }
    column->AddControl(styles);

    auto* size = new YPanel(this, "size");
    size->SetCaption(YTranslate(YString("Size")), YCaptionSmall);
    size->SetLayoutRatio(size->GetLayoutRatioX(), 0);
    resizeX = AddSizeSlider(*size, "resizex", "X", factorX, style.scaleX);
    resizeY = AddSizeSlider(*size, "resizey", "Y", factorY, style.scaleY);
    column->AddControl(size);

    auto* colors = new YPanel(this, "colors");
    colors->SetCaption(YTranslate(YString("Color settings")), YCaptionSmall);
    colors->SetLayoutRatio(colors->GetLayoutRatioX(), 0);
    AddPresets(*colors);
    AddColorButtons(*colors);
    column->AddControl(colors);

    AddOkCancel(*this, *bottom);

    // Connected last: selecting the current style above applied nothing.
    styles->OnSelectionChange.Connect(this, &YTexturedStyleConfiguration::OnStyleOrSizeChanged);
    resizeX->OnNotify.Connect(this, &YTexturedStyleConfiguration::OnStyleOrSizeChanged);
    resizeY->OnNotify.Connect(this, &YTexturedStyleConfiguration::OnStyleOrSizeChanged);
}

YTracker* YTexturedStyleConfiguration::AddSizeSlider(YPanel& panel, const char* identifier, const char* label,
                                                     YValueStepPercents*& factor, double scale)
{
    // The factor moves in steps of 0.1 between the scale limits of the base style. It is handed
    // back through the reference parameter, because ApplyStyleAndSize reads the number from it and
    // not from the slider.
    factor = new YValueStepPercents(YValueRef<double>(1.0), 0.1, YBaseStyle::MinimalScale, YBaseStyle::MaximalScale);
    // The style's scale is brought into the valid range before the slider is created on it.
    factor->Number() = YBaseStyle::ValidScale(scale);
    factor->Validate();
    auto* slider = new YTracker(&panel, identifier, factor, true);
    YAddLabeledControl(panel, YContent(YString(label)), *slider);
    return slider;
}

void YTexturedStyleConfiguration::ApplyStyleAndSize()
{
    YXmlItem configuration;
    // Starts from the style's current configuration, so settings not replaced below, such as
    // colours already changed in this window, are carried over.
    style.GetConfiguration(configuration);
    const int32_t selected = styles->GetSelectedIndex();
    const bool chosen = styles->IsValidIndex(selected);
    // The item's text is the package name without folder or extension, as StyleNames built it.
    if (chosen)
        configuration.SetAttribute(YString("Style"), styles->GetItem(selected)->GetText());
    configuration.SetAttribute(YString("ResizeX"), YString::FromDouble(factorX->Number(), 6));
    configuration.SetAttribute(YString("ResizeY"), YString::FromDouble(factorY->Number(), 6));
    // With no selection the base class version is called explicitly: it takes the sizes without
    // going through the textured style's own handling of the "Style" attribute.
    if (chosen)
        textured.ApplyConfiguration(configuration);
    else
        textured.YBaseStyle::ApplyConfiguration(configuration);
    FinishChange();
}

void YTexturedStyleConfiguration::RestoreOpening()
{
    // Saving left the stream at its end, so it is rewound before it can be read.
    openingPackage.Seek(0, YStream::FromStart);
    textured.LoadResources(openingPackage);
    textured.styleName = openingName;
    // The base class version is called on purpose, after the package and its name are back: the
    // textured one could go looking for the style by name, and its file may no longer exist.
    textured.YBaseStyle::ApplyConfiguration(opening);
}

void YTexturedStyleConfiguration::OnStyleOrSizeChanged(const YOnNotifyParams&)
{
    ApplyStyleAndSize();
}
