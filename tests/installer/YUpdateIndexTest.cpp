/*
 * Checks how an update index becomes an offer and how the index is downloaded. XML literals are
 * loaded into items, an offer is built from an index and an installed state, and a summary counts
 * that offer with one flag for each package. The client tests sign an index with test keys, serve
 * it from a local HTTP server and load it through the client, so that a signature, parse or
 * transport failure surfaces as the text of a YException. Texts are compared as UTF-8.
 */
#include "framework/core/YException.h"
#include "installer/YUpdateIndex.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A failed ASSERT_TRUE leaves this helper but not the calling test, which then goes on with the
// item as it is. The macro also needs the void return type.
void LoadXml(YXmlItem& item, const std::string& text)
{
    YMemoryStream stream;
    Fill(stream, text);
    ASSERT_TRUE(item.LoadComplete(stream));
}

// Turns the outcome of an action into a string to compare. An action that does not throw gives the
// marker text, so a missing exception fails the comparison; exceptions of other types pass
// through.
std::string Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const YException& e) {
        return Utf8(e.Message());
    }
    return "(no exception)";
}

} // namespace

TEST(YUpdateSizeText, Thresholds)
{
    // The unit changes at 10 * 1024 of the smaller one, and the remainder is cut off: 10485759 /
    // 1024 is about 10239.99 and reads "10239 kB", while one byte more is 10 * 1024 * 1024 and
    // reads "10 MB".
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 B"},          {10239, "10239 B"},     {10240, "10 kB"},         {10485759, "10239 kB"},
        {10485760, "10 MB"}, {10737418239LL, "10239 MB"}, {10737418240LL, "10 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Utf8(YUpdateSizeText(bytes)), text) << bytes;
}

TEST(YUpdateServerAddress, FromState)
{
    YUpdateKeys keys;
    // The last case has no updateaddress and takes its host and port from this call, which
    // therefore has to come before FromState.
    keys.SetServer("updates.example:8080");
    struct Case
    {
        const char* state;
        const char* host;
        uint16_t port;
        const char* path;
    };
    // An updateaddress takes precedence over an id, defaults to port 80 and gets one slash before
    // the question mark whether or not it ends in one. With an id alone, the id goes
    // percent-encoded into the query: "Quill box" becomes name=Quill%20box.
    const Case cases[] = {
        {R"(<install updateaddress="host.example/dir"/>)", "host.example", 80, "/dir/?"},
        {R"(<install updateaddress="host.example/dir/" id="x"/>)", "host.example", 80, "/dir/?"},
        {R"(<install updateaddress="host.example"/>)", "host.example", 80, "/?"},
        {R"(<install updateaddress="127.0.0.1:4711/a/b"/>)", "127.0.0.1", 4711, "/a/b/?"},
        {R"(<install id="Quill box"/>)", "updates.example", 8080, "/downloadupdate/?name=Quill%20box&"},
    };
    for (const Case& c : cases) {
        YXmlItem state;
        LoadXml(state, c.state);
        const YUpdateServerAddress address = YUpdateServerAddress::FromState(state);
        EXPECT_EQ(Utf8(address.host), c.host) << c.state;
        EXPECT_EQ(address.port, c.port) << c.state;
        EXPECT_EQ(Utf8(address.path), c.path) << c.state;
    }
    // A name leads to no server: with neither updateaddress nor id the state is refused.
    YXmlItem state;
    LoadXml(state, R"(<install name="x"/>)");
    EXPECT_EQ(Message([&] { YUpdateServerAddress::FromState(state); }),
              "Sorry. This software does not support automatic updates.");
}

TEST(YUpdateOffer, NewerUpdatesAndUninstalledPackages)
{
    YXmlItem state;
    LoadXml(state, R"(<install time="2011-10-25 14:58:34"><files/>
        <package time="2012-01-01 10:00:00" name="Old pack"/></install>)");
    YXmlItem index;
    // Updates must be strictly newer than 14:58:34, so "Same" drops out and "Later", one second
    // on, stays. Packages are matched with installed ones by time and not by name: "Installed
    // pack" has the time of "Old pack" and drops out, while "Old-time pack" is offered although it
    // is older than the installation.
    LoadXml(index, R"(<index>
        <update name="Same" time="2011-10-25 14:58:34" size="10" filename="same.dat"/>
        <update name="Later" time="2011-10-25 14:58:35" size="20" filename="dir/later.pkg">Line one
line two</update>
        <update name="Earlier" time="2010-01-01 00:00:00" size="30" filename="early.pkg"/>
        <update name="Installed pack" time="2012-01-01 10:00:00" package="1" size="40" filename="p1.pkg"/>
        <update name="New pack" time="2012-01-02 10:00:00" package="1" size="10240" filename="p2.pkg"/>
        <update name="Old-time pack" time="2001-01-01 00:00:00" package="1" size="50" filename="p3"/>
        <other name="ignored"/></index>)");
    YUpdateOffer offer;
    offer.Build(index, state);
    ASSERT_EQ(offer.updates.size(), 1u);
    EXPECT_EQ(Utf8(offer.updates[0].name), "Later");
    EXPECT_EQ(Utf8(offer.updates[0].FileTitle()), "later");
    ASSERT_EQ(offer.packages.size(), 2u);
    EXPECT_EQ(Utf8(offer.packages[0].name), "New pack");
    EXPECT_EQ(Utf8(offer.packages[1].FileTitle()), "p3");
    // The row is a copy, so the offer stays as built for the summaries below. Line feeds vanish
    // from the row text without leaving a space, hence "Line oneline two".
    YUpdateEntry row = offer.updates[0];
    row.description = FromUtf8("Line one\nline two\n");
    EXPECT_EQ(Utf8(YUpdateRowText(row)),
              "<tr><td valign=center width=140><center>20 B<center><i>2011-10-25 14:58:35</i></td><td><justify>"
              "<b>Later</b></justify>Line oneline two</td></tr>");

    // The flags follow the order of offer.packages. Updates need no flag, so 1 entry remains with
    // no package checked.
    YUpdateSummary none = YUpdateSummary::Of(offer, {false, false});
    EXPECT_EQ(none.EntriesToProcess(), 1);
    YUpdateSummary one = YUpdateSummary::Of(offer, {true, false});
    EXPECT_EQ(one.packageCount, 1);
    EXPECT_EQ(one.packagesListed, 2);
    // The update's 20 B and the checked package's 10240 B make 10260 B, which is shown as 10 kB.
    EXPECT_EQ(Utf8(one.Text()), "<tr><td><p>Number of updates: 1<p>Size: 20 B</td><td><p>Number of packages: 1 of "
                                "2<p>Size: 10 kB</td><td valign=center><p><b>To download: <cred>10 kB</cred></b>");

    YUpdateOffer packagesOnly;
    YXmlItem noUpdates;
    LoadXml(noUpdates, R"(<index><update name="P" time="2012-01-02 10:00:00" package="1" size="1" filename="p"/></index>)");
    packagesOnly.Build(noUpdates, state);
    // Packages alone give nothing to process until one of them is checked.
    EXPECT_FALSE(YUpdateSummary::Of(packagesOnly, {false}).CanProcess());
    EXPECT_TRUE(YUpdateSummary::Of(packagesOnly, {true}).CanProcess());

    // Sizes an index gives past the range add up to its end instead of
    // overflowing.
    YUpdateOffer huge = offer;
    // Two thirds of the range fit once, so updateSize stays exact. Two packages of that size would
    // need four thirds, so packageSize stops at INT64_MAX.
    huge.updates[0].size = INT64_MAX / 3 * 2;
    for (YUpdateEntry& package : huge.packages)
        package.size = INT64_MAX / 3 * 2;
    const YUpdateSummary all = YUpdateSummary::Of(huge, {true, true});
    EXPECT_EQ(all.packageSize, INT64_MAX);
    EXPECT_EQ(all.updateSize, INT64_MAX / 3 * 2);
    EXPECT_GT(all.Text().Length(), 0);

    // Without a valid installed time every update is newer.
    YXmlItem fresh;
    LoadXml(fresh, R"(<install time="not a time"/>)");
    // This offer is already filled from the first Build. The result is the 3 index entries without
    // package="1" and not 1 + 3, so Build has to replace the old lists.
    offer.Build(index, fresh);
    EXPECT_EQ(offer.updates.size(), 3u);
}

TEST(YUpdateOffer, BrokenEntriesEndTheLoading)
{
    // Each index spoils one attribute of an otherwise complete entry: no name, no time, month 13,
    // a time that is no date, no size. Build has to throw rather than skip the entry.
    const char* indexes[] = {
        R"(<index><update time="2011-10-25 14:58:34" size="1" filename="a"/></index>)",
        R"(<index><update name="a" size="1" filename="a"/></index>)",
        R"(<index><update name="a" time="2011-13-25 14:58:34" size="1" filename="a"/></index>)",
        R"(<index><update name="a" time="yesterday" size="1" filename="a"/></index>)",
        R"(<index><update name="a" time="2011-10-25 14:58:34" filename="a"/></index>)",
    };
    YXmlItem state;
    LoadXml(state, R"(<install/>)");
    for (const char* text : indexes) {
        YXmlItem index;
        LoadXml(index, text);
        YUpdateOffer offer;
        EXPECT_THROW(offer.Build(index, state), YException) << text;
    }
}

class YUpdateClientTest : public ::testing::Test
{
protected:
    void SetUp() override { StartSockets(); }
    YUpdateServerAddress AddressOf(const YLocalHTTPServer& server)
    {
        // The path ends in a question mark because the query is appended directly: "/dir/?" is
        // requested as "/dir/?op=getindex".
        YUpdateServerAddress address;
        address.host = YString("127.0.0.1");
        address.port = server.Port();
        address.path = YString("/dir/?");
        return address;
    }
    YUpdateKeys keys;
    const std::string index = R"(<index><update name="U" time="2020-01-01 00:00:00" size="5" filename="u.pkg"/></index>)";
};

TEST_F(YUpdateClientTest, LoadsASignedIndex)
{
    YLocalHTTPServer server([&](const std::string&, int) { return HttpReply(keys.Signed(index, YSignature::Kind::Index)); });
    YUpdateClient client(AddressOf(server));
    YXmlItem loaded;
    client.LoadIndex(loaded);
    ASSERT_EQ(loaded.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(loaded.GetSubItem(0)->GetAttribute("name")), "U");
    // Index and signature arrive in one reply, so a second request would be an error.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(RequestTarget(server.Requests()[0]), "/dir/?op=getindex");
}

TEST_F(YUpdateClientTest, RefusesWhatIsNotASignedIndex)
{
    struct Case
    {
        const char* what;
        std::string body;
        int status;
        const char* message;
    };
    const std::string signedIndex = keys.Signed(index, YSignature::Kind::Index);
    // One byte changes after signing while the length stays the same, so the check has to depend
    // on the content.
    std::string tampered = signedIndex;
    tampered[tampered.find("U")] = 'V';
    // The signature failures share one message whatever their cause. "not XML" is properly signed,
    // passes that check and fails in the parser. "not found" carries a good body, so its status
    // alone decides.
    const Case cases[] = {
        {"unsigned", index, 200, "The update index is not signed by the maker. Please try again later."},
        {"other key", keys.Signed(index, YSignature::Kind::Index, true), 200,
         "The update index is not signed by the maker. Please try again later."},
        {"package signature", keys.Signed(index, YSignature::Kind::Package), 200,
         "The update index is not signed by the maker. Please try again later."},
        {"tampered", tampered, 200, "The update index is not signed by the maker. Please try again later."},
        {"cut short", signedIndex.substr(0, signedIndex.size() - 1), 200,
         "The update index is not signed by the maker. Please try again later."},
        {"not XML", keys.Signed("<index><update", YSignature::Kind::Index), 200,
         "Could not connect the server. Please try again later."},
        {"not found", signedIndex, 404, "Could not download a file from the update server."},
    };
    for (const Case& c : cases) {
        YLocalHTTPServer server([&](const std::string&, int) { return HttpReply(c.body, c.status); });
        YUpdateClient client(AddressOf(server));
        YXmlItem loaded;
        EXPECT_EQ(Message([&] { client.LoadIndex(loaded); }), c.message) << c.what;
    }
    YUpdateServerAddress nowhere;
    nowhere.host = YString("127.0.0.1");
    // Nothing listens on this port, so connecting fails before a request is sent and the path can
    // stay unset.
    nowhere.port = YLocalHTTPServer::UnusedPort();
    YUpdateClient client(nowhere);
    YXmlItem loaded;
    EXPECT_EQ(Message([&] { client.LoadIndex(loaded); }),
              "Could not connect to the update server. The computer probably does not have internet access. Please "
              "check https://maker.example/ for potential updates.");
}
