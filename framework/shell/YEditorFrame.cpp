/*
 * Builds a plug-in's editor around its root control and answers the clicks in it: caption buttons,
 * parameter panel, multiparameter bar and bottom bar. Build has to run first; it creates the
 * controls, places them and then corrects width and height. Several controls hold the address of a
 * plug-in field and work on it directly, so their handlers mostly tell the plug-in to act on a
 * value already stored. Changes that touch many values at once, such as a preset switch, a paste
 * or a state loaded by the host, end in RefreshEditor, which reads the controls again from the
 * plug-in.
 */
#include "framework/shell/YEditorFrame.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/plugin/YPluginHost.h"
#include "framework/plugin/YSpecialParameters.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/shell/YActivePresetsPanel.h"
#include "framework/shell/YModulatorEditor.h"
#include "framework/shell/YModulatorPanel.h"
#include "framework/shell/YMultiParameterEditor.h"
#include "framework/shell/YMultiParameterValue.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YPluginParameters.h"
#include "framework/shell/YSettingsMenu.h"
#include "framework/shell/YSettingsWindow.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YBaseStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMenuItem.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YWidgetSupport.h"

namespace {

// A length in style units as pixels at the style's size factor.
int32_t Scaled(YControl& control, int32_t length)
{
    // A control without a style gets the length back unscaled. The horizontal factor serves both
    // directions here, so the top and bottom margins in BuildPanels follow the X scale as well.
    YStyle* style = YWidgetStyleOf(control);
    return style != nullptr ? style->ScaleX(length) : length;
}

// The position in the array is the channel mode's number, so the order has to follow YChannelMode.
// A mode added before Count without a caption here would leave a null pointer in the last place.
const char* const kChannelModeCaptions[YChannelMode::Count] = {"L+R", "L", "R", "M", "S", "M+S", "L+R-", "7.1"};

const char* const kUpsamplingHelp =
    "<name>Upsampling</name> can potentially improve sound quality by performing processing at a higher sample "
    "rate, which can avoid aliasing. However it costs a lot of CPU and can introduce artifacts of its own. The "
    "high-quality mode induces latency, which usually cannot be reported to the host. Upsampling is usually "
    "useless at 96 kHz or higher.";
const char* const kPresetsHelp =
    "<name>Presets selector</name> defines current preset. The plugin keeps several presets at once, parameter "
    "changes modify only the current one, all of them are stored in the project. Preset selection is not "
    "automatable.";
const char* const kABHelp =
    "<name>A/B button</name> switches between this and previous preset. You can do the same thing by clicking on "
    "particular preset, but this makes it easier letting you close your eyes and listen, hence avoiding prejudice.";
const char* const kMorphHelp =
    "<name>Morph button</name> let's morph between ABCD settings. Note that if you have selected e.g. A setting, "
    "you will actually change it, so it is suitable to select for example E settings and then use morphing. Also "
    "note that there are parameters which cannot be morphed.";
const char* const kCopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets and "
    "upsampling settings are not copied.";
const char* const kPasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.";
const char* const kChannelModeHelp =
    "<name>Channel mode button</name> shows current processing channel mode, such as L+R (which is default) and "
    "means processing left and right channels separately, or M+S which makes the plugin process mono and stereo "
    "channels separately.";
const char* const kSettingsHelp = "<name>Settings button</name> shows menu with additional settings and functions.";
const char* const kRandomHelp =
    "<name>Random button</name> generates random settings. If you hold <control>Ctrl</control>, parameters will only "
    "be slightly modified rather than completely randomized. This is suitable to modify already interesting settings. "
    "If you hold <control>Shift</control>, the plugin will undo previous randomization. Note that some parameters "
    "cannot be randomized.";
// The space at the end separates this text from kSmartLearnHelp, which BuildMultiParameterBar
// appends to it.
const char* const kMultiParameterHelp =
    "<name>Multiparameter button</name> displays settings of particular multiparameter, which can control multiple "
    "other parameters at once. ";
const char* const kSmartLearnHelp =
    "<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu. You can also use right "
    "mouse button. In smart learn mode the multiparameter records the parameters you move and the interval of "
    "values you set, for example move the cutoff from 1 kHz to 5 kHz and the multiparameter will then sweep it in "
    "that interval.";


// The frame's parameter panel: an edit goes on to the plug-in object.
class YEditorParameterPanel : public YPluginParameters
{
public:
    YEditorParameterPanel(YTarnwellAudioEffectPlugin& owner, YControl& parent)
        : YPluginParameters(&parent, "MainPluginParameters", false, true), plugin(owner)
    {
        // The scroller serves only parameters taller than the screen.
        SetScrolling(Scrolling::Never);
    }
    void ParameterEdited(int32_t index) override { plugin.EffectParameterEdited(index); }

private:
    YTarnwellAudioEffectPlugin& plugin;
};

// A host parameter changed (automation, a loaded preset): its effect host
// tells the panel that shows it, which refreshes the control.
void RefreshParameterControl(YAudioPlugin::AutomationAdapter* adapter)
{
    // A modulator's shape or envelope group: the modulator editor that
    // shows it follows.
    if (auto* group = dynamic_cast<ParameterSpecialMainBase*>(adapter)) {
        // Both casts give null when the group has another kind of owner or no modulator editor is
        // open; nothing is refreshed then.
        if (auto* owner = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(group->owner))
            if (auto* editor = dynamic_cast<YModulatorEditor*>(owner->openModulatorEditor))
                editor->RefreshFromHost();
        // A group ends here even when no editor shows it, so it does not fall through to the
        // handling of single parameters below.
        return;
    }
    auto* parameter = dynamic_cast<ParameterBase*>(adapter);
    // A parameter without a holder has no place to look for its panel, so its change needs no
    // display work.
    if (parameter == nullptr || parameter->editorHolder == nullptr)
        return;
    // The holder is a pointer to a slot, read at the moment of the change, so the panel found is
    // the one the slot holds now. An empty slot or an editor of another type fails the cast and
    // the change is passed over.
    if (auto* panel = dynamic_cast<YPluginParameters*>(*parameter->editorHolder))
        if (YPluginHost* host = panel->GetPlugin())
            host->NotifyValueChanged(parameter->effectIndex);
}

void InstallParameterRefresh()
{
    // The callback takes no frame, so one registration serves several open editors and may outlast
    // each of them. A callback that is already installed is left in place.
    if (YGetParameterEditorRefresh() == nullptr)
        YSetParameterEditorRefresh(&RefreshParameterControl);
}

} // namespace

