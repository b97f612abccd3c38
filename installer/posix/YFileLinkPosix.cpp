// The shell link stand-in: a small XML document "shelllink" with one
// attribute per field of YFileLinkInfo.
#include "installer/YFileLink.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/io/YXmlItem.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr char DocumentName[] = "shelllink";
// Pairs an attribute name with the YFileLinkInfo member it holds. Create and Read walk the same
// table, so a field added there is both written and read.
struct Field
{
    const char* key;
    YString YFileLinkInfo::*member;
};
const Field Fields[] = {
    {"target", &YFileLinkInfo::target},
    {"arguments", &YFileLinkInfo::arguments},
    {"description", &YFileLinkInfo::description},
    {"workingdirectory", &YFileLinkInfo::workingDirectory},
};

// Kept per thread, so a failed Create on another thread does not change what LastErrorText reports
// here.
thread_local int LastError = 0;

} // namespace

namespace YFileLinkPlatform {

bool Create(const YString& linkFile, const YFileLinkInfo& info)
{
    // Like the system's link object: the target must be an existing item.
    const YString target = YForwardSlashed(info.target);
    // Only this check uses the forward-slashed path; the link stores info.target as it was given.
    if (!YFileExists(target)) {
        LastError = ENOENT;
        return false;
    }
    try {
        YXmlItem link(DocumentName);
        for (const Field& field : Fields)
            link.SetAttribute(field.key, info.*field.member);
        link.SaveToFile(linkFile, false, "utf-8");
    } catch (const YException&) {
        // An exception need not come from a system call, so errno may be zero; EIO then still
        // gives LastErrorText something to describe.
        LastError = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool Read(const YString& linkFile, YFileLinkInfo& info)
{
    try {
        YXmlItem link;
        link.LoadFromFile(linkFile);
        // An XML file with another root name is refused before any member of info is changed.
        if (!YXmlItem::SameName(link.name, DocumentName))
            return false;
        for (const Field& field : Fields)
            info.*field.member = link.GetAttribute(field.key);
        return true;
    } catch (const YException&) {
        return false;
    }
}

YString LastErrorText()
{
    return LastError != 0 ? YString::YStringCopy8Bit(std::strerror(LastError))
                          : YString("No error description available.");
}

} // namespace YFileLinkPlatform
