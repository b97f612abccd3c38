/*
 * Carries bytes over a TCP socket and turns host names into IPv4 addresses, with transfer waits
 * bounded by the network settings. Open on the client makes the socket, takes a dotted address as
 * it is or looks the name up, and then connects. Read and Write loop over platform calls until the
 * requested count is done or the transfer stops. The settings and the resolver are shared by the
 * whole process, while the socket handle belongs to its stream until it is closed, replaced or
 * destroyed. Under a deadline a name look-up moves to a detached thread, so that the caller can
 * leave before the resolver returns.
 */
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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Handed out by reference, so a caller that keeps the reference sees later settings too.
YNetworkSettings CurrentSettings;

std::string Utf8Of(const YString& text)
{
    // The string is built from pointer and length, so the bytes need no terminating zero.
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

YString FromUtf8(const std::string& text)
{
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text.data(), static_cast<int32_t>(text.size())));
}

// A look-up loads this pointer once and keeps it, so a swap does not reach a look-up that has
// already started.
std::atomic<YNameResolver> CurrentResolver{&YSocketPlatform::LookupName};

// Look-ups whose thread is still inside the resolver (the abandoned ones
// among them). Each holds a thread until the resolver returns; beyond the
// bound a new look-up under a deadline fails at once rather than add one.
std::atomic<int32_t> lookupsRunning{0};

// What a look-up thread and its waiting side share; the last of the two to
// let go frees it.
struct LookupState
{
    // Guards the four result fields. The thread writes them in one locked block, so a waiter that
    // sees finished set also sees the whole answer.
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool found = false;
    uint32_t address = 0;
    std::string official;
};

// The resolver's look-up on a thread of its own, waited for in slices of
// the calling thread's deadline: its Check throws when it passes or is
// cancelled, and the thread then ends alone.
bool LookupWithin(const YDeadline& deadline, YNameResolver resolver, const std::string& name, uint32_t& address,
                  std::string& official)
{
    // Checked before a thread is spent: a deadline that has already passed or been cancelled
    // throws without starting a look-up.
    deadline.Check();
    if (lookupsRunning.load(std::memory_order_acquire) >= YMaxNameLookupsRunning)
        YThrow("Too many network name look-ups are still waiting for an answer.", YException::NetworkError);
    auto state = std::make_shared<LookupState>();
    // Counted before the thread starts, so that the thread's own decrement cannot come first and
    // take the count below zero.
    lookupsRunning.fetch_add(1, std::memory_order_acq_rel);
    try {
        // Everything is captured by value, because this call's frame may be gone by the time the
        // resolver returns.
        std::thread([state, resolver, name] {
            uint32_t found = 0;
            std::string canonical;
            bool ok = false;
            // An exception leaving a thread's function would end the process, so one from the
            // resolver counts as a name not found.
            try {
                ok = resolver(name, found, canonical);
            } catch (...) {
                ok = false;
            }
            {
                std::lock_guard<std::mutex> hold(state->lock);
                state->found = ok;
                state->address = found;
                state->official = std::move(canonical);
                state->finished = true;
            }
            state->done.notify_all();
            // Lowered only after the answer is published, so a caller may already have its result
            // while YNameLookupsRunning still counts this thread.
            lookupsRunning.fetch_sub(1, std::memory_order_acq_rel);
        }).detach();
    } catch (const std::system_error&) {
        // No thread came into being to lower the count, so it is given back here; otherwise each
        // failed start would use up a place for good.
        lookupsRunning.fetch_sub(1, std::memory_order_acq_rel);
        YThrow("Could not start the network name look-up.", YException::NetworkError);
    }
    std::unique_lock<std::mutex> hold(state->lock);
    // The flag is tested under the lock before each wait, so an answer that came earlier is not
    // missed and a spurious wake-up only goes round again.
    while (!state->finished) {
        if (deadline.Expired()) {
            // Released first, so the look-up thread can store its result without waiting for the
            // calls below. The wait at the end of the loop needs the lock held, so this branch has
            // to end in Check's exception.
            hold.unlock();
            YSocketPlatform::PinModule();
            deadline.Check();
        }
        // Only the look-up thread signals the condition; a cancel does not. Waiting in slices lets
        // the loop notice one at its next turn.
        const int32_t slice = YDeadline::Bound(YDeadline::SliceMs);
        state->done.wait_for(hold, std::chrono::milliseconds(slice));
    }
    address = state->address;
    official = state->official;
    return state->found;
}

bool Lookup(const std::string& name, uint32_t& address, std::string& official)
{
    YNameResolver resolver = CurrentResolver.load(std::memory_order_acquire);
    // Without a deadline the resolver runs on the calling thread and blocks it until it returns;
    // such look-ups are not counted towards the bound.
    if (const YDeadline* deadline = YDeadline::Current())
        return LookupWithin(*deadline, resolver, name, address, official);
    return resolver(name, address, official);
}

[[noreturn]] void ThrowTimedOut()
{
    YThrow("The network peer did not answer in time.", YException::NetworkError);
}

