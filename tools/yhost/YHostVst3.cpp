// Driving a plug-in through its VST 3 factory.
//
// State file layout (little-endian): "YHS3", the component state's size and
// bytes, then the controller state's size and bytes (empty when component and
// controller are one object).
#include "framework/plugin/vst3/IAudioProcessor.h"
#include "framework/plugin/vst3/IComponent.h"
#include "framework/plugin/vst3/IConnectionPoint.h"
#include "framework/plugin/vst3/IEditController.h"
#include "framework/plugin/vst3/IPlugView.h"
#include "framework/plugin/vst3/IPluginFactory.h"
#include "tools/yhost/YHostPlugin.h"
#include "tools/yhost/YHostVst3Objects.h"

#include <cmath>
#include <cstring>

namespace {

using namespace YHostVst3;

constexpr char kStateTag[4] = {'Y', 'H', 'S', '3'};
// CountBuses refuses a component that reports more channels or buses than these two limits, before
// vectors are sized by the numbers.
constexpr int32 kMaxChannels = 64;
constexpr int32 kMaxBuses = 64;
constexpr double kTempo = 120.0;
// Maps 7-bit MIDI velocity to the 0 to 1 range of VST 3: 64 becomes about 0.504, and scaling and
// rounding bring it back to 64.
constexpr double kMidiScale = 127.0;
constexpr char kEditorViewName[] = "editor";

// Least significant byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Needs four readable bytes at p. Widening the top byte to unsigned keeps its shift out of the
// sign bit of an int.
std::uint32_t Get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// Used for failures in messages; a code without a name here appears as its number.
std::string ResultText(tresult result)
{
    if (result == kResultFalse)
        return "false";
    if (result == kNotImplemented)
        return "not implemented";
    if (result == kInvalidArgument)
        return "invalid argument";
    if (result == kNoInterface)
        return "no interface";
    return "error " + std::to_string(result);
}

// The host's side of an open view: the plug-in's size requests go to the
// host window, and a size the host took is handed back to the view.
class YHostPlugFrame : public IPlugFrame {
public:
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostPlugFrame, IPlugFrame>(this, iid, obj);
    }
    // The count is a constant because the frame is a member of YHostVst3Plugin and lives as long
    // as it does; a release from the plug-in must not delete it.
    uint32 Y_VST3_API addRef() override { return 1; }
    uint32 Y_VST3_API release() override { return 1; }
    // The order matters: the host window has to accept the size before the view is told of it. On
    // a refusal the view keeps its old size and the plug-in gets kResultFalse.
    tresult Y_VST3_API resizeView(IPlugView* view, ViewRect* rect) override
    {
        if (view == nullptr || rect == nullptr || frame == nullptr)
            return kInvalidArgument;
        if (!frame->ResizeRequested(rect->getWidth(), rect->getHeight()))
            return kResultFalse;
        view->onSize(rect);
        return kResultTrue;
    }

    // Set by OpenEditor and cleared when the view is released or refuses the window. While it is
    // null, size requests are turned down.
    YHostEditorFrame* frame = nullptr;
};

struct YBus {
    int32 channels = 0;
    std::vector<std::vector<float>> scratch;  // for buses the host does not fill
    // The channel pointers of the current block, rewritten by Connect. AudioBusBuffers refers to
    // this array, so it must not be resized while a block runs.
    std::vector<float*> pointers;
};

