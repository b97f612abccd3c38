#include "framework/module/YConfiguration.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/module/YModuleInstance.h"
#include "framework/io/YCountingStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"

namespace
{
constexpr const char* RootName = "Configuration";
constexpr const char* SurroundKey = "Surround";
constexpr const char* ConfirmationKey = "ConfirmationEnabled";

YModule& RequireModule()
{
    YModule* module = YGetModule();
    if (module == nullptr)
        YThrow("The module has not been created.", YException::NotInitialized);
    return *module;
}

// The whole file, or a YException when it cannot be read or is too large.
void ReadWholeFile(const YString& path, YMemoryStream& bytes)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    if (file.GetSize() > YMaxConfigurationBytes)
        YThrow("Could not read required data from stream.", YException::DataError);
    YStream::CopyTo(file, bytes);
    file.Close();
    bytes.Seek(0, YStream::FromStart);
}

uint8_t GetFlag(const char* key, const char* fallback)
{
    YXmlItem item;
    YLoadPluginConfiguration(item);
    return static_cast<uint8_t>(YString::ToInt64(item.GetAttribute(key, fallback), 10));
}

void SetFlag(const char* key, uint8_t flag)
{
    YXmlItem item;
    YLoadPluginConfiguration(item);
    item.SetAttributeInt(key, static_cast<int8_t>(flag));
    YSavePluginConfiguration(item);
}

// Whether the file at path can be taken whole, its bytes (from the start)
// in bytes when it can.
bool ReadsWhole(const YString& path, YMemoryStream& bytes)
{
    try
    {
        ReadWholeFile(path, bytes);
        YXmlItem probe;
        if (!probe.LoadComplete(bytes))
            return false;
        bytes.Seek(0, YStream::FromStart);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}
}

void YLoadConfigurationFile(const YString& path, YXmlItem& item)
{
    // The document is checked whole before the item is touched.
    YMemoryStream bytes;
    if (ReadsWhole(path, bytes))
        item.LoadComplete(bytes);
    else
        item.name = RootName;
}

void YSaveConfigurationFile(const YString& path, YXmlItem& item)
{
    item.name = RootName;
    // Written longer than it was read (references for quotes and line ends,
    // indentation), a document could grow beyond what the loads take: such
    // a save fails and the file keeps what it held.
    YCountingStream size;
    item.Save(size, false, "utf-8");
    if (size.written > YMaxConfigurationBytes)
        YThrow("The configuration is too large to be saved.", YException::DataError);
    // A file the loads could not take whole held settings nobody read: it is
    // kept beside the new one instead of being written over.
    YMemoryStream old;
    if (YFileExists(path) && !ReadsWhole(path, old))
    {
        const YString kept = path + YString(YUnreadableConfigurationSuffix);
        if (YFileExists(kept))
            YDeleteFile(kept);
        YRenameFile(path, kept);
    }
    item.SaveToFile(path, false, "utf-8");
}

YString YGlobalConfigurationPath()
{
    return YJoinPath(RequireModule().DataPath(), "GlobalConfiguration.xml");
}

void YLoadGlobalConfiguration(YXmlItem& item)
{
    YString path;
    try
    {
        path = YGlobalConfigurationPath();
    }
    catch (const YException&)
    {
        item.name = RootName;
        return;
    }
    YLoadConfigurationFile(path, item);
}

void YSaveGlobalConfiguration(YXmlItem& item)
{
    YSaveConfigurationFile(YGlobalConfigurationPath(), item);
}

YString YPluginConfigurationPath()
{
    return YJoinPath(YGetSystemPath(YUserAppData), "YPluginConfiguration.xml");
}

void YLoadPluginConfiguration(YXmlItem& item)
{
    YString path;
    try
    {
        path = YPluginConfigurationPath();
    }
    catch (const YException&)
    {
        item.name = RootName;
        return;
    }
    YLoadConfigurationFile(path, item);
}

void YSavePluginConfiguration(YXmlItem& item)
{
    YSaveConfigurationFile(YPluginConfigurationPath(), item);
}

uint8_t YGetSurroundSetting()
{
    return GetFlag(SurroundKey, "0");
}

void YSetSurroundSetting(uint8_t flag)
{
    SetFlag(SurroundKey, flag);
}

uint8_t YGetConfirmationEnabled()
{
    return GetFlag(ConfirmationKey, "1");
}

void YSetConfirmationEnabled(uint8_t flag)
{
    SetFlag(ConfirmationKey, flag);
}
