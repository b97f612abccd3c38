/*
 * Answers sizes, hit tests and drawing choices from element definitions held by the style, and
 * maintains a panel with buttons in the caption band of controls that have one. The geometry
 * methods look up a record by control type and fall back to zero, null or the base style for types
 * without one. Caption state lives with the control: PrepareControl creates an instance among its
 * properties and places the buttons, later calls update the same buttons, and ReleaseControl takes
 * panel and instance away again.
 */
#include "framework/styles/YTexturedStyle.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YControl.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YFormat.h"
#include "framework/styles/YCaptionButtonMaker.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
constexpr double FullTurn = 2.0 * std::numbers::pi;
constexpr double QuarterTurn = std::numbers::pi / 2.0;
constexpr const char* DescriptionName = "YTexturedStyle";
constexpr const char* DescriptionText = "Universal textured style using XML definition";
constexpr const char* DefaultStyleName = "Default";
// Caption panel button slots.
constexpr int32_t CloseSlot = 0;
constexpr int32_t MinimizeSlot = 1;
constexpr int32_t MaximizeSlot = 2;
constexpr int32_t HelpSlot = 3;
constexpr int32_t CollapseSlot = 4;

// The style of a window manager created without one: the built-in package.
YObject* CreateDefaultStyle(YWindows& windows)
{
    // The unique_ptr holds the style while the definition loads, so an exception there does not
    // leak it; release then passes ownership to the caller.
    auto style = std::make_unique<YTexturedStyle>();
    style->LoadDefinition(&windows);
    return style.release();
}

// The constant exists for its initialiser, which registers the factory during static
// initialisation, without a call from elsewhere.
const bool DefaultStyleInstalled = [] {
    YSetDefaultStyleFactory(CreateDefaultStyle);
    return true;
}();

void MoveRect(YRect& rect, int32_t dx, int32_t dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}
} // namespace

// ---- Records

YTexturedStyle::ImageState::ImageState(const ImageState& other) : shape(other.shape), present(other.present)
{
    // The layers are held by unique_ptr, so each one is cloned; the copy shares no layer with its
    // source.
    layers.reserve(other.layers.size());
    for (const auto& layer : other.layers)
        layers.push_back(std::make_unique<ImageLayer>(*layer));
}

YTexturedStyle::ImageState& YTexturedStyle::ImageState::operator=(const ImageState& other)
{
    if (this != &other)
    {
        // The layers are cloned before anything here changes, so a failed allocation leaves this
        // state as it was. Moving them in afterwards frees the old ones.
        ImageState copy(other);
        shape = copy.shape;
        present = copy.present;
        layers = std::move(copy.layers);
    }
    return *this;
}

// Picks the image for a draw state among those present. Disabled outranks the rest, then clicked,
// then focused; in each, the highlighted image is tried before the plain one. With enabled,
// highlighted and clicked set (1 + 4 + 8 = 13) and neither clicked image present, the result is
// StateHl if that exists, else StateNormal. StateNormal is returned without a check of its
// presence.
int32_t YTexturedStyle::ImageSet::SelectStateIndex(uint32_t drawState) const
{
    const auto present = [this](int32_t index) { return states[index].present; };
    const bool highlighted = (drawState & YDrawStateHighlighted) != 0;
    if ((drawState & YDrawStateEnabled) == 0)
        return present(StateDisabled) ? StateDisabled : StateNormal;
    if ((drawState & YDrawStateClicked) != 0)
    {
        if (highlighted && present(StateClickedHl))
            return StateClickedHl;
        if (present(StateClicked))
            return StateClicked;
    }
    if ((drawState & YDrawStateFocused) != 0)
    {
        if (highlighted && present(StateFocusedHl))
            return StateFocusedHl;
        if (present(StateFocused))
            return StateFocused;
    }
    return highlighted && present(StateHl) ? StateHl : StateNormal;
}

// Uses the same precedence as SelectStateIndex but ignores which images exist, so the two may
// differ: draw state 13 gives StateClickedHl here even when the image fell back to StateHl.
int32_t YTexturedStyle::ImageSet::StateAlphaIndex(uint32_t drawState)
{
    const bool highlighted = (drawState & YDrawStateHighlighted) != 0;
    if ((drawState & YDrawStateEnabled) == 0)
        return StateDisabled;
    if ((drawState & YDrawStateClicked) != 0)
        return highlighted ? StateClickedHl : StateClicked;
    if ((drawState & YDrawStateFocused) != 0)
        return highlighted ? StateFocusedHl : StateFocused;
    return highlighted ? StateHl : StateNormal;
}

