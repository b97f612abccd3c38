/*
 * Implements a check box with two or three states and the radio group that keeps one of several
 * boxes checked. The state is always reached through stateVariable, which points either to the
 * box's own field or to a variable of the caller. A click or Enter runs Toggle, which stores the
 * new state through SetCheck and then notifies; SetCheck lets the group update the other members.
 * The label is plain text or a markup document, and the room for the mark is taken off the left of
 * the client area.
 */
#include "framework/widgets/YCheckBox.h"

#include "framework/core/YException.h"
#include "framework/core/YRelaxed.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YXmlParser.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <atomic>

YCheckBox::YCheckBox(YControl* parent, const YString& identifier, const YString& text,
                     const YValueRef<int8_t>& binding)
    : YControl(parent, identifier), text(text)
{
    SetControlType(YControlTypeCheckBox);
    SetFlag(FlagHotTrack, true);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
    // An outside variable is used in place, a set value is copied into the box's own state, and an
    // unset reference leaves that state at its initial value.
    if (!binding.IsSelfContained())
        stateVariable = binding.target;
    else if (binding.set)
        ownState = binding.Number();
    // A bound state may be a plug-in parameter another thread sets: read
    // relaxed, written only when out of range.
    const int8_t initial = YLoadRelaxed(*stateVariable);
    const auto limited = static_cast<int8_t>(Limited(initial));
    if (limited != initial)
        YStoreRelaxed(*stateVariable, limited);
    // LoadState falls back on this value when nothing was saved; the "default" property can
    // replace it.
    defaultState = limited;
}

YCheckBox::~YCheckBox()
{
    // The group would otherwise keep a pointer to the freed box.
    if (group != nullptr)
        group->Remove(this);
}

int32_t YCheckBox::GetCheck() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return YLoadRelaxed(*stateVariable);
}

// The kind of reference decides what happens. An outside variable is bound without writing to it,
// a set value is stored in whatever variable is bound now, and an unset reference returns to the
// own state with the value it last had. For the two binding cases "changed" compares addresses,
// not values. A value is stored as given; GetCheckState limits it on reading.
void YCheckBox::SetCheck(const YValueRef<int8_t>& binding)
{
    bool changed = false;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!binding.IsSelfContained())
        {
            changed = stateVariable != binding.target;
            stateVariable = binding.target;
        }
        else if (binding.set)
        {
            changed = YLoadRelaxed(*stateVariable) != binding.Number();
            YStoreRelaxed(*stateVariable, binding.Number());
        }
        else
        {
            changed = stateVariable != &ownState;
            stateVariable = &ownState;
        }
        // A changed member always ends up selected. Clicking a checked radio box stores 0 first,
        // then Select writes 1 back, so a click cannot clear it.
        if (changed && group != nullptr)
            group->Select(this);
    }
    if (changed)
        Invalidate();
}

void YCheckBox::Toggle()
{
    {
        // Held from reading the old state until the new one is stored. SetCheck takes the same
        // lock again inside, so the lock must allow its writer to re-enter.
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const int32_t state = YLoadRelaxed(*stateVariable);
        // Three states run 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0. With two states anything
        // other than 0 becomes 0.
        const int32_t next = threeState ? (Limited(state) + 1) % 3 : (state == 0 ? 1 : 0);
        SetCheck(static_cast<int8_t>(next));
    }
    // Stands outside the lock's scope. SetCheck does not post this itself, so a state set by the
    // program sends no such notification.
    PostNotify();
}

YBitmap* YCheckBox::GetStateImage(int32_t state, uint8_t& opacity) const
{
    // Refuses an index outside the three-element range; GetCheckIcon limits its state before
    // coming here.
    if (state < 0 || state > 2)
        throw YException(YString(), "Invalid checkbox state to get image to.", 0);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    opacity = opacities[state];
    return images[state];
}

void YCheckBox::SetStateImage(int32_t state, YBitmap* image, uint8_t opacity)
{
    if (state < 0 || state > 2)
        throw YException(YString(), "Invalid checkbox state to get image to.", 0);
    // Just the pointer is kept and the destructor does not free it, so the bitmap must live as
    // long as the box may use it.
    images[state] = image;
    opacities[state] = opacity;
    Invalidate();
}

int32_t YCheckBox::GetCheckState()
{
    return Limited(GetCheck());
}

YBitmap* YCheckBox::GetCheckIcon(int32_t state)
{
    uint8_t opacity = 255;
    return GetStateImage(Limited(state), opacity);
}

int32_t YCheckBox::MarkSize()
{
    YStyle* style = YWidgetStyleOf(*this);
    // Without a style the mark takes no room.
    return style != nullptr ? style->GetMetric(YMetricCheckBoxIconSize) : 0;
}

void YCheckBox::SetMarkup(const YString& markup)
{
    // While a document exists, measuring and painting use it instead of the plain text.
    document = std::make_unique<YSTML>();
    document->SetText(markup);
    UpdateLayout();
}

namespace {
constexpr int32_t kReadableWidth = 320;  // style units
} // namespace

