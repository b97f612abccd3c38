/*
 * Builds the modal window and moves data between its controls and the area set it edits in place.
 * Trackers and the colour button hold references to fields of the set, while the check boxes, the
 * name and the list work on copies that handlers write back under the set's lock. Because the
 * references are addresses inside the areas vector, Bind must move them off it before areas are
 * added, erased or loaded, and Refresh points them at the selected area afterwards. Handlers that
 * edit the set finish with PostNotify.
 */
#include "framework/editors/YAreasEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YPresetBarHook.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"

#include <algorithm>

namespace {


} // namespace

// The four values start on the fields of mNone, which is declared before them in the class and so
// is constructed first. They have something valid to refer to before any area is bound.
YAreasEditor::YAreasEditor(YControl* owner, const YString& identifier, YAreaSet& set, YSettingsBindings* bindings)
    : YDialogWindow(identifier), mSet(set),
      mMinValue(YValueRef<double>::At(&mNone.lowerLogFrequency), YArea::MinimumLogFrequency,
                YArea::MaximumLogFrequency),
      mMaxValue(YValueRef<double>::At(&mNone.upperLogFrequency), YArea::MinimumLogFrequency,
                YArea::MaximumLogFrequency),
      mRowValue(YValueRef<int32_t>::At(&mNone.row), 0, YArea::MaximumRow),
      mHeightValue(YValueRef<int32_t>::At(&mNone.height), 1, YArea::MaximumHeight)
{
    SetOwner(owner);
    SetCaption(YTranslate("Area settings"), CaptionNormal);
    AddOkCancelButtons(false);
    // These limits and steps work on log10 of the frequency: the default 2 is 100 Hz, and a step
    // of 0.01 multiplies the frequency by about 1.023.
    for (YValueFrequencyLog* v : {&mMinValue, &mMaxValue}) {
        v->defaultNumber = 2;
        v->increment = 0.01;
        v->largestStep = 0.1;
    }
    for (YValueInt* v : {&mRowValue, &mHeightValue}) {
        // The defaults match the lower limits above: rows count from 0, but an area is at least
        // one row high.
        v->defaultNumber = v == &mRowValue ? 0 : 1;
        v->increment = 1;
        v->largestStep = 4;
    }
    {
        // The check boxes edit these int8_t copies and not the set, so the copies must be loaded
        // before the boxes are created. OnSwitch writes them back.
        YScopedLock hold(&mSet.Lock());
        mMaximizeRows = mSet.maximizeRows;
        mFromTop = mSet.fromTop;
        mInvertRows = mSet.invertRows;
    }

    auto* globals = new YPanel(this, "Globals", true);
    globals->SetCaption(YTranslate("Global settings"), 2);
    (new YLayoutTop(this))->AddControl(globals);
    // Row height and opacity refer straight to the set's own fields. These stay at the same
    // address when areas come and go, so unlike the per-area values they never need rebinding.
    auto* rowHeight = new YValueInt(YValueRef<int32_t>::At(&mSet.rowHeight), YAreaSet::MinimumRowHeight,
                                    YAreaSet::MaximumRowHeight);
    rowHeight->defaultNumber = YAreaSet::DefaultRowHeight;
    rowHeight->increment = 1;
    rowHeight->largestStep = 8;
    auto* opacity = new YValuePercents(YValueRef<double>::At(&mSet.opacity), 0.0, 1.0);
    opacity->defaultNumber = YAreaSet::DefaultOpacity;
    opacity->increment = 0.01;
    opacity->largestStep = 0.1;
    for (auto [id, label, value] : {std::tuple<const char*, const char*, YValue*>{"RowHeight", "Row height", rowHeight},
                                    {"Opacity", "Opacity", opacity}}) {
        // The last argument is true here, where the values come from new, and false for the
        // property trackers below, whose values are members of this window.
        auto* tracker = new YTracker(globals, id, value, true);
        YAddLabeledControl(*globals, YContent(YTranslate(label)), *tracker);
        tracker->OnNotify.Connect(this, &YAreasEditor::OnChange);
        mControls.push_back(tracker);
    }
    // One row of the table below. The state pointer leads to a member copy, so it stays valid as
    // long as the window does.
    struct Switch
    {
        const char* id;
        const char* caption;
        const char* info;
        int8_t* state;
    };
    for (const Switch& s : {Switch{"MaximizeRows", "Maximize rows", "Makes the rows covert the entire area if possible.",
                                   &mMaximizeRows},
                            Switch{"FromTop", "Start on the top",
                                   "Makes the first row at the top of the editor as opposed to bottom.", &mFromTop},
                            Switch{"InvertRows", "Invert rows",
                                   "Inverts the row order making the bottom one appear at the top.", &mInvertRows}}) {
        auto* box = new YCheckBoxWithInfo(globals, s.id, YTranslate(s.caption), YTranslate(s.info), YValueRef<int8_t>::At(s.state));
        box->OnNotify.Connect(this, &YAreasEditor::OnSwitch);
        (new YLayoutTop(globals))->AddControl(box);
        mControls.push_back(box);
    }

    mList = new YStringListBox(this, "ListBox");
    mList->itemChecks = true;
    mList->itemMovable = true;
    mList->SetMinimalClientSize(200, mList->GetMinimalClientHeight());
    mList->SetCaption(YTranslate("Areas"), 2);
    (new YLayoutLeft(this))->AddControl(mList);
    mList->OnSelectionChange.Connect(this, &YAreasEditor::OnSelection);
    mList->OnItemCheck.Connect(this, &YAreasEditor::OnCheck);
    mList->OnOrderChangeEnd.Connect(this, &YAreasEditor::OnOrder);
    auto* add = new YCaptionButton("Add", YString(), YStdIconPlus, false);
    add->help = "<name><img icon=plus> button</name> adds a new area.";
    add->OnClick.Connect(this, &YAreasEditor::OnAdd);
    mList->AddCaptionButton(add);
    auto* remove = new YCaptionButton("Delete", YString(), YStdIconMinus, false);
    remove->help = "<name><img icon=minus> button</name> deletes selected area.";
    remove->OnClick.Connect(this, &YAreasEditor::OnDelete);
    mList->AddCaptionButton(remove);

    mProperties = new YPanel(this, "Properties", true);
    mProperties->SetCaption(YTranslate("Area properties"), 2);
    mProperties->SetMinimalClientSize(200, mProperties->GetMinimalClientHeight());
    SetClientControl(mProperties);
    mName = new YEdit(mProperties, "Name", YString());
    YAddLabeledControl(*mProperties, YContent(YTranslate("Name")), *mName);
    mName->OnNotify.Connect(this, &YAreasEditor::OnName);
    mColor = new YColorSelectButton(mProperties, "Color");
    mColor->OnNotify.Connect(this, &YAreasEditor::OnChange);
    YAddLabeledControl(*mProperties, YContent(YTranslate("Color")), *mColor);
    // Each id serves three purposes: control identifier, label text and the key by which Bind
    // finds the tracker again. Renaming one here means renaming it in Bind too.
    for (auto [id, value] : {std::pair<const char*, YValue*>{"Min", &mMinValue}, {"Max", &mMaxValue},
                             {"Row", &mRowValue}, {"Height", &mHeightValue}}) {
        auto* tracker = new YTracker(mProperties, id, value, false);
        YAddLabeledControl(*mProperties, YContent(YTranslate(id)), *tracker);
        tracker->OnNotify.Connect(this, &YAreasEditor::OnChange);
        // Only trackers and check boxes go into mControls. The name edit and colour button are
        // left out, and Bind updates them directly.
        mControls.push_back(tracker);
    }
    YPresetBarOwner presets;
    presets.key = identifier;
    presets.load = [this](YXmlItem& preset) { return LoadPreset(preset); };
    presets.store = [this](YXmlItem& preset) { return StorePreset(preset); };
    presets.named = true;
    YAddPresetBar(*this, presets);
    // The first fill has to wait until all the controls exist, because Bind uses the name edit,
    // the colour button and the properties panel without checking them for null.
    Refresh();
    mBinding.Bind(bindings, [this] { Reloaded(); });
}

