/*
 * Takes the signing tool's functions through a full round: a key pair is written to files and read
 * back, then used to sign a package in place and an installer with a separate record. The results
 * are verified with the public key read from its file.
 */
#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YSignature.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tools/updatesign/YUpdateSign.h"

#include <gtest/gtest.h>

using YUpdateSignTool = YScratchFolder;

TEST_F(YUpdateSignTool, SignsWithAKeyFromAFileOrText)
{
    YWriteKeyPair(Path("public.key"), Path("secret.key"));
    YSignature::PublicKey publicKey{};
    ASSERT_TRUE(YSignature::FromHex(FromUtf8(Read("public.key")), publicKey.data(), YSignature::PublicKeySize));
    const YSignature::SecretKey secretKey = YReadSecretKeyFile(Path("secret.key"));
    EXPECT_EQ(YParseSecretKey(FromUtf8(Read("secret.key"))), secretKey);
#ifndef _WIN32
    // The secret key file must be readable and writable by its owner alone. Windows has no
    // matching mode bits, so the check is left out there.
    EXPECT_EQ(std::filesystem::status(Native("secret.key")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif

    Write("package.dat", "package bytes");
    YSignFile(Path("package.dat"), YSignature::Kind::Package, secretKey);
    EXPECT_EQ(Read("package.dat").size(), 13u + YSignature::RecordSize);
    {
        YStdFileStream file(Path("package.dat"), YStdFileStream::ReadFlag);
        // The text has 13 bytes, and the verified length leaves out the appended record. Asking
        // for another kind gives -1 even though key and bytes are right.
        EXPECT_EQ(YSignature::VerifiedLength(file, YSignature::Kind::Package, publicKey), 13);
        EXPECT_EQ(YSignature::VerifiedLength(file, YSignature::Kind::Index, publicKey), -1);
    }

    Write("setup.exe", "MZ installer");
    // Given a fourth path, the tool writes the record there and leaves the program unchanged.
    YSignFile(Path("setup.exe"), YSignature::Kind::Installer, secretKey, Path("setup.exe.sig"));
    EXPECT_EQ(Read("setup.exe"), "MZ installer");
    EXPECT_TRUE(YSignature::VerifyDetached(Path("setup.exe"), Path("setup.exe.sig"), YSignature::Kind::Installer,
                                           publicKey));
    Write("setup.exe", "MZ installer!");
    EXPECT_FALSE(YSignature::VerifyDetached(Path("setup.exe"), Path("setup.exe.sig"), YSignature::Kind::Installer,
                                            publicKey));
    EXPECT_FALSE(YSignature::VerifyDetached(Path("setup.exe"), Path("missing.sig"), YSignature::Kind::Installer,
                                            publicKey));

    // Empty, too short or non-hexadecimal text is refused.
    for (const char* bad : {"", "00", "zz", "0123456789abcdef"})
        EXPECT_THROW(YParseSecretKey(FromUtf8(bad)), YException) << bad;
    YSignature::Kind kind{};
    EXPECT_TRUE(YParseSignatureKind(FromUtf8("Index"), kind));
    EXPECT_EQ(kind, YSignature::Kind::Index);
    EXPECT_FALSE(YParseSignatureKind(FromUtf8("script"), kind));
}
