#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

#include <cstdint>

// The table of path macros: names in braces ("{programfiles}") with their
// replacement texts, expanded case-insensitively in list order, pass after
// pass, until a pass replaces nothing.
class YPathMacros
{
public:
    // Passes after which a text that still changes refers to itself.
    static constexpr int32_t MaximumPasses = 32;
    // The longest text an expansion may grow to (the longest path the
    // system takes).
    static constexpr int32_t MaximumExpandedLength = 32767;
    // The system folders of ids 0 to 14, in table order.
    static constexpr int32_t SystemFolderCount = 15;
    static const char* const SystemFolderIds[SystemFolderCount];

    // The folder of a system folder id; YGetSystemPath unless a test
    // supplies its own.
    using FolderSource = YString (*)(int32_t id);

    void Clear();
    // Appends "{" + id + "}" with the value; duplicates are not checked.
    void Add(const YString& id, const YString& value);
    // Clears, then adds the system folders (a folder that cannot be found is
    // left out), " (x86)" removed from each when x64 is set, then ".exe".
    void CreateBuiltIn(bool x64, FolderSource source = nullptr);
    // The expanded copy; text in braces that names no macro stays. A text
    // that keeps changing (a macro whose value names itself, directly or
    // through others) throws "The path "{0}" refers to itself through its
    // macros."; one that would grow beyond MaximumExpandedLength throws "The
    // path "{0}" is too long once its macros are expanded." before it does.
    YString Expand(const YString& text) const;

    int32_t Count() const { return mNames.Count(); }
    const YString& NameAt(int32_t index) const { return mNames.At(index); }
    const YString& ValueAt(int32_t index) const { return mValues.At(index); }

private:
    YStringList mNames;
    YStringList mValues;
};