void EnsureService()
{
    // Startup is called at each entry that needs the network, since a YNetEntity can resolve names
    // without a socket ever being created.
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

int32_t YNameLookupsRunning()
{
    return lookupsRunning.load(std::memory_order_acquire);
}

YNameResolver YSetNameResolver(YNameResolver resolver)
{
    // Null puts the system's look-up back, so the stored pointer is never null and Lookup can call
    // it untested.
    return CurrentResolver.exchange(resolver != nullptr ? resolver : &YSocketPlatform::LookupName);
}

void YNetEntity::ResolveName(const YString& hostName)
{
    EnsureService();
    uint32_t found = 0;
    std::string official;
    // An empty name fails without a look-up. The fields are written only after success, so a
    // failed call leaves the earlier address, name and flag as they were.
    if (hostName.IsEmpty() || !Lookup(Utf8Of(hostName), found, official))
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
    // A name left from an earlier look-up may belong to another address.
    name.Clear();
}

void YNetEntity::ResolveLocalHost()
{
    EnsureService();
    std::string hostName;
    if (!YSocketPlatform::LocalHostName(hostName))
        YThrow("Could not resolve host network name.", YException::NetworkError);
    // Going through ResolveName makes the deadline and the bound on look-ups hold for the
    // machine's own name too.
    ResolveName(FromUtf8(hostName));
}

// One pass over the text. The address is written only on success, so the caller's value survives a
// rejected text. Octets 1, 2, 3 and 4 give 0x04030201.
bool YParseDottedAddress(const YString& text, uint32_t& address)
{
    uint32_t octets[4] = {};
    int32_t part = 0;
    int32_t digits = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.UnitAt(i);
        if (c >= u'0' && c <= u'9') {
            octets[part] = octets[part] * 10 + static_cast<uint32_t>(c - u'0');
            // 256 fails at its last digit and 0001 at its fourth. Stopping this early also keeps
            // the octet from overflowing.
            if (++digits > 3 || octets[part] > 255)
                return true;
        } else if (c == u'.' && digits > 0 && part < 3) {
            // A dot needs a digit before it, and a fourth dot is refused, which keeps part within
            // the four octets.
            ++part;
            digits = 0;
        } else {
            return true;
        }
    }
    // Catches texts that stop early: "1.2.3" ends with part at 2, and "1.2.3." with part at 3 but
    // no digits.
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
    // The stream owns its handle, which is why it cannot be copied: two copies would close the
    // same socket.
    CloseSocket();
}

void YSocketStream::CloseSocket()
{
    if (mSocket != YSocketPlatform::InvalidHandle)
        YSocketPlatform::Close(mSocket);
    // The reset makes a second close, such as the destructor's after an explicit one, do nothing.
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
    // One receive may bring only part of the request: for a count of 100, pieces of 60 and 40 make
    // a single return of 100.
    while (total < count) {
        int32_t got = YDeadline::SlicedWait(YGetNetworkSettings().transferTimeoutMs, YSocketPlatform::TimedOut,
                                            [&](int32_t wait) {
                                                return YSocketPlatform::Receive(mSocket, cursor + total,
                                                                                count - total, wait);
                                            });
        if (got == YSocketPlatform::TimedOut)
            ThrowTimedOut();
        // What has come so far is returned, possibly 0, and the connection is not marked as
        // closed.
        if (got == YSocketPlatform::WouldBlock)
            return total;
        // Bytes already gathered are delivered rather than dropped, so -1 appears only when this
        // call got none.
        if (got <= 0) {
            mClosed = 1;
            return total > 0 ? total : -1;
        }
        total += got;
    }
    return total;
}

// Either the whole count is sent or the call throws, so callers need not test for a short count.
// After a throw, part of the data may already have gone out.
int32_t YSocketStream::Write(const void* bytes, int32_t count)
{
    // A datagram goes out in one call; a loop would send the rest as a separate datagram.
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
        // Leaves the loop with a short count, which the test after it turns into an exception.
        if (result == YSocketPlatform::WouldBlock)
            break;
        if (result <= 0) {
            mClosed = 1;
            // With nothing sent the error names the disconnect; after a partial send the general
            // message below is used.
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
        // Cleared because the flag may still be set from an earlier CreateSocket, as a failed
        // look-up does not touch it.
        LocalHost().resolved = 0;
    }
    mDatagramMode = 0;
}

// Needs the socket from CreateSocket and an address in mRemote; Open provides both in that order.
// A failed connect leaves the socket with the stream.
void YTCPClient::Connect(uint16_t port)
{
    CheckOpen();
    if (port != 0)
        mPort = port;
    int32_t result =
        YSocketPlatform::Connect(mSocket, mRemote.address, mPort,
                                 YDeadline::Bound(YGetNetworkSettings().connectTimeoutMs));
    if (result == YSocketPlatform::TimedOut) {
        // When the deadline is what cut the wait short, its own error is thrown here; otherwise
        // the general time-out follows.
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
    // The flag starts as 1 and is cleared only here; Read and Write set it again when the
    // connection ends.
    mClosed = 0;
}

void YTCPClient::Open(uint16_t port, const YString& host)
{
    CreateSocket();
    uint32_t dotted = 0;
    // False means the text was a dotted address, which needs no look-up and leaves the remote name
    // empty.
    if (!YParseDottedAddress(host, dotted))
        mRemote.ResolveAddress(dotted, 0);
    else
        mRemote.ResolveName(host);
    Connect(port);
}