// ---- Style

YTexturedStyle::YTexturedStyle() : defaultStyleName(DefaultStyleName) {}

YTexturedStyle::~YTexturedStyle() = default;

YStyleDescription& YTexturedStyle::GetDescription(YStyleDescription& description)
{
    description.first = 0;
    description.second = 1;
    description.name = DescriptionName;
    description.description = DescriptionText;
    description.notice = YString();
    return description;
}

// The result points into the style's own definitions and is null when there is no caption to show,
// so callers test it before use. List boxes and tree controls share the captions of plain
// controls, and switchers those of edits.
const YTexturedStyle::CaptionDefinition* YTexturedStyle::CaptionElement(int32_t type, int32_t captionType) const
{
    if (captionType < YCaptionSmall || captionType > YCaptionLarge)
        return nullptr;
    const PanelDefinition* element = nullptr;
    switch (type)
    {
    case YControlTypeWindow: element = &window; break;
    case YControlTypePanel: element = &panel; break;
    case YControlTypeControl:
    case YControlTypeListBox:
    case YControlTypeTreeControl: element = &control; break;
    case YControlTypeEdit:
    case YControlTypeSwitcher: element = &edit; break;
    case YControlTypeMenu: element = &menu; break;
    default: return nullptr;
    }
    // The table has no row for YCaptionNone, so it starts at the small caption: YCaptionNormal (2)
    // reads row 1. The range check at the top keeps the index within 0..2.
    return &element->captions[captionType - YCaptionSmall];
}

int32_t YTexturedStyle::GetCaptionHeight(int32_t type, int32_t captionType, bool frameless)
{
    const CaptionDefinition* caption = CaptionElement(type, captionType);
    if (caption == nullptr)
        return 0;
    // A frameless control has no border above its caption: with a height of 20 and a top border of
    // 4 the band takes 20 instead of 24.
    return frameless ? caption->height : caption->height + caption->topBorder;
}

// The second argument, the border set, is ignored: both sets get the same borders here.
void YTexturedStyle::GetBorders(int32_t type, int32_t, int32_t& x, int32_t& y)
{
    if (type < 0 || type >= YControlTypeCount)
    {
        x = y = 0;
        return;
    }
    x = contentBorders[type].borderX;
    y = contentBorders[type].borderY;
}

// A rotator uses its whole area, with inclusive corners: a width of 100 gives right = 99. Other
// types start from the base style's rectangles. The type's offset then shifts both rectangles
// without changing their size.
void YTexturedStyle::GetContentRects(YControl& control, YRect& outer, YRect& inner)
{
    const int32_t type = control.GetControlType();
    if (type == YControlTypeRotator)
        outer = inner = YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1};
    else
        YBaseStyle::GetContentRects(control, outer, inner);
    if (type < 0 || type >= YControlTypeCount)
        return;
    const ContentBorder& border = contentBorders[type];
    MoveRect(outer, border.offsetX, border.offsetY);
    MoveRect(inner, border.offsetX, border.offsetY);
}

void YTexturedStyle::GetCollapsedSize(YControl& control, int32_t& width, int32_t& height)
{
    int32_t borderX = 0, borderY = 0;
    GetBorders(control.GetControlType(), 1, borderX, borderY);
    const CaptionDefinition* caption = CaptionElement(control.GetControlType(), control.GetCaptionType());
    width = 0;
    // With a caption the collapsed control keeps the caption and one border, without one just its
    // two borders: a caption of 20 and a border of 3 give 23, no caption gives 6. The caption's
    // top border is not counted.
    height = caption != nullptr ? caption->height + borderY : 2 * borderY;
}

// Shifts the content of a button or caption button while it is clicked, so that it appears to move
// with the press. The rectangle keeps its size, and other types and states leave it untouched.
void YTexturedStyle::OffsetContent(YControl& control, YRect& rect)
{
    const ButtonDefinition* element = nullptr;
    if (control.GetControlType() == YControlTypeButton)
        element = &button;
    else if (control.GetControlType() == YControlTypeCaptionButton)
        element = &captionButton;
    if (element == nullptr || (control.GetDrawState() & YDrawStateClicked) == 0)
        return;
    MoveRect(rect, element->contentMoveX, element->contentMoveY);
}

