/*
 * Signs and verifies stream content block by block, so memory use does not grow with the length.
 * Sign and Verify run the same sequence of init, Absorb and final step, and a signature matches
 * only when kind, length and bytes are those that were signed. AppendRecord puts the record behind
 * the content. VerifiedLength reads it back from there before checking what precedes it, and
 * VerifyDetached takes it from a second file. Content streams must be seekable, because Absorb
 * rewinds them.
 */
#include "installer/YSignature.h"

#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sets only how much is read at once. The hash is a streaming one, so another block size gives the
// same signature.
constexpr int32_t BlockSize = 65536;

// The kind tags that start every signed message.
const char* KindTag(YSignature::Kind kind)
{
    // These texts are part of the signed message. Changing one, even its line end, invalidates the
    // signatures already made for that kind.
    switch (kind) {
    case YSignature::Kind::Package:
        return "YLibrary update package\n";
    case YSignature::Kind::Index:
        return "YLibrary update index\n";
    case YSignature::Kind::Installer:
        return "YLibrary installer\n";
    }
    return "";
}

void StartSodium()
{
    // sodium_init returns 1 when the library is already initialised, so repeating the call before
    // each operation does no harm. Only a negative result is a failure.
    if (sodium_init() < 0)
        YThrow("The signature library could not be initialised.");
}

// Feeds the kind tag and length bytes of the stream from its start.
void Absorb(crypto_sign_state& state, YStream& content, int64_t length, YSignature::Kind kind)
{
    const char* tag = KindTag(kind);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(tag), std::strlen(tag));
    // The caller's stream position is lost here; afterwards the stream stands at length.
    content.Seek(0, YStream::FromStart);
    std::vector<uint8_t> block(BlockSize);
    int64_t left = length;
    while (left > 0) {
        // A length of 70000 is asked for as 65536 and then 4464 bytes. A short read is fine, since
        // only the bytes received are subtracted.
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(left, BlockSize));
        const int32_t got = content.Read(block.data(), want);
        if (got <= 0)
            YThrow("Source stream is shorter than its signed length.", YException::DataError);
        crypto_sign_update(&state, block.data(), static_cast<unsigned long long>(got));
        left -= got;
    }
}

} // namespace

namespace YSignature {

void GenerateKeyPair(PublicKey& publicKey, SecretKey& secretKey)
{
    StartSodium();
    crypto_sign_keypair(publicKey.data(), secretKey.data());
}

Signature Sign(YStream& content, int64_t length, Kind kind, const SecretKey& secretKey)
{
    StartSodium();
    crypto_sign_state state;
    crypto_sign_init(&state);
    Absorb(state, content, length, kind);
    Signature signature{};
    crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.data());
    return signature;
}

bool Verify(YStream& content, int64_t length, Kind kind, const Signature& signature, const PublicKey& publicKey)
{
    StartSodium();
    crypto_sign_state state;
    crypto_sign_init(&state);
    Absorb(state, content, length, kind);
    Signature copy = signature;
    // libsodium reports a valid signature with 0.
    return crypto_sign_final_verify(&state, copy.data(), publicKey.data()) == 0;
}

void WriteRecord(YStream& target, const Signature& signature)
{
    target.Write(Magic, MagicSize);
    target.Write(signature.data(), SignatureSize);
}

bool ReadRecord(YStream& stream, Signature& signature)
{
    uint8_t record[RecordSize];
    if (stream.Read(record, RecordSize) != RecordSize)
        return false;
    if (std::memcmp(record, Magic, MagicSize) != 0)
        return false;
    std::memcpy(signature.data(), record + MagicSize, SignatureSize);
    return true;
}

void AppendRecord(YStream& stream, Kind kind, const SecretKey& secretKey)
{
    // The size is taken before the record is added, so the record does not cover itself. A second
    // call would sign the first record as content.
    const int64_t length = stream.GetSize();
    const Signature signature = Sign(stream, length, kind, secretKey);
    stream.Seek(0, YStream::FromEnd);
    WriteRecord(stream, signature);
}

int64_t VerifiedLength(YStream& stream, Kind kind, const PublicKey& publicKey)
{
    const int64_t size = stream.GetSize();
    if (size < RecordSize)
        return -1;
    // A stream of 1072 bytes gives 1000, with the record in the last 72. A stream holding just a
    // record gives 0, which is a valid result, so callers must test for a negative number.
    const int64_t length = size - RecordSize;
    stream.Seek(length, YStream::FromStart);
    Signature signature{};
    if (!ReadRecord(stream, signature))
        return -1;
    return Verify(stream, length, kind, signature, publicKey) ? length : -1;
}

bool VerifyDetached(const YString& file, const YString& signatureFile, Kind kind, const PublicKey& publicKey)
{
    try {
        YStdFileStream record(signatureFile, YStdFileStream::ReadFlag);
        // The size must match exactly, so extra bytes after the record make the signature file
        // invalid.
        if (record.GetSize() != RecordSize)
            return false;
        Signature signature{};
        if (!ReadRecord(record, signature))
            return false;
        YStdFileStream content(file, YStdFileStream::ReadFlag);
        return Verify(content, content.GetSize(), kind, signature, publicKey);
    } catch (const YException&) {
        // A file that cannot be opened or read counts as not verified, so callers have just one
        // failure result to handle.
        return false;
    }
}

YString ToHex(const uint8_t* bytes, int32_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::u16string text;
    for (int32_t i = 0; i < count; ++i) {
        // The high half of the byte comes first: 0xA7 becomes "a7".
        text.push_back(static_cast<char16_t>(digits[bytes[i] >> 4]));
        text.push_back(static_cast<char16_t>(digits[bytes[i] & 15]));
    }
    YString out;
    out.AppendUnits(text.data(), static_cast<int32_t>(text.size()));
    return out;
}

bool FromHex(const YString& text, uint8_t* bytes, int32_t count)
{
    YString trimmed = text;
    YString::Trim(trimmed);
    // Checking the length first keeps the index 2 * i + 1 below within the text.
    if (trimmed.Length() != count * 2)
        return false;
    try {
        // "3f" gives 3 * 16 + 15 = 63. Bytes are stored as they are decoded, so after a false
        // result the start of the buffer may already be overwritten.
        for (int32_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(YHexDigitValue(trimmed.UnitAt(2 * i)) * 16 +
                                            YHexDigitValue(trimmed.UnitAt(2 * i + 1)));
    } catch (const YException&) {
        return false;
    }
    return true;
}

} // namespace YSignature
