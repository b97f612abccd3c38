/*
 * Gives controls that keep presets a working preset manager. The installed maker receives a
 * control with its hook functions, wraps the hooks in an adapter that answers the manager's preset
 * owner calls, and hangs the manager in the control's property table. The tag it is stored under
 * also finds it again from the control alone.
 */
#include "framework/shell/YPresetBars.h"

#include "framework/controls/YControl.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/widgets/YPresetBarHook.h"

namespace
{
constexpr uint32_t PresetBarTag = YPropertyTag("PBAR");

// The control's load and store as a preset owner.
class HookOwner : public YPresetOwner
{
public:
    explicit HookOwner(const YPresetBarOwner& hooks) : hooks(hooks) {}
    // A load or store hook that was not set counts as a failed load or store.
    bool LoadPresetSettings(YXmlItem& preset) override { return hooks.load && hooks.load(preset); }
    bool StorePresetSettings(YXmlItem& preset) override { return hooks.store && hooks.store(preset); }
    bool NamesPresets() const override { return hooks.named; }
    bool MakePresetContent(YXmlItem& preset, YContent& content, YControl* host) override
    {
        return hooks.content ? hooks.content(preset, content, host)
                             : YPresetOwner::MakePresetContent(preset, content, host);
    }

    YPresetBarOwner hooks;
};

// Lives in the control's property table: deleted with the control.
class HostedPresetManager : public YPresetManager
{
public:
    HostedPresetManager(YControl& host, const YPresetBarOwner& hooks) : adapter(hooks)
    {
        key = hooks.key;
        owner = &adapter;
        refreshControl = &host;
        OnPresetChanged.Connect(this, &HostedPresetManager::OnLoaded);
    }

private:
    void OnLoaded(const YOnNotifyParams&)
    {
        if (adapter.hooks.loaded)
            adapter.hooks.loaded();
    }

    HookOwner adapter;
};
} // namespace

void YInstallPresetBars()
{
    YSetPresetBarMaker([](YControl& host, const YPresetBarOwner& hooks) {
        auto* manager = new HostedPresetManager(host, hooks);
        // When the table refuses the manager, nobody owns it yet: it is deleted here and the
        // control gets no bar.
        if (!host.Properties().SetOwned(PresetBarTag, manager)) {
            delete manager;
            return;
        }
        manager->CreatePresetBar(host, hooks.menu);
    });
}

YPresetManager* YPresetBarManager(YControl& control)
{
    // The cast turns an entry of another type into null too.
    return dynamic_cast<YPresetManager*>(control.Properties().GetObject(PresetBarTag));
}