// Makes just the settings menu; the controls come with Build, once there is a root to hold them.
YEditorFrame::YEditorFrame(YTarnwellAudioEffectPlugin& plugin)
    : plugin(plugin), settingsMenu(std::make_unique<YSettingsMenu>(plugin))
{
}

YEditorFrame::~YEditorFrame()
{
    // The meters leave the audio path before their controls go.
    if (activePresets)
        plugin.DetachMeters();
    // The pointer is cleared only while it still names this frame's panel, so an editor that has
    // registered itself in the meantime stays registered.
    if (plugin.editor == parameterPanel)
        plugin.editor = nullptr;
}

// This lookup and the two after it answer null for an index outside 0 to YMultiParameterCount - 1
// instead of reading past the array, so a caller has to test the result.
YTracker* YEditorFrame::GetMultiParameterTracker(int32_t index) const
{
    return index >= 0 && index < YMultiParameterCount ? multiParameterTrackers[index] : nullptr;
}

YButton* YEditorFrame::GetMultiParameterSwitch(int32_t index) const
{
    return index >= 0 && index < YMultiParameterCount ? multiParameterSwitches[index] : nullptr;
}

YButton* YEditorFrame::GetMultiParameterButton(int32_t index) const
{
    return index >= 0 && index < YMultiParameterCount ? multiParameterButtons[index] : nullptr;
}

// The order of the steps matters. BuildCaption decides contentParent, which BuildPanels fills; the
// captions are set before the first placement, so that it measures the real texts; and both Fit
// methods need a placed tree, because they compare its sizes with what the content wants.
void YEditorFrame::Build(YPluginEditorRoot& editor)
{
    root = &editor;
    root->SetCaption(plugin.GetProductName() + YString(VersionText), YCaptionNormal);
    root->SetFlag(YControl::FlagResizableX, true);
    root->SetFlag(YControl::FlagResizableY, true);
    // The editor keeps the size the host and the user give it.
    root->SetFlag(YControl::FlagKeepSize, true);
    // None of the standard caption buttons: the host owns closing, moving
    // and sizing of the editor area (each showing adds the help button).
    root->SetCaptionOptions(0);
    BuildCaption();
    BuildPanels();
    BuildBottomBar();
    UpdateChannelModeButton();
    UpdateMultiParameterNames();
    // Read before PlaceTree, which may change the height to suit the content. FitOpeningHeight
    // needs the height the editor had on entry.
    const int32_t openingHeight = root->GetSizeY();
    root->PlaceTree();
    FitCaptionWidth();
    FitOpeningHeight(openingHeight);
    // Placing takes the resize directions from the layouts; the host may
    // size the editor area both ways.
    root->SetFlag(YControl::FlagResizableX, true);
    root->SetFlag(YControl::FlagResizableY, true);
    // A state the host loads while the editor is open: values, group
    // switches and enabled flags are read again.
    loadBinding.Bind(&plugin.settingsBindings, [this] { RefreshEditor(); });
}

