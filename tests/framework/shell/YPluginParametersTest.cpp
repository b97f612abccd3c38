// The parameter panel over a real effect host: what each table builds, the
// areas handed to the effect when the editor opens and closes, group
// enable switches, joined groups, buttons, edits and the host's change
// callbacks from another thread.
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/graphics/YBitmap.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginHost.h"
#include "framework/shell/YPluginParameters.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YScroller.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/controls/YWindow.h"
#include "framework/styles/YTexturedStyle.h"
#ifndef _WIN32
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#endif
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// An effect whose table the test fills before creating it; it records the
// editor calls and builds a label into the user area it is handed.
class PanelEffect : public YAudioEffectPlugin
{
public:
    // Upper limit for the records a recipe may add, since Add takes the next slot without
    // comparing against it. FullTable uses nine of the twelve.
    static constexpr int32_t Capacity = 12;
    // Static because the effect is made by a factory that takes no arguments. It has to be set
    // before the host loads the effect, and it outlives the effect's construction, so TearDown
    // clears it.
    static inline std::function<void(PanelEffect&)> recipe;

    PanelEffect()
    {
        // The table pointer refers to the effect's own array and is set before the recipe runs.
        // Add then only fills records and raises the count.
        info.parameters = parameters;
        if (recipe)
            recipe(*this);
    }
    void OnParameterChanged(int32_t index) override { changed.push_back(index); }
    void CreateEditor(void* parent) override
    {
        // The untyped parent is the panel's YEditorAreas. Its address is kept so that a test can
        // compare it with the panel's own areas, both at opening and at closing.
        opened.push_back(static_cast<YEditorAreas*>(parent));
        auto* areas = static_cast<YEditorAreas*>(parent);
        if (areas->userArea != nullptr)
            own = new YStatic(areas->userArea, "EffectOwn", YContent(YString("own")));
    }
    void DestroyEditor(void* parent) override
    {
        closed.push_back(static_cast<YEditorAreas*>(parent));
        // The label is a child of the user area and goes away with it, so the effect only forgets
        // its pointer here and deletes nothing.
        own = nullptr;
    }
    void Process(void*, float**, float**, int32_t) override {}

    // Appends a record and returns a reference into the fixed array. Later calls do not move it,
    // so a recipe can keep the reference and set more fields. The name doubles as identifier,
    // which is where control IDs such as "GainLabel" in the tests come from.
    YParameterDescriptor& Add(int32_t type, const char* name)
    {
        YParameterDescriptor& d = parameters[info.parameterCount++];
        d.type = type;
        d.name = YString(name);
        d.identifier = YString(name);
        return d;
    }

    YParameterDescriptor parameters[Capacity];
    // FullTable's group record points at this byte, so the panel's enable switch and the effect
    // share one state. It starts switched on.
    uint8_t enable = 1;
    std::vector<int32_t> changed;
    std::vector<YEditorAreas*> opened;
    std::vector<YEditorAreas*> closed;
    // Borrowed pointer to the label in the user area; null while no editor is open or when the
    // effect was given no user area.
    YControl* own = nullptr;
    // A member, because the enumeration record stores a pointer to this array, which therefore has
    // to live as long as the effect.
    const char* modes[2] = {"Soft", "Hard"};
};

intptr_t PanelEntry(YPlugin* effect, int32_t operation, YPluginCallRecord* record)
{
    // The factory captures nothing, so a test's table reaches the new effect through the static
    // recipe alone.
    return YPluginEntry(effect, operation, record, []() -> YPlugin* { return new PanelEffect; });
}

// Records the hook calls of the panel.
class RecordingPanel : public YPluginParameters
{
public:
    using YPluginParameters::YPluginParameters;
    // Receives both edits made in the panel and changes reported by the host, the latter even for
    // an index that has no control.
    void ParameterChanged(int32_t index) override { changedCalls.push_back(index); }
    // Receives edits made in the panel, including a click on a group's enable switch. Comparing
    // the two lists shows where a change came from.
    void ParameterEdited(int32_t index) override { editedCalls.push_back(index); }
    std::vector<int32_t> changedCalls;
    std::vector<int32_t> editedCalls;
};

// Listens to the panel's public event. In the recorded pairs the first value is the address of the
// control, or of the group for an enable switch, and the second is the parameter index.
class Recorder : public YEventTarget
{
public:
    void OnChange(const YOnPluginParameterChangeParams& params) { changes.push_back({params.value1, params.value2}); }
    std::vector<std::pair<intptr_t, intptr_t>> changes;
};

// A real and a group with enable flag, two columns, a list, a switch, a
// text, a button, a hidden real and an empty record.
void FullTable(PanelEffect& e)
{
    // The order of the calls fixes the indexes used throughout the tests: Gain 0, Filter 1, Cutoff
    // 2, Mode 3, Soft 4, Title 5, Reset 6, Secret 7, Nothing 8. Inserting a record shifts those
    // after it.
    e.Add(YParameterType::Real, "Gain").flags |= YParameterFlag::BoldLabel;
    // The records that follow belong to this group, as no second group record ends it. Gain, added
    // earlier, stays outside.
    YParameterDescriptor& group = e.Add(YParameterType::Group, "Filter");
    group.group.enable = &e.enable;
    group.columns = 2;
    e.Add(YParameterType::Real, "Cutoff").real.maximum = 100.0;
    YParameterDescriptor& list = e.Add(YParameterType::Enumeration, "Mode");
    list.enumeration.items = e.modes;
    list.enumeration.count = 2;
    e.Add(YParameterType::Boolean, "Soft");
    e.Add(YParameterType::Text, "Title");
    e.Add(YParameterType::Button, "Reset");
    e.Add(YParameterType::Real, "Secret").flags |= YParameterFlag::Hidden;
    e.Add(YParameterType::None, "Nothing");
}

class YPluginParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        root = std::make_unique<YPanel>(nullptr, "root");
        root->SetSizeX(600);
        root->SetSizeY(500);
    }
    void TearDown() override
    {
        // The order matters: the panel goes first, while the host and effect it is attached to
        // still exist, then the hosts. The window system is deleted last, after the global pointer
        // has stopped naming it.
        root.reset();
        hosts.clear();
        PanelEffect::recipe = nullptr;
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // A host over a new effect made with the recipe.
    YPluginHost* NewHost(std::function<void(PanelEffect&)> recipe)
    {
        // Stored before loading, because the effect's constructor runs the recipe during
        // LoadEffectPlugin. The fixture then owns the host until TearDown, so it outlives the
        // local plug-in system and any panel attached to it.
        PanelEffect::recipe = std::move(recipe);
        YPluginSystem system;
        YPluginHost* host = nullptr;
        EXPECT_EQ(system.LoadEffectPlugin(&PanelEntry, YString("Panel"), &host), YPluginSystem::Loaded);
        hosts.emplace_back(host);
        return host;
    }
    // The cast is valid because NewHost loads nothing but PanelEntry, whose factory makes a
    // PanelEffect.
    static PanelEffect& EffectOf(YPluginHost* host) { return *static_cast<PanelEffect*>(host->GetEffect()); }
    RecordingPanel& NewPanel(bool scroller = false)
    {
        // The panel belongs to the root; the fixture's pointer only refers to it. A test that
        // needs several panels in turn deletes the old one and clears the pointer before it asks
        // for the next.
        panel = new RecordingPanel(root.get(), "MainPluginParameters", false, scroller);
        root->SetClientControl(panel);
        return *panel;
    }
    YControl* Find(const char* id) { return FindControl(*root, id); }
    // Runs the events posted so far. Changes reported by the host reach the panel's controls and
    // hooks here, not at the moment they are reported.
    void Deliver() { windows->ProcessEvents(); }

    YWindows* windows = nullptr;
    std::unique_ptr<YPanel> root;
    std::vector<std::unique_ptr<YPluginHost>> hosts;
    RecordingPanel* panel = nullptr;
};

TEST_F(YPluginParametersTest, BuildsLabelledRowsGroupsAndButtonsFromTheTable)
{
    YPluginHost* host = NewHost(&FullTable);
    RecordingPanel& p = NewPanel();
    p.SetPlugin(host);

    // One entry per shown record: Gain, the group, Cutoff, Mode, Soft,
    // Title and Reset; the hidden and the empty record build nothing.
    EXPECT_EQ(p.GetControlCount(), 7);
    EXPECT_NE(dynamic_cast<YTracker*>(p.FindControl(0)), nullptr);
    EXPECT_NE(dynamic_cast<YTracker*>(p.FindControl(2)), nullptr);
    EXPECT_NE(dynamic_cast<YSwitcher*>(p.FindControl(3)), nullptr);
    EXPECT_NE(dynamic_cast<YCheckBox*>(p.FindControl(4)), nullptr);
    EXPECT_NE(dynamic_cast<YEdit*>(p.FindControl(5)), nullptr);
    EXPECT_NE(dynamic_cast<YButton*>(p.FindControl(6)), nullptr);
    EXPECT_EQ(p.FindControl(7), nullptr);
    EXPECT_EQ(p.FindControl(8), nullptr);
    EXPECT_EQ(p.FindControl(99), nullptr);
    EXPECT_EQ(Find("SecretLabel"), nullptr);
    // The fallback -1 equals no index, so a control built without its tag fails instead of passing
    // by chance.
    for (int32_t index = 0; index <= 6; ++index)
        EXPECT_EQ(p.FindControl(index)->Properties().Get(YPluginParameters::IndexTag, -1), index);

    // The label: bold only where the flag asks, the control's partner.
    auto* gainLabel = Find("GainLabel");
    ASSERT_NE(gainLabel, nullptr);
    EXPECT_EQ(gainLabel->GetFont(), YStdFontBold);
    EXPECT_EQ(p.FindControl(0)->GetEnabledPartner(), gainLabel);
    // Ratio 0 gives the label its own width instead of a share of the row.
    EXPECT_EQ(gainLabel->GetLayoutRatioX(), 0);
    ASSERT_NE(Find("CutoffLabel"), nullptr);
    EXPECT_NE(Find("CutoffLabel")->GetFont(), YStdFontBold);

    // The group: captioned, its own grid of 2 x columns cells, pointed at.
    YControl* group = p.FindControl(1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Text(group->GetID()), "Group1");
    EXPECT_EQ(Text(group->GetCaption()), "Filter");
    // The panel writes the group's control back into the effect's record, so the effect can reach
    // it.
    EXPECT_EQ(EffectOf(host).parameters[1].groupControl, group);
    EXPECT_TRUE(group->GetFlag(YControl::FlagHelpButtonRule));
    EXPECT_EQ(group->GetCaptionOptions(), 7);
    YLayoutGrid* grid = nullptr;
    for (YLayout* layout : group->GetLayouts())
        if (auto* g = dynamic_cast<YLayoutGrid*>(layout))
            grid = g;
    ASSERT_NE(grid, nullptr);
    // Two columns of entries, each with a cell for the label and one for the control: 2 x 2 = 4
    // cells a row.
    EXPECT_EQ(grid->GetColumnCount(), 4);
    // Label and control side by side; the switch and the button span two
    // cells each without a label.
    EXPECT_EQ(grid->GetCell(0, 0), Find("CutoffLabel"));
    EXPECT_EQ(grid->GetCell(1, 0), p.FindControl(2));
    EXPECT_EQ(grid->GetCell(2, 0), Find("ModeLabel"));
    EXPECT_EQ(grid->GetCell(3, 0), p.FindControl(3));
    // Cutoff and Mode fill row 0 with two cells each. Soft takes cells 0 and 1 of row 1, so
    // Title's label lands in cell 2 and its edit in cell 3, and Reset has to open row 2.
    EXPECT_EQ(grid->GetCell(0, 1), p.FindControl(4));
    // The low 16 bits of the cell data hold the number of columns spanned.
    EXPECT_EQ(p.FindControl(4)->GetLayoutCellData() & 0xFFFF, 2);
    EXPECT_EQ(grid->GetCell(2, 1), Find("TitleLabel"));
    EXPECT_EQ(grid->GetCell(0, 2), p.FindControl(6));
    EXPECT_EQ(Text(p.FindControl(6)->GetID()), "Button6");
    EXPECT_EQ(p.FindControl(6)->GetLayoutCellData() & 0xFFFF, 2);
    // Gain, before any group, sits in the panel's own grid.
    EXPECT_EQ(p.FindControl(0)->GetParent(), p.GetGroupArea());
    // No icon given, none shown.
    EXPECT_EQ(Find("icon"), nullptr);
}

