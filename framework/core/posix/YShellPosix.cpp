/*
 * Starts programs as child processes and hands documents to the desktop's opener. Spawn and
 * OpenWithDesktop both build an argument list and pass it to SpawnVector, which starts the child
 * and then either waits for its exit code or leaves the reaping to a background thread. A false
 * result means that nothing was started; the reason is in errno, where LastErrorText reads it.
 */
#include "framework/core/YShellPlatform.h"

#include "framework/core/posix/YPosixText.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Children inherit this environment.
extern char** environ;

namespace
{
// The desktop's handler of documents and addresses.
constexpr const char* DesktopOpener = "/usr/bin/xdg-open";
constexpr int32_t FailedExitCode = -1;

int32_t ExitCodeOf(int status)
{
    // A child ended by a signal has no exit code and gives -1.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return FailedExitCode;
}

bool SpawnVector(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                 bool wait, int32_t& exitCode)
{
    // Holds pointers into the strings of arguments, which must stay unchanged until posix_spawn
    // returns. The list ends with a null pointer, hence the extra place.
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child alone; the current folder of this process is shared by all
    // its threads.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    // The program is taken as a path and not searched for in PATH.
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, vector.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
    {
        // posix_spawn returns its error instead of setting errno.
        errno = started;
        return false;
    }
    if (wait)
    {
        int status = 0;
        // A signal can interrupt the wait, which is then simply repeated.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        exitCode = ExitCodeOf(status);
        // A working folder that could not be entered ends the child with 127.
        return true;
    }
    // Reaped in the background so that no finished child lingers.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    // The real exit code is not known yet; 0 only says that the child was started.
    exitCode = 0;
    return true;
}
}

bool YShellPlatform::IsProgram(const YString& path)
{
    const std::string native = YPosixUtf8(path);
    struct stat status{};
    // Folders usually carry the execute permission too, so the test for a regular file is needed.
    return stat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(native.c_str(), X_OK) == 0;
}

bool YShellPlatform::Spawn(const YString& program, const YStringList* arguments, const YString& workingFolder,
                           bool wait, int32_t& exitCode)
{
    // By convention the first argument is the program itself. A null list means no further
    // arguments.
    std::vector<std::string> vector{YPosixUtf8(program)};
    if (arguments != nullptr)
        for (const YString& argument : *arguments)
            vector.push_back(YPosixUtf8(argument));
    return SpawnVector(vector.front(), vector, YPosixUtf8(workingFolder), wait, exitCode);
}

bool YShellPlatform::OpenWithDesktop(const YString& target, const YString& workingFolder, bool wait,
                                     int32_t& exitCode)
{
    // access leaves its reason in errno for LastErrorText.
    if (access(DesktopOpener, X_OK) != 0)
        return false;
    return SpawnVector(DesktopOpener, {DesktopOpener, YPosixUtf8(target)}, YPosixUtf8(workingFolder), wait,
                       exitCode);
}

YString YShellPlatform::LastErrorText()
{
    const int error = errno;
    if (error == 0)
        return YString("No error description available.");
    char buffer[256] = {};
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return YPosixFromUtf8(text != nullptr ? text : buffer);
}
