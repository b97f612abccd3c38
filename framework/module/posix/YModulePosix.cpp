#include "framework/module/YModule.h"

#include "framework/core/posix/YPosixText.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string>

// Here a module handle is an address inside the library (or program) image,
// whose file the system names, or the loader's handle of the main program.
namespace
{
int FirstImage(struct dl_phdr_info* info, size_t, void* data)
{
    *static_cast<ElfW(Addr)*>(data) = info->dlpi_addr;
    return 1;
}

// The load address of the main program (the first image the loader lists).
ElfW(Addr) ProgramBase()
{
    ElfW(Addr) base = 0;
    dl_iterate_phdr(FirstImage, &base);
    return base;
}

std::string ProgramFile()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

char OwnAnchor;
}

YString YModulePlatform::ModuleFileName(void* instance)
{
    if (instance != nullptr && instance == ProgramInstance())
        return YPosixFromUtf8(ProgramFile().c_str());
    Dl_info info{};
    if (instance == nullptr || dladdr(instance, &info) == 0)
        return YString();
    const bool inProgram = reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == ProgramBase() ||
                           info.dli_fname == nullptr || info.dli_fname[0] == 0;
    if (inProgram)
        return YPosixFromUtf8(ProgramFile().c_str());
    return YPosixFromUtf8(info.dli_fname);
}

void* YModulePlatform::ProgramInstance()
{
    // The loader's handle of the main program.
    static void* const program = dlopen(nullptr, RTLD_LAZY);
    return program;
}

void* YModulePlatform::OwnInstance()
{
    return &OwnAnchor;
}

bool YModulePlatform::StartThreadServices()
{
    return true;
}

void YModulePlatform::StopThreadServices() {}

void YModulePlatform::ShowFatalMessage(const char* text)
{
    // No message box here: the text goes to the standard error output.
    const std::string line = std::string(text) + "\n";
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}