TEST_F(YPluginParametersTest, AGroupIconShowsAtTheGroupsRight)
{
    YBitmap picture(16, 16);
    YPluginHost* host = NewHost([&](PanelEffect& e) {
        e.Add(YParameterType::Group, "Tone").icon = &picture;
        e.Add(YParameterType::Real, "Bass");
    });
    RecordingPanel& p = NewPanel();
    p.SetPlugin(host);
    YControl* icon = Find("icon");
    ASSERT_NE(icon, nullptr);
    // The group is the first record here, so index 0 is the group's own control and not a
    // parameter in it.
    EXPECT_EQ(icon->GetParent(), p.FindControl(0));
    EXPECT_NE(dynamic_cast<YLayoutRight*>(icon->GetOwnerLayout()), nullptr);
    EXPECT_EQ(icon->GetLayoutRatioX(), 0);
}

TEST_F(YPluginParametersTest, TheTableFlagsChooseTheAreasHandedToTheEffect)
{
    // One row per arrangement, with the IDs of the controls expected. Without flags a single
    // "fillcontainer" serves both the parameters and the effect. With UserArea the parameters move
    // to "standard" and the effect gets "user", whose parent is "left" once the areas stand side
    // by side. In single mode the effect gets no area, although the flags ask for two.
    struct Case
    {
        uint32_t flags;
        bool single;
        const char* groupArea;
        const char* userArea;   // "" for none
        const char* sideArea;
        const char* userParent;
    } cases[] = {
        {0, false, "fillcontainer", "fillcontainer", "", "MainPluginParameters"},
        {YPluginInfoFlag::UserArea, false, "standard", "user", "right", "fillcontainer"},
        {YPluginInfoFlag::UserArea | YPluginInfoFlag::SideArea, false, "standard", "user", "right", "fillcontainer"},
        {YPluginInfoFlag::UserArea | YPluginInfoFlag::AreasSideBySide, false, "standard", "user", "right", "left"},
        {YPluginInfoFlag::UserArea | YPluginInfoFlag::AreasSideBySide | YPluginInfoFlag::SideArea, false, "standard",
         "user", "right", "left"},
        {YPluginInfoFlag::UserArea | YPluginInfoFlag::SideArea, true, "standard", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.single ? " single" : ""));
        YPluginHost* host = NewHost([&](PanelEffect& e) {
            // Cleared before the case's flags are set, so that the areas stand side by side only
            // where the case names that flag.
            e.GetInfo().ClearFlags(YPluginInfoFlag::AreasSideBySide);
            e.GetInfo().SetFlags(c.flags);
            e.Add(YParameterType::Real, "Gain");
        });
        RecordingPanel& p = NewPanel();
        p.SetSingleArea(c.single);
        p.SetPlugin(host);
        PanelEffect& effect = EffectOf(host);

        ASSERT_NE(p.GetGroupArea(), nullptr);
        EXPECT_EQ(Text(p.GetGroupArea()->GetID()), c.groupArea);
        EXPECT_EQ(p.FindControl(0)->GetParent(), p.GetGroupArea());
        ASSERT_EQ(effect.opened.size(), 1u);
        // The effect is handed the panel's own structure, not a copy, so the address stays the
        // same from opening to closing while the contents may change.
        EXPECT_EQ(effect.opened[0], &p.GetAreas());
        const YEditorAreas& areas = p.GetAreas();
        // An empty string in the table means that no area is expected. CreateEditor builds its
        // label only into an existing user area, so the effect's pointer must be null as well.
        if (*c.userArea == 0) {
            EXPECT_EQ(areas.userArea, nullptr);
            EXPECT_EQ(effect.own, nullptr);
        } else {
            ASSERT_NE(areas.userArea, nullptr);
            EXPECT_EQ(Text(areas.userArea->GetID()), c.userArea);
            EXPECT_EQ(Text(areas.userArea->GetParent()->GetID()), c.userParent);
            // The effect's own control went into the user area.
            ASSERT_NE(effect.own, nullptr);
            EXPECT_EQ(effect.own->GetParent(), areas.userArea);
        }
        if (*c.sideArea == 0)
            EXPECT_EQ(areas.sideArea, nullptr);
        else
            EXPECT_EQ(Text(areas.sideArea->GetID()), c.sideArea);
        // Stacked above the user area, the parameters keep their own height
        // rather than an equal share of the column.
        const bool stacked = !c.single && (c.flags & YPluginInfoFlag::UserArea) != 0 &&
                             (c.flags & (YPluginInfoFlag::SideArea | YPluginInfoFlag::AreasSideBySide)) != 0;
        // Reached by three of the six cases: UserArea has to come with SideArea or
        // AreasSideBySide, and single mode is left out.
        if (stacked)
            EXPECT_EQ(p.GetGroupArea()->GetLayoutRatioY(), 0);
        // With a side area the right column keeps its own width.
        if ((c.flags & YPluginInfoFlag::SideArea) != 0 && areas.sideArea != nullptr &&
            (c.flags & YPluginInfoFlag::AreasSideBySide) != 0)
            EXPECT_EQ(areas.sideArea->GetLayoutRatioX(), 0);

        // Detaching closes the editor with the same areas and deletes all.
        EXPECT_FALSE(p.DetachPlugin());
        ASSERT_EQ(effect.closed.size(), 1u);
        // The address is still that of the panel's structure, but the area pointers inside it are
        // null after detaching, as checked below.
        EXPECT_EQ(effect.closed[0], &p.GetAreas());
        EXPECT_EQ(p.GetControlCount(), 0);
        EXPECT_EQ(Find("EffectOwn"), nullptr);
        EXPECT_EQ(Find("standard"), nullptr);
        EXPECT_EQ(p.GetAreas().userArea, nullptr);
        // While attached, the host keeps the panel's address under this key; 0 says that the entry
        // is gone.
        EXPECT_EQ(host->FindAttachment(YPluginParameters::HostKey), 0);
        // Removed before the next case, whose panel has the same ID and would otherwise stand
        // beside this one under the root.
        delete panel;
        panel = nullptr;
    }
}

