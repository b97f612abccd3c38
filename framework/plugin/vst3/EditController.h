// The VST 3 controller bases: EditController (IEditController with a
// parameter container and its own connection point) and EditControllerEx1,
// which adds the unit information. See AudioEffect.h for combining a
// controller with a component in one object.
#pragma once

#include "framework/plugin/vst3/IConnectionPoint.h"
#include "framework/plugin/vst3/IEditController.h"
#include "framework/plugin/vst3/IUnitInfo.h"
#include "framework/plugin/vst3/Parameter.h"

#include <atomic>

namespace Steinberg::Vst {

// A derived class fills the parameter container, and the host reads and sets values through it by
// parameter id. Edits made in the plug-in travel the other way, through beginEdit, performEdit and
// endEdit to the host's component handler. Values cross the interface in normalized form, and the
// Parameter objects convert them.
class EditController : public IEditController, public IConnectionPoint {
public:
    EditController() = default;
    virtual ~EditController()
    {
        // Releases what terminate did not; terminate sets each pointer to null, so no reference is
        // dropped twice.
        if (componentHandler != nullptr)
            componentHandler->release();
        if (peerConnection != nullptr)
            peerConnection->release();
        if (hostContext != nullptr)
            hostContext->release();
    }

    // Copying would share counted pointers without counting them.
    EditController(const EditController&) = delete;
    EditController& operator=(const EditController&) = delete;

    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // FUnknown and IPluginBase are answered through the IEditController base, so repeated
        // queries for FUnknown give one and the same pointer.
        if (iidEqual(iid, FUnknown::iid.data()) || iidEqual(iid, IPluginBase::iid.data()) ||
            iidEqual(iid, IEditController::iid.data()))
            *obj = static_cast<IEditController*>(this);
        else if (iidEqual(iid, IConnectionPoint::iid.data()))
            *obj = static_cast<IConnectionPoint*>(this);
        else {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 Y_VST3_API addRef() override { return ++refCount; }
    uint32 Y_VST3_API release() override
    {
        // Read into a local, since the member is gone once the object has deleted itself.
        uint32 count = --refCount;
        if (count == 0)
            delete this;
        return count;
    }

    tresult Y_VST3_API initialize(FUnknown* context) override
    {
        // A context already held means the controller is initialized. A null context is accepted
        // too but leaves no such mark.
        if (hostContext != nullptr)
            return kResultFalse;
        hostContext = context;
        if (hostContext != nullptr)
            hostContext->addRef();
        return kResultOk;
    }
    tresult Y_VST3_API terminate() override
    {
        // Parameter pointers taken from the container must not be used after this.
        parameters.removeAll();
        // With the handler set to null, later edit calls answer kResultFalse instead of reaching a
        // released object.
        if (componentHandler != nullptr) {
            componentHandler->release();
            componentHandler = nullptr;
        }
        if (peerConnection != nullptr) {
            peerConnection->release();
            peerConnection = nullptr;
        }
        if (hostContext != nullptr) {
            hostContext->release();
            hostContext = nullptr;
        }
        return kResultOk;
    }

    tresult Y_VST3_API setComponentState(IBStream* state) override { return kNotImplemented; }
    tresult Y_VST3_API setState(IBStream* state) override { return kNotImplemented; }
    tresult Y_VST3_API getState(IBStream* state) override { return kNotImplemented; }
    int32 Y_VST3_API getParameterCount() override { return parameters.getParameterCount(); }
    tresult Y_VST3_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override
    {
        // Here the host counts from 0 to getParameterCount() - 1. The other parameter methods look
        // up by id, which need not equal the index; the host learns the id from the information
        // returned here.
        Parameter* parameter = parameters.getParameterByIndex(paramIndex);
        if (parameter == nullptr)
            return kResultFalse;
        info = parameter->getInfo();
        return kResultTrue;
    }
    tresult Y_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override
    {
        Parameter* parameter = parameters.getParameter(id);
        if (parameter == nullptr || string == nullptr)
            return kResultFalse;
        parameter->toString(valueNormalized, string);
        return kResultTrue;
    }
    tresult Y_VST3_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override
    {
        Parameter* parameter = parameters.getParameter(id);
        // An unknown id leaves valueNormalized untouched.
        return parameter != nullptr && parameter->fromString(string, valueNormalized) ? kResultTrue : kResultFalse;
    }
    ParamValue Y_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override
    {
        Parameter* parameter = parameters.getParameter(id);
        // The return type has no room for an error, so an unknown id gets its value back
        // unconverted: 0.25 in, 0.25 out.
        return parameter != nullptr ? parameter->toPlain(valueNormalized) : valueNormalized;
    }
    ParamValue Y_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) override
    {
        Parameter* parameter = parameters.getParameter(id);
        return parameter != nullptr ? parameter->toNormalized(plainValue) : plainValue;
    }
    ParamValue Y_VST3_API getParamNormalized(ParamID id) override
    {
        Parameter* parameter = parameters.getParameter(id);
        // An unknown id reads as 0.0, which a caller cannot tell from a parameter that stands at
        // 0.
        return parameter != nullptr ? parameter->getNormalized() : 0.0;
    }
    tresult Y_VST3_API setParamNormalized(ParamID id, ParamValue value) override
    {
        Parameter* parameter = parameters.getParameter(id);
        if (parameter == nullptr)
            return kResultFalse;
        // Changes the stored value only and does not report to the host. An edit made in the
        // plug-in's own editor therefore needs this call as well as performEdit.
        parameter->setNormalized(value);
        return kResultTrue;
    }
    // Keeps the handler with a reference.
    tresult Y_VST3_API setComponentHandler(IComponentHandler* handler) override
    {
        // More than a shortcut: releasing a handler whose only remaining reference is ours could
        // destroy it before the addRef below.
        if (handler == componentHandler)
            return kResultTrue;
        if (componentHandler != nullptr)
            componentHandler->release();
        componentHandler = handler;
        if (componentHandler != nullptr)
            componentHandler->addRef();
        return kResultTrue;
    }
    // Null tells the host that there is no editor; a class with one overrides this.
    IPlugView* Y_VST3_API createView(FIDString name) override { return nullptr; }