// Members are destroyed before a base class destructor runs, so children left for the base to
// delete would outlive mMinValue, the switch copies and the other values they refer to.
YAreasEditor::~YAreasEditor()
{
    // The controls, children, refer to the editor's values while they go.
    DeleteChildren(0);
}

// The first control with a matching identifier decides the result. Asking for a check box's
// identifier here gives null, just as an unknown identifier does.
YTracker* YAreasEditor::Tracker(const char* identifier) const
{
    for (YControl* c : mControls)
        if (YString::CompareRegionCase(c->GetID(), 0, YString(identifier), 0) == 0)
            return dynamic_cast<YTracker*>(c);
    return nullptr;
}

YCheckBox* YAreasEditor::Box(const char* identifier) const
{
    for (YControl* c : mControls)
        if (YString::CompareRegionCase(c->GetID(), 0, YString(identifier), 0) == 0)
            return dynamic_cast<YCheckBox*>(c);
    return nullptr;
}

// Rebuilds the items from the areas. It takes no lock itself, so callers must hold the set's lock.
void YAreasEditor::FillList()
{
    // The selection is read before the items go and is then clamped to the areas present: index 4
    // with three areas left becomes 2, and -1 becomes 0.
    const int32_t selected = mList->GetSelectedIndex();
    mList->ClearItems();
    for (size_t i = 0; i < mSet.areas.size(); ++i) {
        const YArea& area = mSet.areas[i];
        // An area's flags keep the check state in the same bits as the list item state, so the
        // masked bits pass across without conversion.
        auto* item = new YStringListBoxItem(area.name, YListItemState::Enabled | YListItemState::HasCheckBox |
                                                           (area.flags & YListItemState::CheckMask));
        // The item carries its area's index. OnOrder relies on this after a drag, when an item's
        // position no longer matches its area.
        item->SetIndexData(static_cast<int32_t>(i));
        mList->AddItem(item);
    }
    if (!mSet.areas.empty())
        mList->SetSelectedIndex(std::clamp(selected, 0, static_cast<int32_t>(mSet.areas.size()) - 1), false);
}

