/*
 * Wraps Winsock for IPv4 TCP behind the same handles and result codes as other platforms. Startup
 * has to succeed before names are looked up or sockets are used, and the static Service undoes it
 * at unload. Timed calls go through WaitFor, which uses select; with a timeout of 0 or less the
 * socket's blocking mode decides. A timed Connect makes the socket non-blocking for the attempt
 * and blocking again afterwards.
 */
#include "framework/io/YSocketPlatform.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <mutex>

namespace {

// The low byte is the major and the high byte the minor version, so this asks for Winsock 2.2.
constexpr WORD RequestedVersion = 0x0202;
constexpr int HostNameSize = 256;

// The port arrives in host order and is swapped; the address is stored as it is, in network order.
sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = address;
    return socketAddress;
}

// 1 ready, 0 timed out, -1 failed.
int WaitFor(SOCKET socket, bool forWriting, int32_t timeoutMs)
{
    if (timeoutMs <= 0)
        return 1;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // Windows reports a failed non-blocking connect in the error set, not the write set. Without
    // this set a refused connection would look like a timeout.
    fd_set errors;
    FD_ZERO(&errors);
    FD_SET(socket, &errors);
    // Split into seconds and microseconds: 1500 ms gives 1 and 500000.
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int result = select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, &errors, &wait);
    if (result == SOCKET_ERROR)
        return -1;
    if (result == 0)
        return 0;
    return FD_ISSET(socket, &errors) ? -1 : 1;
}

// Pairs WSACleanup with a successful WSAStartup; after a failed one there is nothing to clean up.
struct WinSockService
{
    bool started = false;
    ~WinSockService()
    {
        if (started)
            WSACleanup();
    }
};

WinSockService Service;
std::once_flag ServiceOnce;

} // namespace

bool YSocketPlatform::Startup()
{
    // Concurrent first callers wait for the single attempt. Its result is kept, so a failure is
    // returned to later callers without another try.
    std::call_once(ServiceOnce, [] {
        WSADATA data;
        Service.started = WSAStartup(RequestedVersion, &data) == 0;
    });
    return Service.started;
}

bool YSocketPlatform::LookupName(const std::string& utf8Name, uint32_t& address, std::string& officialName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (getaddrinfo(utf8Name.c_str(), nullptr, &hints, &result) != 0 || !result)
        return false;
    // AF_INET in the hints makes this cast valid. Address and name are copied out before the list
    // is freed.
    address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    officialName = result->ai_canonname ? result->ai_canonname : "";
    freeaddrinfo(result);
    return true;
}

void YSocketPlatform::PinModule()
{
    HMODULE module = nullptr;
    // With the from-address flag the name parameter carries an address inside the module, hence
    // the cast. The pin flag keeps the module loaded until the process ends.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&YSocketPlatform::PinModule), &module);
}

bool YSocketPlatform::LocalHostName(std::string& name)
{
    char buffer[HostNameSize] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return false;
    name = buffer;
    return true;
}

bool YSocketPlatform::HasTcpProtocol()
{
    // Asks the system's protocol database, which needs Startup first.
    return getprotobyname("tcp") != nullptr;
}

YSocketPlatform::Handle YSocketPlatform::CreateTcpSocket()
{
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Winsock's own invalid value is translated, so callers compare with InvalidHandle alone.
    return socket == INVALID_SOCKET ? InvalidHandle : static_cast<Handle>(socket);
}

void YSocketPlatform::Close(Handle socket)
{
    if (socket != InvalidHandle)
        closesocket(static_cast<SOCKET>(socket));
}

bool YSocketPlatform::SetBlocking(Handle socket)
{
    u_long nonBlocking = 0;
    return ioctlsocket(static_cast<SOCKET>(socket), FIONBIO, &nonBlocking) == 0;
}

int32_t YSocketPlatform::Connect(Handle socket, uint32_t address, uint16_t port, int32_t timeoutMs)
{
    SOCKET s = static_cast<SOCKET>(socket);
    sockaddr_in target = MakeAddress(address, port);
    if (timeoutMs <= 0)
        return ::connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 ? 1 : 0;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int32_t outcome = 1;
    if (::connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        // WSAEWOULDBLOCK means that the attempt is under way, the counterpart of EINPROGRESS on
        // POSIX.
        if (WSAGetLastError() != WSAEWOULDBLOCK) {
            outcome = 0;
        } else {
            int ready = WaitFor(s, true, timeoutMs);
            if (ready == 0) {
                outcome = TimedOut;
            } else {
                int error = 0;
                int length = sizeof error;
                // A writable socket still has its pending error read, and only 0 counts as
                // connected.
                if (ready < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 ||
                    error != 0)
                    outcome = 0;
            }
        }
    }
    // Runs after success, failure and timeout alike, so later calls without a timeout block.
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return outcome;
}

int32_t YSocketPlatform::Receive(Handle socket, void* buffer, int32_t count, int32_t timeoutMs)
{
    SOCKET s = static_cast<SOCKET>(socket);
    int ready = WaitFor(s, false, timeoutMs);
    if (ready == 0)
        return TimedOut;
    if (ready < 0)
        return Failed;
    // A result of 0 is passed on and, for a positive count, means that the peer closed its side in
    // an orderly way.
    int got = ::recv(s, static_cast<char*>(buffer), count, 0);
    if (got == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? WouldBlock : Failed;
    return got;
}

int32_t YSocketPlatform::Send(Handle socket, const void* bytes, int32_t count, int32_t timeoutMs)
{
    SOCKET s = static_cast<SOCKET>(socket);
    int ready = WaitFor(s, true, timeoutMs);
    if (ready == 0)
        return TimedOut;
    if (ready < 0)
        return Failed;
    int sent = ::send(s, static_cast<const char*>(bytes), count, 0);
    if (sent == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? WouldBlock : Failed;
    // Can be less than count; the caller has to send the rest.
    return sent;
}

int32_t YSocketPlatform::SendTo(Handle socket, const void* bytes, int32_t count, uint32_t address, uint16_t port)
{
    sockaddr_in target = MakeAddress(address, port);
    int sent = ::sendto(static_cast<SOCKET>(socket), static_cast<const char*>(bytes), count, 0,
                        reinterpret_cast<sockaddr*>(&target), sizeof target);
    // Would-block becomes 0 here rather than WouldBlock, and a true 0 becomes Failed, so the two
    // remain distinct.
    if (sent == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : Failed;
    return sent == 0 ? Failed : sent;
}