// Creates a component and its controller from the factory and runs them as one plug-in. Audio,
// events and parameter changes reach the component through blockData, which points at this
// object's own lists, while parameter texts, values and the editor come from the controller. The
// expected order is Create, SetChannels if wanted, Prepare, Start, Process for each block, Stop. A
// value set through SetParameter goes to the controller at once and waits in pendingChanges for
// the next block.
class YHostVst3Plugin : public YHostPlugin {
public:
    explicit YHostVst3Plugin(std::unique_ptr<YHostLibrary> library) : library(std::move(library)) {}
    // Takes everything down in the reverse order of Create, and each step tests its pointer
    // because Create may have stopped halfway. The library member goes after this body, so it is
    // still held during all the calls below.
    ~YHostVst3Plugin() override
    {
        // The view goes first because it was made by the controller and may still use it.
        ReleaseView();
        if (started)
            Stop();
        // Both sides drop each other before either is released, so neither keeps a pointer to an
        // object that is gone.
        if (componentPoint != nullptr && controllerPoint != nullptr) {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controllerPoint != nullptr)
            controllerPoint->release();
        if (controller != nullptr) {
            // Ends the callbacks into handler, which is a member of this object.
            controller->setComponentHandler(nullptr);
            // When the component is its own controller, its terminate below serves for both; a
            // call here would terminate the same object twice.
            if (!singleObject)
                controller->terminate();
            controller->release();
        }
        if (processor != nullptr)
            processor->release();
        if (component != nullptr) {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        // Comes last of the calls into the module, once all objects from its factory have been
        // released.
        if (moduleExit != nullptr)
            moduleExit();
    }

    // On false the object holds whatever was made so far, and the destructor gives it back.
    bool Create(const std::string& className, std::string& error)
    {
        // The module's own start-up must run before its factory is used. It goes by ModuleEntry,
        // which takes the library handle, or by InitDll, which takes nothing. A module that
        // exports neither is used without start-up.
        if (auto entry = reinterpret_cast<ModuleEntryProc>(library->Symbol("ModuleEntry"))) {
            if (!entry(library->Handle())) {
                error = "the module's ModuleEntry failed";
                return false;
            }
            // Stored only after the entry succeeded, so the destructor does not run an exit for a
            // start-up that failed.
            moduleExit = reinterpret_cast<ModuleExitProc>(library->Symbol("ModuleExit"));
        } else if (auto init = reinterpret_cast<InitModuleProc>(library->Symbol("InitDll"))) {
            if (!init()) {
                error = "the module's InitDll failed";
                return false;
            }
            moduleExit = reinterpret_cast<ExitModuleProc>(library->Symbol("ExitDll"));
        }
        auto getFactory = reinterpret_cast<GetFactoryProc>(library->Symbol("GetPluginFactory"));
        if (getFactory == nullptr) {
            error = "the library does not export \"GetPluginFactory\"";
            return false;
        }
        factory = getFactory();
        if (factory == nullptr) {
            error = "GetPluginFactory answered no factory";
            return false;
        }
        PClassInfo found;
        bool haveClass = false;
        int32 count = factory->countClasses();
        // Stops at the first match: with an empty className that is the first audio class,
        // otherwise the first one with exactly that name. Classes of other categories, such as
        // controllers, are passed over.
        for (int32 i = 0; i < count && !haveClass; ++i) {
            PClassInfo info;
            if (factory->getClassInfo(i, &info) != kResultOk)
                continue;
            // The two texts come from the plug-in and are about to be read as C strings, so their
            // ends are made certain.
            info.category[PClassInfo::kCategorySize - 1] = 0;
            info.name[PClassInfo::kNameSize - 1] = 0;
            if (std::strcmp(info.category, "Audio Module Class") == 0 && (className.empty() || className == info.name)) {
                found = info;
                haveClass = true;
            }
        }
        if (!haveClass) {
            error = className.empty() ? "the factory offers no audio module class"
                                      : "the factory offers no audio module class named \"" + className + "\"";
            return false;
        }
        void* object = nullptr;
        tresult result = factory->createInstance(found.cid, IComponent::iid.data(), &object);
        if (result != kResultOk || object == nullptr) {
            error = "the factory could not create the component (" + ResultText(result) + ")";
            return false;
        }
        // createInstance hands over a reference, which the destructor releases. The member is set
        // before initialize so that this also holds when initialize fails.
        component = static_cast<IComponent*>(object);
        result = component->initialize(&application);
        if (result != kResultOk) {
            error = "the component's initialize failed (" + ResultText(result) + ")";
            return false;
        }
        if (component->queryInterface(IAudioProcessor::iid.data(), &object) != kResultOk || object == nullptr) {
            error = "the component has no audio processor";
            return false;
        }
        // A further reference to the component, obtained by queryInterface and released on its
        // own.
        processor = static_cast<IAudioProcessor*>(object);
        if (!CreateController(error))
            return false;
        return CountBuses(error);
    }

    const char* Format() const override { return "vst3"; }
    // Only the main bus counts here; side buses are served from scratch buffers by Connect and are
    // not reported.
    int InputChannels() const override { return inputs.empty() ? 0 : inputs[0].channels; }
    int OutputChannels() const override { return outputs.empty() ? 0 : outputs[0].channels; }

    // Call it before Prepare, which sizes the scratch buffers and pointer arrays from the channel
    // counts found here.
    bool SetChannels(int channels, std::string& error) override
    {
        // Only widths of 1, 2 and 8 have an arrangement here; zero marks any other and is refused
        // below.
        const SpeakerArrangement wanted = channels == 1   ? SpeakerArr::kMono
                                          : channels == 2 ? SpeakerArr::kStereo
                                          : channels == 8 ? SpeakerArr::k80Music
                                                          : 0;
        if (wanted == 0 || inputs.empty() || outputs.empty()) {
            error = "no main buses of " + std::to_string(channels) + " channels";
            return false;
        }
        std::vector<SpeakerArrangement> in, out;
        // Starts from the present arrangements, as the call sets all buses at once and the side
        // buses should keep theirs.
        BusArrangements(in, out);
        in[0] = wanted;
        out[0] = wanted;
        const tresult result =
            processor->setBusArrangements(in.data(), static_cast<int32>(in.size()), out.data(), static_cast<int32>(out.size()));
        // Counted anew whatever the answer was, because a plug-in may settle on another width than
        // the one asked for. If 8 is asked for and the main buses still show 2, the call fails,
        // but the stored counts are right.
        if (!CountBuses(error))
            return false;
        if (result != kResultTrue || inputs[0].channels != channels || outputs[0].channels != channels) {
            error = "the plug-in refused " + std::to_string(channels) + " channels";
            return false;
        }
        arranged = true;
        return true;
    }

    // Belongs before Start, since buses and set-up are to be fixed while the component is
    // inactive. The rate must be above zero, and later blocks may not exceed maxBlock.
    bool Prepare(double rate, int maxBlock, std::string& error) override
    {
        sampleRate = rate;
        samplesPerBeat = rate * 60.0 / kTempo;
        // Set here once: a block moves only the position.
        context = ProcessContext{};
        context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kTempoValid | ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
        context.sampleRate = rate;
        context.tempo = kTempo;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
        // Skipped after a successful SetChannels, whose arrangement stands.
        if (!arranged) {
            std::vector<SpeakerArrangement> in, out;
            BusArrangements(in, out);
            // The plug-in's own arrangements; a refusal leaves them as they are.
            processor->setBusArrangements(in.data(), static_cast<int32>(in.size()), out.data(),
                                          static_cast<int32>(out.size()));
        }
        // Only main bus 0 is switched on in each direction. The others stay inactive, yet Connect
        // still gives them buffers, because the process data lists all the buses.
        if (!inputs.empty())
            component->activateBus(kAudio, kInput, 0, 1);
        if (!outputs.empty())
            component->activateBus(kAudio, kOutput, 0, 1);
        // An effect may have no event bus at all, so the count is asked before activating one.
        if (component->getBusCount(kEvent, kInput) > 0)
            component->activateBus(kEvent, kInput, 0, 1);
        if (component->getBusCount(kEvent, kOutput) > 0)
            component->activateBus(kEvent, kOutput, 0, 1);
        ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
        tresult result = processor->setupProcessing(setup);
        if (result != kResultOk) {
            error = "the processor refused the set-up (" + ResultText(result) + ")";
            return false;
        }
        for (auto* buses : {&inputs, &outputs})
            for (YBus& bus : *buses) {
                // Sized for the longest block so that Connect need not allocate. The pointers stay
                // null until Connect fills them.
                bus.scratch.assign(static_cast<std::size_t>(bus.channels), std::vector<float>(static_cast<std::size_t>(maxBlock)));
                bus.pointers.assign(static_cast<std::size_t>(bus.channels), nullptr);
            }
        return true;
    }

    bool Parameters(std::vector<YHostParameter>& parameters, std::string& error) override
    {
        parameters.clear();
        // A plug-in without a controller is valid and simply has an empty list.
        if (controller == nullptr)
            return true;
        int32 count = controller->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk) {
                error = "the controller gave no information on parameter " + std::to_string(i);
                return false;
            }
            YHostParameter p;
            p.index = i;
            p.id = info.id;
            p.name = YNarrow(info.title, 128);
            p.value = controller->getParamNormalized(info.id);
            String128 text{};
            // If the controller gives no text, the display holds only the units, or nothing.
            if (controller->getParamStringByValue(info.id, p.value, text) == kResultOk)
                p.display = YNarrow(text, 128);
            std::string units = YNarrow(info.units, 128);
            // A text of "50" with units "%" gives "50 %".
            if (!units.empty())
                p.display += " " + units;
            parameters.push_back(p);
        }
        return true;
    }

    // The index is the controller's own numbering; it is turned into the parameter's id, which is
    // what controller and processor understand. The value is expected to be normalized.
    bool SetParameter(int index, double value, std::string& error) override
    {
        ParameterInfo info{};
        if (controller == nullptr || controller->getParameterInfo(index, info) != kResultOk) {
            error = "no parameter " + std::to_string(index);
            return false;
        }
        controller->setParamNormalized(info.id, value);
        // The processor learns it with the next block.
        int32 queueIndex = 0;
        IParamValueQueue* queue = pendingChanges.addParameterData(info.id, queueIndex);
        int32 pointIndex = 0;
        // Sample offset 0 makes the value take effect at the start of that block. Process clears
        // the list afterwards, so it is sent once.
        queue->addPoint(0, value, pointIndex);
        return true;
    }

    bool GetState(std::vector<unsigned char>& state, std::string& error) override
    {
        YHostMemoryStream componentState, controllerState;
        tresult result = component->getState(&componentState);
        if (result != kResultOk) {
            error = "the component's getState failed (" + ResultText(result) + ")";
            return false;
        }
        if (controller != nullptr && !singleObject) {
            result = controller->getState(&controllerState);
            // A controller need not keep a state of its own, so kNotImplemented is no failure
            // here.
            if (result != kResultOk && result != kNotImplemented) {
                error = "the controller's getState failed (" + ResultText(result) + ")";
                return false;
            }
        }
        state.assign(kStateTag, kStateTag + 4);
        // The second part is written even when empty, so the layout stays the same: a component
        // state of 10 bytes alone gives 4 + 4 + 10 + 4 = 22 bytes.
        for (const YHostMemoryStream* part : {&componentState, &controllerState}) {
            Put32(state, static_cast<std::uint32_t>(part->Bytes().size()));
            state.insert(state.end(), part->Bytes().begin(), part->Bytes().end());
        }
        return true;
    }

    // All sizes are checked before the plug-in sees any of the bytes. A refusal by the controller,
    // however, comes after the component has already taken its part.
    bool SetState(const std::vector<unsigned char>& state, std::string& error) override
    {
        // The tag and the two sizes take 12 bytes even when both states are empty.
        if (state.size() < 12 || std::memcmp(state.data(), kStateTag, 4) != 0) {
            error = "the file is not a VST 3 state of this host";
            return false;
        }
        // Held in 64 bits so that the sums below cannot wrap: 0xFFFFFFFF + 12 in 32 bits would be
        // 11 and pass as a small size.
        std::uint64_t componentSize = Get32(&state[4]);
        // Must be known before the next read, because the position of the second size depends on
        // the first.
        if (8 + componentSize + 4 > state.size()) {
            error = "the state file is truncated";
            return false;
        }
        std::uint64_t controllerSize = Get32(&state[8 + componentSize]);
        if (12 + componentSize + controllerSize != state.size()) {
            error = "the state file's sizes do not match the file";
            return false;
        }
        auto componentBegin = state.begin() + 8;
        // With a component state of 10 bytes the second size lies at byte 18 and the controller's
        // bytes begin at 22.
        auto controllerBegin = componentBegin + static_cast<std::ptrdiff_t>(componentSize) + 4;
        std::vector<unsigned char> componentBytes(componentBegin, componentBegin + static_cast<std::ptrdiff_t>(componentSize));
        YHostMemoryStream componentState(componentBytes);
        tresult result = component->setState(&componentState);
        if (result != kResultOk) {
            error = "the plug-in refused the state (" + ResultText(result) + ")";
            return false;
        }
        if (controller != nullptr && !singleObject) {
            // The controller gets its own stream over the same bytes, so it starts at the
            // beginning however far the component read in the first. It learns the component's
            // state before its own is restored.
            YHostMemoryStream forController(componentBytes);
            result = controller->setComponentState(&forController);
            if (result != kResultOk && result != kNotImplemented) {
                error = "the controller refused the component state (" + ResultText(result) + ")";
                return false;
            }
            // Nothing was saved for the controller if this is zero, and then its setState is not
            // called with an empty stream.
            if (controllerSize > 0) {
                YHostMemoryStream controllerState(std::vector<unsigned char>(controllerBegin, state.end()));
                result = controller->setState(&controllerState);
                if (result != kResultOk) {
                    error = "the controller refused its state (" + ResultText(result) + ")";
                    return false;
                }
            }
        }
        return true;
    }

    // Activates the component before processing is switched on. If activation fails, started stays
    // false and the destructor will not call Stop.
    bool Start(std::string& error) override
    {
        tresult result = component->setActive(1);
        if (result != kResultOk) {
            error = "the component's setActive failed (" + ResultText(result) + ")";
            return false;
        }
        processor->setProcessing(1);  // kNotImplemented is a valid answer
        started = true;
        position = 0;
        MakeBlockData();
        return true;
    }

    // The block's data, made when processing starts (and again should the
    // buses not match it): each block sets its length and its channels'
    // buffers.
    void MakeBlockData()
    {
        // Sized before their addresses are taken below; a later resize could move the arrays and
        // leave blockData pointing at freed memory.
        inBuffers.resize(inputs.size());
        outBuffers.resize(outputs.size());
        blockData = ProcessData{};
        blockData.processMode = kRealtime;
        blockData.symbolicSampleSize = kSample32;
        blockData.numInputs = static_cast<int32>(inBuffers.size());
        blockData.numOutputs = static_cast<int32>(outBuffers.size());
        blockData.inputs = inBuffers.empty() ? nullptr : inBuffers.data();
        blockData.outputs = outBuffers.empty() ? nullptr : outBuffers.data();
        // These lists and the context are members, so the pointers hold for every block; Process
        // only changes what is in them.
        blockData.inputParameterChanges = &pendingChanges;
        blockData.outputParameterChanges = &outputChanges;
        blockData.inputEvents = &inputEvents;
        blockData.outputEvents = &outputEvents;
        blockData.processContext = &context;
    }

    // Needs a preceding Prepare and Start, and frames no larger than the maxBlock given to
    // Prepare. Only notes pass in either direction; other MIDI messages are dropped.
    bool Process(float** in, float** out, int frames, const std::vector<YHostMidiEvent>& events,
                 std::vector<YHostMidiEvent>& midiOut, std::string& error) override
    {
        if (static_cast<std::size_t>(blockData.numInputs) != inputs.size() ||
            static_cast<std::size_t>(blockData.numOutputs) != outputs.size())
            MakeBlockData();
        Connect(inputs, inBuffers, in, frames, true);
        Connect(outputs, outBuffers, out, frames, false);
        // Both lists are reused from block to block, so the last block's notes have to go before
        // new ones are added.
        inputEvents.Clear();
        outputEvents.Clear();
        for (const YHostMidiEvent& m : events) {
            // The upper four bits give the kind and the lower four the channel: 0x93 is a note-on,
            // 0x90, for channel 3.
            unsigned kind = m.bytes[0] & 0xF0;
            if (kind != 0x90 && kind != 0x80)
                continue;
            Event e{};
            e.sampleOffset = static_cast<int32>(m.frame);
            e.ppqPosition = context.projectTimeMusic;
            // By MIDI convention a note-on with velocity 0 is a note-off, so it takes the other
            // branch.
            if (kind == 0x90 && m.bytes[2] > 0) {
                e.type = Event::kNoteOnEvent;
                // The note id of -1 says that the host assigns none, and notes are matched by
                // channel and pitch.
                e.noteOn = NoteOnEvent{static_cast<int16>(m.bytes[0] & 0x0F), static_cast<int16>(m.bytes[1] & 0x7F), 0.0f,
                                       static_cast<float>(m.bytes[2] / kMidiScale), 0, -1};
            } else {
                e.type = Event::kNoteOffEvent;
                e.noteOff = NoteOffEvent{static_cast<int16>(m.bytes[0] & 0x0F), static_cast<int16>(m.bytes[1] & 0x7F),
                                         static_cast<float>(m.bytes[2] / kMidiScale), -1, 0.0f};
            }
            inputEvents.addEvent(e);
        }
        // Has to precede process, which reads the context through blockData.
        UpdateContext();
        blockData.numSamples = frames;
        tresult result = processor->process(blockData);
        // Cleared before the result is looked at, so a change is not delivered a second time even
        // when the block failed.
        pendingChanges.Clear();
        outputChanges.Clear();
        if (result != kResultOk) {
            error = "the processor's process failed (" + ResultText(result) + ")";
            return false;
        }
        // Turns the plug-in's notes back into three-byte MIDI, keeping the sample offset as the
        // frame within the block.
        for (int32 i = 0; i < outputEvents.getEventCount(); ++i) {
            Event e{};
            outputEvents.getEvent(i, e);
            YHostMidiEvent m;
            m.frame = e.sampleOffset;
            if (e.type == Event::kNoteOnEvent) {
                m.bytes[0] = static_cast<unsigned char>(0x90 | (e.noteOn.channel & 0x0F));
                m.bytes[1] = static_cast<unsigned char>(e.noteOn.pitch & 0x7F);
                // The clamp keeps the result within 7 bits even for a velocity outside 0 to 1. A
                // velocity of 0.5 gives 63.5, which rounds to 64.
                m.bytes[2] = static_cast<unsigned char>(std::lround(std::clamp(e.noteOn.velocity, 0.0f, 1.0f) * kMidiScale));
            } else if (e.type == Event::kNoteOffEvent) {
                m.bytes[0] = static_cast<unsigned char>(0x80 | (e.noteOff.channel & 0x0F));
                m.bytes[1] = static_cast<unsigned char>(e.noteOff.pitch & 0x7F);
                m.bytes[2] = static_cast<unsigned char>(std::lround(std::clamp(e.noteOff.velocity, 0.0f, 1.0f) * kMidiScale));
            } else {
                // Events with no counterpart among the note messages are left out, before the push
                // below.
                continue;
            }
            midiOut.push_back(m);
        }
        // Reached only when the block succeeded.
        position += frames;
        return true;
    }

    // The reverse of Start: processing ends before the component is made inactive.
    void Stop() override
    {
        processor->setProcessing(0);
        component->setActive(0);
        started = false;
    }

    // A controller is all this can tell without making a view; MakeView may still find that there
    // is no editor.
    bool HasEditor() const override { return controller != nullptr; }
    // Makes the view if there is none, so the size can be asked before OpenEditor, which then uses
    // the same view.
    bool EditorRect(int& width, int& height, std::string& error) override
    {
        if (!MakeView(error))
            return false;
        ViewRect rect{};
        tresult result = view->getSize(&rect);
        if (result != kResultOk) {
            error = "the view gave no size (" + ResultText(result) + ")";
            return false;
        }
        width = rect.getWidth();
        height = rect.getHeight();
        return true;
    }
    bool OpenEditor(void* parent, YHostEditorFrame* frame, std::string& error) override
    {
        if (!MakeView(error))
            return false;
        if (view->isPlatformTypeSupported(kPlatformType) != kResultOk) {
            error = std::string("the view does not take a \"") + kPlatformType + "\" window";
            return false;
        }
        // The frame is set before attaching, because a view may ask for another size from within
        // attached.
        plugFrame.frame = frame;
        view->setFrame(&plugFrame);
        tresult result = view->attached(parent, kPlatformType);
        if (result != kResultOk) {
            error = "the view refused the host window (" + ResultText(result) + ")";
            // Undone so that the view no longer calls into a window it did not take. The view
            // itself is kept for another attempt or for ReleaseView.
            view->setFrame(nullptr);
            plugFrame.frame = nullptr;
            return false;
        }
        attached = true;
        return true;
    }
    // width and height carry the wanted size in and the size the view really has out; the two can
    // differ.
    bool ResizeEditor(int& width, int& height, std::string& error) override
    {
        if (view == nullptr || !attached) {
            error = "the editor is not open";
            return false;
        }
        ViewRect rect{0, 0, width, height};
        // checkSizeConstraint may alter rect to a size the view accepts. A view that cannot be
        // resized is not asked.
        if (view->canResize() == kResultOk && view->checkSizeConstraint(&rect) != kResultOk) {
            error = "the view refused to check the size";
            return false;
        }
        view->onSize(&rect);
        return EditorRect(width, height, error);
    }
    void CloseEditor() override
    {
        if (view != nullptr && attached)
            view->removed();
        // Cleared before ReleaseView, which would otherwise call removed a second time.
        attached = false;
        ReleaseView();
    }