void YAreasEditor::Refresh()
{
    YScopedLock hold(&mSet.Lock());
    FillList();
    Bind(mSet.areas.empty() ? -1 : mList->GetSelectedIndex());
}

// Points the property controls at one area, or at mNone for an index outside the list, so the
// references are never left on a missing element. The caller holds the set's lock.
void YAreasEditor::Bind(int32_t index)
{
    const bool some = index >= 0 && index < static_cast<int32_t>(mSet.areas.size());
    mBound = some ? index : -1;
    YArea& area = some ? mSet.areas[index] : mNone;
    mName->SetText(some ? area.name : YString());
    mColor->SetColor(YValueRef<YColor>::At(&area.color));
    // Only the reference inside each value is replaced; the default and step sizes set in the
    // constructor stay.
    mMinValue.value = YValueRef<double>::At(&area.lowerLogFrequency);
    mMaxValue.value = YValueRef<double>::At(&area.upperLogFrequency);
    mRowValue.value = YValueRef<int32_t>::At(&area.row);
    mHeightValue.value = YValueRef<int32_t>::At(&area.height);
    // The trackers are not told that their values now refer elsewhere, so they have to be
    // refreshed by hand.
    for (const char* id : {"Min", "Max", "Row", "Height"})
        if (YTracker* t = Tracker(id))
            t->Refresh();
    mProperties->SetEnabled(some);
    mProperties->Invalidate();
}

void YAreasEditor::OnSelection(const YOnNotifyParams&)
{
    Refresh();
}

void YAreasEditor::OnCheck(const YOnItemParams<YStringListBoxItem*>& params)
{
    YStringListBoxItem* item = params.item;
    if (item == nullptr || item->GetDataKind() != YStringListBoxItem::DataIndex)
        return;
    {
        YScopedLock hold(&mSet.Lock());
        // A negative index becomes a huge size_t and fails the range check below, so one
        // comparison covers both ends.
        const auto i = static_cast<size_t>(item->GetData());
        // Only the check bits change; the area's other flag bits are kept.
        if (i < mSet.areas.size())
            mSet.areas[i].flags = static_cast<uint8_t>((mSet.areas[i].flags & ~YListItemState::CheckMask) |
                                                       (item->state & YListItemState::CheckMask));
    }
    PostNotify();
}