TEST_F(YPluginParametersTest, AttachingTheSameHostAgainDoesNothingAndAnotherRebuilds)
{
    YPluginHost* first = NewHost(&FullTable);
    YPluginHost* second = NewHost([](PanelEffect& e) { e.Add(YParameterType::Boolean, "Only"); });
    RecordingPanel& p = NewPanel();
    p.SetPlugin(first);
    YControl* gain = p.FindControl(0);
    // A rebuild would replace the controls and open the editor a second time. The unchanged
    // control pointer and the single recorded opening rule out both.
    p.SetPlugin(first);
    EXPECT_EQ(p.FindControl(0), gain);
    EXPECT_EQ(EffectOf(first).opened.size(), 1u);
    EXPECT_EQ(first->FindAttachment(YPluginParameters::HostKey), reinterpret_cast<intptr_t>(&p));

    // Changing hosts closes the first effect's editor and removes the panel from the first host
    // before the controls of the second table stand alone: one control instead of seven.
    p.SetPlugin(second);
    EXPECT_EQ(EffectOf(first).closed.size(), 1u);
    EXPECT_EQ(EffectOf(second).opened.size(), 1u);
    EXPECT_EQ(p.GetControlCount(), 1);
    EXPECT_NE(dynamic_cast<YCheckBox*>(p.FindControl(0)), nullptr);
    EXPECT_EQ(first->FindAttachment(YPluginParameters::HostKey), 0);

    // A null host detaches without attaching another, leaving the container without children.
    p.SetPlugin(nullptr);
    EXPECT_EQ(EffectOf(second).closed.size(), 1u);
    EXPECT_EQ(p.GetControlCount(), 0);
    EXPECT_EQ(p.GetPlugin(), nullptr);
    EXPECT_TRUE(p.GetContainer()->Children().empty());
}

