#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YFontDescriptor.h"

#include <cstdint>
#include <memory>
#include <vector>

// A sorted list of font descriptors, searched by family name. The process
// has one (YFontList::System), filled from the system fonts folder and then
// from the folders added with AddFolder, on the first search. Not locked:
// fonts are used on the user-interface thread only.
class YFontList
{
public:
    // Appends every face that FreeType can open among the files of the folder
    // and its subfolders (sorted listing order) and sorts the list again;
    // files that are no fonts are skipped silently. Equal entries keep their
    // scan order, so earlier folders win.
    void ScanFolder(const YString& folder);
    void Add(const YFontDescriptor& descriptor);
    void Sort();
    void Clear() { mEntries.clear(); }

    int32_t Count() const { return static_cast<int32_t>(mEntries.size()); }
    const YFontDescriptor& At(int32_t index) const { return *mEntries[static_cast<size_t>(index)]; }

    // The family's face with the wanted styles; with anyStyle the family's
    // first face (the fewest style flags) when none has them. Raises
    // YException "Font {0} was not found in the system." or "Font {0} was
    // not found in the system with correct styles." (code 0).
    const YFontDescriptor& Find(const YString& family, bool bold, bool italic, bool anyStyle) const;

    // The process's list: scanned on the first FindFont, once even when the
    // scan fails.
    static YFontList& System();
    // Folders scanned after the system fonts folder (the bundled fonts). A
    // folder added after the scan is scanned at once.
    static void AddFolder(const YString& folder);
    // Scans the system fonts folder and the added folders (again).
    static void ReScanSystemFonts();
    static bool IsScanned();

private:
    std::vector<std::unique_ptr<YFontDescriptor>> mEntries;
};
