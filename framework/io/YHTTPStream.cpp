/*
 * Sends GET and form POST requests over a socket stream and leaves the reply body for the caller
 * to read. Get or Post comes first: it opens the connection and stores the host, path and encoded
 * parameters. SendRequest then writes the request from that state, parses the status line and
 * headers, and calls itself again on a new connection for a redirect. After it returns, GetHeader
 * searches the sorted reply headers and Read delivers the body while counting it against a limit.
 */
#include "framework/io/YHTTPStream.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YSocketPlatform.h"
#include "framework/io/YStreamReader.h"

#include <algorithm>

namespace {

constexpr int32_t StatusDigits = 3;

// Accepts ASCII letters and digits alone, so punctuation such as a hyphen or a dot is escaped too.
bool IsUnreserved(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

void AppendEscape(YString& out, uint8_t byte)
{
    const char16_t escape[3] = {u'%', static_cast<char16_t>(YHexDigits[byte >> 4]),
                                static_cast<char16_t>(YHexDigits[byte & 15])};
    out.AppendUnits(escape, 3);
}

// Strips every unit up to and including the space, so tabs and control characters go as well. For
// an all-blank text start reaches end and the length taken is 0.
YString TrimBlanks(const YString& text)
{
    int32_t start = 0;
    int32_t end = text.Length();
    while (start < end && text.UnitAt(start) <= u' ')
        ++start;
    while (end > start && text.UnitAt(end - 1) <= u' ')
        --end;
    return text.Mid(start, end - start);
}

// Sorting and searching both use this comparison; they must agree on the order or the binary
// search in GetHeader misses entries.
int32_t CompareNames(const YString& a, const YString& b)
{
    return YString::CompareRegion(a, 0, b, 0);
}

YString Formatted(const char* pattern, const YString& argument)
{
    YFormat format(YTranslate(pattern));
    format.ArgString(argument);
    return format.GetString();
}

YString Formatted(const char* pattern, int64_t argument)
{
    YFormat format(YTranslate(pattern));
    format.ArgInt64(argument);
    return format.GetString();
}

} // namespace

YHTTPStream::YHTTPStream() = default;

YHTTPStream::~YHTTPStream() = default;

YString YHTTPStream::PercentEncode(const YString& text)
{
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    YString out;
    for (int32_t i = 0; i < bytes.Length(); ++i) {
        uint8_t byte = bytes.Bytes()[i];
        if (IsUnreserved(byte)) {
            const char16_t unit = byte;
            out.AppendUnits(&unit, 1);
        } else {
            AppendEscape(out, byte);
        }
    }
    return out;
}

// Escapes blanks, control bytes below the space and non-ASCII bytes, since a raw space or line
// break would split the request line. Slashes, question marks and percent signs pass through, so a
// path that is already escaped is not escaped twice.
YString YHTTPStream::EncodePathChars(const YString& path)
{
    YByteData bytes = YString::ToUTF8Buffer(path, false);
    YString out;
    for (int32_t i = 0; i < bytes.Length(); ++i) {
        uint8_t byte = bytes.Bytes()[i];
        if (byte <= ' ' || byte >= 0x80) {
            AppendEscape(out, byte);
        } else {
            const char16_t unit = byte;
            out.AppendUnits(&unit, 1);
        }
    }
    return out;
}

// Names and values are encoded before joining, so an ampersand or equals sign inside them cannot
// be taken for a separator. The fields a = "1 2" and b = "x" give a=1%202&b=x.
YString YHTTPStream::EncodeFields(const YHTTPFields& fields)
{
    YString out;
    for (int32_t i = 0; i < fields.Count(); ++i) {
        if (i > 0)
            out.AppendLiteral("&");
        out.Append(PercentEncode(fields[i].name)).AppendLiteral("=").Append(PercentEncode(fields[i].value));
    }
    return out;
}

void YHTTPStream::Prepare(const YString& host, const YString& path, uint16_t port, int32_t method)
{
    // Stays -1 until a status line has been parsed.
    mStatus = -1;
    mMethod = method;
    mReplyHeaders.Clear();
    mReadingBody = false;
    mBodyRead = 0;
    Open(port, host);
    // ReadHeaderLine takes a read of less than one byte as the end of the stream, so the socket
    // has to wait for data.
    YSocketPlatform::SetBlocking(mSocket);
    mHost = host;
    mPath = path;
    mHTTPPort = port;
    mBody.Clear();
    mQuery.Clear();
}

void YHTTPStream::Get(const YString& host, const YString& path, const YHTTPFields& parameters, uint16_t port)
{
    Prepare(host, path, port, GetMethod);
    // Must follow Prepare, which clears the query.
    mQuery = EncodeFields(parameters);
}

void YHTTPStream::Post(const YString& host, const YString& path, const YHTTPFields& parameters, uint16_t port)
{
    Prepare(host, path, port, PostMethod);
    if (parameters.Count() > 0)
        mBody.WriteText(EncodeFields(parameters));
}

void YHTTPStream::AddReplyHeader(const YString& name, const YString& value)
{
    mReplyHeaders.Append(YHTTPField{name, value});
}

void YHTTPStream::SortReplyHeaders()
{
    // The stable sort keeps headers of the same name in the order they arrived.
    std::stable_sort(mReplyHeaders.begin(), mReplyHeaders.end(), [](const YHTTPField& a, const YHTTPField& b) {
        return CompareNames(a.name, b.name) < 0;
    });
}

// Needs the list sorted by SortReplyHeaders. Among repeated names it returns the one the halving
// meets first, and it throws when there is none.
YString YHTTPStream::GetHeader(const YString& name) const
{
    int32_t low = 0;
    int32_t high = mReplyHeaders.Count() - 1;
    while (low <= high) {
        int32_t middle = low + (high - low) / 2;
        int32_t order = CompareNames(mReplyHeaders[middle].name, name);
        if (order == 0)
            return mReplyHeaders[middle].value;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    YThrow("Requested HTTP header not found.", YException::ProtocolError);
}

// One byte per socket read, so that the body stays untouched for the caller.
bool YHTTPStream::ReadHeaderLine(YString& line)
{
    const int32_t limit = std::max(YGetNetworkSettings().maxHeaderLineBytes, 1);
    std::string bytes;
    bool any = false;
    for (;;) {
        char byte = 0;
        if (YSocketStream::Read(&byte, 1) < 1)
            break;
        any = true;
        if (byte == '\n')
            break;
        if (byte == '\r')
            continue;
        if (static_cast<int32_t>(bytes.size()) >= limit)
            YThrow("Invalid HTTP reply header line.", YException::ProtocolError);
        bytes.push_back(byte);
    }
    // Tells the end of the stream from an empty line: a bare line end returns true with an empty
    // text, which closes the header block.
    if (!any)
        return false;
    line = YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(bytes.data(), static_cast<int32_t>(bytes.size())));
    return true;
}

// Returns true for a 2xx status and false for other statuses, an unsupported method or a refused
// redirect; a malformed reply throws.
bool YHTTPStream::SendRequest(int32_t redirectsLeft)
{
    if (mMethod != GetMethod && mMethod != PostMethod)
        return false;
    YBufferedWriter writer(*this, YString("utf-8"));
    // HTTP ends every request line with a carriage return and a line feed.
    auto send = [&writer](const YString& text) { writer.WriteText(text + YString("\r\n")); };
    YString encodedPath = EncodePathChars(mPath);
    if (mMethod == GetMethod) {
        YString target = encodedPath;
        if (!mQuery.IsEmpty())
            target.AppendLiteral("?").Append(mQuery);
        send(Formatted("GET {0} HTTP/1.0", target));
    } else {
        send(Formatted("POST {0} HTTP/1.0", encodedPath));
        send(YString("Content-Type: application/x-www-form-urlencoded"));
        send(Formatted("Content-Length: {0}", static_cast<int64_t>(mBody.Size())));
    }
    YFormat hostLine{YString("Host: {0}:{1}")};
    hostLine.ArgString(mHost);
    hostLine.ArgInt64(mHTTPPort);
    send(hostLine.GetString());
    send(YString("Connection: Close"));
    for (const YHTTPField& header : mRequestHeaders) {
        YFormat field{YString("{0}: {1}")};
        field.ArgString(header.name);
        field.ArgString(header.value);
        send(field.GetString());
    }
    send(YString());
    // The body bypasses the writer's buffer, so the headers must be flushed first or the body
    // would overtake them.
    writer.Flush();
    if (mBody.Size() > 0) {
        // The rewind is also what lets a redirect on the same server send the body again.
        mBody.Seek(0, YStream::FromStart);
        YStream::CopyTo(mBody, *this);
    }

    mReplyHeaders.Clear();
    YString line;
    if (!ReadHeaderLine(line))
        YThrow("Invalid HTTP reply header.", YException::ProtocolError);
    int32_t space = line.Find(u' ', 0);
    if (space < 0)
        YThrow("Invalid HTTP reply header line.", YException::ProtocolError);
    // In "HTTP/1.1 404 Not Found" the space is at 8, so the code is read from 9 to 11 and the text
    // from 12 on.
    mStatus = static_cast<int32_t>(YString::ToInt64(line.Mid(space + 1, StatusDigits), 10));
    mStatusText = TrimBlanks(line.Mid(space + 1 + StatusDigits, line.Length()));
    // Remains 0 when the reply has no length header, so 0 does not prove an empty body.
    mContentLength = 0;
    const int32_t maxHeaders = std::max(YGetNetworkSettings().maxHeaderCount, 0);
    for (;;) {
        if (!ReadHeaderLine(line))
            YThrow("YHTTPStream reading HTTP reply header.", YException::ProtocolError);
        if (line.IsEmpty())
            break;
        // Splits at the first colon, which leaves later ones, as in a URL with a port, in the
        // value.
        int32_t colon = line.Find(u':', 0);
        if (colon < 0)
            YThrow("YHTTPStream invalid HTTP reply header line.", YException::ProtocolError);
        if (mReplyHeaders.Count() >= maxHeaders)
            YThrow("YHTTPStream invalid HTTP reply header line.", YException::ProtocolError);
        YString name = TrimBlanks(line.Mid(0, colon));
        YString value = TrimBlanks(line.Mid(colon + 1, line.Length()));
        AddReplyHeader(name, value);
        if (CompareNames(name, YString("Content-length")) == 0)
            mContentLength = YString::ToInt64(value, 10);
    }
    SortReplyHeaders();
    mReadingBody = true;
    mBodyRead = 0;

    // With no redirects left, a 3xx reply returns false and its body stays readable. One without a
    // Location header makes GetHeader throw.
    if (redirectsLeft >= 1 && mStatus / 100 == 3) {
        YString location = GetHeader(YString("Location"));
        YString host = mHost;
        YString path;
        uint16_t port = mHTTPPort;
        if (YString::FindNoCase(location, YString("://"), 0) >= 0)
            YSplitURL(location, host, path, port);
        else
            path = YSiblingPath(mPath, location);
        // Compared before mHost and mHTTPPort are overwritten; another port on the same host
        // counts as another server.
        bool sameServer = YString::CompareRegion(host, 0, mHost, 0) == 0 && port == mHTTPPort;
        // A form body never travels to a server the caller did not name.
        if (!sameServer && mBody.Size() > 0)
            return false;
        mHost = host;
        mPath = path;
        mHTTPPort = port;
        // The new location carries its own query, so the original parameters must not be added to
        // it.
        mQuery.Clear();
        mReadingBody = false;
        Open(mHTTPPort, mHost);
        YSocketPlatform::SetBlocking(mSocket);
        return SendRequest(redirectsLeft - 1);
    }
    return mStatus / 100 == 2;
}

int32_t YHTTPStream::Read(void* buffer, int32_t count)
{
    int32_t got = YSocketStream::Read(buffer, count);
    if (got > 0 && mReadingBody) {
        mBodyRead += got;
        // A negative mReplyBodyLimit falls back to the network setting, and a resulting limit of 0
        // or less means none. With a limit of 1000, two reads of 600 bytes make the second one
        // throw, at 1200. Header bytes are not counted, because ReadHeaderLine calls the base Read
        // directly.
        const int64_t limit = mReplyBodyLimit >= 0 ? mReplyBodyLimit : YGetNetworkSettings().maxReplyBodyBytes;
        if (limit > 0 && mBodyRead > limit)
            YThrow("The HTTP reply is too large.", YException::ProtocolError);
    }
    return got;
}
