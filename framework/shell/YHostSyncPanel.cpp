/*
 * Fills a panel with controls bound by address to a sync object's own fields, so an edit goes
 * straight into that object. A handler object in the panel's property table holds the values that
 * stand between the controls and those fields, and it receives the controls' events. After an edit
 * it recomputes the factor and then raises the object's changed event.
 */
#include "framework/shell/YHostSyncPanel.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueUnits.h"
#include "framework/plugin/YAudioPluginHostSync.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"

#include <memory>

namespace
{
// The panel's handlers; owned by the panel's property table, so it lives
// as long as the controls that call it.
class SyncPanelHandlers : public YEventTarget
{
public:
    SyncPanelHandlers(YAudioPluginHostSync& sync, YControl& panel) : sync(sync), panel(panel) {}

    void OnSetting(const YOnNotifyParams& params)
    {
        // The factor comes first so that listeners of the changed event already find the new one.
        sync.UpdateFactor();
        sync.changed.Call(params);
    }
    void OnEnable(const YOnItemParams<YCaptionButton*>& params)
    {
        OnSetting(YOnNotifyParams{params.windows, params.data});
        panel.SetFlag(YControl::FlagChildrenMayBeEnabled, sync.IsEnabled());
        panel.Invalidate();
        sync.changed.Call(YOnNotifyParams{params.windows, params.data});
    }

    YAudioPluginHostSync& sync;
    YControl& panel;
    // Kept here because the controls get bare pointers to these values, which must stay valid
    // while the controls exist.
    std::unique_ptr<YValue> length;
    std::unique_ptr<YValue> type;
    std::unique_ptr<YValue> phase;
};

constexpr uint32_t HandlersTag = YPropertyTag("sync");
// Indices into the sync object's descriptors: 1 and 2 are used as enumerations, 3 as a real
// number, so the order there must match.
constexpr int32_t LengthDescriptor = 1;
constexpr int32_t TypeDescriptor = 2;
constexpr int32_t PhaseDescriptor = 3;
} // namespace

void YCreateHostSyncPanel(YAudioPluginHostSync& sync, YControl& panel)
{
    panel.SetCaption(YTranslate("Synchronization"), YCaptionNormal);
    panel.SetHelp(YTranslate("<name>Synchronization panel</name> contains parameters for to-host synchronization."));
    auto* handlers = new SyncPanelHandlers(sync, panel);
    panel.Properties().SetOwned(HandlersTag, handlers);

    static_assert(sizeof(bool) == sizeof(uint8_t));
    auto* enabled = new YCaptionButton(YString("enabled"), YString(), YParseStdIcon("enable"), true,
                                       YValueRef<bool>::At(reinterpret_cast<bool*>(&sync.EnabledFlag())));
    enabled->OnClick.Connect(handlers, &SyncPanelHandlers::OnEnable);
    panel.AddCaptionButton(enabled);
    // Sets the opening state, since OnEnable runs only on a click.
    panel.SetFlag(YControl::FlagChildrenMayBeEnabled, sync.IsEnabled());

    // Binds a list to the descriptor's value in place, with the descriptor's own items and count.
    const auto list = [&](int32_t index) {
        YParameterDescriptor& d = sync.Descriptor(index);
        return std::make_unique<YValueList>(YValueRef<int32_t>::At(&d.enumeration.value), d.enumeration.items,
                                            d.enumeration.count);
    };
    handlers->length = list(LengthDescriptor);
    handlers->type = list(TypeDescriptor);
    auto phase = std::make_unique<YValueDegreesFrom01>(
        YValueRef<double>::At(&sync.Descriptor(PhaseDescriptor).real.value), 0.0, 1.0);
    // Set while the pointer still has its concrete type. The move then leaves phase null, so the
    // tracker below takes its pointer from handlers.
    phase->defaultNumber = YAudioPluginHostSync::DefaultPhase;
    handlers->phase = std::move(phase);

    auto* length = new YSwitcher(&panel, "synclength", handlers->length.get(), false);
    YAddLabeledControl(panel, YContent(YTranslate("Length"), 8), *length);
    auto* type = new YSwitcher(&panel, "synctype", handlers->type.get(), false);
    YAddLabeledControl(panel, YContent(YTranslate("Type"), 8), *type);
    auto* tracker = new YTracker(&panel, "syncphase", handlers->phase.get(), false);
    YAddLabeledControl(panel, YContent(YTranslate("Phase"), 8), *tracker);
    // The casts give the braced list one element type, which two switchers and a tracker lack by
    // themselves.
    for (YControl* control : {static_cast<YControl*>(length), static_cast<YControl*>(type),
                              static_cast<YControl*>(tracker)})
        control->OnNotify.Connect(handlers, &SyncPanelHandlers::OnSetting);
}
