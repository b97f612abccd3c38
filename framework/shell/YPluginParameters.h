// The generic editor of an effect's parameters: one control per parameter
// of the effect's table, in labelled rows of two columns, grouped into
// captioned panels by the table's group entries. Every edit is reported to
// the owner (which tells the effect and the host) and through
// OnParameterChange.
#pragma once

#include "framework/controls/YPanel.h"
#include "framework/core/YEvent.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct YPluginInfo;

class YPluginParameters : public YPanel
{
public:
    // Tag of every parameter control and group panel: the parameter index.
    static constexpr uint32_t IndexTag = 0x54495050;
    static constexpr int32_t Columns = 2;
    static constexpr int32_t GroupMinimalWidth = 195;

    YPluginParameters(YControl* parent, const YString& identifier, bool framed);
    ~YPluginParameters() override;

    // Builds the controls of the table (replacing those of a previous one);
    // edited runs with the parameter index after every edit. Null detaches
    // and deletes the controls. The same table again does nothing.
    void SetPlugin(YPluginInfo* info, std::function<void(int32_t index)> edited);
    // Deletes the controls; true when the keyboard focus was among them.
    bool DetachPlugin();
    YPluginInfo* GetPlugin() const { return info; }

    // The control of a parameter index, null when none was built for it.
    YControl* FindControl(int32_t index) const;
    int32_t GetControlCount() const { return static_cast<int32_t>(controls.size()); }
    // The control of that index re-reads its value; nothing for an index
    // without control.
    void RefreshParameter(int32_t index);
    void RefreshAll();

    // The area that receives everything: the effect can add its own
    // controls there (the editor-opened call hands it over).
    YControl* GetContainer() const { return container; }

    // value1 the control, value2 the parameter index.
    YEvent<YOnPluginParameterChangeParams, YHandlerNoAdditionals> OnParameterChange;

private:
    void Build();
    void OnControlChange(const YOnNotifyParams& params);

    YPluginInfo* info = nullptr;
    std::function<void(int32_t)> edited;
    YControl* container;
    // (parameter index, control), sorted by index.
    std::vector<std::pair<int32_t, YControl*>> controls;
};
