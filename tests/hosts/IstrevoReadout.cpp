// Runs the tuner's effect over a file of raw 32-bit float mono samples and
// prints what it reads: after every block "frequency SECONDS HZ" (the end of
// the block and the detected frequency, 0 before the first detection), and
// at the end "display TEXT", the display's last rich text.
//
// Usage: IstrevoReadout RATE BLOCK FILE
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"
#include "tests/hosts/YReadoutSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: IstrevoReadout RATE BLOCK FILE\n");
        return 2;
    }
    long rate = 0, block = 0;
    std::vector<float> samples;
    if (!YReadReadoutInput("IstrevoReadout", argv[1], argv[2], argv[3], rate, block, samples))
        return 2;

    IstrevoAudioEffectPlugin tuner;
    tuner.SetFormat(1, static_cast<int32_t>(rate));
    std::string shown;
    tuner.AttachDisplay([&](const YString& text) {
        shown.clear();
        for (int32_t i = 0; i < text.Length(); ++i)
            shown += static_cast<char>(text.UnitAt(i));
    });
    std::vector<float> out(static_cast<size_t>(block));
    for (size_t first = 0; first < samples.size(); first += static_cast<size_t>(block)) {
        const size_t n = std::min(samples.size() - first, static_cast<size_t>(block));
        float* in[1] = {samples.data() + first};
        float* o[1] = {out.data()};
        tuner.Process(nullptr, in, o, static_cast<int32_t>(n));
        tuner.ProcessUpdate();
        std::printf("frequency %.6f %.6f\n", static_cast<double>(first + n) / rate, tuner.DetectedFrequency());
    }
    std::printf("display %s\n", shown.c_str());
    return 0;
}
