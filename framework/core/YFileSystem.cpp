/*
 * Combines path arithmetic on strings with file and folder operations, whose disk access goes
 * through YFileSystemPlatform. Only the forward slash separates components here, so paths with
 * backslashes need YForwardSlashed first. A refused change to the disk is raised as a YException
 * with a translated message, while YReadRegularFile reports failure by its result. Listings come
 * from YDirectoryLister, which yields one accepted entry at a time to the recursive walks. Tree
 * copying, visiting and deletion read a folder's entries in full before acting on them, so their
 * changes do not disturb the enumeration.
 */
#include "framework/core/YFileSystem.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystemPlatform.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"

#include <memory>
#include <vector>

namespace
{
constexpr char16_t Slash = u'/';
constexpr int32_t CopyBufferSize = 64 * 1024;

// Raises the translated message formatted with the path(s), followed by a
// blank and the system's description of the error that just happened.
[[noreturn]] void RaiseSystemError(const char* message, const YString& first, const YString* second = nullptr)
{
    // Read first, because translating and formatting may make system calls that replace the last
    // error.
    const YString systemText = YFileSystemPlatform::LastErrorText();
    YFormat format(YTranslate(message));
    format.ArgString(first);
    if (second != nullptr)
        format.ArgString(*second);
    YString text = format.GetString();
    text.AppendLiteral(" ");
    text.Append(systemText);
    throw YException(YString(), text, YException::General);
}

[[noreturn]] void RaiseFileError(const char* message, const YString& path, uint32_t code)
{
    YFormat format(YTranslate(message));
    format.ArgString(path);
    throw YException(YString(), format.GetString(), code);
}

bool StartsWithParent(const YString& name)
{
    if (name.Length() < 2 || name.UnitAt(0) != u'.' || name.UnitAt(1) != u'.')
        return false;
    return name.Length() == 2 || name.UnitAt(2) == Slash;
}

// Empty parts are kept: "/a//b" gives "", "a", "", "b", and an empty path gives one empty part.
// Through the leading empty part, YRelativePath sees that two rooted paths share a start.
std::vector<YString> SplitPath(const YString& path)
{
    std::vector<YString> parts;
    int32_t start = 0;
    for (;;)
    {
        const int32_t slash = path.Find(Slash, start);
        if (slash < 0)
        {
            parts.push_back(path.Mid(start, path.Length() - start));
            return parts;
        }
        parts.push_back(path.Mid(start, slash - start));
        start = slash + 1;
    }
}

YString Extension(const YString& path)
{
    const int32_t slash = path.FindReverse(Slash);
    const int32_t dot = path.FindReverse(u'.');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension, while
    // "x.tar.gz" has "gz".
    if (dot < 0 || dot < slash)
        return YString();
    return path.Mid(dot + 1, path.Length() - dot - 1);
}

struct FileCloser
{
    void operator()(void* file) const { YFileSystemPlatform::CloseFile(file); }
};
using FileHandle = std::unique_ptr<void, FileCloser>;

// Every entry of a folder, read before any is changed.
std::vector<YDirectoryEntry> ListEntries(const YString& path)
{
    std::vector<YDirectoryEntry> entries;
    YDirectoryLister lister(path, true, true);
    YDirectoryEntry entry;
    while (lister.Next(entry))
        entries.push_back(entry);
    return entries;
}

}

YString YForwardSlashed(const YString& path)
{
    YString out = path;
    YString::ReplaceChar(out, u'\\', YString("/"));
    return out;
}

// Folds leading ".." steps of name into folder as text, without looking at the disk. For "a/b" and
// "../c", left "a/b/" loses "b/" and right becomes "c", giving "a/c". For "a" and "../../c", left
// runs out after one step and the result is "../c".
YString YJoinPath(const YString& folder, const YString& name)
{
    if (folder.IsEmpty())
        return name;
    if (name.IsEmpty())
        return folder;
    YString left = folder;
    YString right = name;
    if (left.UnitAt(left.Length() - 1) != Slash)
        left.Append(YString("/"));
    if (right.UnitAt(0) == Slash)
        right = right.Mid(1, right.Length() - 1);
    while (left.Length() >= 2 && StartsWithParent(right))
    {
        // left ends with "/": its last component lies between the slash
        // before that one and the final one.
        const int32_t previous = left.FindReverse(Slash, left.Length() - 2);
        const YString last = left.Mid(previous + 1, left.Length() - previous - 2);
        // A ".." at the end of left cannot be cancelled by another one: ".." joined with "../c"
        // must stay "../../c".
        if (last.Length() == 2 && last.UnitAt(0) == u'.' && last.UnitAt(1) == u'.')
            break;
        right = right.Mid(3, right.Length() - 3);
        left = previous < 0 ? YString() : left.Mid(0, previous + 1);
    }
    return left + right;
}