// Leaves the placed height alone while the content fits the budget, and otherwise makes the
// parameters scroll. Say MaximalOpeningHeight scales to 700 and the content needs 900: an editor
// entering with 500 gets a budget of 700 and opens at 700 with a scroller, one entering with 800
// opens at 800, and one entering with 950 is not touched.
void YEditorFrame::FitOpeningHeight(int32_t openingHeight)
{
    YStyle* style = YWidgetStyleOf(*root);
    // A height the user chose stays; the content may scroll inside it.
    const int32_t budget =
        std::max(openingHeight, style != nullptr ? style->ScaleY(MaximalOpeningHeight) : MaximalOpeningHeight);
    // The minimum is that of the whole editor, caption and bars included, not of the parameter
    // panel alone. A panel that scrolls already has nothing more to give up, so the method stops
    // there too.
    const int32_t needed = root->GetMinimalHeight();
    if (needed <= budget || parameterPanel->Scrolls())
        return;
    parameterPanel->SetScrolling(YPluginParameters::Scrolling::Always);
    // The panel and the controls around it were placed at the content's
    // height: they take their heights from the scroller again.
    for (YControl* c = parameterPanel; c != nullptr; c = c->GetParent()) {
        // The walk runs up to and including the root. A parent left out would keep the minimum it
        // took from the unscrolled content and hold the editor at the old height.
        c->SetSizeY(0);
        c->SetMinimalHeight(0);
    }
    // The minimal sizes are computed anew before GetMinimalHeight is read for the new height,
    // since the old figure still belongs to the unscrolled content. Placing comes last, when the
    // root has its final height.
    root->InvalidateSizes();
    root->ComputeMinimalSizes();
    // The editor opens at the screen's share, the parameters scrolling.
    root->SetSizeY(std::max(root->GetMinimalHeight(), budget));
    root->PlaceTree();
}

void YEditorFrame::FitCaptionWidth()
{
    YStyle* style = YWidgetStyleOf(*root);
    // A root without a style reports no shortfall and leaves at the test below, which is why the
    // rest of the method can use the style without checking it.
    const int32_t lacking = style != nullptr ? style->GetCaptionTextShortfall(*root) : 0;
    if (lacking <= 0)
        return;
    // The minimum in style units (the smallest that scales to the width), so
    // that it follows a restyle.
    const int32_t width = root->GetSizeX() + lacking;
    // Turns pixels back into style units with only ScaleX at hand: width * width / ScaleX(width)
    // estimates them, and the loops correct the rounding. With a factor of 1.5 and a width of 700,
    // ScaleX(700) is 1050 and the estimate 466; that scales to 699, so the first loop steps to
    // 467. The product is taken in 64 bits because it passes the 32-bit range from a width of
    // 46341 on, and the inner maximum keeps the divisor from being zero.
    int32_t units = std::max(1, static_cast<int32_t>(int64_t(width) * width / std::max(1, style->ScaleX(width))));
    while (style->ScaleX(units) < width)
        ++units;
    // The estimate may also lie too high. Stepping down while one unit less still reaches the
    // width leaves the smallest sufficient number, and the lower limit of 1 ends the loop.
    while (units > 1 && style->ScaleX(units - 1) >= width)
        --units;
    // Only the width gets a new minimum; the outer height is passed back as it was.
    root->SetMinimalOuterSize(units, root->GetMinimalOuterHeight());
    root->InvalidateSizes();
    root->ComputeMinimalSizes();
    // The editor grows to the new minimum when it is narrower, and a wider one keeps its width.
    root->SetSizeX(std::max(root->GetSizeX(), root->GetMinimalWidth()));
    root->PlaceTree();
}