TEST_F(YPluginParametersTest, AnEnableSwitchTurnsItsGroupOnAndOffAndTellsTheEffectOnce)
{
    YPluginHost* host = NewHost(&FullTable);
    RecordingPanel& p = NewPanel();
    Recorder recorder;
    p.OnParameterChange.Connect(&recorder, &Recorder::OnChange);
    p.SetPlugin(host);
    PanelEffect& effect = EffectOf(host);
    YControl* group = p.FindControl(1);
    // Asserted, because the next line takes the first caption button by index.
    ASSERT_EQ(group->GetCaptionButtons().size(), 1u);
    YCaptionButton& enable = *group->GetCaptionButtons()[0];
    EXPECT_EQ(Text(enable.identifier), "enable");
    EXPECT_EQ(enable.properties.Get(YPluginParameters::IndexTag, -1), 1);
    EXPECT_EQ(enable.properties.Get(YPluginParameters::GroupTag, 0), reinterpret_cast<intptr_t>(group));
    EXPECT_TRUE(enable.IsSwitched());
    EXPECT_TRUE(p.FindControl(2)->IsEnabled());

    // Off first and then on, as the switch starts on; both passes are therefore real changes. The
    // records are cleared in each pass so that one click has to yield exactly one notice.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        effect.changed.clear();
        recorder.changes.clear();
        p.editedCalls.clear();
        // The event carries the button but not its new state, so the state has to be stored before
        // the event is raised.
        enable.StoreSwitched(on);
        enable.OnClick.Call(YOnItemParams<YCaptionButton*>{windows, reinterpret_cast<intptr_t>(group), &enable});
        Deliver();
        EXPECT_EQ(effect.enable, on ? 1 : 0);
        // The five records after the group follow its switch.
        for (int32_t index : {2, 3, 4, 5, 6})
            EXPECT_EQ(p.FindControl(index)->IsEnabled(), on) << index;
        EXPECT_TRUE(p.FindControl(0)->IsEnabled());  // outside the group
        EXPECT_EQ(effect.changed, std::vector<int32_t>{1});
        EXPECT_EQ(p.editedCalls, std::vector<int32_t>{1});
        ASSERT_EQ(recorder.changes.size(), 1u);
        // The event names the group's control, not the caption button that was clicked.
        EXPECT_EQ(recorder.changes[0].first, reinterpret_cast<intptr_t>(group));
        EXPECT_EQ(recorder.changes[0].second, 1);
    }

    // The effect turns the group off itself: the next states refresh shows it.
    effect.enable = 0;
    p.RefreshStates();
    EXPECT_FALSE(enable.IsSwitched());
    EXPECT_FALSE(p.FindControl(2)->IsEnabled());
}

TEST_F(YPluginParametersTest, EditsTellTheEffectAndButtonsRunTheirAction)
{
    std::vector<int32_t> actions;
    YPluginHost* host = NewHost([&](PanelEffect& e) {
        FullTable(e);
        // Set after FullTable has filled the records, since index 6 is the Reset button only from
        // then on.
        e.parameters[6].action = [&](int32_t index) { actions.push_back(index); };
    });
    RecordingPanel& p = NewPanel();
    Recorder recorder;
    p.OnParameterChange.Connect(&recorder, &Recorder::OnChange);
    p.SetPlugin(host);
    PanelEffect& effect = EffectOf(host);

    auto* title = dynamic_cast<YEdit*>(p.FindControl(5));
    ASSERT_NE(title, nullptr);
    title->SetText(YString("Lead"));
    // The notice is raised by hand, standing in for the user's edit. The panel answers it by
    // copying the text into record 5 and telling the effect.
    title->OnNotify.Call(YOnNotifyParams{windows, reinterpret_cast<intptr_t>(title)});
    YControl* cutoff = p.FindControl(2);
    // Cutoff's value has not changed, yet the notice alone counts as an edit and is passed on.
    cutoff->OnNotify.Call(YOnNotifyParams{windows, reinterpret_cast<intptr_t>(cutoff)});
    Deliver();
    EXPECT_EQ(Text(effect.parameters[5].text), "Lead");
    EXPECT_EQ(effect.changed, (std::vector<int32_t>{5, 2}));
    EXPECT_EQ(p.editedCalls, (std::vector<int32_t>{5, 2}));
    // An edit made in the panel reaches both hooks, in the order in which the controls gave
    // notice.
    EXPECT_EQ(p.changedCalls, (std::vector<int32_t>{5, 2}));
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1], (std::pair<intptr_t, intptr_t>{reinterpret_cast<intptr_t>(cutoff), 2}));

    YControl* reset = p.FindControl(6);
    // The action receives the record's index, 6, so one function can serve several buttons.
    dynamic_cast<YButton*>(reset)->OnButtonClick.Call(YOnClickParams{windows, 0, reset, 0, 0});
    EXPECT_EQ(actions, std::vector<int32_t>{6});
}

