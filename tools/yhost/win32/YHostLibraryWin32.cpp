// Loading plug-in libraries with LoadLibraryW; the Windows VST 3 bundle layout.
#include "tools/yhost/YHostLibrary.h"

#include <windows.h>

#include <vector>

namespace {

#if defined(_WIN64)
constexpr const char* kBundleArchitecture = "x86_64-win";
#else
constexpr const char* kBundleArchitecture = "x86-win";
#endif

// The first call measures and the second converts. A length of -1 counts the terminator in n, so
// the result is built from the pointer and stops there. It is empty if the text can't be measured.
std::wstring Widen(const std::string& text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::vector<wchar_t> wide(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
    return std::wstring(wide.data());
}

// FormatMessageA allocates the text, which LocalFree gives back. System messages end in a line
// break, trimmed here so that the text sits inside the parentheses; a code without a text yields
// just "error" and its number.
std::string SystemMessage(DWORD code)
{
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text != nullptr ? std::string(text, n) : std::string();
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : " (" + message + ")");
}

// Owns the module; a pointer from Symbol must not be used after this object is gone.
class YHostLibraryWin32 : public YHostLibrary {
public:
    explicit YHostLibraryWin32(HMODULE module) : module(module) {}
    ~YHostLibraryWin32() override { FreeLibrary(module); }

    void* Symbol(const char* name) override { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
    void* Handle() override { return module; }

private:
    HMODULE module;
};

}  // namespace

std::unique_ptr<YHostLibrary> YHostLibrary::Open(const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryW(Widen(path).c_str());
    if (module == nullptr) {
        error = "cannot load \"" + path + "\": " + SystemMessage(GetLastError());
        return nullptr;
    }
    return std::make_unique<YHostLibraryWin32>(module);
}

// Unlike the Linux layout, the library keeps the bundle's full name: C:\VST\Foo.vst3 becomes
// C:\VST\Foo.vst3\Contents\x86_64-win\Foo.vst3 in a 64-bit build. A path that is missing or isn't
// a directory is returned as given.
std::string YHostLibrary::ResolveVst3Bundle(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return path;
    std::string name = folder.substr(folder.find_last_of("/\\") + 1);
    return folder + "\\Contents\\" + kBundleArchitecture + "\\" + name;
}
