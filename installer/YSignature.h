#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"

#include <array>
#include <cstdint>

// Ed25519 signatures (the streaming, pre-hashed form) over update packages,
// update indexes and downloaded installers. A signed file carries its
// signature record at its end; an installer carries it in a file of its own
// beside it. The record is the magic "YSIGNED1" followed by the 64
// signature bytes. What is signed is a kind tag and then the content, so a
// signature made for one kind never passes for another.
namespace YSignature {

constexpr int32_t PublicKeySize = 32;
constexpr int32_t SecretKeySize = 64;
constexpr int32_t SignatureSize = 64;
constexpr int32_t MagicSize = 8;
constexpr char Magic[] = "YSIGNED1";
constexpr int32_t RecordSize = MagicSize + SignatureSize;

enum class Kind : int32_t
{
    Package = 0,
    Index = 1,
    Installer = 2,
};

using PublicKey = std::array<uint8_t, PublicKeySize>;
using SecretKey = std::array<uint8_t, SecretKeySize>;
using Signature = std::array<uint8_t, SignatureSize>;

// A new key pair from the system's random source.
void GenerateKeyPair(PublicKey& publicKey, SecretKey& secretKey);

// The signature of the stream's bytes from its start to length.
Signature Sign(YStream& content, int64_t length, Kind kind, const SecretKey& secretKey);
// Whether the signature is valid for the stream's bytes from its start to
// length under the key.
bool Verify(YStream& content, int64_t length, Kind kind, const Signature& signature, const PublicKey& publicKey);

// Appends the signature record of the stream's whole content to it.
void AppendRecord(YStream& stream, Kind kind, const SecretKey& secretKey);
// The record bytes of a signature (for a detached signature file).
void WriteRecord(YStream& target, const Signature& signature);
// Reads a record from the stream's current position; false when the bytes
// are no record.
bool ReadRecord(YStream& stream, Signature& signature);

// When the stream ends with a record whose signature is valid for all
// bytes before it: their number. Otherwise -1 (unsigned, damaged, or signed
// with another key or for another kind).
int64_t VerifiedLength(YStream& stream, Kind kind, const PublicKey& publicKey);
// Whether the file has a valid detached signature in signatureFile.
bool VerifyDetached(const YString& file, const YString& signatureFile, Kind kind, const PublicKey& publicKey);

// Hexadecimal text of a key (lower case) and back; false when the text is
// not exactly that many hexadecimal digits (blanks around it ignored).
YString ToHex(const uint8_t* bytes, int32_t count);
bool FromHex(const YString& text, uint8_t* bytes, int32_t count);

} // namespace YSignature
