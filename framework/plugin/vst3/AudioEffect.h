// The VST 3 processing base: one reference-counted object that is the host's
// component (buses, activation, state), its audio processor and a connection
// point. A class that also derives from EditController overrides the three
// FUnknown methods, initialize, terminate and the connection methods once, so
// that every interface reaches one reference count.
#pragma once

#include "framework/plugin/vst3/Bus.h"
#include "framework/plugin/vst3/IAudioProcessor.h"
#include "framework/plugin/vst3/IComponent.h"
#include "framework/plugin/vst3/IConnectionPoint.h"

#include <atomic>

namespace Steinberg::Vst {

// A derived class adds its buses during initialize; the host then reads and switches them by media
// type, direction and index, and terminate removes them. The defaults here accept activation and
// setup but do no processing: process and the state methods answer kNotImplemented until
// overridden.
class AudioEffect : public IComponent, public IAudioProcessor, public IConnectionPoint {
public:
    AudioEffect() = default;
    virtual ~AudioEffect()
    {
        // Covers an object that is deleted without terminate. After terminate both pointers are
        // null, so nothing is released twice.
        if (peerConnection != nullptr)
            peerConnection->release();
        if (hostContext != nullptr)
            hostContext->release();
    }

    // A copy would duplicate the reference count and the two counted pointers without taking
    // references for them.
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // FUnknown: the object starts with one reference; the last release deletes it.
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // FUnknown is reachable through several bases, so one of them has to be picked. Answering
        // with the IComponent base each time gives callers the same FUnknown pointer, which they
        // may compare to identify the object. The cast must come before the store into void*,
        // because each base has its own address.
        if (iidEqual(iid, FUnknown::iid.data()) || iidEqual(iid, IPluginBase::iid.data()) ||
            iidEqual(iid, IComponent::iid.data()))
            *obj = static_cast<IComponent*>(this);
        else if (iidEqual(iid, IAudioProcessor::iid.data()))
            *obj = static_cast<IAudioProcessor*>(this);
        else if (iidEqual(iid, IConnectionPoint::iid.data()))
            *obj = static_cast<IConnectionPoint*>(this);
        else {
            *obj = nullptr;
            return kNoInterface;
        }
        // The reference belongs to the caller, who gives it back with release.
        addRef();
        return kResultOk;
    }
    uint32 Y_VST3_API addRef() override { return ++refCount; }
    uint32 Y_VST3_API release() override
    {
        // The count is kept in a local because refCount no longer exists after delete this.
        uint32 count = --refCount;
        if (count == 0)
            delete this;
        return count;
    }

    // IPluginBase: keeps the host context with a reference; a second call
    // answers kResultFalse.
    tresult Y_VST3_API initialize(FUnknown* context) override
    {
        // The stored context is the only mark of an earlier call, so after a null context another
        // call is accepted. terminate clears the mark and allows a new initialize.
        if (hostContext != nullptr)
            return kResultFalse;
        hostContext = context;
        if (hostContext != nullptr)
            hostContext->addRef();
        return kResultOk;
    }
    // Removes every bus and releases the host context and the peer.
    tresult Y_VST3_API terminate() override
    {
        // Pointers obtained from the add and get bus methods dangle from here on.
        removeAllBusses();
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

    // IComponent
    tresult Y_VST3_API getControllerClassId(TUID classId) override
    {
        // The id stays invalid until setControllerClass is called; the host then learns that there
        // is no separate controller class to create.
        if (!controllerClass.isValid())
            return kResultFalse;
        controllerClass.toTUID(classId);
        return kResultTrue;
    }
    tresult Y_VST3_API setIoMode(IoMode mode) override { return kNotImplemented; }
    int32 Y_VST3_API getBusCount(MediaType type, BusDirection dir) override
    {
        const BusList* list = getBusList(type, dir);
        return list != nullptr ? list->size() : 0;
    }
    tresult Y_VST3_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) override
    {
        const BusList* list = getBusList(type, dir);
        // An unknown type or direction and an index out of range both end in a null bus, so one
        // test covers them.
        Bus* bus = list != nullptr ? list->at(index) : nullptr;
        if (bus == nullptr)
            return kInvalidArgument;
        // The structure is cleared first so that no old host data survives. Type and direction are
        // filled in here because a Bus does not know which list holds it.
        info = BusInfo{};
        info.mediaType = type;
        info.direction = dir;
        return bus->getInfo(info) ? kResultTrue : kResultFalse;
    }
    tresult Y_VST3_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override { return kNotImplemented; }
    tresult Y_VST3_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override
    {
        const BusList* list = getBusList(type, dir);
        Bus* bus = list != nullptr ? list->at(index) : nullptr;
        if (bus == nullptr)
            return kInvalidArgument;
        // Only the bus's own flag changes; the bus keeps its index and is still counted and
        // described while inactive.
        bus->setActive(state != 0);
        return kResultTrue;
    }
    tresult Y_VST3_API setActive(TBool state) override { return kResultOk; }
    tresult Y_VST3_API setState(IBStream* state) override { return kNotImplemented; }
    tresult Y_VST3_API getState(IBStream* state) override { return kNotImplemented; }

