// Runs the analyser's effect over a file of raw 32-bit float mono samples
// with its editor open (headless: the analyser takes input only while its
// graph exists) and prints what it computed:
//   "setup N KEEP RATE LENGTH": FFT size, samples kept between blocks, the
//     analysis rate and the moving average's length in blocks;
//   "bins KIND v0 ... v(N/2-1)": the natural-log bin values of level 0 for
//     each curve kind (0 average, 1 average since the start, 2 decaying
//     maximum, 3 maximum since the start);
//   "display f0:v0 ...": the 1024 display points of kind 0 (centre in Hz,
//     linear magnitude).
//
// Usage: BrovaskReadout RATE BLOCK FILE [average=SECONDS] [smooth=X]
//        [fft=ITEM] [overlap=VALUE]
// average and smooth are the effect's parameters "Average length" and
// "Smoothness"; fft (0 .. 4 for 1024 .. 16384) and overlap ("Overlap", the
// number of blocks a sample takes part in) are analyser settings. The
// analyser is switched on with all four curve kinds, as its buttons do.
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"
#include "plugins/brovask/BrovaskEditor.h"
#include "tests/hosts/YReadoutSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Option(const char* text, const char* name, double& value)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(text, name, n) != 0 || text[n] != '=')
        return false;
    char* end = nullptr;
    value = std::strtod(text + n + 1, &end);
    return end != text + n + 1 && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: BrovaskReadout RATE BLOCK FILE [average=S] [smooth=X] [fft=ITEM] [overlap=V]\n");
        return 2;
    }
    long rate = 0, block = 0;
    std::vector<float> samples;
    if (!YReadReadoutInput("BrovaskReadout", argv[1], argv[2], argv[3], rate, block, samples))
        return 2;
    double average = -1, smooth = -1, fft = -1, overlap = -1;
    for (int i = 4; i < argc; ++i)
        if (!Option(argv[i], "average", average) && !Option(argv[i], "smooth", smooth) &&
            !Option(argv[i], "fft", fft) && !Option(argv[i], "overlap", overlap)) {
            std::fprintf(stderr, "BrovaskReadout: unknown setting %s\n", argv[i]);
            return 2;
        }

    YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    if (windows == nullptr) {
        std::fprintf(stderr, "BrovaskReadout: no window manager\n");
        return 2;
    }
    int result = 0;
    {
        BrovaskAudioEffectPlugin effect;
        YWindow window;
        window.SetSizeX(900);
        window.SetSizeY(400);
        effect.SetFormat(1, static_cast<int32_t>(rate));
        const std::pair<int32_t, double> parameters[] = {{BrovaskAudioEffectPlugin::Average, average},
                                                         {BrovaskAudioEffectPlugin::Smooth, smooth}};
        for (const auto& [index, value] : parameters)
            if (value >= 0) {
                effect.Descriptor(index).real.value = value;
                effect.OnParameterChanged(index);
            }
        YSpectralAnalyzerSettings& s = effect.analyzer.settings;
        s.enabled = true;
        for (auto& kind : s.processors)
            kind.enabled = true;
        if (fft >= 0)
            s.fftSize = static_cast<int32_t>(fft);
        if (overlap >= 0)
            s.overlap = static_cast<int32_t>(overlap);
        BrovaskBuildEditor(window, effect);  // applies the settings, a fresh analysis

        std::vector<float> out(static_cast<size_t>(block));
        for (size_t first = 0; first < samples.size(); first += static_cast<size_t>(block)) {
            const size_t n = std::min(samples.size() - first, static_cast<size_t>(block));
            float* in[1] = {samples.data() + first};
            float* o[1] = {out.data()};
            effect.Process(nullptr, in, o, static_cast<int32_t>(n));
            if (std::memcmp(out.data(), in[0], n * sizeof(float)) != 0) {
                std::fprintf(stderr, "BrovaskReadout: the output differs from the input at frame %zu\n", first);
                result = 1;
            }
        }

        auto& a = effect.analyzer;
        YSpectralChannelState& state = a.channel1;
        const int32_t n = a.FFTSize();
        const auto* moving = dynamic_cast<const YSpectralBlockProcessorAverage*>(
            state.processors[0][YSpectralProcessorAverage]);
        std::printf("setup %d %d %.17g %d\n", n, state.keep, a.sampleRate, moving ? moving->Length() : 0);
        YArray<float> values;
        values.AppendRepeated(n / 2, 0.0f);
        for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind) {
            if (state.processors[0][kind] == nullptr) {
                std::fprintf(stderr, "BrovaskReadout: curve kind %d is not computed\n", kind);
                result = 1;
                continue;
            }
            state.processors[0][kind]->GetResult(values);
            std::printf("bins %d", kind);
            for (float v : values)
                std::printf(" %.9g", static_cast<double>(v));
            std::printf("\n");
        }
        std::vector<float> display(kYSpectralGridPoints);
        a.GetSpectrum(state, display.data(), YSpectralProcessorAverage, 0.0);
        std::printf("display");
        for (int32_t i = 0; i < kYSpectralGridPoints; ++i)
            std::printf(" %.9g:%.9g", static_cast<double>(a.mainMap.centres[i]), static_cast<double>(display[i]));
        std::printf("\n");
        effect.DestroyEditor(nullptr);
        window.DeleteChildren(0);
    }
    YSetGlobalWindows(nullptr);
    delete windows;
    return result;
}
