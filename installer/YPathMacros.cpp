/*
 * Keeps macros in two parallel lists, where the same index holds a name in braces and its value.
 * Expand replaces them in list order, pass after pass, because a value may itself contain macros.
 * A limit on passes and one on length end expansions that would not settle.
 */
#include "installer/YPathMacros.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"

// The position is the folder number handed to the folder source, so reordering these names would
// pair them with wrong folders.
const char* const YPathMacros::SystemFolderIds[SystemFolderCount] = {
    "data",          "userdata",          "documents",         "userdocuments",         "programfiles",
    "components",    "startmenu",         "userstartmenu",     "startmenuprograms",     "userstartmenuprograms",
    "desktop",       "userdesktop",       "system",            "fonts",                 "temp",
};

void YPathMacros::Clear()
{
    mNames.Clear();
    mValues.Clear();
}

// An id added twice keeps both entries, and Expand applies the earlier one first.
void YPathMacros::Add(const YString& id, const YString& value)
{
    YFormat name("{{{0}}}");
    name.ArgString(id);
    mNames.Append(name.GetString());
    mValues.Append(value);
}

void YPathMacros::CreateBuiltIn(bool x64, FolderSource source)
{
    Clear();
    for (int32_t id = 0; id < SystemFolderCount; ++id) {
        YString folder;
        try {
            folder = source != nullptr ? source(id) : YGetSystemPath(id);
        } catch (const YException&) {
            // A folder that cannot be found only loses its macro; texts that use it keep the
            // braces unexpanded.
            continue;
        } catch (...) {
            YReportSystemException("Creating path macros");
            continue;
        }
        // Turns a folder such as "C:\Program Files (x86)" into "C:\Program Files".
        if (x64)
            YString::ReplaceAll(folder, " (x86)", YString());
        Add(SystemFolderIds[id], folder);
    }
    Add(".exe", ".exe");
}

namespace {

// Throws when replacing every name in expanded by the value would make it
// longer than the bound: values that name other macros twice or more grow a
// text exponentially from pass to pass.
void CheckGrowth(const YString& text, const YString& expanded, const YString& name, const YString& value)
{
    // Replacing a name of 6 characters by a value of 20 adds 14 for each occurrence; a value no
    // longer than its name cannot lengthen the text.
    const int64_t growth = int64_t{value.Length()} - name.Length();
    if (growth <= 0)
        return;
    int64_t length = expanded.Length();
    for (int32_t at = YString::FindNoCase(expanded, name); at >= 0;
         at = YString::FindNoCase(expanded, name, at + name.Length())) {
        length += growth;
        if (length > YPathMacros::MaximumExpandedLength) {
            YFormat message(YTranslate("The path \"{0}\" is too long once its macros are expanded."));
            message.ArgString(text);
            throw YException(YString(), message.GetString(), YException::General);
        }
    }
}

} // namespace

YString YPathMacros::Expand(const YString& text) const
{
    YString expanded = text;
    for (int32_t pass = 0;; ++pass) {
        int32_t replaced = 0;
        for (int32_t i = 0; i < mNames.Count(); ++i) {
            // Runs before the replacement, so an overlong text is refused without being built.
            CheckGrowth(text, expanded, mNames[i], mValues[i]);
            replaced += YString::ReplaceAll(expanded, mNames[i], mValues[i]);
        }
        // Only a pass without replacements ends the loop, so even a text with one plain macro
        // takes two. A value containing its own name never gets there and runs into one of the
        // limits.
        if (replaced == 0)
            return expanded;
        if (pass + 1 >= MaximumPasses)
            break;
    }
    YFormat message(YTranslate("The path \"{0}\" refers to itself through its macros."));
    message.ArgString(text);
    throw YException(YString(), message.GetString(), YException::General);
}