int32_t YTexturedStyle::RotatorTextBand(YControl& control)
{
    // The value button's height in style units, at most half the control.
    const int32_t band = ScaleY(rotator.valueButton.states[StateNormal].shape.height);
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order. A band of 40 in a control 50 high is cut to 25.
    return std::clamp(band, 0, std::max(0, control.GetCurrentHeight() / 2));
}

void YTexturedStyle::GetRotatorCenter(YControl& control, int32_t& x, int32_t& y)
{
    x = control.GetCurrentWidth() / 2;
    // The centre lies in the middle of what remains above the text band: a height of 100 with a
    // band of 20 gives y = 40.
    y = (control.GetCurrentHeight() - RotatorTextBand(control)) / 2;
}

// Turns a point into a value 0..1 by its angle around the centre. The dial leaves a gap of twice
// the base angle at the bottom, and values rise clockwise from the gap's left edge to its right
// edge. RotatorValueToDirection is the inverse and must be changed along with it.
double YTexturedStyle::RotatorPositionToValue(YControl& control, int32_t x, int32_t y)
{
    int32_t centreX = 0, centreY = 0;
    GetRotatorCenter(control, centreX, centreY);
    const double start = rotator.baseAngle;
    const double range = FullTurn - 2.0 * start;
    // A base angle of half a turn or more leaves no live range.
    if (!(range > 0.0))
        return 0.0;
    // The swapped arguments measure the angle clockwise from straight down: below the centre is 0,
    // left is a quarter turn, above is half a turn. atan2 answers negative angles for the right
    // half, which the next step lifts into 0..FullTurn.
    double angle = std::atan2(static_cast<double>(centreX - x), static_cast<double>(y - centreY));
    if (angle < 0.0)
        angle += FullTurn;
    // Points inside the gap snap to the nearer end. The range test above guarantees that start is
    // below FullTurn - start, as std::clamp requires. With a base angle of pi/4, a point straight
    // above has the angle pi and gives (pi - pi/4) / (3 pi/2) = 0.5.
    angle = std::clamp(angle, start, FullTurn - start);
    return (angle - start) / range;
}

void YTexturedStyle::RotatorValueToDirection(YControl&, double value, double& dx, double& dy)
{
    const double start = rotator.baseAngle;
    // Taking off a quarter turn lets the negated cosine and sine yield a unit vector with y
    // pointing down. At value 0.5 the angle becomes pi/2, which gives (0, -1), straight up, for
    // any base angle.
    const double angle = start + (FullTurn - 2.0 * start) * value - QuarterTurn;
    dx = -std::cos(angle);
    dy = -std::sin(angle);
}

void YTexturedStyle::DrawCheckIcon(YControl*, YDrawer& drawer, int32_t checkState, const YRect& rect)
{
    constexpr int32_t Off = 0, Grayed = 2;
    // Just the two low bits count, and the value 3 is drawn with the icon for on.
    const int32_t state = checkState & 3;
    YBitmap& icon = state == Off ? checkIcons.off : (state == Grayed ? checkIcons.grayed : checkIcons.on);
    // An icon without pixels draws nothing; its source rectangle would otherwise end at -1.
    if (icon.Width() <= 0 || icon.Height() <= 0)
        return;
    const uint32_t alpha = YScaleAlpha(checkIcons.alpha, StateAlphaFactor(drawer.GetDrawState()));
    drawer.StretchBlt(rect, icon, YRect{0, 0, icon.Width() - 1, icon.Height() - 1}, alpha, YColorOp::Alphablend);
}

// Raises the default and minimal size of a type so that its largest element fits. Width and height
// grow separately and do not shrink here: registering 10 x 30 and then 20 x 12 leaves 20 x 30.
void YTexturedStyle::RegisterElementSize(int32_t width, int32_t height, int32_t type)
{
    if (type < 0 || type >= YControlTypeCount)
        return;
    for (Size* table : {defaultSizes, minimalSizes})
    {
        table[type].width = std::max(table[type].width, width);
        table[type].height = std::max(table[type].height, height);
    }
}

// ---- Caption panels

YTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(YControl& control)
{
    // Unframed: the caption band under it is the style's.
    auto* made = new YPanel(&control, "CaptionPanel", false);
    made->SetFlag(YControl::FlagOverlay, true);
    made->SetFlag(YControl::FlagEnableSaveState, false);
    made->SetFlag(YControl::FlagKeptOnDelete, true);
    panel = made;
}

// Null when the control has no caption instance, which the callers take as nothing to place or
// release.
YTexturedStyle::ControlCaptionInstance* YTexturedStyle::GetCaptionInstance(YControl& control)
{
    return dynamic_cast<ControlCaptionInstance*>(control.Properties().GetObject(CaptionInstanceTag));
}

