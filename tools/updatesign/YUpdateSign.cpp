/*
 * Creates signing keys, stores them as hexadecimal text and signs files with them. A secret key
 * travels from its file through the reader and the parser to the caller, who passes it to the
 * signing function along with a kind. The signature record is either appended to the signed file
 * or written to one of its own.
 */
#include "tools/updatesign/YUpdateSign.h"

#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"

#include <sodium.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

YString ReadText(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    return YStream::ReadAllAsText(file, true);
}

void WriteText(const YString& path, const YString& text)
{
    YStdFileStream file(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
    file.WriteLine(text);
    file.Close();
}

} // namespace

void YWriteKeyPair(const YString& publicFile, const YString& secretFile)
{
    YSignature::PublicKey publicKey{};
    YSignature::SecretKey secretKey{};
    YSignature::GenerateKeyPair(publicKey, secretKey);
    // The secret key is stored first, so if that write throws, no public key file appears without
    // its counterpart.
    WriteText(secretFile, YSignature::ToHex(secretKey.data(), YSignature::SecretKeySize));
#ifndef _WIN32
    const YByteData name = YString::ToUTF8Buffer(secretFile, true);
    ::chmod(reinterpret_cast<const char*>(name.Bytes()), S_IRUSR | S_IWUSR);
#endif
    // sodium_memzero is used because a compiler may drop an ordinary clearing of memory that is
    // not read again.
    sodium_memzero(secretKey.data(), secretKey.size());
    WriteText(publicFile, YSignature::ToHex(publicKey.data(), YSignature::PublicKeySize));
}

YSignature::SecretKey YParseSecretKey(const YString& text)
{
    // Two digits make one byte, so 128 digits fill the 64 bytes of the key.
    YSignature::SecretKey key{};
    if (!YSignature::FromHex(text, key.data(), YSignature::SecretKeySize))
        YThrow("The secret key is not 128 hexadecimal digits.", YException::InvalidArgument);
    return key;
}

YSignature::SecretKey YReadSecretKeyFile(const YString& path)
{
    return YParseSecretKey(ReadText(path));
}

void YSignFile(const YString& file, YSignature::Kind kind, const YSignature::SecretKey& key,
               const YString& detachedFile)
{
    if (detachedFile.IsEmpty()) {
        // Appending works on the signed file itself, hence both read and write access.
        YStdFileStream stream(file, YStdFileStream::ReadFlag | YStdFileStream::WriteFlag);
        YSignature::AppendRecord(stream, kind, key);
        stream.Close();
        return;
    }
    YStdFileStream content(file, YStdFileStream::ReadFlag);
    // Signing finishes before the detached file is opened, so a failure here leaves that file
    // untouched.
    const YSignature::Signature signature = YSignature::Sign(content, content.GetSize(), kind, key);
    YStdFileStream target(detachedFile, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
    YSignature::WriteRecord(target, signature);
    target.Close();
}

// On an unknown word the kind keeps its previous value, so check the result first.
bool YParseSignatureKind(const YString& word, YSignature::Kind& kind)
{
    if (YString::CompareRegion(word, 0, YString("package"), 0) == 0)
        kind = YSignature::Kind::Package;
    else if (YString::CompareRegion(word, 0, YString("index"), 0) == 0)
        kind = YSignature::Kind::Index;
    else if (YString::CompareRegion(word, 0, YString("installer"), 0) == 0)
        kind = YSignature::Kind::Installer;
    else
        return false;
    return true;
}