bool YIsSinglePathElement(const YString& name)
{
    if (name.IsEmpty())
        return false;
    for (int32_t i = 0; i < name.Length(); ++i)
    {
        const char16_t unit = name.UnitAt(i);
        if (unit == Slash || unit == u'\\' || unit == 0)
            return false;
    }
    // The first and last unit of "." are the same one, so this covers "." and ".." alike, while
    // "..." passes as a name.
    const bool dots = name.Length() <= 2 && name.UnitAt(0) == u'.' && name.UnitAt(name.Length() - 1) == u'.';
    return !dots;
}

// Tests each element between slashes, so an empty path, a leading, doubled or trailing slash and a
// ".." element are refused: "a/b" passes, but "/a", "a//b" and "a/../b" do not.
bool YIsContainedRelativePath(const YString& path)
{
    int32_t start = 0;
    for (;;)
    {
        const int32_t slash = path.Find(Slash, start);
        const int32_t end = slash < 0 ? path.Length() : slash;
        if (!YIsSinglePathElement(path.Mid(start, end - start)))
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

bool YFileExists(const YString& path)
{
    return path.IsEmpty() || YFileSystemPlatform::Exists(path);
}

bool YDirectoryExists(const YString& path)
{
    if (path.IsEmpty())
        return true;
    // A bare drive such as "C:" counts as existing without asking the platform. YCreatePath
    // depends on this and on the empty-path case above, as its first prefix of "C:/a" is "C:" and
    // that of "/a" is empty.
    if (path.Length() == 2 && path.UnitAt(1) == u':')
        return true;
    return YFileSystemPlatform::IsDirectory(path);
}

bool YDriveReady(const YString& path)
{
    if (path.IsEmpty())
        return true;
    return YFileSystemPlatform::VolumeReady(path) && YDirectoryExists(path);
}

void YCreateDirectory(const YString& path)
{
    if (YDirectoryExists(path))
        return;
    if (!YFileSystemPlatform::MakeDirectory(path))
        RaiseSystemError("Could not create path \"{0}\".", path);
}

void YCreatePath(const YString& path)
{
    if (YDirectoryExists(path))
        return;
    // Creates ancestors from the top down: "a/b/c" makes "a", then "a/b"; the full path follows
    // after the loop.
    for (int32_t slash = path.Find(Slash, 0); slash >= 0; slash = path.Find(Slash, slash + 1))
        YCreateDirectory(path.Mid(0, slash));
    YCreateDirectory(path);
    if (!YDirectoryExists(path))
        RaiseSystemError("Could not create path \"{0}\".", path);
}

void YRenameFile(const YString& from, const YString& to)
{
    if (YString::CompareRegionCase(from, 0, to, 0) == 0)
        return;
    if (!YFileSystemPlatform::Move(from, to))
        RaiseSystemError("Could not rename file \"{0}\" to \"{1}\".", from, &to);
}

void YDeleteFile(const YString& path)
{
    if (!YFileSystemPlatform::Delete(path))
        RaiseSystemError("Could not delete file \"{0}\".", path);
}

void YRemoveDirectory(const YString& path)
{
    if (!YFileSystemPlatform::RemoveEmptyDirectory(path))
        RaiseSystemError("Could not remove directory \"{0}\".", path);
}

bool YReadRegularFile(const YString& path, int64_t limit, YByteData& data)
{
    int64_t size = 0;
    FileHandle file(YFileSystemPlatform::OpenRegularForReading(path, size));
    // Empty files fail like missing ones. The INT32_MAX bound keeps the cast below from
    // overflowing even when limit is larger.
    if (!file || size <= 0 || size > limit || size > INT32_MAX)
        return false;
    YByteData bytes = YByteData::Allocate(static_cast<int32_t>(size));
    if (YFileSystemPlatform::ReadBytes(file.get(), bytes.MutableBytes(), size) != size)
        return false;
    // Assigned only after a complete read, so data keeps its former content on failure.
    data = bytes;
    return true;
}

void YCopyFile(const YString& from, const YString& to)
{
    FileHandle source(YFileSystemPlatform::OpenForReading(from));
    if (!source)
        RaiseFileError("File \"{0}\" could not be open. Make sure it exists.", from, YException::OpenError);
    // Created only once the source is open, so a missing source leaves an existing target
    // untouched.
    FileHandle target(YFileSystemPlatform::CreateForWriting(to));
    if (!target)
        RaiseFileError("File \"{0}\" could not be created. Make sure there is no write-protected file already existing.",
                       to, YException::OpenError);
    std::vector<unsigned char> buffer(CopyBufferSize);
    for (;;)
    {
        const int64_t got = YFileSystemPlatform::ReadBytes(source.get(), buffer.data(), CopyBufferSize);
        if (got < 0)
            RaiseFileError("Error reading from file \"{0}\".", from, YException::DataError);
        if (got == 0)
            break;
        if (!YFileSystemPlatform::WriteBytes(target.get(), buffer.data(), got))
            RaiseFileError("Error writing to file \"{0}\". Probably disk full.", to, YException::DataError);
    }
    // Closed explicitly because the result matters: a write failure may show up only at the close.
    // release() gives up ownership first, so FileCloser does not close the handle again.
    if (!YFileSystemPlatform::CloseFile(target.release()))
        RaiseFileError("Error writing to file \"{0}\". Probably disk full.", to, YException::DataError);
}

void YCopyTree(const YString& from, const YString& to)
{
    if (!YDirectoryExists(from))
    {
        YCopyFile(from, to);
        return;
    }
    YCreatePath(to);
    YStringList names;
    // With root and base equal the prefix is empty, so names holds bare entry names that can be
    // joined to both sides. The listing is one level deep; the recursion below handles the rest,
    // empty folders included.
    YListDirectory(true, true, from, from, false, names);
    for (const YString& name : names)
        YCopyTree(YJoinPath(from, name), YJoinPath(to, name));
}

// Visits children before their folder, so a callback that deletes what it is given finds each
// folder already emptied. skipRoot spares only the outermost folder, since the recursion passes
// false. The callback's last argument is true for folders.
void YForEachFile(const YString& path, YFileCallback callback, void* user, bool skipRoot)
{
    if (!YFileSystemPlatform::IsDirectory(path))
    {
        callback(path, user, false);
        return;
    }
    {
        // Entries are gathered first, so the callback may remove them.
        for (const YDirectoryEntry& child : ListEntries(path))
        {
            const YString full = YJoinPath(path, child.name);
            if (child.isDirectory)
                YForEachFile(full, callback, user, false);
            else
                callback(full, user, false);
        }
    }
    if (!skipRoot)
        callback(path, user, true);
}

void YDeleteTree(const YString& path, bool keepRoot)
{
    // A link is removed itself: the walk never enters what it points to.
    if (YFileSystemPlatform::IsLink(path))
    {
        // With keepRoot a link is left as it is. Otherwise a refused RemoveLink falls back to
        // YDeleteFile, which raises if it fails too.
        if (!keepRoot && !YFileSystemPlatform::RemoveLink(path))
            YDeleteFile(path);
        return;
    }
    if (!YFileSystemPlatform::IsDirectory(path))
    {
        YDeleteFile(path);
        return;
    }
    for (const YDirectoryEntry& child : ListEntries(path))
        YDeleteTree(YJoinPath(path, child.name), false);
    if (!keepRoot)
        YRemoveDirectory(path);
}

// Each base part beyond the shared start becomes one "..", then the remaining target parts follow.
// Target "a/b/c" against base "a/d/e" shares "a" and gives "../../b/c". With no shared first part,
// as for "C:" against "D:", target comes back unchanged.
YString YRelativePath(const YString& target, const YString& base)
{
    if (YString::SameIgnoringAccentsAndCase(target, base))
        return YString();
    const std::vector<YString> targetParts = SplitPath(target);
    const std::vector<YString> baseParts = SplitPath(base);
    const size_t shorter = std::min(targetParts.size(), baseParts.size());
    size_t common = 0;
    while (common < shorter && YString::SameIgnoringAccentsAndCase(targetParts[common], baseParts[common]))
        ++common;
    if (common == 0)
        return target;
    YString result;
    for (size_t i = common; i < baseParts.size(); ++i)
    {
        if (!result.IsEmpty())
            result.Append(YString("/"));
        result.Append(YString(".."));
    }
    for (size_t i = common; i < targetParts.size(); ++i)
    {
        if (!result.IsEmpty())
            result.Append(YString("/"));
        result.Append(targetParts[i]);
    }
    return result;
}

bool YExtensionFilter::Accepts(const YString& fileName) const
{
    const YString extension = Extension(fileName);
    for (const YStringList& group : groups)
    {
        // An empty group accepts all files, but a filter without groups accepts none. The binary
        // search needs each group sorted.
        if (group.IsEmpty() || group.BinarySearch(0, group.Count() - 1, extension) >= 0)
            return true;
    }
    return false;
}

// An empty path lists the drives instead of a folder, provided directories are wanted. The filter
// is not owned, so it must outlive the lister.
YDirectoryLister::YDirectoryLister(const YString& path, bool includeDirectories, bool includeFiles,
                                   const YExtensionFilter* filter)
    : path(path), includeDirectories(includeDirectories), includeFiles(includeFiles), filter(filter)
{
    if (!path.IsEmpty())
    {
        // Raised before the enumeration opens, since the destructor does not run for a constructor
        // that throws.
        if (!YDriveReady(path))
            RaiseSystemError("Could not access path \"{0}\" to get file list.", path);
        enumeration = YFileSystemPlatform::OpenEnumeration(path);
        return;
    }
    if (!includeDirectories)
        return;
    auto* roots = new YStringList;
    if (YFileSystemPlatform::DriveRoots(*roots))
        drives = roots;
    else
        delete roots;
}

YDirectoryLister::~YDirectoryLister()
{
    if (enumeration != nullptr)
        YFileSystemPlatform::CloseEnumeration(enumeration);
    delete drives;
}

bool YDirectoryLister::Accept(const YDirectoryEntry& entry) const
{
    if (entry.isDirectory)
        return includeDirectories;
    return includeFiles && (filter == nullptr || filter->Accepts(entry.name));
}

bool YDirectoryLister::Next(YDirectoryEntry& entry)
{
    if (drives != nullptr)
    {
        if (nextDrive >= drives->Count())
            return false;
        const YString& root = (*drives)[nextDrive++];
        entry.name = root.Mid(0, 2);
        entry.isDirectory = true;
        return true;
    }
    while (enumeration != nullptr)
    {
        if (!YFileSystemPlatform::NextEntry(enumeration, entry))
        {
            YFileSystemPlatform::CloseEnumeration(enumeration);
            // Cleared so that later calls return false and the destructor does not close it a
            // second time.
            enumeration = nullptr;
            return false;
        }
        const YString& name = entry.name;
        const bool dots = (name.Length() == 1 && name.UnitAt(0) == u'.') ||
                          (name.Length() == 2 && name.UnitAt(0) == u'.' && name.UnitAt(1) == u'.');
        if (!dots && Accept(entry))
            return true;
    }
    return false;
}

namespace
{
// The folder argument is the path on disk and prefix the matching path in the result; both grow by
// the same name at each level.
void CollectFolder(bool includeDirectories, bool includeFiles, const YString& folder, const YString& prefix,
                   bool recursive, YStringList& result, const YExtensionFilter* filter,
                   YFolderCallback* folderCallback)
{
    // Refusing a folder skips its contents only: when directories are wanted, a subfolder's own
    // name was appended before this test.
    if (folderCallback != nullptr && !folderCallback->Accept(folder))
        return;
    // Recursion needs the subfolders even when they are not wanted in the result, hence the second
    // test before Append.
    YDirectoryLister lister(folder, recursive || includeDirectories, includeFiles, filter);
    YDirectoryEntry entry;
    while (lister.Next(entry))
    {
        const YString produced = YJoinPath(prefix, entry.name);
        if (entry.isDirectory)
        {
            if (includeDirectories)
                result.Append(produced);
            if (recursive)
                CollectFolder(includeDirectories, includeFiles, YJoinPath(folder, entry.name), produced, recursive,
                              result, filter, folderCallback);
        }
        else
            result.Append(produced);
    }
}
}

void YListDirectory(bool includeDirectories, bool includeFiles, const YString& root, const YString& baseFolder,
                    bool recursive, YStringList& result, const YExtensionFilter* filter,
                    YFolderCallback* folderCallback)
{
    // For the file "data/sub/x" under root "data", an empty base gives "data/sub/x" and base
    // "data" gives "sub/x".
    const YString prefix = baseFolder.IsEmpty() ? root : YRelativePath(root, baseFolder);
    if (YFileSystemPlatform::IsDirectory(root))
    {
        CollectFolder(includeDirectories, includeFiles, root, prefix, recursive, result, filter, folderCallback);
        // Sorts the whole list, entries the caller passed in included. A recursive listing keeps
        // the order of the walk, with a folder's name ahead of its contents.
        if (!recursive)
            result.Sort();
        return;
    }
    if (includeFiles && YFileSystemPlatform::Exists(root) && (filter == nullptr || filter->Accepts(root)))
        result.Append(prefix);
}

YString YGetSystemPath(int32_t id)
{
    YString folder;
    if (YFileSystemPlatform::SystemFolder(id, folder))
        return folder;
    // Only this id and the temporary folder have a substitute; a failed query for another id goes
    // straight to the exception.
    if (id == YCommonDocuments && YFileSystemPlatform::SystemFolder(YUserDocuments, folder))
        return folder;
    if (id == YTemporaryFolder && YFileSystemPlatform::SystemFolder(YSystemRoot, folder))
        return YJoinPath(folder, YString("temp"));
    const YString systemText = YFileSystemPlatform::LastErrorText();
    YString text = YTranslate("Could not retrieve system path.");
    text.AppendLiteral(" ");
    text.Append(systemText);
    throw YException(YString(), text, YException::General);
}
