/*
 * Runs the server on a thread of its own, which takes one connection at a time: it reads the
 * request, records it, asks the handler for a reply, sends that and closes the connection. The
 * handler and a reply's hold function therefore run on the server thread, while the test thread
 * calls Requests and the destructor. The free functions split recorded requests into first line,
 * header block and form fields, and HeaderEnd also tells the server when a request's header is
 * complete.
 */
#pragma once

// A small HTTP/1.0 server on 127.0.0.1 (ephemeral port) for the network
// tests: it records every request and answers with what the test's handler
// returns, optionally late or not at all.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using YTestSocket = SOCKET;
inline void YTestCloseSocket(YTestSocket s) { closesocket(s); }
inline bool YTestSocketValid(YTestSocket s) { return s != INVALID_SOCKET; }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using YTestSocket = int;
inline void YTestCloseSocket(YTestSocket s) { ::close(s); }
inline bool YTestSocketValid(YTestSocket s) { return s >= 0; }
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Where a request's header block ends (its blank line, after CRLF or bare
// line feeds) and the separator's length; npos while it has not ended.
inline size_t HeaderEnd(const std::string& request, size_t& separator)
{
    // The earlier blank line wins, so one inside the body is not taken for the header's end. "GET
    // / HTTP/1.0\r\n\r\n" gives 14 with a separator of 4, and "x\n\n" gives 1 with 2. With neither
    // present the result is npos and the separator is 2, so callers must test the result first.
    const size_t crlf = request.find("\r\n\r\n");
    const size_t lf = request.find("\n\n");
    separator = crlf != std::string::npos && (lf == std::string::npos || crlf < lf) ? 4 : 2;
    return separator == 4 ? crlf : lf;
}

// A request's first line, without its line end.
inline std::string RequestLine(const std::string& request)
{
    const std::string line = request.substr(0, request.find('\n'));
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

class YLocalHTTPServer
{
public:
    struct Reply
    {
        std::string bytes;
        int delayMs = 0;      // wait before answering
        bool hangUp = false;  // close without answering
        // With a hold: the first holdAfter bytes, then hold() runs (the
        // client has part of the reply meanwhile), then the rest.
        size_t holdAfter = 0;
        std::function<void()> hold = nullptr;
        // Above 0: one byte every trickleMs (until the client or the server
        // goes).
        int trickleMs = 0;
    };
    using Handler = std::function<Reply(const std::string& request, int index)>;

    explicit YLocalHTTPServer(Handler handler) : mHandler(std::move(handler))
    {
        // On Windows the socket library must already be started, since nothing here does so.
        mListener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        address.sin_port = 0;
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mListener, 8);
        socklen_t length = sizeof address;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        // The thread starts last, when the socket listens and all members exist. Started from the
        // initializer list it could use the stop flag and the mutex before they are constructed,
        // as they are declared after it.
        mThread = std::thread([this] { Serve(); });
    }

    ~YLocalHTTPServer()
    {
        // The flag must be set before the wake-up connection, or Serve would treat that as a
        // client and wait for its request.
        mStopping = true;
        // Wake the blocked accept with a connection of our own.
        YTestSocket wake = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(mPort);
        ::connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // This waits for the connection in progress, including any reply delay. A client that has
        // not sent a whole request must be closed first, or the thread stays in recv. The listener
        // is closed only afterwards because the thread still uses it.
        mThread.join();
        YTestCloseSocket(wake);
        YTestCloseSocket(mListener);
    }

    uint16_t Port() const { return mPort; }

    // Returns a copy, since the server thread may append meanwhile. A request is recorded before
    // it is answered, so a client that has its reply will find its request here.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRequests;
    }

    // A port on which nothing listens (bound, then released).
    static uint16_t UnusedPort()
    {
        YTestSocket s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        YTestCloseSocket(s);
        return ntohs(address.sin_port);
    }

