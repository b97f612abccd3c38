// Driving a plug-in through its VST 2.4 entry.
//
// State file layout (little-endian): "YHC2", size, the plug-in's chunk, for a
// plug-in that keeps its state in chunks; otherwise "YHP2", count, then the
// normalized value of each parameter as a float.
#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst2/VstEvents.h"
#include "tools/yhost/YHostPlugin.h"

#include <cmath>
#include <cstring>

namespace {

using namespace Vst2;

// SetState compares these four bytes to choose between the two layouts, so a chunk file is not
// read as a list of floats.
constexpr char kChunkStateTag[4] = {'Y', 'H', 'C', '2'};
constexpr char kParameterStateTag[4] = {'Y', 'H', 'P', '2'};
// Create turns down a record whose input or output count exceeds this, before any code loops over
// the counts or sizes buffers by them.
constexpr VstInt32 kMaxChannels = 64;
constexpr VstInt32 kMaxParameters = 100000;
// Host texts get a generous buffer: plug-ins that overrun the published
// sizes then write into our own memory, not past it.
constexpr std::size_t kTextBuffer = 256;
// Beats per minute, fixed for the whole run. At 48000 Hz a beat lasts 48000 * 60 / 120 = 24000
// samples.
constexpr double kTempo = 120.0;
constexpr VstInt32 kProcessLevelRealtime = 2;
constexpr char kHostName[] = "yhost";

class YHostVst2;

// The plug-in being created: the host callback learns which host it serves
// before the effect record exists.
YHostVst2* gCreating = nullptr;

// Appends the lowest byte first whatever the machine's own byte order: 258 becomes 02 01 00 00.
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// The top byte is widened to unsigned before the shift, because a promoted int would overflow for
// values from 0x80 up. The caller must have made sure that four bytes are there.
std::uint32_t Get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// Wraps one AEffect record and serves as the host on the other side of it. Calls go out through
// Dispatch or the record's function pointers, and while they run the plug-in calls back into
// HostCallback, which finds this object and hands over to OnHostCall. The expected order is
// Create, SetChannels if wanted, Prepare, Start, Process for each block, Stop. The transport in
// time and the sample counter in position are shared by Process and the callback, so the plug-in
// reads the time of the block it is working on.
class YHostVst2 : public YHostPlugin {
public:
    YHostVst2(std::unique_ptr<YHostLibrary> library) : library(std::move(library)) {}
    // The library member is destroyed after this body, so it is still held while effClose runs.
    // effect is null when Create found no usable record, and then nothing is sent.
    ~YHostVst2() override
    {
        if (effect != nullptr) {
            if (started)
                Stop();
            Dispatch(effClose);
        }
    }

    // On false, error holds the reason and the object is only fit to be destroyed, as
    // YOpenVst2Plugin does.
    bool Create(std::string& error)
    {
        // The older export name "main" is tried only when the library lacks "VSTPluginMain".
        auto entry = reinterpret_cast<VstPluginMainProc>(library->Symbol("VSTPluginMain"));
        if (entry == nullptr)
            entry = reinterpret_cast<VstPluginMainProc>(library->Symbol("main"));
        if (entry == nullptr) {
            error = "the library exports neither \"VSTPluginMain\" nor \"main\"";
            return false;
        }
        // The plug-in may call the host from inside its entry, for instance to ask for the
        // version. No record carries our pointer yet, so HostCallback falls back on this global
        // for the length of the call.
        gCreating = this;
        effect = entry(&HostCallback);
        gCreating = nullptr;
        if (effect == nullptr) {
            error = "the VST 2.4 entry answered no plug-in";
            return false;
        }
        if (effect->magic != kEffectMagic) {
            // Cleared so that the destructor does not dispatch effClose through something that is
            // not an AEffect.
            effect = nullptr;
            error = "the VST 2.4 entry answered a record without the 'VstP' magic";
            return false;
        }
        // From here on HostCallback finds this object through the record, which lets several
        // plug-ins live side by side.
        effect->user = this;
        // Later code calls these three entries without checking them and uses the counts as loop
        // bounds and vector sizes, so they are settled here, before the first dispatch.
        if (effect->dispatcher == nullptr || effect->getParameter == nullptr || effect->setParameter == nullptr ||
            effect->numInputs < 0 || effect->numInputs > kMaxChannels || effect->numOutputs < 0 ||
            effect->numOutputs > kMaxChannels || effect->numParams < 0 || effect->numParams > kMaxParameters) {
            error = "the plug-in's record is malformed (entries or counts)";
            effect = nullptr;
            return false;
        }
        if (effect->processReplacing == nullptr && effect->process == nullptr) {
            error = "the plug-in has no process entry";
            return false;
        }
        // Sent after the checks on the record, as the first opcode the plug-in gets from this
        // host.
        Dispatch(effOpen);
        return true;
    }

