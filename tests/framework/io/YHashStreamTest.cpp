/*
 * Checks the MD5 stream against known digests, and its base class through a recorder with small
 * blocks. Written data is gathered by the base into whole blocks that go to ProcessBlock one at a
 * time. Finish must come before the digest is read, because it completes the last block, and Reset
 * makes the same object ready for a new digest.
 */
#include "framework/io/YHashStream.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string Digest(const std::string& text)
{
    YMD5Stream md5;
    if (!text.empty())
        md5.Write(text.data(), static_cast<int32_t>(text.size()));
    md5.Finish();
    return Utf8(md5.GetDigestHex());
}

// Records the blocks the base hands over.
class BlockRecorder : public YHashStream
{
public:
    BlockRecorder() : YHashStream(4) {}
    void WriteDigest(YStream&) override {}
    int32_t GetDigestSize() override { return 0; }
    // The block is raw bytes without an end mark, so it is copied by its fixed length of 4.
    void ProcessBlock(const uint8_t* block) override { blocks.emplace_back(reinterpret_cast<const char*>(block), 4); }
    std::vector<std::string> blocks;
};

} // namespace

TEST(YHashStreamTest, RFC1321TestSuite)
{
    struct Case
    {
        const char* text;
        const char* digest;
    };
    // The 62-character text fits into one 64-byte block but its padding does not, and the
    // 80-character text itself runs into a second block.
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.text), c.digest) << c.text;
}

TEST(YHashStreamTest, PiecewiseWritesAndPaddingEdges)
{
    YMD5Stream md5;
    md5.Write("a", 1);
    md5.Write("b", 1);
    md5.Write("c", 1);
    md5.Finish();
    EXPECT_EQ(Utf8(md5.GetDigestHex()), "900150983CD24FB0D6963F7D28E17F72");
    // 56 and 64 bytes sit on either side of the padding boundary.
    EXPECT_EQ(Digest(std::string(56, 'a')), "3B0C8AC703F828B04C6C197006D17218");
    // 64 bytes fill a block exactly, so the padding gets one of its own. 56 bytes need a second
    // block too: with the marker byte and the 8-byte length they make 65.
    EXPECT_EQ(Digest(std::string(64, 'a')), "014842D480B571495A4A0363793F7367");
    md5.Reset();
    // Finishing with nothing written since the reset must give the digest of the empty text, so no
    // trace of "abc" may remain.
    md5.Finish();
    EXPECT_EQ(Utf8(md5.GetDigestHex()), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(md5.GetDigestSize(), 16);
}

TEST(YHashStreamTest, BaseBuffersWholeBlocks)
{
    BlockRecorder recorder;
    recorder.Write("0123456789", 10);
    // Ten bytes give the blocks "0123" and "4567" at once; "89" waits until Finish fills it up
    // with zeros.
    ASSERT_EQ(recorder.blocks.size(), 2u);
    EXPECT_EQ(recorder.blocks[1], "4567");
    recorder.Finish();
    ASSERT_EQ(recorder.blocks.size(), 3u);
    EXPECT_EQ(recorder.blocks[2], std::string("89\0\0", 4));

    struct Uninitialised : YHashStream
    {
        // A block size of 0 is what makes the base report itself as not initialized.
        Uninitialised() : YHashStream(0) {}
        void WriteDigest(YStream&) override {}
        int32_t GetDigestSize() override { return 0; }
        void ProcessBlock(const uint8_t*) override {}
    } bare;
    ExpectError(CatchYException([&] { bare.Write("x", 1); }), "Cryptographic hash stream has not been initialized.",
                YException::General);
    ExpectError(CatchYException([&] { bare.Read(nullptr, 1); }), "Service \"read from stream\" is not implemented.",
                YException::NotImplemented);
}
