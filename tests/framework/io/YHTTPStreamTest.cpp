/*
 * Drives YHTTPStream and the YTCPClient socket against a local server that records requests and
 * plays back prepared replies. Get and Post connect and set up the request, SendRequest sends it
 * and reads the reply header, and the body is then read from the stream itself. The argument of
 * SendRequest is the number of redirects it may follow. It returns false for an error status or a
 * redirect it does not follow, while a malformed or late reply raises a YException.
 */
#include "framework/io/YHTTPStream.h"
#include "framework/io/YSocketPlatform.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/framework/io/YNetworkTest.h"

#include <gtest/gtest.h>

namespace {

using Reply = YLocalHTTPServer::Reply;

const char OkReply[] = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nX-Extra: b\r\n\r\nhello";

YHTTPFields Fields(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    YHTTPFields fields;
    for (const auto& pair : pairs)
        fields.Append(YHTTPField{FromUtf8(pair.first), FromUtf8(pair.second)});
    return fields;
}

std::string ReadBody(YHTTPStream& http)
{
    return Utf8(YStream::ReadAllAsText(http, false));
}

using YHTTPStreamTest = YNetworkTest;

} // namespace

TEST_F(YHTTPStreamTest, GetSendsTheExactRequestAndReadsTheReply)
{
    YLocalHTTPServer server([](const std::string&, int) { return Reply{OkReply}; });
    YHTTPStream http;
    http.Get(YString("127.0.0.1"), YString("/a b.php"), Fields({{"cmd", "check"}, {"product", "x y"}}), server.Port());
    EXPECT_TRUE(http.RemoteHost().name.IsEmpty());
    ASSERT_TRUE(http.SendRequest(1));
    EXPECT_EQ(http.GetStatus(), 200);
    EXPECT_EQ(Utf8(http.GetStatusText()), "OK");
    EXPECT_EQ(http.GetContentLength(), 5);
    // Header names are matched without regard to case, so x-EXTRA finds X-Extra.
    EXPECT_EQ(Utf8(http.GetHeader(YString("x-EXTRA"))), "b");
    ExpectError(CatchYException([&] { http.GetHeader(YString("Location")); }), "Requested HTTP header not found.",
                YException::ProtocolError);
    EXPECT_EQ(ReadBody(http), "hello");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The whole text is compared, so the header order, the CRLF line ends and the %20 for a space
    // are all fixed here.
    EXPECT_EQ(server.Requests()[0], "GET /a%20b.php?cmd=check&product=x%20y HTTP/1.0\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.Port()) + "\r\nConnection: Close\r\n\r\n");
}

TEST_F(YHTTPStreamTest, QueryAndFormValuesAreEncodedAsUtf8)
{
    // PercentEncode works on a single name or value and so must escape & and =, while
    // EncodePathChars leaves / and ? alone because they give the path its structure.
    EXPECT_EQ(Utf8(YHTTPStream::PercentEncode(FromUtf8("a&b=c d\xC3\xA9"))), "a%26b%3Dc%20d%C3%A9");
    EXPECT_EQ(Utf8(YHTTPStream::EncodePathChars(FromUtf8("/x y/\xC3\xA9.php?"))), "/x%20y/%C3%A9.php?");
    EXPECT_EQ(Utf8(YHTTPStream::EncodeFields(Fields({{"id", "k"}, {"data", "a&b"}}))), "id=k&data=a%26b");
}

TEST_F(YHTTPStreamTest, PostSendsAnEncodedFormBody)
{
    YLocalHTTPServer server([](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\n"}; });
    YHTTPStream http;
    http.Post(YString("127.0.0.1"), YString("/form.php"), Fields({{"id", "k"}, {"data", "a&b"}}), server.Port());
    EXPECT_TRUE(http.SendRequest(1));
    ASSERT_EQ(server.Requests().size(), 1u);
    // The length counts the encoded body: "id=k" is 4, "&" is 1 and "data=a%26b" is 10, together
    // 15.
    EXPECT_EQ(server.Requests()[0], "POST /form.php HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                    "Content-Length: 15\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.Port()) + "\r\nConnection: Close\r\n\r\nid=k&data=a%26b");
}

TEST_F(YHTTPStreamTest, RelativeRedirectFollowsOnANewConnection)
{
    YLocalHTTPServer server([](const std::string& request, int) {
        return request.find("/old/y.php") != std::string::npos ? Reply{"HTTP/1.0 302 Found\nLocation: /new/x.php\n\n"}
                                                                : Reply{OkReply};
    });
    YHTTPStream http;
    http.Get(YString("127.0.0.1"), YString("/old/y.php"), YHTTPFields(), server.Port());
    EXPECT_TRUE(http.SendRequest(1));
    EXPECT_EQ(ReadBody(http), "hello");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The Location is joined to the folder of the requested path even though it starts with a
    // slash: "/old/" and "/new/x.php" give "/old/new/x.php".
    EXPECT_EQ(RequestLine(requests[1]), "GET /old/new/x.php HTTP/1.0");

    YHTTPStream once;
    once.Get(YString("127.0.0.1"), YString("/old/y.php"), YHTTPFields(), server.Port());
    // With no redirect allowed the 302 itself is the result and its status stays readable. The
    // server sees one more request, 2 + 1 = 3.
    EXPECT_FALSE(once.SendRequest(0));
    EXPECT_EQ(once.GetStatus(), 302);
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(YHTTPStreamTest, AbsoluteRedirectKeepsTheBodyOnTheSameServerOnly)
{
    // The handler needs the port for its Location, but the port is known only once the server
    // exists. It is therefore captured by reference and filled in before the first request goes
    // out.
    uint16_t port = 0;
    YLocalHTTPServer server([&port](const std::string& request, int) {
        if (request.find("/start.php") != std::string::npos)
            return Reply{"HTTP/1.0 307 Moved\nLocation: http://127.0.0.1:" + std::to_string(port) + "/z.php\n\n"};
        if (request.find("/elsewhere.php") != std::string::npos)
            return Reply{"HTTP/1.0 302 Moved\nLocation: http://localhost:" + std::to_string(port) + "/z.php\n\n"};
        return Reply{"HTTP/1.0 200 OK\n\n"};
    });
    port = server.Port();
    YHTTPStream http;
    http.Post(YString("127.0.0.1"), YString("/start.php"), Fields({{"note", "secret"}}), port);
    EXPECT_TRUE(http.SendRequest(1));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Host and port are those of the first request, so the method and the form body are both sent
    // again.
    EXPECT_EQ(RequestLine(requests[1]), "POST /z.php HTTP/1.0");
    EXPECT_NE(requests[1].find("note=secret"), std::string::npos);

    // Another host name: the form body is not sent there.
    YHTTPStream other;
    other.Post(YString("127.0.0.1"), YString("/elsewhere.php"), Fields({{"note", "secret"}}), port);
    EXPECT_FALSE(other.SendRequest(1));
    // Since localhost names this same machine, a followed redirect could show up as a fourth
    // request. Three means that only /elsewhere.php was asked for.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(YHTTPStreamTest, MalformedAndTruncatedReplies)
{
    struct Case
    {
        Reply reply;
        const char* message;
    };
    // In order: a redirect without a Location, a status line without a space, a connection closed
    // without an answer, a header line without a colon, and a reply that ends before its blank
    // line.
    const Case cases[] = {
        {Reply{"HTTP/1.0 301 Moved\n\n"}, "Requested HTTP header not found."},
        {Reply{"NoSpaceHere\n\n"}, "Invalid HTTP reply header line."},
        {Reply{"", 0, true}, "Invalid HTTP reply header."},
        {Reply{"HTTP/1.0 200 OK\nBroken header\n\n"}, "YHTTPStream invalid HTTP reply header line."},
        {Reply{"HTTP/1.0 200 OK\nContent-Length: 10\n"}, "YHTTPStream reading HTTP reply header."},
    };
    for (const Case& c : cases) {
        YLocalHTTPServer server([&c](const std::string&, int) { return c.reply; });
        YHTTPStream http;
        http.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
        ExpectError(CatchYException([&] { http.SendRequest(1); }), c.message, YException::ProtocolError);
    }
}

TEST_F(YHTTPStreamTest, ErrorStatusIsAFailureAndHeadersAreBounded)
{
    // The index counts connections from 0, so the first stream gets the error status and the
    // second one the header line of more than 20000 characters.
    YLocalHTTPServer server([](const std::string&, int index) {
        if (index == 0)
            return Reply{"HTTP/1.0 500 Internal Server Error\ncontent-LENGTH: 42\n\n"};
        return Reply{"HTTP/1.0 200 OK\nX: " + std::string(20000, 'y') + "\n\n"};
    });
    YHTTPStream http;
    http.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
    // An error status is an ordinary result: nothing is raised, and status, text and headers stay
    // readable.
    EXPECT_FALSE(http.SendRequest(1));
    EXPECT_EQ(http.GetStatus(), 500);
    EXPECT_EQ(Utf8(http.GetStatusText()), "Internal Server Error");
    EXPECT_EQ(http.GetContentLength(), 42);

    YHTTPStream huge;
    huge.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
    ExpectError(CatchYException([&] { huge.SendRequest(1); }), "Invalid HTTP reply header line.",
                YException::ProtocolError);
}

TEST_F(YHTTPStreamTest, OversizedBodyIsRefused)
{
    YNetworkSettings settings = YGetNetworkSettings();
    settings.maxReplyBodyBytes = 1000;
    YSetNetworkSettings(settings);
    YLocalHTTPServer server([](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\n" + std::string(5000, 'z')}; });
    YHTTPStream http;
    http.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
    // The reply states no length, so the header alone gives no reason to refuse it; the limit
    // takes effect while the body is read.
    ASSERT_TRUE(http.SendRequest(1));
    ExpectError(CatchYException([&] { ReadBody(http); }), "The HTTP reply is too large.", YException::ProtocolError);

    // A stream's own bound replaces the settings', either way.
    YHTTPStream larger;
    larger.SetReplyBodyLimit(5000);
    larger.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
    ASSERT_TRUE(larger.SendRequest(1));
    EXPECT_EQ(ReadBody(larger), std::string(5000, 'z'));
    YHTTPStream smaller;
    // The limit is inclusive: 5000 bytes pass a limit of 5000 above, and one less is refused.
    smaller.SetReplyBodyLimit(4999);
    smaller.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
    ASSERT_TRUE(smaller.SendRequest(1));
    ExpectError(CatchYException([&] { ReadBody(smaller); }), "The HTTP reply is too large.", YException::ProtocolError);
}

TEST_F(YHTTPStreamTest, SlowServerTimesOut)
{
    YNetworkSettings settings = YGetNetworkSettings();
    settings.transferTimeoutMs = 200;
    YSetNetworkSettings(settings);
    YLocalHTTPServer server([](const std::string&, int) { return Reply{OkReply, 1200}; });
    YHTTPStream http;
    http.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), server.Port());
    auto start = std::chrono::steady_clock::now();
    ExpectError(CatchYException([&] { http.SendRequest(1); }), "The network peer did not answer in time.",
                YException::NetworkError);
    // Staying under 1000 ms shows that the 200 ms timeout ended the wait and not the reply due
    // after 1200 ms. The time is taken before the server is destroyed, as its destructor waits for
    // the delayed answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(YHTTPStreamTest, ConnectAndResolveFailures)
{
    uint16_t port = YLocalHTTPServer::UnusedPort();
    YHTTPStream refused;
    // Get connects at once, so an unreachable host already raises here and no SendRequest is
    // needed.
    ExpectError(CatchYException([&] { refused.Get(YString("127.0.0.1"), YString("/"), YHTTPFields(), port); }),
                "Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(port) + ", code -1).",
                YException::NetworkError);
    YHTTPStream unknown;
    // The top-level name "invalid" is reserved and does not resolve, so the test depends on no
    // real host.
    ExpectError(CatchYException([&] {
                    unknown.Get(YString("no-such-host.invalid"), YString("/"), YHTTPFields(), 80);
                }),
                "Could not resolve network name \"no-such-host.invalid\".", YException::NetworkError);
}

TEST_F(YHTTPStreamTest, SocketReadsUntilThePeerCloses)
{
    YLocalHTTPServer server([](const std::string&, int) { return Reply{std::string(40, 'q')}; });
    YTCPClient client;
    client.Open(server.Port(), YString("127.0.0.1"));
    EXPECT_EQ(client.Write("", 0), 0);
    // The blank line completes a request for the server; without it the server would go on
    // receiving and send no reply.
    client.Write("x\n\n", 3);
    char buffer[100];
    // Read keeps collecting until the buffer is full or the peer closes, so it returns all 40
    // bytes of the 100 asked for. Only the next call reports the end, with -1.
    EXPECT_EQ(client.Read(buffer, 100), 40);
    EXPECT_TRUE(client.IsClosed());
    EXPECT_EQ(client.Read(buffer, 100), -1);
    client.CloseSocket();
    ExpectError(CatchYException([&] { client.Read(buffer, 1); }),
                "The network socket stream has not been initialized.", YException::NetworkError);
    ExpectError(CatchYException([&] { client.Write("x", 1); }), "Could not write to socket stream.",
                YException::NetworkError);
}

TEST_F(YHTTPStreamTest, DottedAddressPolarity)
{
    uint32_t address = 0;
    // The result is true for failure and false for success. The address is stored in network
    // order, so its first byte in memory is 192 on any machine.
    EXPECT_FALSE(YParseDottedAddress(YString("192.168.1.20"), address));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address);
    EXPECT_EQ(bytes[0], 192);
    EXPECT_EQ(bytes[3], 20);
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1..2.3", "example.com"})
        EXPECT_TRUE(YParseDottedAddress(YString(bad), address)) << bad;
}
