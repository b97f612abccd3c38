/*
 * Builds the list of installed fonts by opening each file found, copying its names and flags into
 * a descriptor and closing it again. Find then searches that list by binary search, which works
 * only while it is sorted by YFontDescriptor::Compare; ScanFolder therefore sorts after appending.
 * One shared record holds the process's list, the added folders and the scanned flag.
 */
#include "framework/graphics/YFontList.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringList.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YFreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

struct SystemFonts
{
    YFontList list;
    YStringList extraFolders;
    bool scanned = false;
};

SystemFonts& Fonts()
{
    // Built on first call, so static initialisers elsewhere can already add folders.
    static SystemFonts fonts;
    return fonts;
}

[[noreturn]] void ThrowNotFound(const char* message, const YString& family)
{
    throw YException(YString(), YFormat(YTranslate(message)).ArgString(family).GetString(), YException::General);
}

} // namespace

void YFontList::Add(const YFontDescriptor& descriptor)
{
    mEntries.push_back(std::make_unique<YFontDescriptor>(descriptor.GetPath(), descriptor.GetFamily(),
                                                         descriptor.GetStyle()));
}

void YFontList::Sort()
{
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
}

void YFontList::ScanFolder(const YString& folder)
{
    if (folder.IsEmpty() || !YDirectoryExists(folder))
        return;
    YStringList files;
    YListDirectory(false, true, folder, YString(), true, files);
    for (int32_t i = 0; i < files.Count(); ++i) {
        FT_Face face = nullptr;
        // Declared per file so that it outlives the face, which reads through it until closed.
        std::unique_ptr<YFontFaceSource> source;
        if (YOpenFontFile(files[i], face, source) != 0)
            continue;
        YFontDescriptor descriptor(files[i]);
        // The face is a raw handle, so it has to be closed by hand before the exception travels
        // on.
        try {
            descriptor.SetFromFace(face);
        } catch (...) {
            YCloseFontFace(face);
            throw;
        }
        YCloseFontFace(face);
        Add(descriptor);
    }
    Sort();
}

// The reference stays owned by the list and is valid until Clear.
const YFontDescriptor& YFontList::Find(const YString& family, bool bold, bool italic, bool anyStyle) const
{
    // The first entry of the family (the list is sorted by family name).
    auto first = std::lower_bound(mEntries.begin(), mEntries.end(), family, [](const auto& entry, const YString& name) {
        return YStringUtil::Compare(entry->GetFamily(), name) < 0;
    });
    if (first == mEntries.end() || !YStringUtil::Equal((*first)->GetFamily(), family))
        ThrowNotFound("Font {0} was not found in the system.", family);
    for (auto it = first; it != mEntries.end() && YStringUtil::Equal((*it)->GetFamily(), family); ++it) {
        if ((*it)->IsBold() == bold && (*it)->IsItalic() == italic)
            return **it;
    }
    // Sorting puts the fewest style flags first, so this is the regular face if the family has
    // one.
    if (anyStyle)
        return **first;
    ThrowNotFound("Font {0} was not found in the system with correct styles.", family);
}

YFontList& YFontList::System()
{
    return Fonts().list;
}

bool YFontList::IsScanned()
{
    return Fonts().scanned;
}

void YFontList::AddFolder(const YString& folder)
{
    SystemFonts& fonts = Fonts();
    // Remembered even when scanned at once, because a rescan starts from an empty list.
    fonts.extraFolders.Append(folder);
    if (fonts.scanned)
        YEntryGuard("YFont::ReScanSystemFonts", [&] { fonts.list.ScanFolder(folder); });
}

void YFontList::ReScanSystemFonts()
{
    SystemFonts& fonts = Fonts();
    // Set before the scan, so a failing scan is not repeated on each font search.
    fonts.scanned = true;
    fonts.list.Clear();
    // Entries appended before a failure stay in the list.
    YEntryGuard("YFont::ReScanSystemFonts", [&] {
        fonts.list.ScanFolder(YGetSystemPath(YFontsFolder));
        for (int32_t i = 0; i < fonts.extraFolders.Count(); ++i)
            fonts.list.ScanFolder(fonts.extraFolders[i]);
    });
    // A folder scan that throws skips its own Sort, and Find needs the order.
    fonts.list.Sort();
}
