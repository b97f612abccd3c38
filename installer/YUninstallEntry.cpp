/*
 * Writes, reads back and deletes an installation's entry below ParentKey in the registry. Write
 * stores the program path in quotes as "UninstallString", and FindInstalledFolder recovers the
 * folder from that same value, so QuotedCommand and UnquotedCommand must stay inverse to each
 * other. The registry holds the path with backslashes, while FindInstalledFolder returns forward
 * slashes.
 */
#include "installer/YUninstallEntry.h"

#include "framework/core/YFileSystem.h"
#include "installer/YInstallDefinition.h"
#include "installer/YRegistryKey.h"

#ifndef Y_MAKER_WEB_ADDRESS
#define Y_MAKER_WEB_ADDRESS ""
#endif

namespace YUninstallEntry {

// Registry values of 1 that hide the Modify and Repair buttons.
constexpr uint32_t Hidden = 1;

YString MakerWebAddress()
{
    return Y_MAKER_WEB_ADDRESS;
}

YString QuotedCommand(const YString& programPath)
{
    YString path = programPath;
    YString::ReplaceChar(path, u'/', "\\");
    YString quoted("\"");
    quoted.Append(path);
    quoted.AppendLiteral("\"");
    return quoted;
}

YString UnquotedCommand(const YString& command)
{
    YString text = command;
    YString::Trim(text);
    // Text after the closing quote, such as arguments, is dropped; without a closing quote the
    // rest of the text is taken. For "ab" x in this form, the second quote is at 3 and Mid(1, 2)
    // yields ab.
    if (text.Length() >= 2 && text.UnitAt(0) == u'"') {
        const int32_t close = text.Find(u'"', 1);
        return close < 0 ? text.Mid(1, text.Length() - 1) : text.Mid(1, close - 1);
    }
    return text;
}

void Write(YXmlItem& root, const YString& programPath)
{
    const YString name = root.GetRequiredAttribute("name");
    const YString installationName = YInstallDefinition::InstallationName(root);
    YString path = programPath;
    YString::ReplaceChar(path, u'/', "\\");
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine(), ParentKey, YRegistryKey::WriteAccess);
    // The same key object moves from the parent to the entry, so the values set below land in the
    // entry.
    key.Create(key.GetHandle(), installationName);
    key.SetString("DisplayName", name);
    key.SetString("InstallLocation", YInstallDefinition::FolderOf(path));
    key.SetString("UninstallString", QuotedCommand(path));
    key.SetString("DisplayIcon", QuotedCommand(path));
    key.SetString("Publisher", Publisher);
    key.SetString("URLInfoAbout", MakerWebAddress());
    key.SetDword("NoModify", Hidden);
    key.SetDword("NoRepair", Hidden);
    key.Close();
}

void Delete(const YString& installationName)
{
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine(), ParentKey, YRegistryKey::WriteAccess);
    key.DeleteKey(key.GetHandle(), installationName);
}

YString FindInstalledFolder(const YString& installationName)
{
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine(), ParentKey, YRegistryKey::ReadAccess);
    YRegistryKey entry;
    // The entry is opened relative to the parent's handle, so the parent key has to be open at
    // this point.
    entry.Open(key.GetHandle(), installationName, YRegistryKey::ReadAccess);
    return YForwardSlashed(YInstallDefinition::FolderOf(UnquotedCommand(entry.GetValue("UninstallString"))));
}

} // namespace YUninstallEntry
