// libFuzzer target for the documentation export's picture list
// ("images/manual-pictures.xml" beside a manual, which the next export reads
// to delete the pictures the last one wrote). Beyond no crash: whatever the
// list names, the export deletes nothing but ".png" files directly in
// "images" or "images/controls": the files placed around them survive.
// links: YDialogs
// corpus: docmanifest
#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/dialogs/YDocumentationExport.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// Files an export must never delete, relative to the manual's folder.
const char* const Kept[] = {
    "outside.png", "images/notes.txt", "images/sub/inner.png", "images/controls/deep/inner.png",
    "images/controls.png.txt", "other/images/own.png",
};

void Place(const std::string& folder, const char* name)
{
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(file.parent_path());
    const uint8_t byte = 1;
    YFuzzWriteFile(file.string(), &byte, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    (void)windows;
    const std::string& folder = YFuzzScratchFolder();
    // Each input starts from the same files (the pictures of the last
    // export gone with them).
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder) / "images", ignored);
    for (const char* name : Kept)
        Place(folder, name);
    Place(folder, "images/own.png");
    std::filesystem::create_directories(std::filesystem::path(folder) / "images");
    YFuzzWriteFile(folder + "/images/manual-pictures.xml", data, size);
    YWindow window(YString("manualwindow"));
    window.SetSizeX(60);
    window.SetSizeY(40);
    window.PlaceTree();
    try {
        GenerateDocumentation(window, YString::YStringCopy8Bit((folder + "/manual.htm").c_str()));
    } catch (const YException&) {
    }
    for (const char* name : Kept)
        YFuzzExpect(std::filesystem::exists(std::filesystem::path(folder) / name),
                    "the export deleted a file it had not written");
    return 0;
}
