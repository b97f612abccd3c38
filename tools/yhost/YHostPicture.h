// Pictures of the editor as the host's window shows them: binary PPM (P6),
// 8 bits per channel, rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// width x height pixels as 0xRRGGBB, row by row; written through a
// temporary file as YWriteFileBytes does. False with a message on a size
// that does not match the pixels or a failed write.
bool YWritePpm(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb,
               std::string& error);