void YEditorFrame::BuildCaption()
{
    // Every preset the bar loads lays the editor out again.
    auto& presets = plugin.GetPresetManager();
    presets.refreshControl = root;
    presets.CreatePresetBar(*root, false);
    // A product with active presets opens on its simplified face; the full
    // editor goes into the face's editor area.
    activePresets = std::make_unique<YActivePresetsPanel>(plugin, *root);
    contentParent = activePresets->Build();
    // Without an editor area to fill, the presets panel is dropped and the content goes straight
    // into the root. The empty pointer also tells the destructor that there are no meters to
    // detach.
    if (contentParent == nullptr) {
        activePresets.reset();
        contentParent = root;
    }
    // The button works on plugin.bypass through its address, so OnBypass finds the new state in
    // the plug-in and has only to report it.
    bypassButton = new YCaptionButton(YString("Bypass"), YTranslate("Bypass"), -1, true, YValueRef<bool>::At(&plugin.bypass));
    bypassButton->OnClick.Connect(this, &YEditorFrame::OnBypass);
    root->AddCaptionButton(bypassButton);

    // The first text matches none of kChannelModeCaptions, so the UpdateChannelModeButton call in
    // Build sees a difference and puts the real mode in before the first placement.
    channelModeButton = new YCaptionButton(YString("ChannelMode"), YString("AAA"), -1, false);
    channelModeButton->width = Scaled(*root, ChannelModeButtonWidth);
    channelModeButton->help = YTranslate(kChannelModeHelp);
    channelModeButton->OnClick.Connect(this, &YEditorFrame::OnChannelModeButton);
    root->AddCaptionButton(channelModeButton);

    settingsButton = new YCaptionButton(YString("settings"), YTranslate("Settings"), -1, false);
    settingsButton->help = YTranslate(kSettingsHelp);
    settingsButton->OnClick.Connect(this, &YEditorFrame::OnSettingsButton);
    root->AddCaptionButton(settingsButton);

    // Offered only by a plug-in with modulators, and inserted at index 0 so that it comes ahead of
    // the caption buttons added above.
    if (plugin.HasModulators()) {
        auto* random = new YCaptionButton(YString("random"), YTranslate("Random"), -1, false);
        random->help = YTranslate(kRandomHelp);
        random->OnClick.Connect(this, &YEditorFrame::OnRandomButton);
        root->InsertCaptionButton(0, random);
    }
}

void YEditorFrame::BuildPanels()
{
    userControls = new YContainer(contentParent, "UserControls");
    (new YLayoutTop(contentParent))->AddControl(userControls);
    parametersContainer = new YContainer(contentParent, "PluginParametersContainer");
    contentParent->SetClientControl(parametersContainer);
    parameterPanel = new YEditorParameterPanel(plugin, *parametersContainer);
    const int32_t margin = Scaled(*root, PanelMargin);
    // Ahead of the panel's own layouts, which would otherwise take the whole
    // client rectangle before the margin is kept.
    parameterPanel->MoveLayoutToFront(new YLayoutOccupyBorder(parameterPanel, margin, margin, margin, margin));
    // The bar comes before the modulator container because both sit in bottom layouts of the same
    // container, and layouts take their space in the order they stand.
    BuildMultiParameterBar(*parametersContainer);
    parametersContainer->SetClientControl(parameterPanel);
    InstallParameterRefresh();
    // From here on the plug-in knows this panel as its editor; the destructor takes the entry
    // back.
    plugin.editor = parameterPanel;
    // The effect host given here is the one RefreshParameterControl asks the panel for when a
    // value changes from outside.
    parameterPanel->SetPlugin(plugin.GetEffectHost());
    if (plugin.HasModulators()) {
        auto* modulators = new YContainer(parametersContainer, "LFOs");
        (new YLayoutBottom(parametersContainer))->AddControl(modulators);
        YCreateModulatorPanel(plugin, *modulators);
    }
}

// Each multiparameter is one button that holds two further parts: the pencil button at its right
// and the value editors at its bottom. The identifiers count from 0, while the captions that
// UpdateMultiParameterNames sets count from 1.
void YEditorFrame::BuildMultiParameterBar(YControl& panel)
{
    multiParameterBar = new YContainer(&panel, "MultiParameters");
    (new YLayoutBottom(&panel))->AddControl(multiParameterBar);
    auto* row = new YLayoutTop(multiParameterBar);
    const YString help = YTranslate(kMultiParameterHelp) + YTranslate(kSmartLearnHelp);
    for (int32_t i = 0; i < YMultiParameterCount; ++i) {
        auto* button = new YButton(multiParameterBar, YString("multiparam") + YString::FromInt64(i), YString());
        button->SetHelp(help);
        // Four share the width of the smallest editors: the small font and
        // the thin frame, the menu button at the right edge.
        button->SetFont(YStdFontSmall);
        button->SetFlag(YControl::FlagFrameless, true);
        // The bar's controls share their handlers, so each carries its index as a property and
        // MultiParameterIndexOf reads it back. A control connected without the tag would be
        // ignored by the handlers.
        button->Properties().Set(YMultiParameterIndexTag, i);
        button->OnButtonClick.Connect(this, &YEditorFrame::OnMultiParameterButton);
        button->OnRightClick.Connect(this, &YEditorFrame::OnMultiParameterMenu);
        // The shared help is listed once, with the first button.
        button->SetFlag(YControl::FlagIncludeChildHelp, i == 0);
        auto* menu = new YButton(button, "Menu", YString());
        menu->SetIcon(YStdIconPencil);
        menu->SetHelp(help);
        menu->Properties().Set(YMultiParameterIndexTag, i);
        menu->SetLayoutRatio(0, 0);
        menu->SetSizeX(Scaled(*root, IconButtonWidth));
        menu->OnButtonClick.Connect(this, &YEditorFrame::OnMultiParameterMenu);
        (new YLayoutRight(button))->AddControl(menu);
        BuildMultiParameterEditors(*button, i);
        row->AddControl(button);
        multiParameterButtons[i] = button;
    }
}

