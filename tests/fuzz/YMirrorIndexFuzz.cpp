// libFuzzer target for the mirrors' index (INDEX.ZIP and the resume file
// "downloader.dat"): compressed or plain XML read as the downloader reads
// them, and the check that every folder and file it names stays inside the
// download folder (checked against the standard library's path
// normalisation). Touches no file.
// links: YInstaller
// corpus: mirrorindex
#include "framework/core/YException.h"
#include "framework/core/posix/YPosixText.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YWebDownloader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    YXmlItem index;
    try {
        YWebDownloader::LoadDocument(index, source);
        YWebDownloader::CheckIndex(index);
    } catch (const YException&) {
        return 0;
    }
    // An accepted text, joined to a folder and normalised by the standard
    // library, stays below that folder.
    for (int32_t i = 0; i < index.GetSubItemCount(); ++i) {
        YXmlItem& item = *index.GetSubItem(i);
        if (!YXmlItem::SameName(item.GetName(), "File") && !YXmlItem::SameName(item.GetName(), "Directory"))
            continue;
        // The bytes the system gets for the text, as every file call makes them.
        std::string text = YPosixUtf8(item.GetText());
        for (char& c : text)
            c = c == '\\' ? '/' : c;
        const std::string joined = (std::filesystem::path("/download") / text).lexically_normal().generic_string();
        if (joined.rfind("/download/", 0) != 0)
            __builtin_trap();
    }
    return 0;
}
