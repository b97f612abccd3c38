// What the readers share: the rate and block arguments and the raw 32-bit
// float mono samples they run their effect over.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

// Reads RATE, BLOCK and FILE; false (with a message on stderr naming the
// reader) when either number is out of range or the file does not hold a
// whole number of floats.
inline bool YReadReadoutInput(const char* reader, const char* rateText, const char* blockText, const char* path,
                              long& rate, long& block, std::vector<float>& samples)
{
    rate = std::strtol(rateText, nullptr, 10);
    block = std::strtol(blockText, nullptr, 10);
    if (rate < 1000 || rate > 1536000 || block < 1 || block > 65536) {
        std::fprintf(stderr, "%s: bad rate %s or block %s\n", reader, rateText, blockText);
        return false;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    samples.assign(size > 0 ? static_cast<size_t>(size) / sizeof(float) : 0, 0.0f);
    if (size <= 0 || size % static_cast<std::streamoff>(sizeof(float)) != 0 || !file.seekg(0) ||
        !file.read(reinterpret_cast<char*>(samples.data()), size)) {
        std::fprintf(stderr, "%s: cannot read whole float samples from %s\n", reader, path);
        return false;
    }
    return true;
}
