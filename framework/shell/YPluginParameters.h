// The generic editor of an effect's parameters. Attached to the host of an
// effect (SetPlugin), it builds one control per descriptor of the effect's
// table: labelled rows in a grid of two columns, grouped into captioned
// panels by the group descriptors, buttons for button descriptors.
//
// Areas. The table's flags choose where things go (YPluginInfoFlag):
//   - none of UserArea: everything in one container; the effect's user area
//     is that container, there is no side area;
//   - UserArea: a container "standard" (the parameters) above a container
//     "user"; with AreasSideBySide both in a column "left" beside a column
//     "right", else "right" fills what is left (with SideArea it is a strip
//     at the right edge instead). The user area is "user", the side area
//     "right".
//   - SetSingleArea(true) puts every parameter into one container
//     "standard" and hands the effect no area.
// The effect receives the areas with operation 5 (editor opened) right
// after the controls are built: the call's value is the address of a
// YEditorAreas, so its CreateEditor(parentControl) builds its own panels
// into static_cast<YEditorAreas*>(parentControl)->userArea (and sideArea
// when not null). Operation 6 (editor closed) follows before those
// controls are deleted, on detaching, on attaching another host and with
// the panel.
//
// Groups: a caption with the group's name; a group with an enable flag has
// a switchable caption button "enable" that turns the group's controls on
// and off (and writes the flag); JoinsGroups puts a group beside the one
// before it, both collapsing together; an icon shows at the right.
//
// Threads: everything runs on the user-interface thread under the window's
// tree lock, except the host's two change callbacks
// (YPluginHost::NotifyValueChanged and NotifyStatesChanged), which may come
// from any thread and only post OnHostValue and OnHostStates.
#pragma once

#include "framework/controls/YPanel.h"
#include "framework/core/YEvent.h"
#include "framework/plugin/YPlugin.h"

#include <cstdint>
#include <utility>
#include <vector>

class YCaptionButton;
class YLayoutSwitch;
class YPluginHost;
class YScroller;
struct YParameterDescriptor;

class YPluginParameters : public YPanel
{
public:
    // Tag of every parameter control, group panel, button and enable
    // switch: the parameter index.
    static constexpr uint32_t IndexTag = 0x54495050;
    // Tag of an enable switch: its group panel.
    static constexpr uint32_t GroupTag = 0x54494150;
    // The panel's attachment in the host's table.
    static constexpr int32_t HostKey = 0x74506445;
    static constexpr int32_t Columns = 2;
    static constexpr int32_t GroupMinimalWidth = 195;
    static constexpr int32_t JoinedGroupIndent = 8;
    static constexpr int32_t IndexBuckets = 8;

    // withScroller: the parameters scroll vertically unless the table has
    // NoScrolling (and scrolling is not forced).
    YPluginParameters(YControl* parent, const YString& identifier, bool framed, bool withScroller = false);
    ~YPluginParameters() override;

    // Attaches the host (building the controls and telling the effect that
    // the editor opened), or detaches with null. The same host again does
    // nothing.
    void SetPlugin(YPluginHost* host);
    // Tells the effect that the editor closed and deletes the controls; true
    // when the keyboard focus was among them.
    bool DetachPlugin();
    YPluginHost* GetPlugin() const { return host; }

    // Options, read by the next attach.
    void SetSingleArea(bool on) { singleArea = on; }
    void SetCollapsibleGroups(bool on) { collapsibleGroups = on; }
    // Whether a panel with a scroller scrolls: as the table's NoScrolling
    // says, always (its content does not fit the screen) or never. An
    // attached panel whose shown area changes is built again.
    enum class Scrolling
    {
        ByTable,
        Always,
        Never
    };
    void SetScrolling(Scrolling rule);
    bool Scrolls() const;

    // The control (or group panel) of a parameter index, null when none.
    YControl* FindControl(int32_t index) const;
    int32_t GetControlCount() const { return controlCount; }
    // The control of that index re-reads its value; nothing for an index
    // without control.
    void RefreshParameter(int32_t index);
    // Every control's value, then the states (RefreshStates).
    void RefreshAll();
    // Every group takes its enable flag, every control its descriptor's
    // enabled option again.
    void RefreshStates();

    const YEditorAreas& GetAreas() const { return areas; }
    // Where the rows and groups went; null while detached.
    YControl* GetGroupArea() const { return groupArea; }
    YScroller* GetScroller() const { return scroller; }
    YControl* GetContainer() const { return container; }

    void OnPlaced() override;

    // After every edit and every host value change.
    virtual void ParameterChanged(int32_t /*index*/) {}
    // After an edit in the panel only (before ParameterChanged): the owner
    // reports it onwards.
    virtual void ParameterEdited(int32_t /*index*/) {}

    // data: a parameter index, negative for all values.
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> OnHostValue;
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> OnHostStates;
    // An edit changed a parameter: data the panel, value1 the control (the
    // group for an enable switch), value2 the index.
    YEvent<YOnPluginParameterChangeParams, YHandlerNoAdditionals> OnParameterChange;

private:
    struct EnableSwitch
    {
        YControl* group;
        uint8_t* flag;
        YCaptionButton* button;
    };

    YControl* ShownArea() const;
    void Build();
    YControl* ChooseAreas(YControl& target);
    YControl* AddGroup(YParameterDescriptor& descriptor, int32_t index, YControl* previous);
    void AddEntry(int32_t index, YControl* control);
    YParameterDescriptor* Descriptor(int32_t index) const;
    void SendToEffect(int32_t operation, intptr_t value);
    void ApplyEnableSwitches();

    void OnControlChange(const YOnNotifyParams& params);
    void OnEnableSwitch(const YOnItemParams<YCaptionButton*>& params);
    void OnButton(const YOnClickParams& params);
    void OnHostValueChange(const YOnNotifyParams& params);
    void OnHostStatesChange(const YOnNotifyParams& params);
    static void HostStatesChanged(YPluginHost* host);
    static void HostValueChanged(YPluginHost* host, int32_t index);

    YPluginHost* host = nullptr;
    YScroller* scroller = nullptr;
    YControl* container = nullptr;
    YControl* groupArea = nullptr;
    YLayoutSwitch* switchLayout = nullptr;
    YEditorAreas areas;
    bool withScroller = false;
    bool singleArea = false;
    bool collapsibleGroups = false;
    Scrolling scrolling = Scrolling::ByTable;
    // Bucket index & 7: (parameter index, control), sorted by index.
    std::vector<std::pair<int32_t, YControl*>> buckets[IndexBuckets];
    int32_t controlCount = 0;
    std::vector<EnableSwitch> enableSwitches;
};
