// Shell links through the shell's link object (IShellLinkW) and its
// persist-file interface; the target is set as an item id list parsed by the
// desktop folder.
#include "installer/YFileLink.h"

#include "framework/core/win32/YWin32Text.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// COM for one link: started and stopped around each use.
struct ComScope
{
    // CoInitialize also reports success when COM already runs on this thread, and that call needs
    // its CoUninitialize too. A failed start must not be balanced, hence the flag.
    ComScope() : started(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (started)
            CoUninitialize();
    }
    bool started;
};

// Owns one COM reference and releases it at the end of the scope. Declare it after the ComScope:
// locals are destroyed in reverse order, so the object is released before COM is shut down.
template <typename T>
struct Released
{
    T* object = nullptr;
    ~Released()
    {
        if (object != nullptr)
            object->Release();
    }
};

// Lets the desktop folder parse the target into an item id list. If the shell cannot parse it, the
// plain path is set instead.
void SetTargetIdList(IShellLinkW* link, const std::wstring& target)
{
    Released<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(&desktop.object)))
        return;
    PIDLIST_RELATIVE list = nullptr;
    // ParseDisplayName takes a writable buffer, so it gets a copy of the target.
    std::wstring name = target;
    if (SUCCEEDED(desktop.object->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &list, nullptr)) &&
        list != nullptr) {
        link->SetIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(list));
        // The parsed list belongs to the caller and comes from the COM task allocator, so it must
        // be freed with it.
        CoTaskMemFree(list);
    } else {
        link->SetPath(target.c_str());
    }
}

// wchar_t is UTF-16 on Windows.
YString FromWide(const wchar_t* text)
{
    return YString::YStringWide(reinterpret_cast<const char16_t*>(text));
}

} // namespace

namespace YFileLinkPlatform {

bool Create(const YString& linkFile, const YFileLinkInfo& info)
{
    ComScope com;
    Released<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.object))))
        return false;
    SetTargetIdList(link.object, YWin32Wide(info.target));
    if (!info.arguments.IsEmpty())
        link.object->SetArguments(YWin32Wide(info.arguments).c_str());
    link.object->SetDescription(YWin32Wide(info.description).c_str());
    link.object->SetWorkingDirectory(YWin32Wide(info.workingDirectory).c_str());
    // The link object saves itself through this second interface of the same object.
    Released<IPersistFile> file;
    if (FAILED(link.object->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.object))))
        return false;
    // TRUE makes the saved file the object's current file.
    return SUCCEEDED(file.object->Save(YWin32Path(linkFile).c_str(), TRUE));
}

bool Read(const YString& linkFile, YFileLinkInfo& info)
{
    ComScope com;
    Released<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.object))))
        return false;
    Released<IPersistFile> file;
    // Both calls must succeed before info is touched, so a link that cannot be loaded leaves it
    // unchanged.
    if (FAILED(link.object->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.object))) ||
        FAILED(file.object->Load(YWin32Path(linkFile).c_str(), STGM_READ)))
        return false;
    // One buffer serves all four fields. INFOTIPSIZE is larger than MAX_PATH, so the path calls
    // with their smaller limit fit as well.
    wchar_t text[INFOTIPSIZE] = {};
    link.object->GetPath(text, MAX_PATH, nullptr, 0);
    info.target = FromWide(text);
    // Emptied before each further call. If a getter fails without writing, its field becomes empty
    // instead of repeating the text of the field before it.
    text[0] = L'\0';
    link.object->GetArguments(text, INFOTIPSIZE);
    info.arguments = FromWide(text);
    text[0] = L'\0';
    link.object->GetDescription(text, INFOTIPSIZE);
    info.description = FromWide(text);
    text[0] = L'\0';
    link.object->GetWorkingDirectory(text, MAX_PATH);
    info.workingDirectory = FromWide(text);
    return true;
}

YString LastErrorText()
{
    return YWin32LastErrorText();
}

} // namespace YFileLinkPlatform