void YTexturedStyle::PrepareControl(YControl& control)
{
    YBaseStyle::PrepareControl(control);
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    // An instance is made the first time the control has a caption. If the caption goes away later
    // the instance stays, and PlaceCaptionButtons hides its panel.
    if (CaptionElement(control.GetControlType(), control.GetCaptionType()) != nullptr && instance == nullptr)
    {
        instance = new ControlCaptionInstance(control);
        control.Properties().SetOwned(CaptionInstanceTag, instance);
        // Connected just when the instance is made; doing so on each preparation would run the
        // handler several times per double click and toggle the control back.
        instance->panel->OnLeftDoubleClick.Connect(this, &YTexturedStyle::OnCaptionPanelActivate);
    }
    if (instance != nullptr)
        PlaceCaptionButtons(control);
}

void YTexturedStyle::OnCaptionPanelActivate(const YOnClickParams& params)
{
    YControl* panel = params.sender;
    YControl* control = panel != nullptr ? panel->GetParent() : nullptr;
    if (control == nullptr)
        return;
    const ControlCaptionInstance* instance = GetCaptionInstance(*control);
    // Not a panel of this control's caption any more.
    if (instance == nullptr || instance->panel != panel)
        return;
    // Collapsing takes precedence, so a collapsable root window does not maximize on a double
    // click even if its options ask for it.
    if (control->GetFlag(YControl::FlagCollapsable))
        control->SetCollapsed(!control->IsCollapsed());
    else if (control->GetParent() == nullptr &&
             (control->GetCaptionOptions() & YControl::CaptionMaximizeOnDoubleClick) != 0)
        control->ToggleMaximize();
}

// Fits the panel into the caption band and lays its buttons out anew; PrepareControl calls it each
// time, so a second run has to give the same result. Standard buttons come first, then the
// control's added ones.
void YTexturedStyle::PlaceCaptionButtons(YControl& control)
{
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    if (instance == nullptr || instance->panel == nullptr)
        return;
    const CaptionDefinition* caption = CaptionElement(control.GetControlType(), control.GetCaptionType());
    if (control.GetCaptionType() == YCaptionNone || caption == nullptr)
    {
        instance->panel->SetVisible(false);
        return;
    }
    // A collapsed control uses its collapsed width, unless that is 0, which means it keeps its
    // normal width.
    const int32_t width = control.IsCollapsed() && control.GetCollapsedWidth() != 0 ? control.GetCollapsedWidth()
                                                                                   : control.GetSizeX();
    instance->panel->SetPosition(caption->contentLeft, caption->contentTop);
    instance->panel->SetSizeX(width - caption->contentRight - caption->contentLeft);
    // The panel fills the caption image less its content margins: an image height of 24 with
    // margins of 3 and 4 leaves 17.
    instance->panel->SetSizeY(caption->imageHeight - caption->contentBottom - caption->contentTop);
    // The layouts of the last run go first, as UpdateCaptionButton adds a new one per shown
    // button; without this they would pile up.
    instance->panel->DeleteLayouts();
    instance->placedButtons = 0;

    using Maker = YCaptionButtonMaker;
    const uint8_t options = control.GetCaptionOptions();
    const bool root = control.GetParent() == nullptr;
    const bool resizable = control.GetFlag(YControl::FlagResizableX) && control.GetFlag(YControl::FlagResizableY);
    struct Standard
    {
        int32_t slot;
        bool shown;
        const char* identifier;
        int32_t icon;
        Maker::Action action;
    };
    // The order of this table is the order of placing and differs from the slot numbers, which
    // merely index the instance's buttons. A button whose condition fails is still passed on, so
    // that one left from an earlier run gets hidden.
    const Standard standard[] = {
        {CloseSlot, (options & 1) != 0 && root, "Close", YStdIconClose, Maker::Close},
        {MaximizeSlot, (options & 2) != 0 && root && !control.IsCollapsed() && resizable, "Maximize",
         YStdIconMaximize, Maker::Maximize},
        {MinimizeSlot, (options & 4) != 0 && root && control.CanMinimize(), "Minimize", YStdIconMinimize,
         Maker::Minimize},
        {CollapseSlot, control.GetFlag(YControl::FlagCollapsable), "Collapse", YStdIconCollapse, Maker::Collapse},
        {HelpSlot, (options & YControl::CaptionHelpButton) != 0 && !control.GetFlag(YControl::FlagUseParentHelp),
         "Help", YStdIconHelp, Maker::Help},
    };
    Maker* maker = YGetCaptionButtonMaker();
    for (const Standard& button : standard)
    {
        YControl*& slot = instance->buttons[button.slot];
        UpdateCaptionButton(*instance, slot, button.shown, YString(button.identifier), YString(), button.icon,
                            button.action, false, 0, 0);
        if (button.slot == MaximizeSlot && slot != nullptr && maker != nullptr)
            maker->SetSwitchable(*slot, control.IsMaximized());
    }

    const auto& added = control.GetCaptionButtons();
    // Runs from the last button to the first, testing i before lowering it, so the unsigned index
    // does not wrap and an empty list is skipped. Three buttons are placed as 2, 1, 0.
    for (size_t i = added.size(); i-- > 0;)
    {
        YCaptionButton& captionButton = *added[i];
        // The tag among the added button's own properties remembers the real button made for it,
        // so later runs update that one even if its place in the list has changed.
        auto* tag = dynamic_cast<SpecialCaptionButtonTag*>(captionButton.properties.GetObject(SpecialCaptionButtonProperty));
        if (tag == nullptr)
        {
            tag = new SpecialCaptionButtonTag();
            if (!captionButton.properties.SetOwned(SpecialCaptionButtonProperty, tag))
            {
                // A refused tag has not passed to the properties, so it is freed here and the
                // button is skipped.
                delete tag;
                continue;
            }
        }
        // A gap is left only after a button placed in this run, so the first one placed gets none.
        const bool gap = instance->placedButtons > 0 && captionButton.Has(YCaptionButton::GapBefore);
        UpdateCaptionButton(*instance, tag->button, true,
                            YFormat(YString("Button{0}")).ArgInt64(static_cast<int64_t>(i)).GetString(),
                            captionButton.text, captionButton.icon, Maker::Forward, gap, captionButton.width,
                            captionButton.height);
        if (tag->button == nullptr || maker == nullptr)
            continue;
        // The real button carries the address of the added button as a plain number, which keeps
        // nothing alive: the added button must stay where it is while the real one can use it.
        tag->button->Properties().Set(Maker::CaptionButtonTag(), reinterpret_cast<intptr_t>(&captionButton));
        maker->Apply(*tag->button, captionButton);
    }
    // Undoes the hiding done above when the control had no caption for a while.
    instance->panel->SetVisible(true);
}

