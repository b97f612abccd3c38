// Where the textured style finds its packages and how a configuration
// chooses one.
#include "framework/styles/YTexturedStyle.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringList.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"

#include <memory>

namespace
{
constexpr const char* StylesFolderName = "YTexturedStyles";
constexpr const char* PackageExtension = "yrf";
constexpr const char* NoStylesMessage = "No styles are available. Please reinstall the software.";

// The name comes without its extension: "Dark" in folder F gives F joined with "Dark.yrf". Nothing
// is checked here, so a name taken from outside must pass IsValidStyleName first.
YString PackagePath(const YString& folder, const YString& name)
{
    return YJoinPath(folder, name + "." + PackageExtension);
}

// The first package of the folder by name (accents and ASCII case
// ignored), empty when there is none.
YString FirstPackage(const YString& folder)
{
    YStringList files = YTexturedStyle::ListPackageFiles(folder);
    if (files.Count() == 0)
        return YString();
    // Sorting makes the choice independent of the order in which the directory listing returns its
    // entries.
    files.Sort();
    return files[0];
}
} // namespace

// A missing folder gives an empty list rather than an error, so callers can pass a folder that was
// never created.
YStringList YTexturedStyle::ListPackageFiles(const YString& folder)
{
    YStringList files;
    if (!YDirectoryExists(folder))
        return files;
    YExtensionFilter filter;
    YStringList extensions;
    extensions.Append(PackageExtension);
    filter.groups.Append(extensions);
    YListDirectory(false, true, folder, folder, false, files, &filter);
    return files;
}

// Accepts a bare file name: no separators, no colon, no control characters and no two dots in a
// row. "Dark.v2" passes, while "a/b", "C:x" and "a..b" fail.
bool YTexturedStyle::IsValidStyleName(const YString& name)
{
    if (name.IsEmpty())
        return false;
    for (int32_t i = 0; i < name.Length(); ++i)
    {
        const char16_t unit = name.UnitAt(i);
        if (unit == u'/' || unit == u'\\' || unit == u':' || unit < 0x20)
            return false;
        if (unit == u'.' && i + 1 < name.Length() && name.UnitAt(i + 1) == u'.')
            return false;
    }
    // A lone dot has no neighbour for the loop to object to, so it is refused here.
    return !(name.Length() == 1 && name.UnitAt(0) == u'.');
}

YString YTexturedStyle::GetStylesFolder()
{
    // A folder given to the style wins over the system ones.
    if (HasStylesFolder())
        return YBaseStyle::GetStylesFolder();
    // A failed lookup of the user folder counts as having none. The common folder is then returned
    // without testing that it exists.
    try
    {
        const YString user = YJoinPath(YGetSystemPath(YUserAppData), StylesFolderName);
        if (YDirectoryExists(user))
            return user;
    }
    catch (const YException&)
    {
    }
    return YJoinPath(YGetSystemPath(YCommonAppData), StylesFolderName);
}

// Tries the configured package, then the default one, then the first in the folder, and throws
// when the folder has none.
void YTexturedStyle::ApplyConfiguration(YXmlItem& configuration)
{
    YString name = configuration.GetAttribute("Style");
    // A name that is not a bare file name could reach any folder; it
    // counts as no name.
    if (name.IsEmpty() || !IsValidStyleName(name))
        name = defaultStyleName;
    const YString folder = GetStylesFolder();
    YString path = PackagePath(folder, name);
    if (!YFileExists(path))
    {
        name = defaultStyleName;
        path = PackagePath(folder, name);
    }
    if (!YFileExists(path))
    {
        const YString first = FirstPackage(folder);
        if (first.IsEmpty())
            throw YException(YString(), YTranslate(NoStylesMessage), YException::General);
        // The listed file already carries its extension. It is stripped for the name, because
        // GetConfiguration saves that name and PackagePath adds the extension again on the next
        // start.
        name = YStripExtension(first);
        path = YJoinPath(folder, first);
    }
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    LoadResources(file);
    // Set after the load, so a package that throws leaves the previous style name in place.
    styleName = name;
    YBaseStyle::ApplyConfiguration(configuration);
}

void YTexturedStyle::GetConfiguration(YXmlItem& configuration)
{
    YBaseStyle::GetConfiguration(configuration);
    configuration.SetAttribute("Style", styleName);
}

std::unique_ptr<YTexturedStyle> YTexturedStyle::CreateEditorStyle(const YString& configurationPath,
                                                                  const char* const (&mainColors)[MainColorCount],
                                                                  const char* defaultStyle, YWindows* windows,
                                                                  const YString& stylesFolder)
{
    YXmlItem configuration("StyleConfiguration");
    try
    {
        configuration.LoadFromFile(configurationPath);
    }
    catch (const YException&)
    {
        // A failed load may leave part of its content behind, so the item is emptied before the
        // given colours and style name go in.
        configuration.ClearChildren();
        configuration.ClearAttributes();
        for (int32_t i = 0; i < MainColorCount; ++i)
            configuration.SetAttribute(YString("maincolor") + YString::FromInt64(i), mainColors[i]);
        if (defaultStyle != nullptr)
            configuration.SetAttribute("Style", defaultStyle);
    }
    auto style = std::make_unique<YTexturedStyle>();
    if (!stylesFolder.IsEmpty())
        style->SetStylesFolder(stylesFolder);
    try
    {
        style->ApplyConfiguration(configuration);
        style->LoadDefinition(windows);
        return style;
    }
    catch (const YException&)
    {
    }
    // A missing, unreadable or ill-defined package falls back to the
    // built-in one, with the configuration's colours and scales.
    style = std::make_unique<YTexturedStyle>();
    // The new object drops whatever the failed attempt had already loaded.
    style->LoadDefaultResources();
    style->styleName = style->defaultStyleName;
    // The qualified call skips this class's override, which would look for a package again. That
    // is why the style name is set by hand above. An exception from here on reaches the caller.
    style->YBaseStyle::ApplyConfiguration(configuration);
    style->LoadDefinition(windows);
    return style;
}
