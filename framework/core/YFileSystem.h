#pragma once

#include "framework/core/YByteData.h"
#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

#include <cstdint>

// Free functions over the file system. Paths are YStrings in the framework's
// form (absolute, "/" separators, no trailing "/"); each system call gets its
// own converted copy. Failures raise YException, code 0, with the translated
// message formatted with the path(s), a blank and the system's error text.
// An empty path counts as existing for the three existence tests.

// Joins a folder and a name: one "/" between them, leading "../" of the name
// taken off the folder's end (never past a ".." component of the folder).
YString YJoinPath(const YString& folder, const YString& name);
// The path with every "\\" turned into "/".
YString YForwardSlashed(const YString& path);
// A name that YJoinPath puts inside the folder as one new element: not
// empty, not "." or "..", and without "/", "\\" or NUL.
bool YIsSinglePathElement(const YString& name);
// A relative path that YJoinPath keeps inside the folder: one or more
// single path elements joined by single "/".
bool YIsContainedRelativePath(const YString& path);

bool YFileExists(const YString& path);
// A bare drive ("X:") counts as an existing folder.
bool YDirectoryExists(const YString& path);
// The path's volume answers and the path is an existing folder.
bool YDriveReady(const YString& path);

void YCreateDirectory(const YString& path);
// Creates every missing folder of the path, outermost first.
void YCreatePath(const YString& path);
// A move on one volume (files and folders); nothing when both texts are equal.
void YRenameFile(const YString& from, const YString& to);
// Deletes a file, read-only ones too.
void YDeleteFile(const YString& path);
void YRemoveDirectory(const YString& path);
void YCopyFile(const YString& from, const YString& to);
// The whole file when it is a regular file (a link to one included) of 1 to
// limit bytes; false otherwise. Never waits on a FIFO or a device.
bool YReadRegularFile(const YString& path, int64_t limit, YByteData& data);
// Copies a file or a whole folder tree; stops at the first failure.
void YCopyTree(const YString& from, const YString& to);

// Called for every file and folder of a tree, children before their folder.
using YFileCallback = void (*)(const YString& path, void* user, bool isFolder);
// Visits a folder's tree (the folder itself last unless skipRoot is set), or
// only the path itself when it is not a folder.
void YForEachFile(const YString& path, YFileCallback callback, void* user, bool skipRoot);
// Deletes a tree; keepRoot leaves the emptied folder in place. Symbolic
// links and junctions inside are removed themselves, never followed; a link
// given as the tree is removed (with keepRoot nothing is deleted).
void YDeleteTree(const YString& path, bool keepRoot);

// The target relative to the base ("../" for every base component left), the
// target unchanged when they share no leading component, empty when equal.
YString YRelativePath(const YString& target, const YString& base);

// Extension groups of a listing: a file passes when some group has no
// extensions or holds the file's extension (accents and ASCII case ignored).
struct YExtensionFilter
{
    // Each group sorted (YStringList::Sort).
    YArray<YStringList> groups;
    bool Accepts(const YString& fileName) const;
};

// One entry of a folder listing.
struct YDirectoryEntry
{
    YString name;
    bool isDirectory = false;
};

// A folder enumeration in progress. "." and ".." are skipped. An empty path
// with directories included lists the drive roots ("C:"), where the system
// has drives. A folder that cannot be opened gives an empty listing; a path
// whose drive is not ready raises "Could not access path "{0}" to get file list.".
class YDirectoryLister
{
public:
    YDirectoryLister(const YString& path, bool includeDirectories, bool includeFiles,
                     const YExtensionFilter* filter = nullptr);
    ~YDirectoryLister();
    YDirectoryLister(const YDirectoryLister&) = delete;
    YDirectoryLister& operator=(const YDirectoryLister&) = delete;

    // Fills the next accepted entry; false when none is left.
    bool Next(YDirectoryEntry& entry);

private:
    bool Accept(const YDirectoryEntry& entry) const;

    YString path;
    bool includeDirectories;
    bool includeFiles;
    const YExtensionFilter* filter;
    // Platform enumeration state (null when finished or never opened).
    void* enumeration = nullptr;
    // Drive mode: the roots still to be listed.
    YStringList* drives = nullptr;
    int32_t nextDrive = 0;
};

// Asked for every folder a listing would enter; false skips it.
class YFolderCallback
{
public:
    virtual ~YFolderCallback() = default;
    virtual bool Accept(const YString& folder) = 0;
};

// Lists the root (a folder, or a single file) into result: full paths, or
// paths relative to baseFolder when one is given. A non-recursive listing of
// a folder is sorted.
void YListDirectory(bool includeDirectories, bool includeFiles, const YString& root, const YString& baseFolder,
                    bool recursive, YStringList& result, const YExtensionFilter* filter = nullptr,
                    YFolderCallback* folderCallback = nullptr);

// System folder identifiers of YGetSystemPath.
enum YSystemFolder : int32_t
{
    YCommonAppData = 0,
    YUserAppData = 1,
    YCommonDocuments = 2,
    YUserDocuments = 3,
    YProgramFiles = 4,
    YCommonProgramFiles = 5,
    YCommonStartMenu = 6,
    YUserStartMenu = 7,
    YCommonPrograms = 8,
    YUserPrograms = 9,
    YCommonDesktop = 10,
    YUserDesktop = 11,
    YSystemRoot = 12,
    YFontsFolder = 13,
    YTemporaryFolder = 14,
};

// The system folder of an identifier; raises "Could not retrieve system path.".
YString YGetSystemPath(int32_t id);