    tresult Y_VST3_API connect(IConnectionPoint* other) override
    {
        if (other == nullptr)
            return kInvalidArgument;
        // The present peer has to be disconnected before another is taken, even if it is the same
        // object.
        if (peerConnection != nullptr)
            return kResultFalse;
        peerConnection = other;
        peerConnection->addRef();
        return kResultOk;
    }
    tresult Y_VST3_API disconnect(IConnectionPoint* other) override
    {
        // Testing for null separately keeps a null argument from matching an empty peerConnection
        // and being released.
        if (other == nullptr || other != peerConnection)
            return kResultFalse;
        peerConnection->release();
        peerConnection = nullptr;
        return kResultOk;
    }
    tresult Y_VST3_API notify(IMessage* message) override { return kResultFalse; }

    // Edits reported to the host; kResultFalse without a handler.
    tresult beginEdit(ParamID id) { return componentHandler != nullptr ? componentHandler->beginEdit(id) : kResultFalse; }
    // Belongs between beginEdit and endEdit for the same id, so that the host can treat the
    // changes as one gesture. It does not touch the parameter container.
    tresult performEdit(ParamID id, ParamValue valueNormalized)
    {
        return componentHandler != nullptr ? componentHandler->performEdit(id, valueNormalized) : kResultFalse;
    }
    tresult endEdit(ParamID id) { return componentHandler != nullptr ? componentHandler->endEdit(id) : kResultFalse; }

    IComponentHandler* getComponentHandler() const { return componentHandler; }
    FUnknown* getHostContext() const { return hostContext; }

protected:
    // The one count for all interfaces of the object, including IUnitInfo in EditControllerEx1. It
    // starts with the creator's reference.
    std::atomic<uint32> refCount{1};
    FUnknown* hostContext = nullptr;
    IConnectionPoint* peerConnection = nullptr;
    // Null until the host calls setComponentHandler and again after terminate, so each use tests
    // it.
    IComponentHandler* componentHandler = nullptr;
    // Empty after construction; derived classes add their parameters, and terminate empties it
    // again.
    ParameterContainer parameters;
};

// Adds IUnitInfo: the controller publishes no units or program lists of its
// own unless a derived class answers them; the root unit is the selected one.
class EditControllerEx1 : public EditController, public IUnitInfo {
public:
    // Handles only the added interface and leaves the rest to the base, so FUnknown still leads to
    // the IEditController pointer. A null obj also goes to the base, which answers
    // kInvalidArgument.
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj != nullptr && iidEqual(iid, IUnitInfo::iid.data())) {
            *obj = static_cast<IUnitInfo*>(this);
            addRef();
            return kResultOk;
        }
        return EditController::queryInterface(iid, obj);
    }
    // IUnitInfo brings its own addRef and release declarations. Overriding both here makes calls
    // through either base reach the same count.
    uint32 Y_VST3_API addRef() override { return EditController::addRef(); }
    uint32 Y_VST3_API release() override { return EditController::release(); }

    // With a count of 0 the host has no valid index to ask for, which fits the kResultFalse from
    // getUnitInfo. A class that publishes units must override both together; the same goes for the
    // program list methods.
    int32 Y_VST3_API getUnitCount() override { return 0; }
    tresult Y_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) override { return kResultFalse; }
    int32 Y_VST3_API getProgramListCount() override { return 0; }
    tresult Y_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override { return kResultFalse; }
    tresult Y_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) override
    {
        return kResultFalse;
    }
    tresult Y_VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                      String128 attributeValue) override
    {
        return kResultFalse;
    }
    tresult Y_VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override { return kResultFalse; }
    tresult Y_VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                           String128 name) override
    {
        return kResultFalse;
    }
    UnitID Y_VST3_API getSelectedUnit() override { return selectedUnit; }
    tresult Y_VST3_API selectUnit(UnitID unitId) override
    {
        // Any id is stored unchecked, so a derived class that acts on the selection has to
        // validate it.
        selectedUnit = unitId;
        return kResultTrue;
    }
    tresult Y_VST3_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                    UnitID& unitId) override
    {
        return kResultFalse;
    }
    tresult Y_VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override
    {
        return kResultFalse;
    }

protected:
    UnitID selectedUnit = kRootUnitId;
};

}  // namespace Steinberg::Vst