    const char* Format() const override { return "vst2"; }
    int InputChannels() const override { return effect->numInputs; }
    int OutputChannels() const override { return effect->numOutputs; }

    // Asks for the same width on both sides, so a plug-in without inputs is refused even if its
    // outputs fit. Call it before Prepare, which sizes the accumulating buffers from the output
    // count of that moment.
    bool SetChannels(int channels, std::string& error) override
    {
        if (channels < 1 || channels > 8) {
            error = "no arrangement of " + std::to_string(channels) + " channels";
            return false;
        }
        // Widths 3 to 7 have no named arrangement here and go out as user defined, with only the
        // channel count to tell them apart.
        VstSpeakerArrangement in{}, out{};
        for (VstSpeakerArrangement* a : {&in, &out}) {
            a->type = channels == 1 ? kSpeakerArrMono : channels == 2 ? kSpeakerArrStereo
                    : channels == 8 ? kSpeakerArr80Music : kSpeakerArrUserDefined;
            a->numChannels = channels;
        }
        // The input arrangement travels in the integer argument and the output arrangement in the
        // pointer. A nonzero answer is not enough: the record's own counts must also show the new
        // width, since Process relies on them.
        if (Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) == 0 ||
            effect->numInputs != channels || effect->numOutputs != channels) {
            error = "the plug-in refused " + std::to_string(channels) + " channels";
            return false;
        }
        return true;
    }

    // Must come before Start, with a rate above zero, as samplesPerBeat divides the position. No
    // later block may be longer than maxBlock.
    bool Prepare(double rate, int maxBlock, std::string& error) override
    {
        sampleRate = rate;
        samplesPerBeat = rate * 60.0 / kTempo;
        // Set here once: a block moves only the position.
        time = VstTimeInfo{};
        time.sampleRate = rate;
        time.tempo = kTempo;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
        blockSize = maxBlock;
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        Dispatch(effSetBlockSize, 0, maxBlock);
        // One buffer for each output, used by Process when the plug-in only offers the
        // accumulating entry. Allocated here so that a block need not allocate the audio buffers.
        accumulate.assign(static_cast<std::size_t>(effect->numOutputs), std::vector<float>(static_cast<std::size_t>(maxBlock)));
        return true;
    }

    bool Parameters(std::vector<YHostParameter>& parameters, std::string& error) override
    {
        parameters.clear();
        for (VstInt32 i = 0; i < effect->numParams; ++i) {
            YHostParameter p;
            p.index = i;
            // VST 2.4 knows a parameter only by its index, so the id repeats it.
            p.id = static_cast<std::uint32_t>(i);
            p.name = Text(effGetParamName, i);
            p.value = effect->getParameter(effect, i);
            std::string label = Text(effGetParamLabel, i);
            // The unit is joined with a space only when there is one: "-6.0" and "dB" give "-6.0
            // dB", while "On" without a label stays "On".
            p.display = Text(effGetParamDisplay, i) + (label.empty() ? "" : " " + label);
            parameters.push_back(p);
        }
        return true;
    }

    // Only the index is checked. The value is expected to be normalized, 0 to 1, and is narrowed
    // to float as the entry demands.
    bool SetParameter(int index, double value, std::string& error) override
    {
        if (index < 0 || index >= effect->numParams) {
            error = "no parameter " + std::to_string(index);
            return false;
        }
        effect->setParameter(effect, index, static_cast<float>(value));
        return true;
    }

