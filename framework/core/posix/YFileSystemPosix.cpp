/*
 * Carries out file, folder and link operations with POSIX and C stream calls. Paths pass through
 * Native on the way in, and listed names are decoded on the way out. Failures are reported by the
 * return value with the reason left in errno, so LastErrorText must be called before anything else
 * changes it. Enumerations and open files are handed out as untyped pointers that the caller owns
 * and must give back to CloseEnumeration or CloseFile.
 */
#include "framework/core/YFileSystemPlatform.h"

#include "framework/core/posix/YPosixText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// System folders follow the XDG base directories; folders that have no
// counterpart here map to their nearest neighbour (see SystemFolder).
namespace
{
// The process's umask takes its bits away from this.
constexpr mode_t FolderMode = 0777;

// A path holding a NUL would be cut short by the system and name another
// file: it becomes the empty path, which every call refuses.
std::string Native(const YString& path)
{
    std::string native = YPosixUtf8(path);
    if (native.find('\0') != std::string::npos)
        native.clear();
    return native;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one give the same result.
    return value != nullptr ? std::string(value) : std::string();
}

std::string Home()
{
    return Environment("HOME");
}

std::string UnderHome(const char* variable, const char* fallback)
{
    std::string value = Environment(variable);
    // Relative values are ignored, as they would depend on the current folder. With XDG_DATA_HOME
    // unset and HOME "/home/u", the fallback ".local/share" gives "/home/u/.local/share".
    if (!value.empty() && value[0] == '/')
        return value;
    const std::string home = Home();
    if (home.empty())
        return std::string();
    return home + "/" + fallback;
}

std::string FirstOf(const char* variable, const char* fallback)
{
    const std::string list = Environment(variable);
    // The variable is a list split by colons and its first entry counts: "/a:/b" gives "/a".
    // Without a colon, find returns npos and substr takes the whole text.
    const std::string first = list.substr(0, list.find(':'));
    return !first.empty() && first[0] == '/' ? first : std::string(fallback);
}

std::string Trimmed(std::string path)
{
    // Stops at one character so that the root "/" survives; "/usr/" becomes "/usr".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
}

bool YFileSystemPlatform::Exists(const YString& path)
{
    struct stat status{};
    // stat follows links, so a link whose target is gone does not exist here.
    return stat(Native(path).c_str(), &status) == 0;
}

bool YFileSystemPlatform::IsDirectory(const YString& path)
{
    struct stat status{};
    return stat(Native(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool YFileSystemPlatform::VolumeReady(const YString& path)
{
    struct statvfs volume{};
    return statvfs(Native(path).c_str(), &volume) == 0;
}

bool YFileSystemPlatform::MakeDirectory(const YString& path)
{
    // Makes one level only; a missing parent or an existing entry gives false.
    return mkdir(Native(path).c_str(), FolderMode) == 0;
}

bool YFileSystemPlatform::Move(const YString& from, const YString& to)
{
    // Windows refuses to move onto an existing target; so does this.
    const std::string target = Native(to);
    struct stat status{};
    // lstat also sees a link whose target is gone. rename would silently replace such a link, just
    // like a file.
    if (lstat(target.c_str(), &status) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return rename(Native(from).c_str(), target.c_str()) == 0;
}

bool YFileSystemPlatform::Delete(const YString& path)
{
    const std::string native = Native(path);
    struct stat status{};
    // lstat looks at the link itself, so a link to a folder passes this test and is unlinked,
    // while a real folder is refused.
    if (lstat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        errno = EISDIR;
        return false;
    }
    return unlink(native.c_str()) == 0;
}

bool YFileSystemPlatform::RemoveEmptyDirectory(const YString& path)
{
    return rmdir(Native(path).c_str()) == 0;
}

bool YFileSystemPlatform::IsLink(const YString& path)
{
    struct stat status{};
    return lstat(Native(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool YFileSystemPlatform::RemoveLink(const YString& path)
{
    // Removes the link and leaves its target alone. The call does not check the kind of entry, so
    // a plain file would go too; IsLink tells them apart.
    return unlink(Native(path).c_str()) == 0;
}

YString YFileSystemPlatform::LastErrorText()
{
    // Saved first, because later calls may overwrite errno.
    const int error = errno;
    if (error == 0)
        return YString("No error description available.");
    char buffer[256] = {};
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return YPosixFromUtf8(text != nullptr ? text : buffer);
}

namespace
{
// The path is kept because readdir gives bare names, and NextEntry may need the full path to look
// at an entry.
struct Enumeration
{
    DIR* folder;
    std::string path;
};
}

void* YFileSystemPlatform::OpenEnumeration(const YString& path)
{
    const std::string native = Native(path);
    DIR* folder = opendir(native.c_str());
    if (folder == nullptr)
        return nullptr;
    // Owned by the caller; CloseEnumeration frees both the folder stream and this object.
    return new Enumeration{folder, native};
}

bool YFileSystemPlatform::NextEntry(void* enumeration, YDirectoryEntry& entry)
{
    auto* state = static_cast<Enumeration*>(enumeration);
    const dirent* found = readdir(state->folder);
    // The end of the folder and a read error both end the listing. The entries "." and ".." are
    // passed on like the others.
    if (found == nullptr)
        return false;
    // The decoding keeps every byte (YPosixText.h), so the name converts
    // back to this entry and never holds a "/" or NUL.
    entry.name = YPosixFromUtf8(found->d_name);
    // The type in the entry saves a stat call. Some file systems leave it unknown, and a link must
    // be followed to learn whether it leads to a folder; a broken link counts as no folder.
    if (found->d_type == DT_DIR)
        entry.isDirectory = true;
    else if (found->d_type == DT_UNKNOWN || found->d_type == DT_LNK)
    {
        struct stat status{};
        // Built from the raw bytes of the name, so no conversion is involved.
        const std::string full = state->path + "/" + found->d_name;
        entry.isDirectory = stat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    else
        entry.isDirectory = false;
    return true;
}

void YFileSystemPlatform::CloseEnumeration(void* enumeration)
{
    auto* state = static_cast<Enumeration*>(enumeration);
    closedir(state->folder);
    delete state;
}

bool YFileSystemPlatform::DriveRoots(YStringList& roots)
{
    // There are no drive letters here; roots is left unchanged.
    return false;
}

bool YFileSystemPlatform::SystemFolder(int32_t id, YString& folder)
{
    std::string path;
    switch (id)
    {
    case YCommonAppData: path = FirstOf("XDG_DATA_DIRS", "/usr/local/share"); break;
    case YUserAppData: path = UnderHome("XDG_DATA_HOME", ".local/share"); break;
    // Returns without setting errno, unlike the other refusals below.
    case YCommonDocuments: return false; // falls back to the user's documents
    case YUserDocuments: path = UnderHome("XDG_DOCUMENTS_DIR", "Documents"); break;
    case YProgramFiles: path = "/usr/local/lib"; break;
    case YCommonProgramFiles: path = "/usr/lib"; break;
    case YCommonStartMenu:
    case YCommonPrograms: path = FirstOf("XDG_DATA_DIRS", "/usr/share") + "/applications"; break;
    case YUserStartMenu:
    case YUserPrograms: path = UnderHome("XDG_DATA_HOME", ".local/share") + "/applications"; break;
    case YCommonDesktop:
    case YUserDesktop: path = UnderHome("XDG_DESKTOP_DIR", "Desktop"); break;
    case YSystemRoot: path = "/usr"; break;
    case YFontsFolder: path = "/usr/share/fonts"; break;
    case YTemporaryFolder:
        // A relative or missing TMPDIR is replaced by the usual folder.
        path = Environment("TMPDIR");
        if (path.empty() || path[0] != '/')
            path = "/tmp";
        break;
    default: errno = EINVAL; return false;
    }
    // Refuses a path that would depend on the current folder: HOME set to "data" would give
    // "data/Desktop".
    if (path.empty() || path[0] != '/')
    {
        errno = ENOENT;
        return false;
    }
    folder = YPosixFromUtf8(Trimmed(path).c_str());
    return true;
}

void* YFileSystemPlatform::OpenForReading(const YString& path)
{
    return std::fopen(Native(path).c_str(), "rb");
}

void* YFileSystemPlatform::OpenRegularForReading(const YString& path, int64_t& size)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int descriptor = open(Native(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status{};
    // The check is made on the opened descriptor, so it describes the very file that will be read,
    // even if the path is replaced meanwhile.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(descriptor);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr)
    {
        // The stream takes over the descriptor only on success; until then it must be closed here.
        close(descriptor);
        return nullptr;
    }
    size = static_cast<int64_t>(status.st_size);
    return file;
}

void* YFileSystemPlatform::CreateForWriting(const YString& path)
{
    // Empties an existing file, and allows reading back what was written.
    return std::fopen(Native(path).c_str(), "w+b");
}

int64_t YFileSystemPlatform::ReadBytes(void* file, void* buffer, int64_t size)
{
    auto* stream = static_cast<std::FILE*>(file);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), stream);
    // Gives -1 only when nothing was read. An error after some bytes returns those bytes, and 0
    // means the end of the file.
    if (got == 0 && std::ferror(stream))
        return -1;
    return static_cast<int64_t>(got);
}

bool YFileSystemPlatform::WriteBytes(void* file, const void* buffer, int64_t size)
{
    // Success means that the stream took all bytes. They may still be buffered, so a full disk can
    // show up only in CloseFile.
    return std::fwrite(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(file)) ==
           static_cast<size_t>(size);
}

bool YFileSystemPlatform::CloseFile(void* file)
{
    // fclose writes out the buffer, so its result matters after writing. The file is gone even
    // when this gives false, and null counts as closed.
    return file == nullptr || std::fclose(static_cast<std::FILE*>(file)) == 0;
}