// Creates both the tracker and the switch for each multiparameter, whatever its mode.
// UpdateMultiParameterNames then picks the one to show, so a change of mode needs no rebuilding of
// the bar.
void YEditorFrame::BuildMultiParameterEditors(YButton& button, int32_t i)
{
    YMultiParameter& multiParameter = plugin.multiParameters[i];
    auto* editors = new YContainer(&button, "Editors");
    (new YLayoutBottom(&button))->AddControl(editors);
    auto* alternatives = new YLayoutSwitch(editors);
    // The frame owns the value and the tracker gets a bare pointer to it, so the value has to stay
    // alive as long as the tracker uses it.
    multiParameterValues[i] = std::make_unique<YMultiParameterValue>(multiParameter);
    auto* tracker = new YTracker(editors, "value", multiParameterValues[i].get(), false);
    tracker->Properties().Set(YMultiParameterIndexTag, i);
    tracker->SetFont(YStdFontSmall);
    tracker->OnNotify.Connect(this, &YEditorFrame::OnMultiParameterValue);
    auto* toggle = new YButton(editors, "switch", YString());
    toggle->switchable = true;
    toggle->SetFont(YStdFontSmall);
    toggle->Properties().Set(YMultiParameterIndexTag, i);
    toggle->OnButtonClick.Connect(this, &YEditorFrame::OnMultiParameterSwitch);
    alternatives->AddControl(tracker);
    alternatives->AddControl(toggle);
    multiParameterTrackers[i] = tracker;
    multiParameterSwitches[i] = toggle;
    multiParameterEditors[i] = alternatives;
}

void YEditorFrame::BuildBottomBar()
{
    // The bar hangs on the root and not on contentParent, so it stays outside the editor area of a
    // simplified face.
    bottomBar = new YContainer(root, "container");
    auto* bottom = new YLayoutBottom(root);
    bottom->AddControl(bottomBar);
    // Put ahead of the root's other layouts, so that the bar gets its strip before the content
    // takes the remaining space.
    root->MoveLayoutToFront(bottom);
    // No variable keeps this row; the code below finds it as the last layout of the bar. Another
    // layout added to bottomBar within this method would receive the controls that follow.
    new YLayoutTop(bottomBar);

    // A plug-in without upsampling gets neither label nor switcher, and for that reason
    // RefreshBottomBar tests the pointer.
    if (plugin.offersUpsampling) {
        upsamplingValue = std::make_unique<YValueInt>(YValueRef<int32_t>::At(&plugin.upsampling),
                                                      YTarnwellAudioEffectPlugin::MinimumUpsampling,
                                                      YTarnwellAudioEffectPlugin::MaximumUpsampling);
        upsamplingValue->increment = 1;
        upsamplingValue->largestStep = 1;
        upsamplingValue->defaultNumber = YTarnwellAudioEffectPlugin::MinimumUpsampling;
        // The number is shown with an x behind it, so a value of 2 reads 2x.
        upsamplingValue->format = YString("{0}x");
        upsamplingSwitcher = new YSwitcher(bottomBar, "upsampling", upsamplingValue.get(), false);
        upsamplingSwitcher->SetMinimalClientSize(UpsamplingWidth, 0);
        upsamplingSwitcher->SetLayoutRatio(0, 100);
        upsamplingSwitcher->SetHelp(YTranslate(kUpsamplingHelp));
        upsamplingSwitcher->OnNotify.Connect(this, &YEditorFrame::OnUpsamplingChange);
        auto* label = new YStatic(bottomBar, "upsamplingLabel", YContent(YTranslate("Upsampling"), YWidgetLeftText), false);
        label->SetEnabledPartner(upsamplingSwitcher);
        // The label is created after the switcher, because it needs it as a partner, but joins the
        // row first and so stands before it.
        bottomBar->GetLayouts().back()->AddControl(label);
        bottomBar->GetLayouts().back()->AddControl(upsamplingSwitcher);
    }

    presetSelector = new YSelector(bottomBar, "presets", nullptr, false);
    // Presets are named by one letter in index order, so index 0 is A and index 2 is C. More than
    // 26 presets would run past Z.
    for (char name = 'A'; name < 'A' + YTarnwellAudioEffectPlugin::ActivePresetCount; ++name) {
        const char text[2] = {name, 0};
        presetSelector->AddItem(YString::YStringCopy8Bit(text));
    }
    // Ties the selection to the plug-in's field by address. OnNotify is connected a few lines
    // further down, so setting up the selector does not load a preset.
    presetSelector->SetSelectedIndex(YValueRef<int32_t>::At(&plugin.selectedActivePreset), false);
    presetSelector->SetFont(YStdFontBold);
    presetSelector->SetHelp(YTranslate(kPresetsHelp));
    presetSelector->OnNotify.Connect(this, &YEditorFrame::OnPresetSelected);
    bottomBar->GetLayouts().back()->AddControl(presetSelector);

    auto* ab = new YButton(bottomBar, "AH", YString("A/B"));
    ab->SetHelp(YTranslate(kABHelp));
    ab->OnButtonClick.Connect(this, &YEditorFrame::OnAB);
    auto* morph = new YButton(bottomBar, "Morph", YString());
    morph->SetIcon(YStdIconArrow);
    morph->SetHelp(YTranslate(kMorphHelp));
    morph->OnButtonClick.Connect(this, &YEditorFrame::OnMorph);
    auto* copy = new YButton(bottomBar, "copy", YString());
    copy->SetIcon(YStdIconClipboardCopy);
    copy->SetHelp(YTranslate(kCopyHelp));
    copy->OnButtonClick.Connect(this, &YEditorFrame::OnCopy);
    auto* paste = new YButton(bottomBar, "paste", YString());
    paste->SetIcon(YStdIconClipboardPaste);
    paste->SetHelp(YTranslate(kPasteHelp));
    paste->OnButtonClick.Connect(this, &YEditorFrame::OnPaste);
    // The style's unit sizes of the bar's small buttons.
    ab->SetSizeX(Scaled(*root, ABWidth));
    for (YButton* button : {morph, copy, paste})
        button->SetSizeX(Scaled(*root, IconButtonWidth));
    for (YButton* button : {ab, morph, copy, paste}) {
        button->SetLayoutRatio(0, 100);
        bottomBar->GetLayouts().back()->AddControl(button);
    }
}