TEST_F(YPluginParametersTest, HostCallbacksFromAnotherThreadRefreshValuesAndStates)
{
    YPluginHost* host = NewHost(&FullTable);
    RecordingPanel& p = NewPanel();
    p.SetPlugin(host);
    PanelEffect& effect = EffectOf(host);
    auto* cutoff = dynamic_cast<YTracker*>(p.FindControl(2));
    ASSERT_NE(cutoff, nullptr);
    // Refreshed first, so that the text kept for comparison belongs to the value the effect starts
    // with.
    cutoff->Refresh();
    const std::string before = Text(cutoff->GetText());

    effect.parameters[2].real.value = 75.0;
    // Clears the one bit and keeps the other options. The complement is computed as an int, hence
    // the cast back to the byte's type.
    effect.parameters[3].options &= static_cast<uint8_t>(~YParameterOption::Enabled);
    std::thread audio([host] {
        host->NotifyValueChanged(2);
        host->NotifyValueChanged(42);  // no control: only the hook
        host->NotifyStatesChanged();
    });
    // Joined before anything is checked: the three notices have certainly been given by then, so
    // an untouched panel shows that they are waiting in the queue and not that they are late.
    audio.join();
    EXPECT_TRUE(p.changedCalls.empty());  // nothing before the events run
    EXPECT_EQ(Text(cutoff->GetText()), before);
    Deliver();
    // The shown text follows the new value only through the refresh.
    EXPECT_NE(Text(cutoff->GetText()), before);
    EXPECT_EQ(Text(cutoff->GetText()), Text(cutoff->GetValue()->GetDisplayText()));
    // Index 42 has no control to refresh, but its change is still passed to the hook.
    EXPECT_EQ(p.changedCalls, (std::vector<int32_t>{2, 42}));
    EXPECT_FALSE(p.FindControl(3)->IsEnabled());
    EXPECT_TRUE(p.FindControl(2)->IsEnabled());

    // Detached, the host has no callbacks left: nothing is posted.
    p.SetPlugin(nullptr);
    p.changedCalls.clear();
    host->NotifyValueChanged(2);
    host->NotifyStatesChanged();
    Deliver();
    EXPECT_TRUE(p.changedCalls.empty());
}

// An audio thread that changes one value far faster than the user-interface
// thread runs its queue: a change still waiting is not queued again, so the
// queue stays bounded (a pinned host otherwise never finishes its idle), and
// the refresh shows the last value.
TEST_F(YPluginParametersTest, ManyHostChangesOfOneValueQueueOneRefreshAndTheLastValueWins)
{
    YPluginHost* host = NewHost(&FullTable);
    RecordingPanel& p = NewPanel();
    p.SetPlugin(host);
    PanelEffect& effect = EffectOf(host);
    auto* cutoff = dynamic_cast<YTracker*>(p.FindControl(2));
    ASSERT_NE(cutoff, nullptr);
    constexpr int32_t Changes = 5000;
    // Refers to the effect's own value. The audio thread writes it while this thread may be
    // reading it for display, which is why the writes go through YStoreRelaxed.
    double& value = effect.parameters[2].real.value;

    // A burst before the queue runs: one refresh.
    std::thread burst([&] {
        for (int32_t i = 1; i <= Changes; ++i) {
            // Climbs from 0.01 to 50.0 in 5000 steps, within Cutoff's maximum of 100.
            YStoreRelaxed(value, 100.0 * i / Changes / 2);
            host->NotifyValueChanged(2);
        }
        host->NotifyValueChanged(3);
    });
    burst.join();
    // One event for index 2, however many changes were reported, and one for index 3: waiting
    // changes are merged per parameter, not across parameters.
    EXPECT_EQ(windows->PendingCount(), 2);
    Deliver();
    EXPECT_EQ(p.changedCalls, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Text(cutoff->GetText()), Text(cutoff->GetValue()->GetDisplayText()));

    // Changes while the user-interface thread idles: never more than one
    // waits, and the value shown at the end is the last one set.
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int32_t i = 0; i <= Changes; ++i) {
            // The bound is inclusive, so the last pass stores 87.5. The values before it stay
            // between 10 and about 52.9 (10 + 50 x 6 / 7), so a text left over from an earlier
            // change cannot pass for the last one.
            YStoreRelaxed(value, i == Changes ? 87.5 : 10.0 + 50.0 * (i % 7) / 7);
            host->NotifyValueChanged(2);
        }
        done.store(true);
    });
    int32_t largest = 0;
    while (!done.load()) {
        // Sampled just before the queue is run, when it is at its fullest as seen from this
        // thread.
        largest = std::max(largest, windows->PendingCount());
        Deliver();
    }
    audio.join();
    // A change may have been posted after the loop's last delivery, so the queue is measured and
    // run once more when the thread has ended.
    largest = std::max(largest, windows->PendingCount());
    Deliver();
    EXPECT_LE(largest, 1);
    EXPECT_EQ(windows->PendingCount(), 0);
    const std::string last = Text(cutoff->GetText());
    // Proves that the kept text belongs to 87.5: another value must give a different text, and
    // setting 87.5 again must bring the kept one back. Without the detour a text that never
    // changes would pass.
    YStoreRelaxed(value, 12.5);
    cutoff->Refresh();
    EXPECT_NE(Text(cutoff->GetText()), last);
    YStoreRelaxed(value, 87.5);
    cutoff->Refresh();
    EXPECT_EQ(Text(cutoff->GetText()), last);
}

