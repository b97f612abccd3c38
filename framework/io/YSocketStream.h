#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"

#include <cstdint>
#include <string>

// Settings of the network client, set once at start-up before any network
// use (read without a lock afterwards).
struct YNetworkSettings
{
    // The longest wait for a connection to be accepted.
    int32_t connectTimeoutMs = 15000;
    // The longest wait for the peer to send or accept more bytes.
    int32_t transferTimeoutMs = 30000;
    // Bounds of an HTTP reply's header block.
    int32_t maxHeaderLineBytes = 8192;
    int32_t maxHeaderCount = 100;
    // Bound of an HTTP reply's body.
    int64_t maxReplyBodyBytes = 16 * 1024 * 1024;
    // The maker's web server as host[:port] (no scheme).
    YString serverAddress;
    // The factor of the submission check value, agreed with the server.
    int64_t submissionCheckMultiplier = 1;
};

const YNetworkSettings& YGetNetworkSettings();
void YSetNetworkSettings(const YNetworkSettings& settings);

// A resolved network name and IPv4 address (network byte order).
struct YNetEntity
{
    uint32_t resolved = 0;
    YString name;
    uint32_t address = 0;

    // Throws "Could not resolve network name "{0}"." (512). Under a
    // deadline (YDeadline) the look-up runs on a thread of its own and the
    // wait for it ends by the deadline or its Cancel with the deadline's
    // error; the look-up then runs out alone.
    void ResolveName(const YString& hostName);
    // Stores the address; address type 0 leaves the name empty.
    void ResolveAddress(uint32_t networkAddress, int32_t addressType);
    // Throws "Could not resolve host network name." (512) or the name error.
    void ResolveLocalHost();
};

// The name look-up of the network client: the system's unless a test puts
// in another (a slow one). Returns the one it replaces. Set it only while
// no network work runs.
using YNameResolver = bool (*)(const std::string& utf8Name, uint32_t& address, std::string& officialName);
YNameResolver YSetNameResolver(YNameResolver resolver);
// Look-ups under a deadline whose thread is still inside the resolver; at
// most YMaxNameLookupsRunning, beyond which a new one fails at once.
constexpr int32_t YMaxNameLookupsRunning = 8;
int32_t YNameLookupsRunning();

// Parses a dotted IPv4 address. Note the polarity: true when the text is
// NOT a valid address.
bool YParseDottedAddress(const YString& text, uint32_t& address);

// A connected socket as a stream. Reads wait until the buffer is full or the
// peer closes; every wait is bounded by the transfer time-out. Failures are
// YExceptions with code 512.
class YSocketStream : public YStream, public YNetEntity
{
public:
    YSocketStream();
    ~YSocketStream() override;
    YSocketStream(const YSocketStream&) = delete;
    YSocketStream& operator=(const YSocketStream&) = delete;

    // The bytes received; -1 when the connection ended with nothing read.
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* bytes, int32_t count) override;
    bool IsReady() override { return true; }

    void CloseSocket();
    // Throws "The network socket stream has not been initialized." (512).
    void CheckOpen() const;
    int32_t SendTo(const void* bytes, int32_t count);
    bool IsClosed() const { return mClosed != 0; }

    // This machine's name and address (the base YNetEntity).
    YNetEntity& LocalHost() { return *this; }

protected:
    intptr_t mSocket;
    uint32_t mDatagramAddress = 0;
    uint16_t mDatagramPort = 0;
    uint32_t mDatagramMode = 0;
    uint32_t mClosed = 1;
};

class YTCPClient : public YSocketStream
{
public:
    // Closes a previous socket first.
    void CreateSocket();
    // A non-zero port replaces the stored one.
    void Connect(uint16_t port);
    // CreateSocket, resolve the host (dotted address or name), Connect.
    void Open(uint16_t port, const YString& host);

    const YNetEntity& RemoteHost() const { return mRemote; }
    uint16_t GetPort() const { return mPort; }

protected:
    YNetEntity mRemote;
    uint16_t mPort = 0;
};