// Answers -1 for a null control, for one without the tag and for an index out of range, so a
// handler needs a single test before it uses the arrays.
int32_t YEditorFrame::MultiParameterIndexOf(const YControl* control)
{
    if (control == nullptr)
        return -1;
    const auto index = static_cast<int32_t>(control->Properties().Get(YMultiParameterIndexTag, -1));
    return index >= 0 && index < YMultiParameterCount ? index : -1;
}

void YEditorFrame::OnUpsamplingChange(const YOnNotifyParams&)
{
    // The switcher has already written plugin.upsampling through its value, and the plug-in
    // derives the processing factor from it here.
    YEntryGuard("YSpecialEventTarget::OnUpsamplingChange", [&] {
        plugin.UpdateUpsamplingFactor();
        if (root != nullptr)
            root->Invalidate();
    });
}

void YEditorFrame::OnPresetSelected(const YOnNotifyParams&)
{
    // The selector has stored the new index in the plug-in before this runs, so the call needs no
    // argument. The refresh has to follow it, since the controls would otherwise show the values
    // of the preset just left.
    plugin.OnChangePreset();
    RefreshEditor();
}

void YEditorFrame::OnAB(const YOnClickParams&)
{
    const int32_t previous = plugin.GetPreviousActivePreset();
    // Selecting through the selector gives A/B the same path as a click on a preset. A previous
    // index of 2 selects C; a negative one, meaning there is no previous preset, selects index 1,
    // which is B.
    presetSelector->SetSelectedIndex(previous >= 0 ? previous : 1, true);
}

void YEditorFrame::OnMorph(const YOnClickParams&)
{
    YEntryGuard("YSpecialEventTarget::OnMorph", [&] {
        plugin.OnPresetMorph();
        RefreshEditor();
    });
}

void YEditorFrame::OnCopy(const YOnClickParams&)
{
    YEntryGuard("YSpecialEventTarget::OnCopy", [&] { CopySettings(); });
}

void YEditorFrame::OnPaste(const YOnClickParams&)
{
    YEntryGuard("YSpecialEventTarget::OnPaste", [&] {
        if (PasteSettings())
            RefreshEditor();
    });
}

// StoreSettings works in both directions, and the first member of the record chooses: true writes
// the settings into the item, false reads them from it. The product name serves as the root item's
// name and as the clipboard format, and PasteSettings looks for both.
void YEditorFrame::CopySettings()
{
    YXmlItem settings(plugin.GetProductName());
    YStoreRecord record{true, &settings};
    plugin.StoreSettings(record);
    YXmlItem::CopyToClipboard(YRegisterClipboardFormat(plugin.GetProductName()), settings);
}

