// Runs the tuner's effect over a file of raw 32-bit float mono samples and
// prints what it reads: after every block "frequency SECONDS HZ" (the end of
// the block and the detected frequency, 0 before the first detection), and
// at the end "display TEXT", the display's last rich text.
//
// Usage: IstrevoReadout RATE BLOCK FILE
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: IstrevoReadout RATE BLOCK FILE\n");
        return 2;
    }
    const long rate = std::strtol(argv[1], nullptr, 10), block = std::strtol(argv[2], nullptr, 10);
    if (rate < 1000 || rate > 1536000 || block < 1 || block > 65536) {
        std::fprintf(stderr, "IstrevoReadout: bad rate %s or block %s\n", argv[1], argv[2]);
        return 2;
    }
    std::ifstream file(argv[3], std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    std::vector<float> samples(size > 0 ? static_cast<size_t>(size) / sizeof(float) : 0);
    if (size <= 0 || size % static_cast<std::streamoff>(sizeof(float)) != 0 || !file.seekg(0) ||
        !file.read(reinterpret_cast<char*>(samples.data()), size)) {
        std::fprintf(stderr, "IstrevoReadout: cannot read whole float samples from %s\n", argv[3]);
        return 2;
    }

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