TEST_F(YPluginParametersTest, JoinedGroupsShareARowAndCollapseTogether)
{
    YPluginHost* host = NewHost([](PanelEffect& e) {
        e.Add(YParameterType::Group, "Low").flags |= YParameterFlag::JoinsGroups;
        e.Add(YParameterType::Real, "LowGain");
        YParameterDescriptor& high = e.Add(YParameterType::Group, "High");
        high.flags |= YParameterFlag::JoinsGroups;
        // Assigned as a whole instead of adding a bit, so options not named here, the frame among
        // them, are off. Low keeps its default options and with them its frame.
        high.options = YParameterOption::Enabled | YParameterOption::Collapsible;  // no frame
        e.Add(YParameterType::Real, "HighGain");
        YParameterDescriptor& out = e.Add(YParameterType::Group, "Out");
        out.options = YParameterOption::Enabled | YParameterOption::Collapsible;
        e.Add(YParameterType::Real, "Level");
    });
    RecordingPanel& p = NewPanel();
    p.SetCollapsibleGroups(true);
    p.SetPlugin(host);

    // The first group joins: a "MainContainer" leads the row.
    YControl* main = Find("MainContainer");
    ASSERT_NE(main, nullptr);
    // Groups and reals alternate in this table, so the groups have the indexes 0, 2 and 4.
    YControl* low = p.FindControl(0);
    YControl* high = p.FindControl(2);
    YControl* out = p.FindControl(4);
    // Sharing an owner layout is what puts controls into the same row. Low and High both stand
    // beside the leading container, while Out, which does not join, gets a layout of its own.
    EXPECT_EQ(low->GetOwnerLayout(), main->GetOwnerLayout());
    EXPECT_EQ(high->GetOwnerLayout(), low->GetOwnerLayout());
    EXPECT_NE(out->GetOwnerLayout(), high->GetOwnerLayout());
    // Only the last of a row keeps its collapse button; a group of its own
    // keeps it too.
    EXPECT_FALSE(main->GetFlag(YControl::FlagCollapsable));
    EXPECT_FALSE(low->GetFlag(YControl::FlagCollapsable));
    EXPECT_TRUE(high->GetFlag(YControl::FlagCollapsable));
    EXPECT_TRUE(out->GetFlag(YControl::FlagCollapsable));
    // High holds the row's only collapse button, so collapsing it has to take the others in the
    // row along and leave Out open.
    high->SetCollapsed(true);
    EXPECT_TRUE(low->IsCollapsed());
    EXPECT_TRUE(main->IsCollapsed());
    EXPECT_FALSE(out->IsCollapsed());
    // A joined group without frame is indented; a framed one is not.
    const auto indented = [](YControl* group) {
        for (YLayout* layout : group->GetLayouts())
            if (auto* border = dynamic_cast<YLayoutOccupyBorder*>(layout))
                if (border->GetLeft() == YPluginParameters::JoinedGroupIndent && border->GetTop() == 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(indented(high));
    EXPECT_FALSE(indented(low));
}

TEST_F(YPluginParametersTest, TheScrollerIsShownUnlessTheTableForbidsScrolling)
{
    for (bool forbid : {false, true}) {
        SCOPED_TRACE(forbid);
        YPluginHost* host = NewHost([&](PanelEffect& e) {
            if (forbid)
                e.GetInfo().SetFlags(YPluginInfoFlag::NoScrolling);
            e.Add(YParameterType::Real, "Gain");
        });
        RecordingPanel& p = NewPanel(true);
        // The scroller exists in both passes because the panel was asked for one; the table's flag
        // decides only whether it or the plain container is shown.
        ASSERT_NE(p.GetScroller(), nullptr);
        p.SetPlugin(host);
        EXPECT_EQ(p.GetScroller()->IsVisible(), !forbid);
        EXPECT_EQ(p.GetContainer()->IsVisible(), forbid);
        // The parameters go into whichever area is visible. The cast gives both branches of the
        // choice the same pointer type.
        YControl* expected = forbid ? p.GetContainer() : static_cast<YControl*>(p.GetScroller()->GetContainer());
        EXPECT_EQ(p.GetGroupArea(), expected);
        EXPECT_EQ(p.FindControl(0)->GetParent(), expected);
        delete panel;
        panel = nullptr;
    }
}

// The frame's rule: no scrolling until the content does not fit, then
// scrolling whatever the table says; the controls move into the scroller
// and nothing of them stays in the container that is no longer shown.
TEST_F(YPluginParametersTest, ScrollingChosenByTheOwnerRebuildsIntoTheShownArea)
{
    YPluginHost* host = NewHost([&](PanelEffect& e) {
        e.GetInfo().SetFlags(YPluginInfoFlag::NoScrolling);
        for (const char* name : {"Gain", "Drive", "Tone", "Level"})
            e.Add(YParameterType::Real, name);
    });
    RecordingPanel& p = NewPanel(true);
    // Chosen before the host is attached, so the first build already goes into the plain
    // container.
    p.SetScrolling(YPluginParameters::Scrolling::Never);
    p.SetPlugin(host);
    root->PlaceTree();
    EXPECT_FALSE(p.Scrolls());
    EXPECT_EQ(p.FindControl(0)->GetParent(), p.GetContainer());
    // Measured while the container is shown and filled. The final check that it was above 0 gives
    // meaning to the later height of 0, which an empty table would also produce.
    const int32_t contentHeight = p.GetMinimalHeight();

    // The owner's choice outranks the table's NoScrolling flag, and it moves the controls although
    // the host stays attached.
    p.SetScrolling(YPluginParameters::Scrolling::Always);
    // The sizes computed for the old arrangement are dropped, so that the next placement measures
    // the rebuilt one.
    root->InvalidateSizes();
    root->PlaceTree();
    EXPECT_TRUE(p.Scrolls());
    EXPECT_TRUE(p.GetScroller()->IsVisible());
    EXPECT_FALSE(p.GetContainer()->IsVisible());
    EXPECT_EQ(p.FindControl(0)->GetParent(), static_cast<YControl*>(p.GetScroller()->GetContainer()));
    EXPECT_TRUE(p.GetContainer()->Children().empty());
    // The container that is no longer shown keeps no room in the switch.
    EXPECT_EQ(p.GetContainer()->GetMinimalHeight(), 0);
    EXPECT_GT(contentHeight, 0);
}

} // namespace

#ifndef _WIN32
namespace
{
// The first column, from a control's left edge, whose pixels differ from
// the ground at that edge, within the control's rows.
int32_t FirstInk(const YBitmap& image, YControl& control)
{
    const int32_t x0 = control.GetWindowX(), y0 = control.GetWindowY();
    const int32_t w = control.GetCurrentWidth(), h = control.GetCurrentHeight();
    // The pixel at the left edge in the control's middle row is taken as the background. The
    // control must have been placed and must lie inside the image, since the positions are used as
    // indexes directly. Alpha is forced to opaque here and below, so only colour counts.
    const uint32_t ground = image.Pixels()[(y0 + h / 2) * image.Width() + x0] | 0xFF000000u;
    // Columns form the outer loop, so the first hit is the leftmost one, whichever row it lies in.
    for (int32_t x = x0; x < x0 + w; ++x)
        for (int32_t y = y0; y < y0 + h; ++y)
        {
            const uint32_t p = image.Pixels()[y * image.Width() + x] | 0xFF000000u;
            // Largest difference among the three colour channels. Against a ground of 0x202020 a
            // pixel of 0x404040 differs by 32 and is passed over, while 0x505050 differs by 48 and
            // counts as ink, so faint shading does not end the search.
            int32_t d = 0;
            for (int shift = 0; shift < 24; shift += 8)
                d = std::max(d, std::abs(static_cast<int32_t>((p >> shift) & 0xFF) - static_cast<int32_t>((ground >> shift) & 0xFF)));
            if (d >= 40)
                return x;
        }
    // No column stands out; -1 cannot be a position in the image, and the caller asserts against
    // it.
    return -1;
}
} // namespace

// In the rendered skin a check box's mark starts where the labels' texts
// do, at both size factors, not at the group's edge.
TEST_F(YPluginParametersTest, CheckBoxesLineUpWithTheLabelTexts)
{
    for (const char* scale : {"1.0", "2.0"})
    {
        SCOPED_TRACE(scale);
        // Declared before the window, so the window is destroyed first and never outlives the
        // style it uses.
        std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle(scale);
        YWindow window("window");
        YSetWidgetStyle(window, style.get());
        YPluginHost* host = NewHost(&FullTable);
        // Belongs to the local window and hides the fixture's member of the same name. It is
        // destroyed at the end of each pass, while its host lives on in the fixture until
        // TearDown.
        auto* panel = new RecordingPanel(&window, "MainPluginParameters", false, false);
        window.SetClientControl(panel);
        panel->SetPlugin(host);
        // The size grows with the factor, so that both passes show the same arrangement and differ
        // only in scale.
        window.SetSizeX(style->ScaleX(600));
        window.SetSizeY(style->ScaleY(500));
        // Placing comes before painting: the image takes its size from the placed window, and
        // FirstInk reads the placed positions.
        window.PlaceTree();
        YBitmap image(window.GetCurrentWidth(), window.GetCurrentHeight());
        image.Fill(0xFF000000u);
        window.PaintTree(image);
        YControl* label = FindControl(window, "CutoffLabel");
        YControl* box = panel->FindControl(4);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(box, nullptr);
        // Soft is the box measured, in the row below Cutoff's label; both begin in the first cell
        // of the group's grid, so their left edges are comparable.
        const int32_t text = FirstInk(image, *label), mark = FirstInk(image, *box);
        ASSERT_GE(text, 0);
        ASSERT_GE(mark, 0);
        // One pixel of tolerance at either factor, as the glyph's edge and the mark's edge may
        // round differently. The message gives the positions needed to tell a shifted control from
        // a shifted drawing.
        EXPECT_NEAR(mark, text, 1) << "label text at " << text << ", check mark at " << mark << " label x "
                                   << label->GetWindowX() << " client " << label->GetClientRect().left << " box x "
                                   << box->GetWindowX() << " client " << box->GetClientRect().left;
        // Taken off the window before the style is destroyed at the end of the pass.
        YSetWidgetStyle(window, nullptr);
    }
}
#endif