// Creates, refreshes or hides the button behind slot, which is a reference so that a new button is
// stored for the next run. The identifier is used just on creation; an existing button keeps the
// one it has.
void YTexturedStyle::UpdateCaptionButton(ControlCaptionInstance& instance, YControl*& slot, bool shown,
                                         const YString& identifier, const YString& text, int32_t icon,
                                         int32_t action, bool gap, int32_t width, int32_t height)
{
    YCaptionButtonMaker* maker = YGetCaptionButtonMaker();
    if (!shown || maker == nullptr)
    {
        // The button is hidden but kept for reuse, and as it gets no layout it takes no room in
        // this run.
        if (slot != nullptr)
            slot->SetVisible(false);
        return;
    }
    YControl& panel = *instance.panel;
    // The gap has to be added before the button's own layout in order to lie between it and the
    // button placed before.
    if (gap)
        new YLayoutOccupyBorder(&panel, 0, 0, 8, 0);
    if (slot == nullptr)
        slot = maker->Create(panel, identifier, text, icon, static_cast<YCaptionButtonMaker::Action>(action), width,
                             height);
    else
    {
        maker->SetContent(*slot, text, icon, width, height);
        slot->SetVisible(true);
    }
    (new YLayoutRight(&panel))->AddControl(slot);
    // Counts buttons shown in this run, which decides whether a following one may ask for a gap.
    ++instance.placedButtons;
}

// Undoes PrepareControl. The panel goes first and takes its buttons along, then the tags that
// still point to them, and last the instance. A later PrepareControl starts afresh.
void YTexturedStyle::ReleaseControl(YControl& control)
{
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    if (instance == nullptr)
        return;
    delete instance->panel;
    instance->panel = nullptr;
    // The real buttons went with the panel.
    for (const auto& captionButton : control.GetCaptionButtons())
        captionButton->properties.Remove(SpecialCaptionButtonProperty);
    // The properties own the instance, so the local pointer must not be used after this.
    control.Properties().Remove(CaptionInstanceTag);
}
