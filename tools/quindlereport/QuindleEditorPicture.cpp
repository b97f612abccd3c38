/*
 * Paints an equalizer plug-in's editor window into a PNG without a host. The picture function
 * loads a style, builds the plug-in and its editor, sets a few bands and pushes noise through the
 * audio path, so the analyser has a spectrum by the time the window tree is laid out and painted.
 * The helpers need a plug-in whose effect and processing are already set up, so they run after
 * those steps. A YException on the way becomes the caller's error text.
 */
#include "tools/quindlereport/QuindleEditorPicture.h"

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModuleInstance.h"
#include "framework/module/YResourcePackage.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/quindle/QuindleEditor.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace QuindleReport {

namespace {

constexpr int32_t kRate = 48000;
// 96 blocks of 512 make 49152 samples, 1.02 s at 48 kHz.
constexpr int32_t kBlock = 512;
// About a second of noise fills the analyser's averages.
constexpr int32_t kNoiseBlocks = 96;
constexpr double kNoiseAmplitude = 0.1;
// Fixed, so repeated runs of one build feed the same noise and their pictures can be compared.
constexpr unsigned kNoiseSeed = 12345;

std::string Utf8(const YString& text)
{
    const YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

// A usual correction: low cut, a broad dip, a presence lift and air.
void SetBands(QuindleAudioEffectPlugin& effect)
{
    struct Setting
    {
        int32_t band, type;
        double hertz, gain, q;
    };
    // Bands 1 and 4 are not listed and keep the state they had.
    const Setting settings[] = {{0, YAudioFilters::HighPass, 40, 0, 0.7071},
                                {2, YAudioFilters::Peak, 320, -4.5, 1.2},
                                {3, YAudioFilters::Peak, 2500, 6, 2.0},
                                {5, YAudioFilters::HighShelf, 9000, 3.5, 0.7071}};
    auto& engine = effect.GetEngine();
    for (const Setting& s : settings) {
        auto& b = engine.bands[s.band];
        b.enabled = true;
        b.type = s.type;
        // The engine holds frequency as log10 of hertz: 2500 Hz is stored as about 3.398.
        b.frequency = std::log10(s.hertz);
        b.gain = s.gain;
        b.width = QuindleBand::QToWidth(s.q);
    }
    effect.Update();
}

// Pink-ish noise (white noise through a gentle one-pole low-pass) through
// the plug-in, so the analyser shows a spectrum behind the curve.
void FeedNoise(YTarnwellAudioEffectPlugin& plugin)
{
    std::mt19937 random(kNoiseSeed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    // Only channels 0 and 1 get noise; the other inputs stay zero. The pointer lists below remain
    // valid because no buffer is resized afterwards.
    std::vector<std::vector<float>> in(YAudioPlugin::MaxChannels, std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(YAudioPlugin::MaxChannels, std::vector<float>(kBlock));
    std::vector<float*> ins, outs;
    for (auto& c : in)
        ins.push_back(c.data());
    for (auto& c : out)
        outs.push_back(c.data());
    // Kept outside the block loop, so the filter runs on without a jump at block borders.
    float state = 0.0f;
    for (int32_t block = 0; block < kNoiseBlocks; ++block) {
        for (int32_t i = 0; i < kBlock; ++i) {
            // The factor 8 makes up for the level the low-pass takes away. State stays within ±8
            // (0.03 * 8 / (1 - 0.97)), so a sample stays within 0.1 * (8 + 0.2) = 0.82, below full
            // scale.
            state = 0.97f * state + 0.03f * uniform(random) * 8.0f;
            in[0][i] = in[1][i] = static_cast<float>(kNoiseAmplitude) * (state + 0.2f * uniform(random));
        }
        plugin.ProcessAudio(ins.data(), outs.data(), kBlock, true);
    }
}

}  // namespace

const char* DefaultStylePackage()
{
#ifdef Y_DEFAULT_STYLE_PACKAGE
    return Y_DEFAULT_STYLE_PACKAGE;
#else
    return "";
#endif
}

// True once the PNG has been saved; error is written only when a YException was caught.
bool WriteEditorPicture(const std::string& stylePackage, double scale, const std::string& pngPath, std::string& error)
{
    bool written = false;
    // A module the caller already had is used as it is and left alive; one created here is
    // destroyed at the end.
    const bool ownModule = YGetModule() == nullptr;
    if (ownModule) {
        YCreateModuleInstance();
        YLoadGlobalResources();
    }
    try {
        auto* style = new YTexturedStyle();
        const std::string scaleText = std::to_string(scale);
        StyleSheet::LoadPackage(*style, stylePackage.c_str(), scaleText.c_str());
        // The window manager owns the style from here. Being declared before the plug-in and the
        // standalone window, it also outlives them when an exception unwinds the block.
        std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, style, nullptr));
        std::unique_ptr<YAudioPlugin> object(Quindle::YCreatePluginObject());
        auto* plugin = dynamic_cast<YTarnwellAudioEffectPlugin*>(object.get());
        if (plugin == nullptr || !plugin->CreateEditor())
            YThrow("The editor could not be built.");
        auto* effect = dynamic_cast<QuindleAudioEffectPlugin*>(plugin->GetEffect());
        if (effect == nullptr)
            YThrow("The plug-in holds no equalizer.");
        plugin->hostSampleRate = kRate;
        plugin->InitProcessing();
        // A frame that handed the effect no area: the editor alone, at the
        // product's size.
        std::unique_ptr<YWindow> standalone;
        if (effect->GetEditor() == nullptr) {
            standalone = std::make_unique<YWindow>();
            standalone->SetFlag(YControl::FlagKeepSize, true);
            standalone->SetSizeX(style->ScaleX(450));
            standalone->SetSizeY(style->ScaleY(520));
            YControl* area = standalone.get();
            effect->CreateEditor(&area);
        }
        if (effect->GetEditor() == nullptr)
            YThrow("The equalizer built no editor.");
        SetBands(*effect);
        auto& analyzer = effect->GetAnalyzer();
        analyzer.settings.enabled = true;
        analyzer.settings.processors[0].enabled = true;
        // The curve alone behind the bands, without peak labels or strip.
        analyzer.settings.processors[0].peaks = false;
        analyzer.settings.processors[0].showColorValues = false;
        analyzer.ApplySettings(kRate, true);
        effect->GetEditor()->GraphEditor().ApplyAppearance();
        FeedNoise(*plugin);
        effect->GetEditor()->RefreshBands();

        YWindow& root = standalone != nullptr ? *standalone : *plugin->GetEditorFrame()->GetRoot();
        // Prepare and place come before the bitmap, which takes its size from the laid-out root.
        style->PrepareControl(root);
        root.PlaceTree();
        YBitmap image(root.GetCurrentWidth(), root.GetCurrentHeight());
        image.Fill(0xFF000000u);
        root.PaintTree(image);
        // Makes the PNG opaque whatever alpha the painting left.
        image.SetAlpha(255);
        image.SavePNGToFile(YString(pngPath.c_str()));
        written = true;
        // Teardown runs inwards out: the editor leaves its window, then the window goes, then the
        // plug-in, while the window manager still exists.
        if (standalone) {
            effect->DestroyEditor(standalone.get());
            standalone.reset();
        }
        object.reset();
        YSetGlobalWindows(nullptr);
    } catch (const YException& e) {
        error = Utf8(e.Message());
        YSetGlobalWindows(nullptr);
    }
    // Comes last, when leaving the try block has already destroyed the windows and the plug-in.
    if (ownModule)
        YDestroyModuleInstance();
    return written;
}

}  // namespace QuindleReport
