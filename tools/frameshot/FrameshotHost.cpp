/*
 * Plays the host's side of the VST 2.4 protocol against one plug-in, from entry call to effClose.
 * The constructor makes and starts the effect and stores the host in its user field, through which
 * HostCallback finds the way back when the editor asks for a new size. Audio, editor and idle
 * calls then go through the one effect pointer, while framesSent numbers the frames across all
 * processing calls. Two free functions prepare the disk beforehand: the private data folder comes
 * first, then the style is installed into it, and then the host is made.
 */
#include "tools/frameshot/FrameshotHost.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/effects/YEffectDeliverable.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{
// Rounds of idle calls and messages; a round with nothing to do ends them.
constexpr int32_t kIdleRounds = 16;

// Answers what the plug-in asks of its host; opcodes not listed get 0. The notifications in the
// middle group are acknowledged with 1 and otherwise dropped, so nothing here records automation
// or edits.
Vst2::VstIntPtr Y_VST2_CALL HostCallback(Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                         Vst2::VstIntPtr value, void* ptr, float)
{
    switch (opcode) {
    case Vst2::audioMasterVersion:
        return Vst2::kVstVersion;
    case Vst2::audioMasterGetSampleRate:
        return static_cast<Vst2::VstIntPtr>(FrameshotHost::SampleRate);
    case Vst2::audioMasterGetBlockSize:
        return FrameshotHost::BlockSize;
    case Vst2::audioMasterAutomate:
    case Vst2::audioMasterIOChanged:
    case Vst2::audioMasterBeginEdit:
    case Vst2::audioMasterEndEdit:
    case Vst2::audioMasterUpdateDisplay:
        return 1;
    // The width comes in index and the height in value. A request made while the entry function
    // still runs finds no host, as user is set only afterwards; it is answered with 1 all the
    // same.
    case Vst2::audioMasterSizeWindow:
        // The host's window takes the size the editor asks for.
        if (auto* host = effect != nullptr ? static_cast<FrameshotHost*>(effect->user) : nullptr)
            host->EditorSized(index, static_cast<int32_t>(value));
        return 1;
    // Only "sizeWindow" is claimed, the one ability the callback acts on.
    case Vst2::audioMasterCanDo:
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    default:
        return 0;
    }
}
} // namespace

// Compares names exactly, letter case included, and stops at the row whose name is null, so that
// row must stay last in the list.
const FrameshotProduct* FindFrameshotProduct(const char* name)
{
    for (const FrameshotProduct* product = FrameshotProducts; product->name != nullptr; ++product)
        if (std::strcmp(product->name, name) == 0)
            return product;
    return nullptr;
}

FrameshotHost::FrameshotHost(const FrameshotProduct& product)
{
    effect = YEffectVSTPluginMain(&HostCallback, product.identity(), product.create);
    if (effect == nullptr)
        YThrow("The deliverable's entry made no plug-in.");
    // Set before effOpen, so that a size request from any later opcode reaches this object.
    effect->user = this;
    Dispatch(Vst2::effOpen);
    // Rate and block size are told while processing is still off; effMainsChanged with 1 then
    // switches it on.
    Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, SampleRate);
    Dispatch(Vst2::effSetBlockSize, 0, BlockSize);
    Dispatch(Vst2::effMainsChanged, 0, 1);
    Dispatch(Vst2::effStartProcess);
    // 8 blocks of 512 are 4096 frames, so the first signal a caller sends starts at frame 4096.
    ProcessSilence(StartBlocks);
}

void FrameshotHost::ProcessSilence(int32_t blocks)
{
    ProcessSignal(blocks, nullptr);
}

