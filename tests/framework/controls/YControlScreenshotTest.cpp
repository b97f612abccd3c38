/*
 * Tests how a control's part of a window picture is saved as a PNG under a name made from the ids
 * on its path. The path name is checked first, then the saved pixels, the numbering of taken names
 * and the removal of path separators. The saving test works in one temporary folder whose contents
 * build up from step to step, so its steps cannot be reordered without changing the expected
 * names.
 */
#include "framework/graphics/YBitmap.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(YControlScreenshot, PathNamesJoinTheIdsRootFirst)
{
    YWindow window("editor");
    YControl panel(&window, "panel");
    YControl gain(&panel, "gain/left");
    // A length of -1 keeps the ids whole, while 0 or more cuts each id to that many characters.
    // With 0 just the two underscores between three levels remain, and 100 does not pad shorter
    // ids. The slash in "gain/left" survives here; it is dropped only when a file name is made.
    struct Case
    {
        const YControl* control;
        int32_t length;
        const char* path;
    } cases[] = {
        {&gain, -1, "editor_panel_gain/left"},
        {&gain, 3, "edi_pan_gai"},
        {&gain, 0, "__"},
        {&panel, 100, "editor_panel"},
        {&window, -1, "editor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.control->GetPathName(c.length)), c.path) << c.length;
}

TEST(YControlScreenshot, SavesTheControlsPartOfTheWindowUnderAFreeName)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / YModuleTesting::UniqueName("screenshots");
    // Leftovers in the folder would take names and shift the numbers expected below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const YString where = YString::YStringCopy8Bit(folder.string().c_str());

    YWindow window("editor");
    window.SetSizeX(20);
    window.SetSizeY(10);
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    YTestControl knob(&window, 4, 3);
    // At (5, 2) with a size of 4 x 3, the knob covers window columns 5 to 8 and rows 2 to 4.
    knob.SetPosition(5, 2);
    window.PlaceTree();
    YBitmap picture(20, 10);
    // Each pixel carries its own position, x in bits 16 to 23 and y in bits 8 to 15, so a saved
    // pixel tells which window pixel it came from.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
            picture.SetPixel(x, y, static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x7F000000u);

    // The knob was given no id, so the stem is built from the one it reports.
    const std::string stem = "editor_" + Text(knob.GetID());
    // The first save gets the plain name, and repeats append 0, then 1.
    EXPECT_EQ(Text(knob.SaveScreenshot(picture, where)), stem + ".png");
    EXPECT_EQ(Text(knob.SaveScreenshot(picture, where)), stem + "0.png");
    EXPECT_EQ(Text(knob.SaveScreenshot(picture, where)), stem + "1.png");
    YBitmap saved;
    saved.LoadPNGFromFile(YString::YStringCopy8Bit((folder / (stem + ".png")).string().c_str()));
    ASSERT_EQ(saved.Width(), 4);
    ASSERT_EQ(saved.Height(), 3);
    // Pixel (1, 2) of the control is window pixel (6, 4); alpha 127 becomes
    // (255 x 128) >> 8 = 127.
    EXPECT_EQ(saved.GetPixel(1, 2), 0x7F060400u);

    // With every number up to 999 taken the next one is used; no picture is overwritten.
    for (int32_t n = 2; n <= 999; ++n)
        std::ofstream(folder / (stem + std::to_string(n) + ".png")) << "taken";
    EXPECT_EQ(Text(knob.SaveScreenshot(picture, where)), stem + "1000.png");
    {
        // The inner scope closes the stream before the folder is removed, which matters on
        // platforms that refuse to delete open files.
        std::ifstream kept(folder / (stem + "999.png"));
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "taken");
    }

    // Path separators in ids never leave the folder.
    YControl bus(&window, "mix/bus\\left");
    // A second child with a size of its own needs another placing before its part can be cut out.
    bus.SetSizeX(2);
    bus.SetSizeY(2);
    window.PlaceTree();
    EXPECT_EQ(Text(bus.SaveScreenshot(picture, where)), "editor_mixbusleft.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "editor_mixbusleft.png"));

    // An empty picture gives an empty name instead of an exception.
    EXPECT_TRUE(knob.SaveScreenshot(YBitmap(), where).IsEmpty());
    std::filesystem::remove_all(folder);
}
