// The VST 3 adapter as edit controller: the parameter list (the plug-in's
// parameters, the bypass and one parameter per MIDI controller), values and
// texts, and the MIDI controller mapping.
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Editor.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 StringUnits = 128;

std::u16string Wide(const YString& text)
{
    std::u16string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result.push_back(text.UnitAt(i));
    return result;
}

void CopyWide(String128 destination, const YString& text)
{
    int32 n = std::min(text.Length(), StringUnits - 1);
    for (int32 i = 0; i < n; ++i)
        destination[i] = text.UnitAt(i);
    destination[n] = 0;
}

// A host text of at most 128 units, read up to its terminator.
YString FromHost(const TChar* text)
{
    char16_t units[StringUnits];
    int32 n = 0;
    while (n < StringUnits - 1 && text[n] != 0) {
        units[n] = text[n];
        ++n;
    }
    units[n] = 0;
    return YString::YStringWide(units);
}

} // namespace

void YAudioPluginVST3Adapter::BuildParameters()
{
    parameters.removeAll();
    int32 count = plugin->GetNumberOfParameters();
    for (int32 i = 0; i < count; ++i) {
        std::u16string title = Wide(plugin->GetParameterNameWithoutSection(i));
        int32 steps = plugin->GetParameterStepCount(i);
        // Hosts take the defaults as a fresh instance's values until they
        // first transfer its state, and some write them back. A declared
        // default may be only the undecided middle (0.5), so take the value
        // the plug-in holds: the list is built once, in initialize, before
        // any host change, when those values are the plug-in's defaults.
        double defaultValue = static_cast<float>(plugin->GetParameter(i));
        parameters.addParameter(title.c_str(), nullptr, steps, defaultValue, ParameterInfo::kCanAutomate,
                                static_cast<int32>(i));
    }
    parameters.addParameter(u"Bypass", nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                            static_cast<int32>(BypassId));
    for (int32 c = 0; c < ControllerCount; ++c) {
        std::u16string title = Wide(YString("Controller ") + YString::FromInt64(c + 1));
        parameters.addParameter(title.c_str(), nullptr, 0, 0.0, 0, static_cast<int32>(ControllerFirstId + c));
    }
}

bool YAudioPluginVST3Adapter::ApplyParameter(ParamID id, ParamValue value, bool fromProcess)
{
    if (plugin == nullptr || !std::isfinite(value))
        return false;
    value = std::clamp(value, 0.0, 1.0);
    if (id == BypassId) {
        YStoreRelaxed(plugin->bypass, value > 0.5);
        if (!fromProcess)
            plugin->InvalidateEditor();
        return true;
    }
    if (id < ControllerFirstId) {
        if (static_cast<int64_t>(id) >= plugin->GetNumberOfParameters() || IsEcho(id))
            return false;
        // Hosts write back every value they have just read (after loading a
        // state, in the first block and into the controller): an unchanged
        // value is no change, or a parameter that sets others (a
        // multi-parameter) would overwrite what was loaded.
        plugin->SetParameterIfChanged(static_cast<int32_t>(id), value, false);
        return true;
    }
    // From the user-interface thread (process queues its points with its
    // events): the MIDI processor reads the controllers a settings load
    // writes under the processing lock; the position is the audio thread's,
    // published relaxed.
    if (id == PitchBendId) {
        YScopedLock hold(&plugin->GetProcessingLock());
        plugin->ProcessPitchBend(0, YLoadRelaxed(plugin->musicalPosition), 0, value * 2.0 - 1.0);
        return true;
    }
    if (id < ControllerFirstId + ControllerCount) {
        YScopedLock hold(&plugin->GetProcessingLock());
        plugin->ProcessMIDIController(0, YLoadRelaxed(plugin->musicalPosition), 0, static_cast<int32_t>(id - ControllerFirstId),
                                      value);
        return true;
    }
    return false;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 string)
{
    return YEntryGuard("YAudioPluginVST3Adapter::getParamStringByValue", kResultFalse, [&]() -> tresult {
        if (string == nullptr || plugin == nullptr || !std::isfinite(value))
            return kResultFalse;
        if (id < ControllerFirstId && static_cast<int64_t>(id) < plugin->GetNumberOfParameters()) {
            CopyWide(string, plugin->GetParameterValueNameFrom01(static_cast<int32_t>(id), std::clamp(value, 0.0, 1.0)));
            return kResultOk;
        }
        return EditControllerEx1::getParamStringByValue(id, value, string);
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& value)
{
    return YEntryGuard("YAudioPluginVST3Adapter::getParamValueByString", kResultFalse, [&]() -> tresult {
        if (string == nullptr || plugin == nullptr)
            return kResultFalse;
        if (id < ControllerFirstId && static_cast<int64_t>(id) < plugin->GetNumberOfParameters()) {
            value = plugin->ParseParameterValueName(static_cast<int32_t>(id), FromHost(string));
            return kResultOk;
        }
        return EditControllerEx1::getParamValueByString(id, string, value);
    });
}

ParamValue Y_VST3_API YAudioPluginVST3Adapter::getParamNormalized(ParamID id)
{
    return YEntryGuard("YAudioPluginVST3Adapter::getParamNormalized", 0.0, [&]() -> ParamValue {
        if (plugin == nullptr)
            return 0.0;
        ReportMovedLatency();
        if (id == BypassId)
            return YLoadRelaxed(plugin->bypass) ? 1.0 : 0.0;
        if (id >= ControllerFirstId || static_cast<int64_t>(id) >= plugin->GetNumberOfParameters())
            return 0.0;
        return plugin->GetParameter(static_cast<int32_t>(id));
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value)
{
    return YEntryGuard("YAudioPluginVST3Adapter::setParamNormalized", kResultFalse, [&]() -> tresult {
        if (!std::isfinite(value))
            return kResultFalse;
        tresult result = EditControllerEx1::setParamNormalized(id, value);
        if (result != kResultTrue)
            return result;
        ApplyParameter(id, value, false);
        ReportMovedLatency();
        return result;
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler)
{
    EditControllerEx1::setComponentHandler(handler);
    return kResultOk;
}

IPlugView* Y_VST3_API YAudioPluginVST3Adapter::createView(FIDString name)
{
    return YEntryGuard("YAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
        if (name == nullptr || std::strcmp(name, YEditor::ViewName) != 0)
            return nullptr;
        currentView = new YEditor(this);
        return currentView;
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::getMidiControllerAssignment(int32, int16, CtrlNumber number, ParamID& id)
{
    if (number < 0 || number >= ControllerCount)
        return kResultFalse;
    id = ControllerFirstId + static_cast<ParamID>(number);
    return kResultTrue;
}