// Each call has its own zeroed buffers, one per channel the effect declares. Without replacing
// processing no block is sent and framesSent stays where it was.
void FrameshotHost::ProcessSignal(int32_t blocks, const std::function<float(int32_t, int64_t)>& signal)
{
    std::vector<std::vector<float>> in(static_cast<size_t>(effect->numInputs), std::vector<float>(BlockSize));
    std::vector<std::vector<float>> out(static_cast<size_t>(effect->numOutputs), std::vector<float>(BlockSize));
    std::vector<float*> inputs, outputs;
    for (auto& channel : in)
        inputs.push_back(channel.data());
    for (auto& channel : out)
        outputs.push_back(channel.data());
    if ((effect->flags & Vst2::effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr)
        for (int32_t block = 0; block < blocks; ++block) {
            // A null signal skips the filling, which leaves the zeroed input as silence.
            for (size_t c = 0; signal && c < in.size(); ++c)
                for (int32_t i = 0; i < BlockSize; ++i)
                    in[c][static_cast<size_t>(i)] = signal(static_cast<int32_t>(c), framesSent + i);
            effect->processReplacing(effect, inputs.data(), outputs.data(), BlockSize);
            framesSent += BlockSize;
        }
}

// Undoes the start in reverse: the editor goes first, then processing stops, and effClose comes
// last because the effect must not be used after it.
FrameshotHost::~FrameshotHost()
{
    CloseEditor();
    Dispatch(Vst2::effStopProcess);
    Dispatch(Vst2::effMainsChanged, 0, 0);
    Dispatch(Vst2::effClose);
}

Vst2::VstIntPtr FrameshotHost::Dispatch(Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr value,
                                        void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

YTarnwellAudioEffectPlugin& FrameshotHost::Plugin() const
{
    // The static cast is unchecked and relies on the entry having put its adapter into object;
    // only the plug-in inside it is tested for its type.
    auto* plugin = dynamic_cast<YTarnwellAudioEffectPlugin*>(
        static_cast<Vst2::YAudioPluginVSTAdapter*>(effect->object)->GetPlugin());
    if (plugin == nullptr)
        YThrow("The deliverable holds no effect plug-in.");
    return *plugin;
}

void FrameshotHost::OpenEditor()
{
    if ((effect->flags & Vst2::effFlagsHasEditor) == 0)
        YThrow("The deliverable offers no editor.");
    Vst2::ERect* rect = nullptr;
    if (Dispatch(Vst2::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        YThrow("The editor gave no rectangle.");
    // Stored before the editor opens, because a size request during effEditOpen or the idle rounds
    // overwrites these values and has to win.
    editorWidth = rect->right - rect->left;
    editorHeight = rect->bottom - rect->top;
    if (Dispatch(Vst2::effEditOpen, 0, 0, &hostWindow) == 0)
        YThrow("The editor could not be opened.");
    // Set only after success, so the destructor sends no effEditClose for an editor that failed to
    // open.
    editorOpen = true;
    Idle();
}

void FrameshotHost::CloseEditor()
{
    if (!editorOpen)
        return;
    Dispatch(Vst2::effEditClose);
    editorOpen = false;
}

// Looked up anew at each call, so no pointer to a closed editor is kept. Also null when the editor
// is not a YPluginEditorRootWindow.
YWindowClient* FrameshotHost::EditorWindow() const
{
    auto* window = dynamic_cast<YPluginEditorRootWindow*>(Plugin().GetEditorWindow());
    return window != nullptr ? window->Root().GetNativeWindow() : nullptr;
}

// Sends at least one effEditIdle, even without a window system. An editor that asks for new paints
// in every round is cut off after 16 rounds instead of looping forever.
void FrameshotHost::Idle()
{
    YWindows* windows = YWindows::Get();
    for (int32_t round = 0; round < kIdleRounds; ++round) {
        Dispatch(Vst2::effEditIdle);
        if (windows == nullptr || windows->WindowSystem() == nullptr ||
            windows->WindowSystem()->ProcessMessages(EditorWindow()) == 0)
            break;
    }
}

YBitmap FrameshotHost::Capture()
{
    YWindowClient* window = EditorWindow();
    YWindows* windows = YWindows::Get();
    YBitmap image;
    if (window == nullptr || windows == nullptr || windows->WindowSystem() == nullptr ||
        !windows->WindowSystem()->CaptureWindowBitmap(window, image))
        YThrow("The editor window could not be read.");
    return image;
}

// Needs the data folder already chosen, and for a scale other than 1 a module as well, whose data
// path receives Style.cfg. At exactly 1 it returns early and leaves an existing Style.cfg as it
// is.
void FrameshotInstallStyle(const FrameshotProduct& product, const char* packagePath, double scale)
{
    const YString package(packagePath);
    const YString folder = YJoinPath(YGetSystemPath(YUserAppData), YString("YTexturedStyles"));
    YCreatePath(folder);
    YCopyFile(package, YJoinPath(folder, YExtractFileName(package)));
    if (scale == 1.0)
        return;
    YModule* module = YGetModule();
    if (module == nullptr)
        YThrow("No module to hold the style configuration.");
    const YEffectIdentity& identity = product.identity();
    YXmlItem configuration(YString("StyleConfiguration"));
    // Writes the attributes maincolor0 to maincolor3.
    for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(YString("maincolor") + YString::FromInt64(i), identity.mainColors[i]);
    if (identity.defaultStyle != nullptr)
        configuration.SetAttribute("Style", identity.defaultStyle);
    configuration.SetAttributeDouble("ResizeX", scale);
    configuration.SetAttributeDouble("ResizeY", scale);
    configuration.SaveToFile(YJoinPath(module->DataPath(), YString("Style.cfg")), false, "utf-8");
}

// Prefix "frameshot" in process 1234 gives a folder frameshot-1234. Call it before anything looks
// up the data folder; the caller removes the folder when done.
std::string FrameshotUsePrivateDataFolder(const char* prefix)
{
#ifndef _WIN32
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()));
    // Process numbers come round again, so a folder left by an earlier run is emptied first.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    return data.string();
#else
    (void)prefix;
    return std::string();
#endif
}
