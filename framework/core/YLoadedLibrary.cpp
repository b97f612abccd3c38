#include "framework/core/YLoadedLibrary.h"

#include "framework/core/YByteData.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"

YLoadedLibrary::~YLoadedLibrary()
{
    Free();
}

void YLoadedLibrary::Load(const YString& path)
{
    Free();
    void* opened = YLibraryPlatform::Open(path);
    if (opened == nullptr)
    {
        const YString systemText = YLibraryPlatform::LastErrorText();
        YString text = YFormat(YTranslate("Dynamic link library \"{0}\" could not be loaded.")).ArgString(path).GetString();
        text.AppendLiteral(" ");
        text.Append(systemText);
        throw YException(YString(), text, YException::General);
    }
    handle = opened;
    name = path;
}

void YLoadedLibrary::Free()
{
    if (handle != nullptr)
    {
        void* held = handle;
        handle = nullptr;
        module = nullptr;
        YLibraryPlatform::Close(held);
    }
    name.Release();
}

void YLoadedLibrary::CheckLoaded() const
{
    if (handle == nullptr)
        YThrow("Dynamic link library has not been loaded.");
}

void* YLoadedLibrary::FindExport(const YString& exportName) const
{
    CheckLoaded();
    const YByteData narrow = YString::To8BitBuffer(exportName, true);
    return YLibraryPlatform::Find(handle, reinterpret_cast<const char*>(narrow.Bytes()));
}
