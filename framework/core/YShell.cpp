#include "framework/core/YShell.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YShellPlatform.h"
#include "framework/core/YTranslate.h"

#include <string>

namespace
{
[[noreturn]] void RaiseExecuteError(const YString& file, bool withSystemText)
{
    YFormat format(YTranslate("Could not execute file \"{0}\"."));
    format.ArgString(file);
    YString text = format.GetString();
    if (withSystemText)
    {
        text.AppendLiteral(" ");
        text.Append(YShellPlatform::LastErrorText());
    }
    throw YException(YString(), text, YException::General);
}

bool IsAbsolute(const YString& path)
{
    if (path.IsEmpty())
        return false;
    const char16_t first = path.UnitAt(0);
    if (first == u'/' || first == u'\\')
        return true;
    return path.Length() >= 3 && path.UnitAt(1) == u':' && (path.UnitAt(2) == u'/' || path.UnitAt(2) == u'\\');
}

bool HasScheme(const YString& address, const char* scheme)
{
    const YString wanted(scheme);
    return address.Length() > wanted.Length() &&
           YString::CompareRegion(address, 0, wanted, 0, wanted.Length()) == 0 &&
           address.UnitAt(wanted.Length()) == u':';
}

// Percent-encoding of UTF-8 bytes outside the unreserved characters (and
// those in `keep`).
void AppendEncoded(YString& out, const YString& text, const char* keep)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string bytes;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        char32_t c = text.UnitAt(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.Length() && text.UnitAt(i + 1) >= 0xDC00 &&
            text.UnitAt(i + 1) < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text.UnitAt(i + 1) - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if (c < 0x800)
        {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    for (unsigned char byte : bytes)
    {
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                                byte == '~';
        if (unreserved || (byte != 0 && std::char_traits<char>::find(keep, std::char_traits<char>::length(keep),
                                                                     static_cast<char>(byte)) != nullptr))
            out.AppendRepeated(byte, 1);
        else
        {
            out.AppendRepeated(u'%', 1);
            out.AppendRepeated(static_cast<char16_t>(Hex[byte >> 4]), 1);
            out.AppendRepeated(static_cast<char16_t>(Hex[byte & 15]), 1);
        }
    }
}
}

int32_t YExecute(const YString& file, const YStringList* arguments, const YString& workingFolder, bool wait)
{
    if (!IsAbsolute(file))
        RaiseExecuteError(file, false);
    int32_t exitCode = 0;
    if (YShellPlatform::IsProgram(file))
    {
        if (YShellPlatform::Spawn(file, arguments, workingFolder, wait, exitCode))
            return wait ? exitCode : 0;
        RaiseExecuteError(file, true);
    }
    // A document: its arguments cannot be handed to the desktop's handler.
    if (arguments != nullptr && !arguments->IsEmpty())
        RaiseExecuteError(file, false);
    if (!YShellPlatform::OpenWithDesktop(file, workingFolder, wait, exitCode))
        RaiseExecuteError(file, true);
    return wait ? exitCode : 0;
}

YString YMakeOpenableURL(const YString& address)
{
    YString url = address;
    if (address.Find(u':', 0) < 0)
        url = YString::ConcatLiteralFirst("http://", address);
    if (!HasScheme(url, "http") && !HasScheme(url, "https") && !HasScheme(url, "mailto"))
        RaiseExecuteError(address, false);
    for (int32_t i = 0; i < url.Length(); ++i)
        if (url.UnitAt(i) < 0x21)
            RaiseExecuteError(address, false); // blanks and control characters never reach the handler
    return url;
}

YString YMakeMailURL(const YString& address, const YString& subject)
{
    YString url("mailto:");
    AppendEncoded(url, address, "@+");
    if (!subject.IsEmpty())
    {
        url.AppendLiteral("?subject=");
        AppendEncoded(url, subject, "");
    }
    return url;
}

void YOpenURL(const YString& address)
{
    const YString url = YMakeOpenableURL(address);
    int32_t exitCode = 0;
    if (!YShellPlatform::OpenWithDesktop(url, YString(), false, exitCode))
        RaiseExecuteError(url, true);
}

void YSendMail(const YString& address, const YString& subject)
{
    const YString url = YMakeMailURL(address, subject);
    int32_t exitCode = 0;
    if (!YShellPlatform::OpenWithDesktop(url, YString(), false, exitCode))
        RaiseExecuteError(url, true);
}
