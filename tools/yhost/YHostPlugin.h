// One loaded plug-in as the host drives it, whatever its interface. Calls
// come in this order: Prepare, then any of the parameter and state calls,
// Start, Process per block, Stop, and the state and parameter calls again.
#pragma once

#include "tools/yhost/YHostLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct YHostParameter {
    int index = 0;
    std::uint32_t id = 0;
    std::string name;
    double value = 0.0;  // normalized
    std::string display;
};

// A short MIDI message at a frame (of the block in Process, of the whole run
// elsewhere).
struct YHostMidiEvent {
    long long frame = 0;
    unsigned char bytes[3] = {0, 0, 0};
};

// What the host window does for an open editor.
class YHostEditorFrame {
public:
    virtual ~YHostEditorFrame() = default;
    // The plug-in asks for an editor of this size; true when the host sized
    // its window to it.
    virtual bool ResizeRequested(int width, int height) = 0;
};

// A parameter change the plug-in reported to the host (its editor moved
// the parameter): the host's parameter index and the normalized value.
struct YHostAutomation {
    int index = 0;
    double value = 0.0;
};

class YHostPlugin {
public:
    virtual ~YHostPlugin() = default;

    // Every change the plug-in reported, in order (on the editor's thread).
    std::vector<YHostAutomation> automation;

    virtual const char* Format() const = 0;
    virtual int InputChannels() const = 0;
    virtual int OutputChannels() const = 0;

    // Before Prepare: asks for channels on the main input and output (1, 2
    // or 8); false with the reason when the plug-in refuses them.
    virtual bool SetChannels(int channels, std::string& error) = 0;
    virtual bool Prepare(double sampleRate, int maxBlock, std::string& error) = 0;
    virtual bool Parameters(std::vector<YHostParameter>& parameters, std::string& error) = 0;
    // value is normalized (0 to 1).
    virtual bool SetParameter(int index, double value, std::string& error) = 0;
    // The host's state of the plug-in as one byte string in the host's own
    // layout (see the implementations).
    virtual bool GetState(std::vector<unsigned char>& state, std::string& error) = 0;
    virtual bool SetState(const std::vector<unsigned char>& state, std::string& error) = 0;

    virtual bool Start(std::string& error) = 0;
    // inputs and outputs hold InputChannels() and OutputChannels() buffers of
    // frames samples (inputs may equal outputs); events have block frames.
    // MIDI the plug-in sends is appended to midiOut with block frames.
    virtual bool Process(float** inputs, float** outputs, int frames, const std::vector<YHostMidiEvent>& events,
                         std::vector<YHostMidiEvent>& midiOut, std::string& error) = 0;
    virtual void Stop() = 0;

    // The editor, on the thread that owns the parent window. parent is the
    // host's native window (a window handle on Windows); frame takes the
    // plug-in's size requests while the editor is open.
    virtual bool HasEditor() const { return false; }
    virtual bool EditorRect(int& width, int& height, std::string& error)
    {
        error = "the plug-in has no editor";
        return false;
    }
    virtual bool OpenEditor(void* parent, YHostEditorFrame* frame, std::string& error)
    {
        error = "the plug-in has no editor";
        return false;
    }
    virtual void IdleEditor() {}
    // The host sizes the open editor; the size comes back as the plug-in
    // took it. False where the interface has no such call.
    virtual bool ResizeEditor(int& width, int& height, std::string& error)
    {
        error = "the interface lets only the plug-in size its editor";
        return false;
    }
    virtual void CloseEditor() {}
};

// Each takes the library and answers null with a message when the plug-in
// cannot be created through that interface.
std::unique_ptr<YHostPlugin> YOpenVst2Plugin(std::unique_ptr<YHostLibrary> library, std::string& error);
std::unique_ptr<YHostPlugin> YOpenVst3Plugin(std::unique_ptr<YHostLibrary> library, const std::string& className,
                                             std::string& error);