private:
    static std::string ReadRequest(YTestSocket client)
    {
        std::string request;
        size_t headerEnd = std::string::npos;
        size_t expected = 0;
        char buffer[4096];
        for (;;) {
            // A request is complete when the header and the announced body have arrived. A body of
            // 15 bytes after a header block of 120 needs 135; without a Content-Length the header
            // is enough. If the client closes early, what came so far is returned.
            if (headerEnd != std::string::npos && request.size() >= headerEnd + expected)
                return request;
            int got = static_cast<int>(::recv(client, buffer, sizeof buffer, 0));
            if (got <= 0)
                return request;
            request.append(buffer, static_cast<size_t>(got));
            if (headerEnd == std::string::npos) {
                size_t separator = 0;
                // The whole text is searched again after each piece, so a blank line split across
                // two receives is still found.
                size_t blank = HeaderEnd(request, separator);
                if (blank == std::string::npos)
                    continue;
                headerEnd = blank + separator;
                std::string head = request.substr(0, blank);
                for (char& c : head)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                size_t field = head.find("content-length:");
                // Only the lower-cased header is searched, so any spelling matches and the body
                // cannot. 15 is the length of "content-length:", and stoul skips the space after
                // it.
                if (field != std::string::npos)
                    expected = std::stoul(head.substr(field + 15));
            }
        }
    }

    void Serve()
    {
        for (int index = 0;; ++index) {
            YTestSocket client = ::accept(mListener, nullptr, nullptr);
            if (mStopping || !YTestSocketValid(client)) {
                if (YTestSocketValid(client))
                    YTestCloseSocket(client);
                return;
            }
            std::string request = ReadRequest(client);
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mRequests.push_back(request);
            }
            // The handler runs without the lock, so it may take its time or call Requests itself
            // without a deadlock.
            Reply reply = mHandler(request, index);
            if (reply.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            if (reply.trickleMs > 0) {
                for (size_t i = 0; i < reply.bytes.size() && !mStopping; ++i) {
#ifdef MSG_NOSIGNAL
                    // Where the flag exists, sending to a client that has gone returns an error,
                    // which ends the loop, instead of raising a signal that would end the process.
                    constexpr int NoSignal = MSG_NOSIGNAL;
#else
                    constexpr int NoSignal = 0;
#endif
                    if (::send(client, reply.bytes.data() + i, 1, NoSignal) != 1)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleMs));
                }
            } else if (!reply.hangUp && !reply.bytes.empty()) {
                // The minimum keeps the first part within the reply: with holdAfter 10 and 5
                // bytes, all 5 go out first and nothing is left for after the hold.
                const size_t first = reply.hold ? std::min(reply.holdAfter, reply.bytes.size()) : reply.bytes.size();
                ::send(client, reply.bytes.data(), static_cast<int>(first), 0);
                if (reply.hold) {
                    reply.hold();
                    ::send(client, reply.bytes.data() + first, static_cast<int>(reply.bytes.size() - first), 0);
                }
            }
            // Closing also marks the end of a body whose reply gives no length.
            YTestCloseSocket(client);
        }
    }

    Handler mHandler;
    YTestSocket mListener;
    uint16_t mPort = 0;
    std::thread mThread;
    std::atomic<bool> mStopping{false};
    std::mutex mMutex;
    std::vector<std::string> mRequests;
};

// Decodes %XX and "+" of a form field.
inline std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present, otherwise the percent sign is kept as it is. In "a%26b" the
        // digits 26 become "&" and the index moves on to the b.
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

// The fields of a recorded form POST, decoded.
inline std::vector<std::pair<std::string, std::string>> FormOf(const std::string& request)
{
    std::vector<std::pair<std::string, std::string>> form;
    size_t separator = 0;
    // The request must hold a complete header block, as the position is used without a test for
    // npos.
    std::string body = request.substr(HeaderEnd(request, separator) + separator);
    size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        size_t end = body.find('&', start);
        // Fields are split before they are decoded, so an encoded separator stays inside its
        // value: "id=k&data=a%26b" gives id with "k" and data with "a&b".
        std::string pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t equals = pair.find('=');
        form.emplace_back(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return form;
}
