#include "framework/io/YSocketStream.h"

#include "framework/core/YDateTime.h"
#include "framework/core/YDeadline.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YSocketPlatform.h"

#include <string>

namespace {

YNetworkSettings CurrentSettings;

std::string Utf8Of(const YString& text)
{
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

YString FromUtf8(const std::string& text)
{
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text.data(), static_cast<int32_t>(text.size())));
}

[[noreturn]] void ThrowTimedOut()
{
    YThrow("The network peer did not answer in time.", YException::NetworkError);
}

void EnsureService()
{
    if (!YSocketPlatform::Startup())
        YThrow("WinSock could not be initializated.", YException::NetworkError);
}

} // namespace

const YNetworkSettings& YGetNetworkSettings()
{
    return CurrentSettings;
}

void YSetNetworkSettings(const YNetworkSettings& settings)
{
    CurrentSettings = settings;
}

void YNetEntity::ResolveName(const YString& hostName)
{
    EnsureService();
    uint32_t found = 0;
    std::string official;
    if (hostName.IsEmpty() || !YSocketPlatform::LookupName(Utf8Of(hostName), found, official))
        YIOSupport::ThrowFormatted("Could not resolve network name \"{0}\".", hostName, YException::NetworkError);
    address = found;
    name = FromUtf8(official);
    resolved = 1;
}

void YNetEntity::ResolveAddress(uint32_t networkAddress, int32_t addressType)
{
    // Only the address type 0 is used, which asks for no reverse lookup.
    (void)addressType;
    address = networkAddress;
    resolved = 1;
    name.Clear();
}

void YNetEntity::ResolveLocalHost()
{
    EnsureService();
    std::string hostName;
    if (!YSocketPlatform::LocalHostName(hostName))
        YThrow("Could not resolve host network name.", YException::NetworkError);
    ResolveName(FromUtf8(hostName));
}

bool YParseDottedAddress(const YString& text, uint32_t& address)
{
    uint32_t octets[4] = {};
    int32_t part = 0;
    int32_t digits = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.UnitAt(i);
        if (c >= u'0' && c <= u'9') {
            octets[part] = octets[part] * 10 + static_cast<uint32_t>(c - u'0');
            if (++digits > 3 || octets[part] > 255)
                return true;
        } else if (c == u'.' && digits > 0 && part < 3) {
            ++part;
            digits = 0;
        } else {
            return true;
        }
    }
    if (part != 3 || digits == 0)
        return true;
    const uint8_t bytes[4] = {static_cast<uint8_t>(octets[0]), static_cast<uint8_t>(octets[1]),
                              static_cast<uint8_t>(octets[2]), static_cast<uint8_t>(octets[3])};
    // Network order: the first octet in the lowest-addressed byte.
    address = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return false;
}

YSocketStream::YSocketStream() : mSocket(YSocketPlatform::InvalidHandle) {}

YSocketStream::~YSocketStream()
{
    CloseSocket();
}

void YSocketStream::CloseSocket()
{
    if (mSocket != YSocketPlatform::InvalidHandle)
        YSocketPlatform::Close(mSocket);
    mSocket = YSocketPlatform::InvalidHandle;
}

void YSocketStream::CheckOpen() const
{
    if (mSocket == YSocketPlatform::InvalidHandle)
        YThrow("The network socket stream has not been initialized.", YException::NetworkError);
}

int32_t YSocketStream::Read(void* buffer, int32_t count)
{
    CheckOpen();
    if (count <= 0)
        return 0;
    auto* cursor = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (total < count) {
        int32_t got = YDeadline::SlicedWait(YGetNetworkSettings().transferTimeoutMs, YSocketPlatform::TimedOut,
                                            [&](int32_t wait) {
                                                return YSocketPlatform::Receive(mSocket, cursor + total,
                                                                                count - total, wait);
                                            });
        if (got == YSocketPlatform::TimedOut)
            ThrowTimedOut();
        if (got == YSocketPlatform::WouldBlock)
            return total;
        if (got <= 0) {
            mClosed = 1;
            return total > 0 ? total : -1;
        }
        total += got;
    }
    return total;
}

int32_t YSocketStream::Write(const void* bytes, int32_t count)
{
    if (mDatagramMode) {
        if (SendTo(bytes, count) < count)
            YThrow("Not all data have been sent.", YException::NetworkError);
        return count;
    }
    if (mSocket == YSocketPlatform::InvalidHandle)
        YThrow("Could not write to socket stream.", YException::NetworkError);
    if (count <= 0)
        return 0;
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    int32_t sent = 0;
    while (sent < count) {
        int32_t result =
            YDeadline::SlicedWait(YGetNetworkSettings().transferTimeoutMs, YSocketPlatform::TimedOut,
                                  [&](int32_t wait) {
                                      return YSocketPlatform::Send(mSocket, cursor + sent, count - sent, wait);
                                  });
        if (result == YSocketPlatform::TimedOut)
            ThrowTimedOut();
        if (result == YSocketPlatform::WouldBlock)
            break;
        if (result <= 0) {
            mClosed = 1;
            if (sent == 0)
                YThrow("All data were not sent before target disconnected.", YException::NetworkError);
            break;
        }
        sent += result;
    }
    if (sent < count)
        YThrow("Not all data have been sent.", YException::NetworkError);
    return count;
}

int32_t YSocketStream::SendTo(const void* bytes, int32_t count)
{
    CheckOpen();
    return YSocketPlatform::SendTo(mSocket, bytes, count, mDatagramAddress, mDatagramPort);
}

void YTCPClient::CreateSocket()
{
    EnsureService();
    // A socket from an earlier request or a failed connect goes first.
    CloseSocket();
    if (!YSocketPlatform::HasTcpProtocol())
        YThrow("Could not retrieve TCP protocol info.", YException::NetworkError);
    mSocket = YSocketPlatform::CreateTcpSocket();
    if (mSocket == YSocketPlatform::InvalidHandle)
        YThrow("Could not create TCP socket.", YException::NetworkError);
    // The local host's own entry is informative only: a machine whose name
    // does not resolve can still connect.
    try {
        ResolveLocalHost();
    } catch (const YException&) {
        LocalHost().resolved = 0;
    }
    mDatagramMode = 0;
}

void YTCPClient::Connect(uint16_t port)
{
    CheckOpen();
    if (port != 0)
        mPort = port;
    int32_t result =
        YSocketPlatform::Connect(mSocket, mRemote.address, mPort,
                                 YDeadline::Bound(YGetNetworkSettings().connectTimeoutMs));
    if (result == YSocketPlatform::TimedOut) {
        YDeadline::CheckCurrent();
        ThrowTimedOut();
    }
    if (result != 1) {
        YFormat format(YTranslate("Could not connect to a TCP server (host {0}, port {1}, code {2})."));
        format.ArgString(YAddressToText(mRemote.address));
        format.ArgInt64(mPort);
        format.ArgInt64(-1);
        throw YException(YString(), format.GetString(), YException::NetworkError);
    }
    mClosed = 0;
}

void YTCPClient::Open(uint16_t port, const YString& host)
{
    CreateSocket();
    uint32_t dotted = 0;
    if (!YParseDottedAddress(host, dotted))
        mRemote.ResolveAddress(dotted, 0);
    else
        mRemote.ResolveName(host);
    Connect(port);
}
