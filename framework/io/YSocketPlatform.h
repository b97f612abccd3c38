#pragma once

#include <cstdint>
#include <string>

// The system side of the sockets: WinSock on Windows, BSD sockets
// elsewhere. Addresses are IPv4 in network byte order, ports in host order.
namespace YSocketPlatform {

using Handle = intptr_t;
constexpr Handle InvalidHandle = -1;

// Results of Receive and Send besides a byte count (0: the peer closed).
constexpr int32_t Failed = -1;
constexpr int32_t WouldBlock = -2;
constexpr int32_t TimedOut = -3;

// Starts the socket service once (WinSock 2.2); false when it failed.
bool Startup();
// Blocks for as long as the system's resolver takes (a name that does not
// resolve may take a minute); YNetEntity::ResolveName bounds it.
bool LookupName(const std::string& utf8Name, uint32_t& address, std::string& officialName);
// Keeps the library that holds this code loaded until the process ends, for
// a thread of it that the waiting side gave up on (a look-up still inside
// the resolver must not return into unloaded code).
void PinModule();
bool LocalHostName(std::string& name);
bool HasTcpProtocol();
Handle CreateTcpSocket();
void Close(Handle socket);
bool SetBlocking(Handle socket);
// 1 connected, 0 refused or failed, TimedOut when no answer came in time
// (timeout 0 or less: the system's own wait).
int32_t Connect(Handle socket, uint32_t address, uint16_t port, int32_t timeoutMs);
// Waits at most timeoutMs for data (0 or less: no limit of our own).
int32_t Receive(Handle socket, void* buffer, int32_t count, int32_t timeoutMs);
int32_t Send(Handle socket, const void* bytes, int32_t count, int32_t timeoutMs);
int32_t SendTo(Handle socket, const void* bytes, int32_t count, uint32_t address, uint16_t port);

} // namespace YSocketPlatform
