// libFuzzer target for the HTTP client's reply reader: a local server on
// 127.0.0.1 answers each request with the input, the client reads the status
// line, the headers and the body as every network job does. Beyond no
// crash: success only for a 2xx status; no more headers than the bound, none
// longer than the line bound; never more body bytes than the body bound.
// links: YIO
// corpus: httpreply
#include "framework/core/YException.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YSocketPlatform.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int32_t MaxHeaders = 16;
constexpr int32_t MaxLineBytes = 256;
constexpr int64_t MaxBodyBytes = 4096;

std::mutex replyLock;
std::string reply;

YLocalHTTPServer& Server()
{
    static YLocalHTTPServer* server = [] {
        YFuzzExpect(YSocketPlatform::Startup(), "no sockets");
        YNetworkSettings settings = YGetNetworkSettings();
        settings.connectTimeoutMs = 2000;
        settings.transferTimeoutMs = 2000;
        settings.maxHeaderCount = MaxHeaders;
        settings.maxHeaderLineBytes = MaxLineBytes;
        settings.maxReplyBodyBytes = MaxBodyBytes;
        YSetNetworkSettings(settings);
        // Lives as long as the process (the exit handlers may still run
        // while a connection closes).
        return new YLocalHTTPServer([](const std::string&, int) {
            std::lock_guard<std::mutex> hold(replyLock);
            return YLocalHTTPServer::Reply{reply};
        });
    }();
    return *server;
}

// Counts the headers the reader hands over and checks each one's length.
class CountingStream : public YHTTPStream
{
public:
    void AddReplyHeader(const YString& name, const YString& value) override
    {
        ++headers;
        // Name and value come from one line of at most the bound's bytes;
        // each unit of a decoded text comes from at least one byte.
        YFuzzExpect(name.Length() + value.Length() < MaxLineBytes, "a header longer than the line bound");
        YHTTPStream::AddReplyHeader(name, value);
    }
    int32_t headers = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    YLocalHTTPServer& server = Server();
    {
        std::lock_guard<std::mutex> hold(replyLock);
        reply.assign(reinterpret_cast<const char*>(data), size);
    }
    CountingStream stream;
    try {
        stream.Get(YString("127.0.0.1"), YString("/reply.php"), YHTTPFields(), server.Port());
        const bool ok = stream.SendRequest(0);
        YFuzzExpect(!ok || stream.GetStatus() / 100 == 2, "success without a 2xx status");
        YFuzzExpect(stream.headers <= MaxHeaders, "more headers than the bound");
        char buffer[1024];
        int64_t total = 0;
        for (;;) {
            const int32_t got = stream.Read(buffer, sizeof buffer);
            if (got <= 0)
                break;
            total += got;
            YFuzzExpect(total <= MaxBodyBytes, "a body beyond its bound was read");
        }
    } catch (const YException&) {
        YFuzzExpect(stream.headers <= MaxHeaders, "more headers than the bound");
    }
    return 0;
}