private:
    // The platform type of the host window a view is attached to (the
    // headless window of a native build stands in for one).
    static constexpr FIDString kPlatformType = kPlatformTypeHWND;

    // Makes the view on first use and keeps it in view, so EditorRect and OpenEditor work on the
    // same one until ReleaseView.
    bool MakeView(std::string& error)
    {
        if (view != nullptr)
            return true;
        if (controller == nullptr) {
            error = "the plug-in has no controller";
            return false;
        }
        view = controller->createView(kEditorViewName);
        if (view == nullptr) {
            error = "the controller made no \"editor\" view";
            return false;
        }
        return true;
    }
    // May be called at any time and does nothing without a view. The view is detached from its
    // window and loses its frame before the reference is given up.
    void ReleaseView()
    {
        if (view == nullptr)
            return;
        if (attached)
            view->removed();
        attached = false;
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
        plugFrame.frame = nullptr;
    }

    // Handles three cases: the component is its own controller, names a separate controller class,
    // or has none. In the last case controller stays null and the call still succeeds.
    bool CreateController(std::string& error)
    {
        void* object = nullptr;
        if (component->queryInterface(IEditController::iid.data(), &object) == kResultOk && object != nullptr) {
            controller = static_cast<IEditController*>(object);
            // Remembered because a shared object must not be terminated twice, nor have its state
            // saved or restored twice.
            singleObject = true;
        } else {
            TUID cid;
            if (component->getControllerClassId(cid) != kResultTrue)
                return true;  // a plug-in without controller has no parameters to show
            tresult result = factory->createInstance(cid, IEditController::iid.data(), &object);
            if (result != kResultOk || object == nullptr) {
                error = "the factory could not create the controller (" + ResultText(result) + ")";
                return false;
            }
            controller = static_cast<IEditController*>(object);
            result = controller->initialize(&application);
            if (result != kResultOk) {
                error = "the controller's initialize failed (" + ResultText(result) + ")";
                return false;
            }
            void* a = nullptr;
            void* b = nullptr;
            // Connecting needs the interface on both sides. If only one has it, the branch below
            // releases that reference and the two objects stay unconnected.
            if (component->queryInterface(IConnectionPoint::iid.data(), &a) == kResultOk &&
                controller->queryInterface(IConnectionPoint::iid.data(), &b) == kResultOk) {
                componentPoint = static_cast<IConnectionPoint*>(a);
                controllerPoint = static_cast<IConnectionPoint*>(b);
                // Told in both directions, so that either side can send messages to the other.
                componentPoint->connect(controllerPoint);
                controllerPoint->connect(componentPoint);
            } else {
                if (a != nullptr)
                    static_cast<IConnectionPoint*>(a)->release();
                if (b != nullptr)
                    static_cast<IConnectionPoint*>(b)->release();
            }
            // The controller learns the component's initial state.
            YHostMemoryStream state;
            if (component->getState(&state) == kResultOk) {
                // A new stream over the bytes the component just wrote, so the controller reads
                // from the start.
                YHostMemoryStream forController(state.Bytes());
                controller->setComponentState(&forController);
            }
        }
        // The plug-in reports edits by id, whereas the host records them by index, so the list is
        // searched. An id that is not in the list is ignored. The controller is looked up when the
        // edit comes, not when the function is made.
        handler.onEdit = [this](ParamID id, ParamValue value) {
            const int32 count = controller->getParameterCount();
            for (int32 i = 0; i < count; ++i) {
                ParameterInfo info{};
                if (controller->getParameterInfo(i, info) == kResultOk && info.id == id) {
                    automation.push_back({static_cast<int>(i), value});
                    return;
                }
            }
        };
        controller->setComponentHandler(&handler);
        return true;
    }

    // The plug-in's present arrangement of every audio bus.
    void BusArrangements(std::vector<SpeakerArrangement>& in, std::vector<SpeakerArrangement>& out)
    {
        // Zero remains for a bus whose arrangement the plug-in does not give.
        in.assign(inputs.size(), 0);
        out.assign(outputs.size(), 0);
        for (std::size_t i = 0; i < in.size(); ++i)
            processor->getBusArrangement(kInput, static_cast<int32>(i), in[i]);
        for (std::size_t i = 0; i < out.size(); ++i)
            processor->getBusArrangement(kOutput, static_cast<int32>(i), out[i]);
    }

    // Refreshes the channel counts from the component, first in Create and again after
    // SetChannels. It does not touch the scratch buffers, which is why Prepare has to follow.
    bool CountBuses(std::string& error)
    {
        for (BusDirection direction : {kInput, kOutput}) {
            int32 count = component->getBusCount(kAudio, direction);
            if (count < 0 || count > kMaxBuses) {
                error = "the component reports an unusable number of audio buses";
                return false;
            }
            std::vector<YBus>& buses = direction == kInput ? inputs : outputs;
            buses.resize(static_cast<std::size_t>(count));
            for (int32 i = 0; i < count; ++i) {
                BusInfo info{};
                if (component->getBusInfo(kAudio, direction, i, info) != kResultOk || info.channelCount < 0 ||
                    info.channelCount > kMaxChannels) {
                    error = "the component describes audio bus " + std::to_string(i) + " unusably";
                    return false;
                }
                buses[static_cast<std::size_t>(i)].channels = info.channelCount;
            }
        }
        return true;
    }

    // Main bus 0 takes the host's buffers; every other bus its own scratch,
    // zeroed for inputs.
    static void Connect(std::vector<YBus>& buses, std::vector<AudioBusBuffers>& buffers, float** host, int frames,
                        bool zero)
    {
        for (std::size_t b = 0; b < buses.size(); ++b) {
            YBus& bus = buses[b];
            for (int32 c = 0; c < bus.channels; ++c) {
                // A null host array, as for a side the caller does not supply, makes the main bus
                // use its scratch as well.
                float* pointer = b == 0 && host != nullptr ? host[c] : bus.scratch[static_cast<std::size_t>(c)].data();
                // Cleared for each block, because the plug-in may have written into its input
                // buffers during the last one.
                if (b != 0 && zero)
                    std::fill(pointer, pointer + frames, 0.0f);
                bus.pointers[static_cast<std::size_t>(c)] = pointer;
            }
            buffers[b].numChannels = bus.channels;
            // No channel is declared silent, so the plug-in has to look at the samples.
            buffers[b].silenceFlags = 0;
            buffers[b].channelBuffers32 = bus.pointers.empty() ? nullptr : bus.pointers.data();
        }
    }

    // With four beats to the bar and 44100 Hz, a beat is 22050 samples: position 110250 is beat
    // 5.0 in the bar that began at beat 4.0.
    void UpdateContext()
    {
        context.projectTimeSamples = position;
        context.continousTimeSamples = position;
        context.projectTimeMusic = static_cast<double>(position) / samplesPerBeat;
        context.barPositionMusic = std::floor(context.projectTimeMusic / 4.0) * 4.0;
    }

    std::unique_ptr<YHostLibrary> library;
    // Null when the module has no exit function or its start-up did not succeed.
    ExitModuleProc moduleExit = nullptr;
    IPluginFactory* factory = nullptr;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IConnectionPoint* componentPoint = nullptr;
    IConnectionPoint* controllerPoint = nullptr;
    bool singleObject = false;
    bool started = false;
    bool arranged = false;  // SetChannels set the main buses
    double sampleRate = 44100.0;
    // Worked out once: the transport of a block takes one division (exact
    // on every beat).
    double samplesPerBeat = 44100.0 * 60.0 / kTempo;
    long long position = 0;
    std::vector<YBus> inputs, outputs;
    std::vector<AudioBusBuffers> inBuffers, outBuffers;
    ProcessData blockData{};  // made by Start
    YHostApplication application;
    YHostComponentHandler handler;
    // pendingChanges gathers values between blocks and is emptied by Process; outputChanges takes
    // what the processor reports and is discarded after each block.
    YHostParameterChanges pendingChanges, outputChanges;
    YHostEventList inputEvents, outputEvents;
    ProcessContext context{};
    IPlugView* view = nullptr;
    // True between a successful attached and the matching removed, so that removed is called once
    // for each.
    bool attached = false;
    YHostPlugFrame plugFrame;
};

}  // namespace

// An empty className takes the first audio class of the factory. On failure the partly made
// plug-in is taken down by its destructor, and null comes back with the reason in error.
std::unique_ptr<YHostPlugin> YOpenVst3Plugin(std::unique_ptr<YHostLibrary> library, const std::string& className,
                                             std::string& error)
{
    auto plugin = std::make_unique<YHostVst3Plugin>(std::move(library));
    if (!plugin->Create(className, error))
        return nullptr;
    return plugin;
}