// Rebuilds the vector from the indices the items carry. If C is dragged to the front of A, B, C,
// the items read 2, 0, 1 and the areas become C, A, B. Refresh then renumbers the items and
// rebinds the properties, since the vector has new storage.
void YAreasEditor::OnOrder(const YOnNotifyParams&)
{
    {
        YScopedLock hold(&mSet.Lock());
        std::vector<YArea> ordered;
        for (int32_t row = 0; row < mList->GetItemCount(); ++row) {
            const auto i = static_cast<size_t>(mList->GetItem(row)->GetData());
            if (i < mSet.areas.size())
                ordered.push_back(mSet.areas[i]);
        }
        // If some item had no valid index, the areas would come out short. The old order is then
        // kept rather than losing an area.
        if (ordered.size() == mSet.areas.size())
            mSet.areas = std::move(ordered);
    }
    Refresh();
    PostNotify();
}

void YAreasEditor::OnName(const YOnNotifyParams&)
{
    {
        YScopedLock hold(&mSet.Lock());
        if (mBound < 0 || mBound >= static_cast<int32_t>(mSet.areas.size()))
            return;
        mSet.areas[mBound].name = mName->GetText();
        // Only the list is rebuilt. Refresh would also call Bind, which sets the text of the edit
        // the user is typing in.
        FillList();
    }
    PostNotify();
}

void YAreasEditor::OnSwitch(const YOnNotifyParams&)
{
    {
        YScopedLock hold(&mSet.Lock());
        // All three switches are copied whichever box changed; the two untouched ones already
        // match the set.
        mSet.maximizeRows = mMaximizeRows != 0;
        mSet.fromTop = mFromTop != 0;
        mSet.invertRows = mInvertRows != 0;
    }
    PostNotify();
}

void YAreasEditor::OnChange(const YOnNotifyParams&)
{
    // The control has already written through its reference into the set, so only the notification
    // is left to do.
    PostNotify();
}

void YAreasEditor::AddArea()
{
    {
        YScopedLock hold(&mSet.Lock());
        // Growing the vector can move every area to new storage, so the properties must let go of
        // the old addresses first.
        Bind(-1);
        mSet.areas.emplace_back();
        FillList();
        // FillList has just restored the previous selection. Selecting the new last item here
        // makes the Refresh below bind to it.
        mList->SetSelectedIndex(static_cast<int32_t>(mSet.areas.size()) - 1, false);
    }
    Refresh();
    PostNotify();
    mName->SetFocus();
    // The largest int32_t as the end covers a name of any length, so typing replaces the whole
    // name.
    mName->SetSelection(0, 2147483647);
}

void YAreasEditor::DeleteArea()
{
    {
        YScopedLock hold(&mSet.Lock());
        const int32_t index = mList->GetSelectedIndex();
        if (mSet.areas.empty() || index < 0 || index >= static_cast<int32_t>(mSet.areas.size()))
            return;
        // Erasing shifts the later areas down, so a reference kept here would show a different
        // area or point past the end. Refresh then selects whatever took this index, or the new
        // last area if the last one was deleted.
        Bind(-1);
        mSet.areas.erase(mSet.areas.begin() + index);
    }
    Refresh();
    PostNotify();
}

void YAreasEditor::OnAdd(const YOnItemParams<YCaptionButton*>&)
{
    AddArea();
}

void YAreasEditor::OnDelete(const YOnItemParams<YCaptionButton*>&)
{
    DeleteArea();
}

bool YAreasEditor::StorePreset(YXmlItem& preset)
{
    YScopedLock hold(&mSet.Lock());
    mSet.Serialize(preset, true);
    return true;
}

bool YAreasEditor::LoadPreset(YXmlItem& preset)
{
    {
        YScopedLock hold(&mSet.Lock());
        // Loading can replace the areas, so the properties are detached before Serialize runs.
        // Reloaded attaches them again once the lock is released.
        Bind(-1);
        mSet.Serialize(preset, false);
    }
    Reloaded();
    PostNotify();
    return true;
}

// Shared by LoadPreset and the settings binding. The switch copies are read again first, because
// the check boxes show the copies and not the set.
void YAreasEditor::Reloaded()
{
    {
        YScopedLock hold(&mSet.Lock());
        mMaximizeRows = mSet.maximizeRows;
        mFromTop = mSet.fromTop;
        mInvertRows = mSet.invertRows;
    }
    Refresh();
    for (YControl* c : mControls) {
        // Only controls that are also YControlValue have a value to read again; the others are
        // just repainted.
        if (auto* value = dynamic_cast<YControlValue*>(c))
            value->Refresh();
        c->Invalidate();
    }
}
