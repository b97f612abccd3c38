/*
 * Small readers for attributes with defaults and for splitting paths, which accept both kinds of
 * separator.
 */
#include "installer/YInstallDefinition.h"

#include <algorithm>

namespace YInstallDefinition {

namespace {

int32_t LastSeparator(const YString& path)
{
    // A missing separator gives a negative index, so the larger value is the rightmost separator
    // of either kind.
    return std::max(path.FindReverse(u'/'), path.FindReverse(u'\\'));
}

} // namespace

int64_t Integer(YXmlItem& item, const char* name, int64_t defaultValue)
{
    if (!item.HasAttribute(name))
        return defaultValue;
    // Reads back the value HasAttribute just found, so the two calls belong together.
    return YString::ToInt64(item.GetCachedAttribute());
}

bool Flag(YXmlItem& item, const char* name, bool defaultValue)
{
    return Integer(item, name, defaultValue ? 1 : 0) != 0;
}

YString InstallationName(YXmlItem& root)
{
    if (root.HasAttribute("installationname"))
        return root.GetCachedAttribute();
    return root.GetRequiredAttribute("name");
}

YString FolderOf(const YString& path)
{
    const int32_t separator = LastSeparator(path);
    return separator < 0 ? YString() : path.Mid(0, separator);
}

// "C:/App/x.exe" gives "x.exe"; a path ending in a separator gives an empty text.
YString LastComponent(const YString& path)
{
    const int32_t separator = LastSeparator(path);
    return separator < 0 ? path : path.Mid(separator + 1, path.Length() - separator - 1);
}

} // namespace YInstallDefinition
