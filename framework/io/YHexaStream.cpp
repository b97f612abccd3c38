/*
 * Converts between bytes and their hexadecimal text in another stream, in pieces that fit a fixed
 * stack buffer. As each byte takes two characters, counts and offsets are doubled on the way to
 * the target and halved on the way back.
 */
#include "framework/io/YHexaStream.h"

#include <algorithm>

namespace {

constexpr int32_t HexPiece = 128;

} // namespace

int32_t YHexaStream::Write(const void* bytes, int32_t count)
{
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    char text[2 * HexPiece];
    int32_t left = count;
    // 300 bytes go out as pieces of 128, 128 and 44, that is 256, 256 and 88 characters.
    while (left > 0) {
        int32_t piece = std::min(left, HexPiece);
        for (int32_t i = 0; i < piece; ++i) {
            text[2 * i] = YHexDigits[cursor[i] >> 4];
            text[2 * i + 1] = YHexDigits[cursor[i] & 15];
        }
        mTarget->Write(text, 2 * piece);
        cursor += piece;
        left -= piece;
    }
    return count;
}

int32_t YHexaStream::Read(void* buffer, int32_t count)
{
    if (count < 1)
        return 0;
    auto* cursor = static_cast<uint8_t*>(buffer);
    char text[2 * HexPiece];
    int32_t total = 0;
    while (total < count) {
        int32_t wanted = std::min(count - total, HexPiece);
        int32_t got = mTarget->Read(text, 2 * wanted);
        // A negative result counts as nothing read, and 5 characters give 2 bytes.
        int32_t decoded = std::max(got, 0) / 2;
        for (int32_t i = 0; i < decoded; ++i) {
            // The step through uint8_t keeps a character of 128 or more from being sign-extended
            // where char is signed.
            int32_t high = YHexDigitValue(static_cast<char16_t>(static_cast<uint8_t>(text[2 * i])));
            int32_t low = YHexDigitValue(static_cast<char16_t>(static_cast<uint8_t>(text[2 * i + 1])));
            cursor[total + i] = static_cast<uint8_t>(high << 4 | low);
        }
        total += decoded;
        if (decoded < wanted)
            break;
    }
    return total;
}

void YHexaStream::Seek(int64_t offset, int32_t origin)
{
    // Doubling suits every origin, as long as the target stands on an even character.
    mTarget->Seek(offset * 2, origin);
}

int64_t YHexaStream::GetPosition()
{
    return mTarget->GetPosition() / 2;
}

void YHexaStream::Flush()
{
    mTarget->Flush();
}

bool YHexaStream::IsAtEnd()
{
    return mTarget->IsAtEnd();
}

int64_t YHexaStream::GetSize()
{
    return mTarget->GetSize() / 2;
}