    // A chunk of 5 bytes gives a state of 4 + 4 + 5 = 13 bytes; a plug-in without chunks and with
    // 3 parameters gives 8 + 3 * 4 = 20.
    bool GetState(std::vector<unsigned char>& state, std::string& error) override
    {
        state.clear();
        if ((effect->flags & effFlagsProgramChunks) != 0) {
            void* data = nullptr;
            // Index 0 asks for the whole bank rather than the current program, and SetState sends
            // it back the same way. The memory behind data belongs to the plug-in, so the bytes
            // are copied out before any further call to it.
            VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
            // A size of zero is accepted even with a null pointer and yields a state with an empty
            // chunk.
            if (size < 0 || size > INT32_MAX || (size > 0 && data == nullptr)) {
                error = "the plug-in answered no usable state chunk";
                return false;
            }
            state.insert(state.end(), kChunkStateTag, kChunkStateTag + 4);
            Put32(state, static_cast<std::uint32_t>(size));
            const unsigned char* bytes = static_cast<const unsigned char*>(data);
            state.insert(state.end(), bytes, bytes + size);
            return true;
        }
        state.insert(state.end(), kParameterStateTag, kParameterStateTag + 4);
        Put32(state, static_cast<std::uint32_t>(effect->numParams));
        for (VstInt32 i = 0; i < effect->numParams; ++i) {
            float value = effect->getParameter(effect, i);
            std::uint32_t raw;
            // Copies the bit pattern instead of converting the number, so the value comes back
            // exactly in SetState.
            std::memcpy(&raw, &value, 4);
            Put32(state, raw);
        }
        return true;
    }

