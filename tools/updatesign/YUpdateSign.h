#pragma once

#include "framework/core/YString.h"
#include "installer/YSignature.h"

// The signing side of the update signatures. The secret key never lives in
// the repository: it is given to the tool in a file or on its command line.

// Writes a new key pair as hexadecimal text files (the secret one readable
// by its owner only where the system allows it).
void YWriteKeyPair(const YString& publicFile, const YString& secretFile);
// The secret key from hexadecimal text (a key file's content or an
// argument); throws "The secret key is not 128 hexadecimal digits." otherwise.
YSignature::SecretKey YParseSecretKey(const YString& text);
YSignature::SecretKey YReadSecretKeyFile(const YString& path);
// Appends the signature record to the file, or writes it to detachedFile
// when one is given. Throws when the file cannot be read or written.
void YSignFile(const YString& file, YSignature::Kind kind, const YSignature::SecretKey& key,
               const YString& detachedFile = YString());
// "package", "index" or "installer"; false for any other word.
bool YParseSignatureKind(const YString& word, YSignature::Kind& kind);
