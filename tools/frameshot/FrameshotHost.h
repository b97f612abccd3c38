// A deliverable driven in this process the way a VST 2.4 host drives it:
// made through the product's VST 2.4 entry function, opened and started at
// the host's rate and block size with a few blocks of silence, its editor
// opened through the editor opcodes into a host window handle, and the
// editor window's bitmap read back as the window system shows it. The
// style comes from where the plug-in itself reads it (its Style.cfg and
// the styles folder), so the product's accent colours and images are the
// ones a host shows.
#pragma once

#include "framework/graphics/YBitmap.h"
#include "framework/plugin/vst2/AEffect.h"
#include "tools/frameshot/FrameshotProducts.h"

#include <cstdint>
#include <functional>
#include <string>

class YTarnwellAudioEffectPlugin;
class YWindowClient;

class FrameshotHost
{
public:
    static constexpr float SampleRate = 44100.0f;
    static constexpr int32_t BlockSize = 512;
    static constexpr int32_t StartBlocks = 8;

    // Raises YException when the entry makes no plug-in.
    explicit FrameshotHost(const FrameshotProduct& product);
    ~FrameshotHost();
    FrameshotHost(const FrameshotHost&) = delete;
    FrameshotHost& operator=(const FrameshotHost&) = delete;

    YTarnwellAudioEffectPlugin& Plugin() const;
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f);

    // Blocks of silence through the processing call, as a playing host sends.
    void ProcessSilence(int32_t blocks);
    // Blocks whose input samples signal gives (channel, frame counted from
    // the first block sent); null: silence.
    void ProcessSignal(int32_t blocks, const std::function<float(int32_t channel, int64_t frame)>& signal);

    // The editor's rectangle as the host asks for it, opened into the
    // host's window and given idle time until its paints are done; raises
    // YException when the editor does not open.
    void OpenEditor();
    void CloseEditor();
    int32_t EditorWidth() const { return editorWidth; }
    int32_t EditorHeight() const { return editorHeight; }
    // The size the editor last asked the host's window to take.
    void EditorSized(int32_t width, int32_t height)
    {
        editorWidth = width;
        editorHeight = height;
    }
    // The editor's native window (null while closed).
    YWindowClient* EditorWindow() const;
    // Idle calls and the window system's messages until nothing is left.
    void Idle();
    // The editor window's bitmap as the window system shows it.
    YBitmap Capture();

private:
    Vst2::AEffect* effect = nullptr;
    bool editorOpen = false;
    int32_t editorWidth = 0;
    int32_t editorHeight = 0;
    int hostWindow = 0;
    int64_t framesSent = 0;
};

// Prepares the current user's data folder as an installation leaves it:
// the style package copied into the styles folder and, for a scale other
// than 1, the plug-in's style configuration with that size factor and the
// product's colours, as the settings window saves it.
void FrameshotInstallStyle(const FrameshotProduct& product, const char* packagePath, double scale);

// Points the current user's data folder (where the plug-in keeps its
// presets, styles and settings) at a fresh folder of this process under the
// system's temporary folder, named after prefix and the process number, so
// that runs never share or change a real user's files; answers the folder.
// Nothing on Windows, whose test runs have their own prefix (answers "").
std::string FrameshotUsePrivateDataFolder(const char* prefix);
