// Loading plug-in libraries with dlopen; the Linux VST 3 bundle layout.
#include "tools/yhost/YHostLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

#if defined(__x86_64__)
constexpr const char* kBundleArchitecture = "x86_64-linux";
#elif defined(__i386__)
constexpr const char* kBundleArchitecture = "i386-linux";
#elif defined(__aarch64__)
constexpr const char* kBundleArchitecture = "aarch64-linux";
#else
constexpr const char* kBundleArchitecture = "unknown-linux";
#endif

// Owns the dlopen handle: destroying the object closes it, so pointers from Symbol must not be
// used afterwards.
class YHostLibraryPosix : public YHostLibrary {
public:
    explicit YHostLibraryPosix(void* handle) : handle(handle) {}
    ~YHostLibraryPosix() override { dlclose(handle); }

    void* Symbol(const char* name) override { return dlsym(handle, name); }
    void* Handle() override { return handle; }

private:
    void* handle;
};

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// RTLD_NOW makes an unresolved function fail here instead of at a later call, and RTLD_LOCAL keeps
// one plug-in's symbols from satisfying another's.
std::unique_ptr<YHostLibrary> YHostLibrary::Open(const std::string& path, std::string& error)
{
    // A name without a slash would make dlopen search the library path.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = dlerror();
        error = "cannot load \"" + path + "\": " + (reason != nullptr ? reason : "unknown error");
        return nullptr;
    }
    return std::make_unique<YHostLibraryPosix>(handle);
}

// A path that isn't a directory comes back unchanged, as it may name the library itself. For a
// bundle the .vst3 ending is dropped from the file name: on x86-64, /vst/Foo.vst3/ becomes
// /vst/Foo.vst3/Contents/x86_64-linux/Foo.so. Whether that file exists is not checked.
std::string YHostLibrary::ResolveVst3Bundle(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!IsDirectory(folder))
        return path;
    std::string name = folder.substr(folder.find_last_of('/') + 1);
    std::string stem = name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0 ? name.substr(0, name.size() - 5)
                                                                                         : name;
    return folder + "/Contents/" + kBundleArchitecture + "/" + stem + ".so";
}