    // IAudioProcessor. The default arrangement change takes one arrangement per
    // audio bus when the counts match the buses.
    tresult Y_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) override
    {
        // Everything is checked before the first bus is touched, so a refusal leaves all
        // arrangements as they were. With one input and one output bus, a request for 1 and 2 is
        // refused. A null array is accepted only with a count of 0.
        if (numIns < 0 || numOuts < 0 || numIns != audioInputs.size() || numOuts != audioOutputs.size() ||
            (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
            return kResultFalse;
        // The cast relies on the audio lists holding nothing but AudioBus objects, which is what
        // addAudioInput and addAudioOutput put there.
        for (int32 i = 0; i < numIns; ++i)
            static_cast<AudioBus*>(audioInputs.at(i))->setArrangement(inputs[i]);
        for (int32 i = 0; i < numOuts; ++i)
            static_cast<AudioBus*>(audioOutputs.at(i))->setArrangement(outputs[i]);
        return kResultTrue;
    }
    tresult Y_VST3_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) override
    {
        const BusList* list = getBusList(kAudio, dir);
        Bus* bus = list != nullptr ? list->at(index) : nullptr;
        if (bus == nullptr)
            return kInvalidArgument;
        arrangement = static_cast<AudioBus*>(bus)->getArrangement();
        return kResultTrue;
    }
    tresult Y_VST3_API canProcessSampleSize(int32 symbolicSampleSize) override
    {
        // setupProcessing asks this virtual method, so an override that accepts another sample
        // size widens both answers at once.
        return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
    }
    uint32 Y_VST3_API getLatencySamples() override { return 0; }
    tresult Y_VST3_API setupProcessing(ProcessSetup& setup) override
    {
        if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
            return kResultFalse;
        // Stored only after acceptance; a refused setup leaves the previous one in force.
        processSetup = setup;
        return kResultOk;
    }
    tresult Y_VST3_API setProcessing(TBool state) override { return kNotImplemented; }
    tresult Y_VST3_API process(ProcessData& data) override { return kNotImplemented; }
    uint32 Y_VST3_API getTailSamples() override { return kNoTail; }

    // IConnectionPoint: one peer, kept with a reference.
    tresult Y_VST3_API connect(IConnectionPoint* other) override
    {
        if (other == nullptr)
            return kInvalidArgument;
        // A second connect is refused even for the same peer, so one disconnect always balances
        // the one reference taken.
        if (peerConnection != nullptr)
            return kResultFalse;
        peerConnection = other;
        peerConnection->addRef();
        return kResultOk;
    }
    tresult Y_VST3_API disconnect(IConnectionPoint* other) override
    {
        // The null test is needed on its own: without a peer, a null argument would equal
        // peerConnection and the release below would go through a null pointer.
        if (other == nullptr || other != peerConnection)
            return kResultFalse;
        peerConnection->release();
        peerConnection = nullptr;
        return kResultOk;
    }
    tresult Y_VST3_API notify(IMessage* message) override { return kResultFalse; }

    // Building the buses (during initialize).
    AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive)
    {
        // The list owns the bus. The returned pointer is for further setup and is valid until the
        // audio buses are removed. With the default flags the bus starts active.
        return static_cast<AudioBus*>(audioInputs.add(std::make_unique<AudioBus>(name, busType, flags, arrangement)));
    }
    AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive)
    {
        return static_cast<AudioBus*>(audioOutputs.add(std::make_unique<AudioBus>(name, busType, flags, arrangement)));
    }
    EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive)
    {
        return static_cast<EventBus*>(eventInputs.add(std::make_unique<EventBus>(name, busType, flags, channels)));
    }
    EventBus* addEventOutput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive)
    {
        return static_cast<EventBus*>(eventOutputs.add(std::make_unique<EventBus>(name, busType, flags, channels)));
    }
    // Null for an index out of range, as from BusList::at.
    AudioBus* getAudioInput(int32 index) const { return static_cast<AudioBus*>(audioInputs.at(index)); }
    AudioBus* getAudioOutput(int32 index) const { return static_cast<AudioBus*>(audioOutputs.at(index)); }
    void removeAudioBusses()
    {
        audioInputs.clear();
        audioOutputs.clear();
    }
    void removeEventBusses()
    {
        eventInputs.clear();
        eventOutputs.clear();
    }
    void removeAllBusses()
    {
        removeAudioBusses();
        removeEventBusses();
    }

    void setControllerClass(const FUID& id) { controllerClass = id; }
    FUnknown* getHostContext() const { return hostContext; }
    IConnectionPoint* getPeer() const { return peerConnection; }

protected:
    // The single mapping from the host's type and direction to a list. Null stands for a
    // combination without buses, and callers must test for it.
    BusList* getBusList(MediaType type, BusDirection dir)
    {
        if (type == kAudio)
            return dir == kInput ? &audioInputs : dir == kOutput ? &audioOutputs : nullptr;
        if (type == kEvent)
            return dir == kInput ? &eventInputs : dir == kOutput ? &eventOutputs : nullptr;
        return nullptr;
    }

    // Starts at 1 for the creator; CPluginFactory::createInstance drops that reference after its
    // query.
    std::atomic<uint32> refCount{1};
    FUnknown* hostContext = nullptr;
    IConnectionPoint* peerConnection = nullptr;
    FUID controllerClass;
    // Values in force until the host's first accepted setupProcessing: real time, 32-bit samples,
    // blocks of at most 1024 samples, 44100 Hz.
    ProcessSetup processSetup{kRealtime, kSample32, 1024, 44100.0};
    // The arguments only label the lists; they must agree with the choice made in getBusList.
    BusList audioInputs{kAudio, kInput};
    BusList audioOutputs{kAudio, kOutput};
    BusList eventInputs{kEvent, kInput};
    BusList eventOutputs{kEvent, kOutput};
};

}  // namespace Steinberg::Vst
