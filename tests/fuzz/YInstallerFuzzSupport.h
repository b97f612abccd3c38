#pragma once

// What the installer's fuzz targets share: key pairs of their own (never the
// product's), signing, and payload libraries built from an input so that the
// readers behind the digest and signature checks are reached.

#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YLargeResourceLibraryWriter.h"
#include "installer/YSignature.h"
#include "installer/YUpdateSettings.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct YFuzzKeys
{
    YSignature::PublicKey makerPublic{};
    YSignature::SecretKey makerSecret{};
    YSignature::PublicKey otherPublic{};
    YSignature::SecretKey otherSecret{};
};

// Both pairs from fixed seeds: an input then signs to the same bytes in
// every run, and a finding reproduces in another process.
inline void YFuzzSeededKeyPair(uint8_t seedByte, YSignature::PublicKey& publicKey, YSignature::SecretKey& secretKey)
{
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::memset(seed, seedByte, sizeof seed);
    YFuzzExpect(sodium_init() >= 0 && crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed) == 0,
                "no key pair");
}

// The targets' key pairs; the first call makes the maker's one the update
// settings' key.
inline const YFuzzKeys& YFuzzTheKeys()
{
    static const YFuzzKeys keys = [] {
        YFuzzKeys made;
        YFuzzSeededKeyPair(0x4d, made.makerPublic, made.makerSecret);
        YFuzzSeededKeyPair(0x6f, made.otherPublic, made.otherSecret);
        YUpdateSettings settings = YGetUpdateSettings();
        settings.publicKey = made.makerPublic;
        settings.hasPublicKey = true;
        YSetUpdateSettings(settings);
        return made;
    }();
    return keys;
}

inline std::string YFuzzStreamBytes(YMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

// The content followed by its signature record.
inline std::string YFuzzSigned(const std::string& content, YSignature::Kind kind, const YSignature::SecretKey& key)
{
    YMemoryStream stream;
    if (!content.empty())
        stream.Write(content.data(), static_cast<int32_t>(content.size()));
    YSignature::AppendRecord(stream, kind, key);
    return YFuzzStreamBytes(stream);
}

// A payload library made by the writer from the bytes: the flags, the number
// of entries (0 to 3), each entry as a 16-bit little-endian length and its
// bytes, and the rest as the index document. Entries start at 0 and follow
// each other, so an index naming "filestart" 0 reaches the first one. The
// trailer's digest and length always match the index.
inline std::string YFuzzBuiltLibrary(const uint8_t* data, size_t size)
{
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const uint32_t flags = next() & 7u;
    const int entries = next() % 4;
    YMemoryStream library;
    YLargeResourceLibraryWriter writer(library, flags);
    for (int i = 0; i < entries; ++i) {
        size_t length = next();
        length |= static_cast<size_t>(next()) << 8;
        length = std::min(length, size - at);
        YMemoryStream entry;
        entry.AttachData(data + at, static_cast<int32_t>(length));
        YXmlItem noted("entry");
        writer.AddEntry(entry, noted);
        at += length;
    }
    writer.FinishWithIndex(data + at, static_cast<int32_t>(size - at));
    return YFuzzStreamBytes(library);
}
