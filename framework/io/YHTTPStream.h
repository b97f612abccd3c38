#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YString.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YSocketStream.h"

#include <cstdint>

// One name/value pair of a request, a form or a reply header.
struct YHTTPField
{
    YString name;
    YString value;
};

using YHTTPFields = YArray<YHTTPField>;

// The HTTP/1.0 client: one request per connection ("Connection: Close"),
// GET with a query or POST with a form body, at most a given number of
// redirects, then the reply body read as an ordinary stream. Names and
// values of queries and forms are UTF-8 and percent-encoded, so any text
// reaches the server unchanged. Belongs to the thread that made it.
class YHTTPStream : public YTCPClient
{
public:
    enum Method : int32_t
    {
        GetMethod = 0,
        PostMethod = 1,
    };

    YHTTPStream();
    ~YHTTPStream() override;

    // Connects and prepares a GET; sends nothing yet.
    void Get(const YString& host, const YString& path, const YHTTPFields& parameters, uint16_t port);
    // Connects and prepares a POST with the parameters as its form body.
    void Post(const YString& host, const YString& path, const YHTTPFields& parameters, uint16_t port);
    // Sends the request, reads the status line and headers, follows a
    // redirect while redirectsLeft >= 1 (a request with a body only to the
    // same host and port), and gives true when the final status is 2xx.
    bool SendRequest(int32_t redirectsLeft);
    // For SendRequest: a redirect is answered as the final status.
    static constexpr int32_t NoRedirects = 0;

    // Throws "Requested HTTP header not found." (513).
    YString GetHeader(const YString& name) const;
    virtual void AddReplyHeader(const YString& name, const YString& value);
    int64_t GetContentLength() const { return mContentLength; }
    int64_t GetSize() override { return mContentLength; }
    // The reply body; bounded by the settings' maxReplyBodyBytes unless
    // this stream has a bound of its own.
    int32_t Read(void* buffer, int32_t count) override;
    // This stream's bound of the reply body (0: none) in place of the
    // settings'; a negative one goes back to the settings'.
    void SetReplyBodyLimit(int64_t limit) { mReplyBodyLimit = limit; }

    int32_t GetStatus() const { return mStatus; }
    const YString& GetStatusText() const { return mStatusText; }
    const YString& GetHost() const { return mHost; }
    const YString& GetPath() const { return mPath; }
    const YString& GetQuery() const { return mQuery; }

    // Every byte of the UTF-8 form outside A-Z, a-z and 0-9 as %XX.
    static YString PercentEncode(const YString& text);
    // Bytes of the UTF-8 form that are 32 or less or 128 or more as %XX.
    static YString EncodePathChars(const YString& path);
    // name=value pairs, percent-encoded, joined by "&".
    static YString EncodeFields(const YHTTPFields& fields);

private:
    void Prepare(const YString& host, const YString& path, uint16_t port, int32_t method);
    bool ReadHeaderLine(YString& line);
    void SortReplyHeaders();

    YHTTPFields mRequestHeaders;
    YHTTPFields mReplyHeaders;
    YString mHost;
    YString mPath;
    YString mQuery;
    uint16_t mHTTPPort = 0;
    YMemoryStream mBody;
    int64_t mContentLength = 0;
    int32_t mStatus = -1;
    YString mStatusText;
    int32_t mMethod = GetMethod;
    int64_t mBodyRead = 0;
    int64_t mReplyBodyLimit = -1;
    bool mReadingBody = false;
};
