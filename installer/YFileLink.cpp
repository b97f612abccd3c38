/*
 * Creates, deletes and reads shortcut files, choosing between a text file for web addresses and a
 * shell link made by YFileLinkPlatform.
 */
#include "installer/YFileLink.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YInstallDefinition.h"

void YCreateFileLink(const YString& linkPath, const YString& target, const YString& arguments,
                     const YString& description)
{
    // An internet shortcut holds the address alone; the arguments and the description are not used
    // for it.
    if (YString::FindNoCase(target, "://") >= 0) {
        YStdFileStream file(linkPath + YString(".url"), YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        file.WriteLine("[InternetShortcut]");
        file.WriteLine(YString("URL=") + target);
        file.Close();
        return;
    }
    const YString linkFile = linkPath + YString(".lnk");
    // "C:/App/tool.exe" becomes the target "C:\App\tool.exe" with the working directory "C:\App".
    // An empty description falls back to the target as it was passed, with its "/".
    YFileLinkInfo info;
    info.target = target;
    YString::ReplaceChar(info.target, u'/', "\\");
    info.arguments = arguments;
    info.description = description.IsEmpty() ? target : description;
    info.workingDirectory = YInstallDefinition::FolderOf(info.target);
    if (!YFileLinkPlatform::Create(linkFile, info)) {
        YFormat format(YTranslate("Could not create file link at \"{0}\" to \"{1}\"."));
        format.ArgString(linkFile);
        format.ArgString(target);
        YString text = format.GetString();
        text.AppendLiteral(" ");
        text.Append(YFileLinkPlatform::LastErrorText());
        throw YException(YString(), text, YException::General);
    }
}

// The target is not known here, so the file on disk decides the kind. When both files exist, only
// the ".url" one is deleted.
void YDeleteFileLink(const YString& linkPath)
{
    const YString internetShortcut = linkPath + YString(".url");
    if (YFileExists(internetShortcut))
        YDeleteFile(internetShortcut);
    else
        YDeleteFile(linkPath + YString(".lnk"));
}

bool YReadFileLink(const YString& linkFile, YFileLinkInfo& info)
{
    return YFileLinkPlatform::Read(linkFile, info);
}