// Answers true only when the pasted settings were loaded completely, and OnPaste refreshes the
// editor on that answer alone. Reading the clipboard and checking the name come before the plug-in
// is touched, so a failure there leaves the settings as they were.
bool YEditorFrame::PasteSettings()
{
    YXmlItem pasted;
    try {
        YXmlItem::PasteFromClipboard(YRegisterClipboardFormat(plugin.GetProductName()), pasted);
    } catch (const YException&) {
        return false;
    }
    // The root name is compared as well as the clipboard format, so a document of another product
    // is turned away before loading starts.
    if (!YXmlItem::SameName(pasted.name, plugin.GetProductName()))
        return false;
    // A document that fails half way gives the settings before it back.
    YXmlItem backup(plugin.GetProductName());
    // The backup has to be complete before loading begins, since an exception in the middle of a
    // load may leave some values new and others old.
    YStoreRecord keep{true, &backup};
    plugin.StoreSettings(keep);
    try {
        YStoreRecord load{false, &pasted};
        plugin.StoreSettings(load);
    } catch (const YException&) {
        YStoreRecord restore{false, &backup};
        plugin.StoreSettings(restore);
        return false;
    }
    return true;
}

void YEditorFrame::OnBypass(const YOnItemParams<YCaptionButton*>&)
{
    // Without a host adapter the bypass still takes effect in the plug-in, and only the report is
    // left out.
    if (YAudioPluginAdapter* host = plugin.GetHostAdapter())
        host->SendBypassAutomation(plugin.bypass);
}

void YEditorFrame::OnChannelModeButton(const YOnItemParams<YCaptionButton*>&)
{
    YEntryGuard("YTarnwellAudioEffectPlugin::OnChannelModeMenu", [&] { YShowChannelModeMenu(plugin, *root); });
}

void YEditorFrame::OnRandomButton(const YOnItemParams<YCaptionButton*>&)
{
    // The click parameters are not used for the modifier keys; they are read from the root at the
    // time of the click. Shift asks for the previous randomization back and Ctrl for a slight
    // variation.
    const uint8_t state = root->GetInputState();
    plugin.OnRandomClicked((state & YSystemEvent::ShiftBit) != 0, (state & YSystemEvent::ControlBit) != 0);
}

void YEditorFrame::OnSettingsButton(const YOnItemParams<YCaptionButton*>&)
{
    YEntryGuard("YTarnwellAudioEffectPlugin::ShowSettingsMenu", [&] { settingsMenu->Show(*root); });
}

void YEditorFrame::Tick()
{
    if (root != nullptr)
        settingsMenu->Tick(*root);
}

void YEditorFrame::OnMultiParameterButton(const YOnClickParams& params)
{
    const int32_t index = MultiParameterIndexOf(params.sender);
    if (index < 0)
        return;
    // While the multiparameter is recording, a click ends the recording and does not open its
    // editor. The names are updated at once so that the REC caption goes away.
    if (plugin.multiParameters[index].learning) {
        plugin.FinishMultiParameterLearn(index);
        UpdateMultiParameterNames();
        return;
    }
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::OpenMultiParameterEditor", [&] {
        YOpenMultiParameterEditor(plugin, index, root);
        // The editor may have changed the multiparameter's name or mode, which decide the caption
        // and the control shown in the bar.
        UpdateMultiParameterNames();
    });
}

void YEditorFrame::OnMultiParameterMenu(const YOnClickParams& params)
{
    const int32_t index = MultiParameterIndexOf(params.sender);
    if (index < 0)
        return;
    // The sender is either the multiparameter's button, by a right click, or its pencil button,
    // and the menu opens at the one used.
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu",
                [&] { ShowSmartLearnMenu(index, *params.sender); });
}

// The last argument of each item is the value that ShowAndGetValue returns for it and that
// PerformSmartLearn tests, so an item added here needs a case there too.
void YEditorFrame::FillSmartLearnMenu(YMenu& menu)
{
    menu.AddItem(new YMenuItem(YTranslate("Learn"), YTranslate("Records any parameters including ranges."), YStdIconPencil, SmartLearn));
    menu.AddItem(new YMenuItem(YTranslate("Clear & Learn"), YTranslate("Clears current parameters and then records parameters."),
                               YStdIconPencil, SmartClearAndLearn));
}

void YEditorFrame::ShowSmartLearnMenu(int32_t index, YControl& at)
{
    if (index < 0 || index >= YMultiParameterCount)
        return;
    // During recording the menu is skipped, and the same click that would open it ends the
    // recording.
    if (plugin.multiParameters[index].learning) {
        plugin.FinishMultiParameterLearn(index);
    } else {
        YMenu menu(&at, "SmartLearnMenu");
        FillSmartLearnMenu(menu);
        PerformSmartLearn(index, menu.ShowAndGetValue(&at));
    }
    UpdateMultiParameterNames();
}

// Starts recording for the two learn items and ignores other values, so whatever the menu returns
// can be passed in directly.
void YEditorFrame::PerformSmartLearn(int32_t index, int32_t value)
{
    if (index < 0 || index >= YMultiParameterCount || (value != SmartLearn && value != SmartClearAndLearn))
        return;
    // True clears the parameters recorded so far before recording starts; false keeps them and
    // adds to them.
    plugin.multiParameters[index].StartLearning(value == SmartClearAndLearn);
    UpdateMultiParameterNames();
}

