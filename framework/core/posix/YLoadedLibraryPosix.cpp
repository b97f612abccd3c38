#include "framework/core/YLoadedLibrary.h"

#include "framework/core/posix/YPosixText.h"

#include <dlfcn.h>

#include <string>

namespace
{
// dlerror's text is per thread and read once; it is kept here so that the
// error of the last refused open can still be described after it.
thread_local std::string LastError;
}

void* YLibraryPlatform::Open(const YString& path)
{
    dlerror();
    void* handle = dlopen(YPosixUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* text = dlerror();
        LastError = text != nullptr ? text : "";
    }
    return handle;
}

void* YLibraryPlatform::Find(void* handle, const char* exportName)
{
    return dlsym(handle, exportName);
}

void YLibraryPlatform::Close(void* handle)
{
    dlclose(handle);
}

YString YLibraryPlatform::LastErrorText()
{
    if (LastError.empty())
        return "No error description available.";
    return YPosixFromUtf8(LastError.c_str());
}