void YCheckBox::GetContentSize(int32_t& width, int32_t& height)
{
    // Rich content keeps its lines up to a readable width and wraps beyond
    // it (measured at its narrowest it stood a word to a line).
    const YPoint size = document != nullptr ? YMeasureWidgetMarkupWrapped(*this, *document, ScaleX(kReadableWidth))
                                            : YMeasureWidgetText(*this, text);
    // The text starts TextGap pixels right of the mark (PaintContent).
    width = size.x + MarkSize() + TextGap;
    // The mark adds to the width only; the height is that of the label alone.
    height = size.y;
}

void YCheckBox::AdjustClientRects(YRect& active, YRect& client)
{
    const int32_t mark = MarkSize();
    // Both rectangles give up the mark's width, which is why PaintContent adds only TextGap to the
    // client rectangle.
    active.left += mark;
    client.left += mark;
}

void YCheckBox::PaintContent(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    rect.left += TextGap;
    if (document != nullptr)
        YDrawWidgetMarkup(drawer, *document, rect);
    else
        YDrawWidgetText(drawer, rect, text, YWidgetLeftText | 16);
}

intptr_t YCheckBox::OnEvent(const YSystemEvent& event)
{
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        // A press that misses the hit area toggles nothing but still counts as handled.
        if (HitTest(event.x, event.y))
            Toggle();
        return 1;
    case YSystemEvent::KeyDown:
        if (event.keyCode != YKeys::Enter)
            break;
        Toggle();
        return 1;
    case YSystemEvent::KeyUp:
        if (event.keyCode != YKeys::Enter)
            break;
        // The release of Enter is consumed like its press, without toggling a second time.
        return 1;
    default: break;
    }
    return YControl::OnEvent(event);
}

void YCheckBox::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    // HasAttribute leaves the value it found for GetCachedAttribute, so each pair must stay
    // together with no other lookup in between.
    if (element.HasAttribute("threestate"))
    {
        threeState = YString::ToInt64(element.GetCachedAttribute()) != 0;
        UpdateLayout();
    }
    if (element.HasAttribute("default"))
        defaultState = YString::ToInt64(element.GetCachedAttribute()) != 0 ? 1 : 0;
    // Any number other than 0 counts as 1, so "2" checks the box just as "1" does. Going through
    // SetCheck also updates the group.
    if (element.HasAttribute("check"))
        SetCheck(static_cast<int8_t>(YString::ToInt64(element.GetCachedAttribute()) != 0 ? 1 : 0));
    if (element.HasAttribute("text"))
        text = element.GetCachedAttribute();
}

bool YCheckBox::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    element.SetAttributeInt("check", YLoadRelaxed(*stateVariable));
    return true;
}

void YCheckBox::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    const YString saved = element.GetAttribute("check", YString::FromInt64(defaultState));
    // Written straight to the bound variable after limiting, without going through SetCheck and
    // its group selection.
    YStoreRelaxed(*stateVariable, static_cast<int8_t>(Limited(YString::ToInt64(saved))));
}

YCheckBoxWithInfo::YCheckBoxWithInfo(YControl* parent, const YString& identifier, const YString& title,
                                     const YString& info, const YValueRef<int8_t>& binding)
    : YCheckBox(parent, identifier, YString(), binding)
{
    // Encoding keeps a character such as < in the title or the info visible instead of starting a
    // tag.
    SetMarkup(YString("<b>") + YXmlEntities::Encode(title) + "</b><p>" + YXmlEntities::Encode(info));
}

// ---- Radio group

YRadioGroup::~YRadioGroup()
{
    // Boxes may outlive their group; clearing the pointer keeps their destructors from calling
    // Remove on a group that is gone.
    for (YCheckBox* box : boxes)
        box->group = nullptr;
}

void YRadioGroup::Add(YCheckBox* box)
{
    boxes.push_back(box);
    box->group = this;
    // The first checked box to join wins and later ones are cleared: boxes joining with 0, 1, 1
    // end as 0, 1, 0 with the second selected.
    if (selected != nullptr)
        YStoreRelaxed(*box->stateVariable, int8_t{0});
    else if (YLoadRelaxed(*box->stateVariable) != 0)
        selected = box;
}

void YRadioGroup::Remove(YCheckBox* box)
{
    boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
    // Taking out the selected box leaves the group without a selection; no other member is checked
    // in its place.
    if (selected == box)
        selected = nullptr;
    box->group = nullptr;
}

// Writes the members' states directly, since SetCheck would call back into this method. Members
// that already hold the wanted value are neither written nor repainted. A null box matches no
// member and so clears them all.
void YRadioGroup::Select(YCheckBox* box)
{
    for (YCheckBox* member : boxes)
    {
        const int8_t wanted = member == box ? 1 : 0;
        if (YLoadRelaxed(*member->stateVariable) != wanted)
        {
            YStoreRelaxed(*member->stateVariable, wanted);
            member->Invalidate();
        }
    }
    selected = box;
}