    // The header is checked against the plug-in and the file length before anything is handed
    // over, so a file of the wrong kind or size changes nothing.
    bool SetState(const std::vector<unsigned char>& state, std::string& error) override
    {
        // Tag and size take 8 bytes, and Get32 below reads the second four of them.
        if (state.size() < 8) {
            error = "the state file is too short";
            return false;
        }
        std::uint32_t count = Get32(&state[4]);
        if (std::memcmp(state.data(), kChunkStateTag, 4) == 0) {
            if ((effect->flags & effFlagsProgramChunks) == 0) {
                error = "the state file holds a chunk but the plug-in takes none";
                return false;
            }
            if (count != state.size() - 8) {
                error = "the state file's chunk size does not match the file";
                return false;
            }
            // The opcode takes a writable pointer while state is const, so the plug-in gets a copy
            // that lives until the call returns.
            std::vector<unsigned char> chunk(state.begin() + 8, state.end());
            if (Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()) == 0) {
                error = "the plug-in refused the state chunk";
                return false;
            }
            return true;
        }
        if (std::memcmp(state.data(), kParameterStateTag, 4) == 0) {
            // The count must equal the plug-in's own, and the file must end right after the last
            // float: for 3 parameters that is byte 20.
            if (count != static_cast<std::uint32_t>(effect->numParams) || state.size() != 8 + 4 * std::size_t(count)) {
                error = "the state file's parameter list does not match the plug-in";
                return false;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint32_t raw = Get32(&state[8 + 4 * i]);
                float value;
                std::memcpy(&value, &raw, 4);
                // Written as a negated range test so that NaN, for which both comparisons are
                // false, is refused too.
                if (!(value >= 0.0f && value <= 1.0f)) {
                    error = "the state file holds a parameter value out of range";
                    return false;
                }
            }
            // A second pass, so that a bad value at the end of the list is found before the first
            // parameter has been set.
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint32_t raw = Get32(&state[8 + 4 * i]);
                float value;
                std::memcpy(&value, &raw, 4);
                effect->setParameter(effect, static_cast<VstInt32>(i), value);
            }
            return true;
        }
        error = "the file is not a VST 2.4 state of this host";
        return false;
    }

    // Switches the plug-in on before announcing processing; Stop undoes the two in reverse. The
    // transport begins again at sample 0.
    bool Start(std::string& error) override
    {
        Dispatch(effMainsChanged, 0, 1);
        Dispatch(effStartProcess);
        started = true;
        position = 0;
        return true;
    }

    bool Process(float** inputs, float** outputs, int frames, const std::vector<YHostMidiEvent>& events,
                 std::vector<YHostMidiEvent>& midiOut, std::string& error) override
    {
        // Comes before the events and the audio call, because the plug-in may ask for the time
        // during either.
        UpdateTime();
        if (!events.empty()) {
            midiEvents.assign(events.size(), VstMidiEvent{});
            // VstEvents ends in an array of pointers whose real length is numEvents, so the record
            // lives in raw bytes with room for one pointer per event behind the header. Both
            // buffers are members and outlast this dispatch, since the plug-in may read the events
            // until the audio call is done.
            eventList.assign(sizeof(VstEvents) + events.size() * sizeof(VstEvent*), 0);
            VstEvents* list = reinterpret_cast<VstEvents*>(eventList.data());
            list->numEvents = static_cast<VstInt32>(events.size());
            for (std::size_t i = 0; i < events.size(); ++i) {
                // The vector got its full size above and does not grow in this loop, so the
                // addresses put in the list stay valid.
                VstMidiEvent& m = midiEvents[i];
                m.type = kVstMidiType;
                m.byteSize = sizeof(VstMidiEvent);
                m.deltaFrames = static_cast<VstInt32>(events[i].frame);
                for (int b = 0; b < 3; ++b)
                    m.midiData[b] = static_cast<char>(events[i].bytes[b]);
                list->events[i] = reinterpret_cast<VstEvent*>(&m);
            }
            Dispatch(effProcessEvents, 0, 0, list);
        }
        // OnHostCall appends the plug-in's MIDI here. The pointer is set only for the length of
        // the audio call, as it refers to the caller's vector; at other times sent events are
        // answered with 0 and dropped.
        sentMidi = &midiOut;
        if ((effect->flags & effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr) {
            effect->processReplacing(effect, inputs, outputs, frames);
        } else {
            // The accumulating entry adds to its outputs: give it zeroed ones.
            std::vector<float*> pointers;
            for (auto& buffer : accumulate) {
                std::fill(buffer.begin(), buffer.begin() + frames, 0.0f);
                pointers.push_back(buffer.data());
            }
            effect->process(effect, inputs, pointers.data(), frames);
            for (std::size_t c = 0; c < accumulate.size(); ++c)
                std::copy(accumulate[c].begin(), accumulate[c].begin() + frames, outputs[c]);
        }
        sentMidi = nullptr;
        // Moved on after the block, so the time seen during processing is that of its first
        // sample.
        position += frames;
        return true;
    }

    void Stop() override
    {
        Dispatch(effStopProcess);
        Dispatch(effMainsChanged, 0, 0);
        started = false;
    }

    bool HasEditor() const override { return (effect->flags & effFlagsHasEditor) != 0; }
    // The rectangle stays the plug-in's own; only its extent is taken, so left 10 and right 410
    // give a width of 400.
    bool EditorRect(int& width, int& height, std::string& error) override
    {
        ERect* rect = nullptr;
        if (Dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
            error = "the plug-in gave no editor rectangle";
            return false;
        }
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        return true;
    }
    bool OpenEditor(void* parent, YHostEditorFrame* frame, std::string& error) override
    {
        // Set before the open call because a plug-in may ask for a new size while it opens. A
        // failed open clears it again.
        editorFrame = frame;
        if (Dispatch(effEditOpen, 0, 0, parent) == 0) {
            editorFrame = nullptr;
            error = "the plug-in did not open its editor";
            return false;
        }
        return true;
    }
    void IdleEditor() override { Dispatch(effEditIdle); }
    void CloseEditor() override
    {
        // The frame is dropped only after the close call, so a size request made during closing
        // still finds it.
        Dispatch(effEditClose);
        editorFrame = nullptr;
    }

private:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // The buffer starts as zeros, so an opcode the plug-in ignores reads as an empty string, and
    // the last byte is forced to zero in case the plug-in filled it all.
    std::string Text(VstInt32 opcode, VstInt32 index)
    {
        char text[kTextBuffer] = {};
        Dispatch(opcode, index, 0, text);
        text[kTextBuffer - 1] = '\0';
        return text;
    }

    // Bars are four beats long. At 48000 Hz, position 120000 is beat 5.0, and its bar began at
    // beat 4.0.
    void UpdateTime()
    {
        time.samplePos = static_cast<double>(position);
        time.ppqPos = static_cast<double>(position) / samplesPerBeat;
        time.barStartPos = std::floor(time.ppqPos / 4.0) * 4.0;
    }

    // Runs inside calls this class makes to the plug-in, so it must cope with requests made before
    // Prepare or Start; the members' default values serve for that.
    VstIntPtr OnHostCall(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        switch (opcode) {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetTime:
            // Hands out the member itself, which outlives the request. The flags the plug-in asked
            // for in value are ignored, as all the fields offered are kept filled.
            return reinterpret_cast<VstIntPtr>(&time);
        case audioMasterProcessEvents: {
            VstEvents* list = static_cast<VstEvents*>(ptr);
            if (list == nullptr || sentMidi == nullptr || list->numEvents < 0)
                return 0;
            for (VstInt32 i = 0; i < list->numEvents; ++i) {
                const VstEvent* e = list->events[i];
                // Other kinds of event, such as system exclusive, have a different layout behind
                // the common header and must not be read as VstMidiEvent.
                if (e == nullptr || e->type != kVstMidiType)
                    continue;
                const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
                YHostMidiEvent out;
                out.frame = m->deltaFrames;
                for (int b = 0; b < 3; ++b)
                    out.bytes[b] = static_cast<unsigned char>(m->midiData[b]);
                sentMidi->push_back(out);
            }
            return 1;
        }
        case audioMasterAutomate:
            // Records the edit as index and normalized value. The plug-in has made the change
            // itself, so nothing is sent back to it.
            automation.push_back({index, static_cast<double>(opt)});
            return 1;
        // Acknowledged without any work on the host's side.
        case audioMasterWantMidi:
        case audioMasterIOChanged:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterUpdateDisplay:
            return 1;
        case audioMasterSizeWindow:
            // Width comes in index and height in value. Without an open editor the request is
            // refused.
            return editorFrame != nullptr && editorFrame->ResizeRequested(index, static_cast<int>(value)) ? 1 : 0;
        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr>(sampleRate);
        case audioMasterGetBlockSize:
            return blockSize;
        case audioMasterGetCurrentProcessLevel:
            return kProcessLevelRealtime;
        case audioMasterGetVendorString:
        case audioMasterGetProductString:
            YCopyVstText(static_cast<char*>(ptr), kHostName, kVstMaxProductStrLen);
            return ptr != nullptr ? 1 : 0;
        case audioMasterGetVendorVersion:
            return 1;
        case audioMasterCanDo: {
            const char* text = static_cast<const char*>(ptr);
            if (text == nullptr)
                return 0;
            // The text has to match exactly; for anything else 0 tells the plug-in that the host
            // does not claim the ability.
            for (const char* can : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
                                    "receiveVstMidiEvent", "sizeWindow"})
                if (std::strcmp(text, can) == 0)
                    return 1;
            return 0;
        }
        default:
            return 0;
        }
    }

    static VstIntPtr Y_VST2_CALL HostCallback(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                              float opt)
    {
        // Prefers the pointer Create stored in the record. During the entry call there is no
        // record, or one without that pointer, and the plug-in being created takes the call.
        YHostVst2* host = e != nullptr && e->user != nullptr ? static_cast<YHostVst2*>(e->user) : gCreating;
        // With no host to be found only the version can be answered, as it depends on no object.
        if (host == nullptr)
            return opcode == audioMasterVersion ? kVstVersion : 0;
        return host->OnHostCall(opcode, index, value, ptr, opt);
    }

    std::unique_ptr<YHostLibrary> library;
    // Not owned in the C++ sense: the plug-in made the record and disposes of it on effClose, so
    // it must not be deleted or touched afterwards.
    AEffect* effect = nullptr;
    double sampleRate = 44100.0;
    // Worked out once: the transport of a block takes one division (exact
    // on every beat).
    double samplesPerBeat = 44100.0 * 60.0 / kTempo;
    int blockSize = 512;
    bool started = false;
    // Samples processed since Start.
    long long position = 0;
    VstTimeInfo time{};
    std::vector<VstMidiEvent> midiEvents;
    std::vector<unsigned char> eventList;
    std::vector<std::vector<float>> accumulate;
    std::vector<YHostMidiEvent>* sentMidi = nullptr;
    YHostEditorFrame* editorFrame = nullptr;
};

}  // namespace

// Takes over the library. On failure the half-made plug-in is destroyed here, its library pointer
// with it, and null comes back with the reason in error.
std::unique_ptr<YHostPlugin> YOpenVst2Plugin(std::unique_ptr<YHostLibrary> library, std::string& error)
{
    auto plugin = std::make_unique<YHostVst2>(std::move(library));
    if (!plugin->Create(error))
        return nullptr;
    return plugin;
}
