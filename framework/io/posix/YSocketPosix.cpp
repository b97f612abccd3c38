/*
 * Wraps BSD sockets for IPv4 TCP behind handles and a small set of result codes. Connect, Receive
 * and Send share WaitFor, which polls for readiness before the real call when a positive timeout
 * is given; otherwise the socket's own blocking mode decides how long a call takes. Connect
 * switches the socket to non-blocking for a timed attempt and leaves it blocking afterwards.
 * Addresses stay in network byte order from LookupName to MakeAddress, while ports are passed in
 * host order.
 */
#include "framework/io/YSocketPlatform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int HostNameSize = 256;

// Only the port is converted; address must already be in network order, as LookupName delivers it.
sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = address;
    return socketAddress;
}

// 1 ready, 0 timed out, -1 failed.
int WaitFor(int socket, short events, int32_t timeoutMs)
{
    // Without a timeout nothing is polled: "ready" just sends the caller on to its own call.
    if (timeoutMs <= 0)
        return 1;
    pollfd entry{socket, events, 0};
    for (;;) {
        int result = poll(&entry, 1, timeoutMs);
        if (result < 0 && errno == EINTR)
            continue;
        // poll also returns 1 for an error or hang-up on the socket; the caller's next recv, send
        // or getsockopt then brings the actual error to light.
        return result < 0 ? -1 : (result == 0 ? 0 : 1);
    }
}

} // namespace

bool YSocketPlatform::Startup()
{
    return true;
}

bool YSocketPlatform::LookupName(const std::string& utf8Name, uint32_t& address, std::string& officialName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    // The hints limit the answer to IPv4, so the first entry can be read as a sockaddr_in. On
    // failure both outputs keep their values.
    if (getaddrinfo(utf8Name.c_str(), nullptr, &hints, &result) != 0 || !result)
        return false;
    address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    // The canonical name belongs to the result list and must be copied before freeaddrinfo.
    officialName = result->ai_canonname ? result->ai_canonname : "";
    freeaddrinfo(result);
    return true;
}

void YSocketPlatform::PinModule()
{
    Dl_info info{};
    // The address of this very function leads dladdr to the module that contains it; RTLD_NOLOAD
    // below then finds that loaded module instead of loading another.
    if (dladdr(reinterpret_cast<void*>(&YSocketPlatform::PinModule), &info) == 0 || info.dli_fname == nullptr)
        return;
    // A reference that is never given back; RTLD_NODELETE keeps the code
    // mapped even past the last dlclose.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool YSocketPlatform::LocalHostName(std::string& name)
{
    char buffer[HostNameSize] = {};
    // One byte less is offered than the zeroed buffer holds, so the name is terminated even if it
    // fills the space.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return false;
    name = buffer;
    return true;
}

bool YSocketPlatform::HasTcpProtocol()
{
    return true;
}

YSocketPlatform::Handle YSocketPlatform::CreateTcpSocket()
{
    int socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket < 0)
        return InvalidHandle;
#ifdef SO_NOSIGPIPE
    // Writing to a connection the peer has closed raises SIGPIPE, which by default ends the
    // process. Where this option exists it is set once per socket; Send covers systems with
    // MSG_NOSIGNAL per call.
    int one = 1;
    setsockopt(socket, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    return socket;
}

void YSocketPlatform::Close(Handle socket)
{
    if (socket != InvalidHandle)
        ::close(static_cast<int>(socket));
}

bool YSocketPlatform::SetBlocking(Handle socket)
{
    int flags = fcntl(static_cast<int>(socket), F_GETFL, 0);
    // Only O_NONBLOCK is cleared, the other status flags survive.
    return flags >= 0 && fcntl(static_cast<int>(socket), F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Returns 1 when connected, 0 when the attempt failed and TimedOut when it is still undecided
// after timeoutMs. The socket stays open in each case; closing it is up to the caller.
int32_t YSocketPlatform::Connect(Handle socket, uint32_t address, uint16_t port, int32_t timeoutMs)
{
    int fd = static_cast<int>(socket);
    sockaddr_in target = MakeAddress(address, port);
    if (timeoutMs <= 0)
        return ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 ? 1 : 0;
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
    int32_t outcome = 1;
    if (result != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect that has begun; other errors
        // are final.
        if (errno != EINPROGRESS) {
            outcome = 0;
        } else {
            int ready = WaitFor(fd, POLLOUT, timeoutMs);
            if (ready == 0) {
                outcome = TimedOut;
            } else {
                // Readiness only says that the attempt has ended. SO_ERROR says how: for a refused
                // connection poll reports 1, error becomes ECONNREFUSED and the outcome is 0.
                int error = 0;
                socklen_t length = sizeof error;
                if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                    outcome = 0;
            }
        }
    }
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return outcome;
}

// For a positive count, 0 means that the peer has closed its side, which is distinct from
// TimedOut, WouldBlock and Failed.
int32_t YSocketPlatform::Receive(Handle socket, void* buffer, int32_t count, int32_t timeoutMs)
{
    int fd = static_cast<int>(socket);
    int ready = WaitFor(fd, POLLIN, timeoutMs);
    if (ready == 0)
        return TimedOut;
    if (ready < 0)
        return Failed;
    for (;;) {
        ssize_t got = ::recv(fd, buffer, static_cast<size_t>(count), 0);
        if (got >= 0)
            return static_cast<int32_t>(got);
        if (errno == EINTR)
            continue;
        return (errno == EWOULDBLOCK || errno == EAGAIN) ? WouldBlock : Failed;
    }
}

// May take fewer than count bytes; the result tells the caller where to go on.
int32_t YSocketPlatform::Send(Handle socket, const void* bytes, int32_t count, int32_t timeoutMs)
{
    int fd = static_cast<int>(socket);
    int ready = WaitFor(fd, POLLOUT, timeoutMs);
    if (ready == 0)
        return TimedOut;
    if (ready < 0)
        return Failed;
#ifdef MSG_NOSIGNAL
    constexpr int SendFlags = MSG_NOSIGNAL;
#else
    constexpr int SendFlags = 0;
#endif
    for (;;) {
        ssize_t sent = ::send(fd, bytes, static_cast<size_t>(count), SendFlags);
        if (sent >= 0)
            return static_cast<int32_t>(sent);
        if (errno == EINTR)
            continue;
        return (errno == EWOULDBLOCK || errno == EAGAIN) ? WouldBlock : Failed;
    }
}

int32_t YSocketPlatform::SendTo(Handle socket, const void* bytes, int32_t count, uint32_t address, uint16_t port)
{
    sockaddr_in target = MakeAddress(address, port);
    ssize_t sent = ::sendto(static_cast<int>(socket), bytes, static_cast<size_t>(count), 0,
                            reinterpret_cast<sockaddr*>(&target), sizeof target);
    // Unlike Send, a full buffer is reported as 0 here. A real result of 0 becomes Failed below,
    // so that 0 keeps this one meaning.
    if (sent < 0)
        return (errno == EWOULDBLOCK || errno == EAGAIN) ? 0 : Failed;
    return sent == 0 ? Failed : static_cast<int32_t>(sent);
}
