// The host's picture writer: binary PPM bytes for given pixels, and sizes
// that do not match the pixels refused without a file.
#include "tools/yhost/YHostPicture.h"
#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The prefix keeps these files apart from those of the host tests, which write into the same
// scratch directory under "host-".
std::string Scratch(const std::string& name) { return std::string(Y_HOST_TEST_SCRATCH) + "/picture-" + name; }

TEST(YHostPictureTest, WritesTheHeaderAndEveryPixelAsRedGreenBlue)
{
    const std::string path = Scratch("three-by-two.ppm");
    std::string error;
    ASSERT_TRUE(YWritePpm(path, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}, error)) << error;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(YReadFileBytes(path, bytes, error)) << error;
    const std::string header = "P6\n3 2\n255\n";
    std::vector<unsigned char> expected(header.begin(), header.end());
    // Each pixel gives three bytes, high byte first: 0x123456 must come out as 0x12, 0x34, 0x56,
    // so a swapped channel order shows. A row of three pixels is 9 bytes and carries no padding.
    for (unsigned char b : {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0, 0, 0})
        expected.push_back(b);
    EXPECT_EQ(bytes, expected);
}

TEST(YHostPictureTest, ASizeThatDoesNotMatchThePixelsIsRefused)
{
    // One pixel too few, one too many, then sizes without area. For 0 by 4 the count of 0 does
    // match, so the size itself must be refused.
    struct Case {
        int width, height;
        std::size_t pixels;
    } cases[] = {{2, 2, 3}, {2, 2, 5}, {0, 4, 0}, {4, -1, 4}};
    for (const Case& c : cases) {
        const std::string path = Scratch("bad-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".ppm");
        // A file left by an earlier run would fail the check that none was written.
        std::filesystem::remove(path);
        std::string error;
        EXPECT_FALSE(YWritePpm(path, c.width, c.height, std::vector<std::uint32_t>(c.pixels), error));
        EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
