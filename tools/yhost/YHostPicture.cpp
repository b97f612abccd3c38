/*
 * Builds a whole binary PPM in memory, the text header first and then three bytes per pixel, and
 * leaves the writing to YWriteFileBytes.
 */
#include "tools/yhost/YHostPicture.h"

#include "tools/yhost/YHostWav.h"

bool YWritePpm(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb,
               std::string& error)
{
    // Sides of 0 or less are refused before the casts could wrap them, and the product is taken in
    // size_t, not int.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " cannot hold " +
                std::to_string(rgb.size()) + " pixels";
        return false;
    }
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + rgb.size() * 3);
    // Red, green, blue: 0xFF8000 becomes the bytes FF 80 00, and the top byte is dropped.
    for (std::uint32_t pixel : rgb) {
        bytes.push_back(static_cast<unsigned char>(pixel >> 16));
        bytes.push_back(static_cast<unsigned char>(pixel >> 8));
        bytes.push_back(static_cast<unsigned char>(pixel));
    }
    return YWriteFileBytes(path, bytes, error);
}