void YEditorFrame::OnMultiParameterValue(const YOnNotifyParams& params)
{
    // Notifications carry their control in the data member, unlike clicks with their typed sender.
    // The cast is unchecked, so this handler may be connected only to senders that put a YControl
    // there.
    const int32_t index = MultiParameterIndexOf(reinterpret_cast<YControl*>(params.data));
    if (index < 0)
        return;
    // Apply takes the processing lock and reports the value to the host.
    plugin.multiParameters[index].Apply(true);
}

void YEditorFrame::OnMultiParameterSwitch(const YOnClickParams& params)
{
    const int32_t index = MultiParameterIndexOf(params.sender);
    if (index < 0)
        return;
    YMultiParameter& multiParameter = plugin.multiParameters[index];
    // Press changes the state first, so the automation sent afterwards carries the new value. A
    // multiparameter without a value adapter still switches, but sends no automation.
    multiParameter.Press();
    if (multiParameter.valueAdapter != nullptr)
        multiParameter.valueAdapter->SendAllAutomation();
    UpdateMultiParameterNames();
}

void YEditorFrame::UpdateChannelModeButton()
{
    if (channelModeButton == nullptr)
        return;
    const int32_t mode = plugin.GetChannelMode();
    // A mode outside the table gives an empty caption instead of a read past its end.
    const YString caption(mode >= 0 && mode < YChannelMode::Count ? kChannelModeCaptions[mode] : "");
    // An unchanged caption ends the method here, which spares the layout pass below on each
    // general refresh.
    if (YString::CompareRegion(channelModeButton->text, 0, caption, 0) == 0)
        return;
    channelModeButton->text = caption;
    // During Build the tree is not placed yet; the new text is enough then, because the placement
    // that follows measures it.
    if (root != nullptr && root->IsTreePlaced())
        root->UpdateLayout();
}

// Both controls refer to fields of the plug-in, so after a load or a preset switch they need only
// read them again.
void YEditorFrame::RefreshBottomBar()
{
    if (upsamplingSwitcher != nullptr)
        upsamplingSwitcher->Refresh();
    if (presetSelector != nullptr) {
        presetSelector->Refresh();
        presetSelector->Invalidate();
    }
}

void YEditorFrame::UpdateMultiParameterNames()
{
    for (int32_t i = 0; i < YMultiParameterCount; ++i) {
        YButton* button = multiParameterButtons[i];
        if (button == nullptr)
            continue;
        const YMultiParameter& multiParameter = plugin.multiParameters[i];
        YString caption;
        // Recording takes precedence over the name, and the name over the numbered default, which
        // counts from 1: index 0 without a name shows as Multiparameter 1.
        if (multiParameter.learning)
            caption = YString("REC");
        else if (!multiParameter.name.IsEmpty())
            caption = multiParameter.name;
        else
            caption = YTranslate("Multiparameter ") + YString::FromInt64(i + 1);
        button->SetText(caption);
        if (multiParameterEditors[i] == nullptr)
            continue;
        // A switching multiparameter shows its switch, the others their value.
        const bool switches = multiParameter.mode != YMultiParameterMode::Normal;
        // Both editors are brought up to date although one of them is hidden, so it already shows
        // the right state when the mode changes.
        multiParameterSwitches[i]->SetSwitched(multiParameter.IsSwitchOn());
        multiParameterSwitches[i]->SetText(multiParameter.IsSwitchOn() ? YTranslate("On") : YTranslate("Off"));
        multiParameterTrackers[i]->Refresh();
        YControl* shown = switches ? static_cast<YControl*>(multiParameterSwitches[i]) : multiParameterTrackers[i];
        YControl* hidden = switches ? static_cast<YControl*>(multiParameterTrackers[i]) : multiParameterSwitches[i];
        // Show runs only when the visible control is not the wanted one or both are visible, so a
        // plain value refresh leaves the layout alone. Its second argument is true only for a
        // placed tree, since Build places everything itself later.
        if (!shown->IsVisible() || hidden->IsVisible())
            multiParameterEditors[i]->Show(shown, root != nullptr && root->IsTreePlaced());
    }
}

// Brings the whole editor in line with the plug-in after a change of many values at once. The
// controls read their values first and the repaint comes last, so that it draws the new state.
void YEditorFrame::RefreshEditor()
{
    if (parameterPanel != nullptr)
        parameterPanel->RefreshAll();
    RefreshBottomBar();
    UpdateChannelModeButton();
    UpdateMultiParameterNames();
    if (root != nullptr) {
        root->Invalidate();
        root->Update();
    }
}
