/*
 * Builds text values that borrow static 8-bit literals or share counted UTF-16 blocks, switching
 * from one form to the other on the first edit. The literal flag decides how the text pointer is
 * read, so pointer, length and flag must change together. Edits compute the new length, call
 * Reserve to get a private block with enough room, and only then move or write units. Copies just
 * add a reference, and the last holder to let go frees the block. Owned text keeps a 0 unit after
 * its last unit, which the length does not count.
 */
#include "framework/core/YString.h"

#include "framework/core/YException.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The one static empty literal.
const char EmptyLiteral[] = "";

// Two 32-bit header words before the units.
constexpr int32_t HeaderBytes = 8;
// Largest block a signed 32-bit capacity can describe as a power of two.
constexpr int32_t MaxBlockBytes = int32_t(1) << 30;
// With this many units the block is exactly 2^30 bytes, so neither the byte count nor the doubling
// in CapacityFor can overflow an int32_t.
constexpr int32_t MaxUnits = (MaxBlockBytes - HeaderBytes) / 2;

[[noreturn]] void ThrowOutOfMemory()
{
    YThrow("Out of memory.");
}

int32_t LiteralLength(const char* literal)
{
    // The length is checked as size_t before the cast, since a longer text would otherwise turn
    // into a wrong or negative int32_t.
    size_t length = std::strlen(literal);
    if (length > static_cast<size_t>(MaxUnits))
        ThrowOutOfMemory();
    return static_cast<int32_t>(length);
}

// Writes no terminator; callers set the 0 unit themselves or have already moved it into place.
void WidenInto(char16_t* target, const char* bytes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        target[i] = YString::Widen(bytes[i]);
}

} // namespace

struct YString::Block
{
    int32_t capacity;
    int32_t refCount;

    char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }
    // The count is a plain integer in malloc memory, so holders that may run on different threads
    // must reach it through this atomic view.
    std::atomic_ref<int32_t> Count() { return std::atomic_ref<int32_t>(refCount); }

    static Block* FromUnits(const void* units)
    {
        // Steps back over the header from units[0]. This is valid only for a pointer into an owned
        // block, so GetBlock tests the literal flag first.
        return reinterpret_cast<Block*>(static_cast<char*>(const_cast<void*>(units)) - HeaderBytes);
    }

    // A fresh block with room for n units, count 1, content undefined.
    static Block* Allocate(int32_t units)
    {
        int32_t capacity = CapacityFor(units);
        auto* block = static_cast<Block*>(std::malloc(static_cast<size_t>(capacity)));
        if (!block)
            ThrowOutOfMemory();
        // Plain writes are enough here because no other string can see the block yet.
        block->capacity = capacity;
        block->refCount = 1;
        return block;
    }

    // The last holder frees the block without the atomic step: with a count
    // of 1 no other string refers to it, so none can add a reference.
    static void ReleaseOne(Block* block) noexcept
    {
        if (block->Count().load(std::memory_order_acquire) == 1 ||
            block->Count().fetch_sub(1, std::memory_order_acq_rel) == 1)
            std::free(block);
    }
};

// Units steps forward by the size of Block while FromUnits steps back by HeaderBytes; if the two
// differed, the header would be read from the wrong place.
static_assert(sizeof(int32_t) * 2 == HeaderBytes, "the header is two 32-bit words");

int32_t YString::CapacityFor(int32_t units)
{
    if (units < 1)
        units = 1;
    if (units > MaxUnits)
        ThrowOutOfMemory();
    // Four units need 16 bytes and fit the smallest block; five need 18 and get 32. The units
    // include the terminator, so a 16-byte block holds three characters.
    int32_t needed = 2 * units + HeaderBytes;
    int32_t capacity = 16;
    while (capacity < needed)
        capacity *= 2;
    return capacity;
}

YString::YString() noexcept : mText(EmptyLiteral), mLength(0), mFlags(LiteralFlag) {}

YString::YString(const char* literal) noexcept : mText(EmptyLiteral), mLength(0), mFlags(LiteralFlag)
{
    if (literal) {
        // Throwing from this noexcept constructor would end the program, so an oversized literal
        // is cut here, whereas LiteralLength raises an error.
        size_t length = std::strlen(literal);
        // A literal longer than a string can count is cut at what it can hold.
        mText = literal;
        mLength = static_cast<int32_t>(length > static_cast<size_t>(MaxUnits) ? MaxUnits : length);
    }
}

YString::YString(const YString& other) noexcept
    : mText(other.mText), mLength(other.mLength), mFlags(other.mFlags & LiteralFlag)
{
    AddReference();
}

// The reference passes over without touching the count. The source must become the empty literal,
// or its destructor would release the same block a second time.
YString::YString(YString&& other) noexcept
    : mText(other.mText), mLength(other.mLength), mFlags(other.mFlags & LiteralFlag)
{
    other.AttachEmpty();
}

YString::~YString()
{
    Release();
}

YString& YString::operator=(const YString& other) noexcept
{
    // Moving this string's own reference onto itself is pointless work, so self-assignment is left
    // out.
    if (this != &other)
        TakeText(other);
    return *this;
}

YString& YString::operator=(YString&& other) noexcept
{
    // Without this test a self-move would release the text and then read back the empty literal.
    // When two different strings share one block, the source's reference keeps it alive through
    // Release.
    if (this != &other) {
        Release();
        mText = other.mText;
        mLength = other.mLength;
        // Only the literal bit comes from the source; the target keeps its own bits 1-7.
        mFlags = static_cast<uint8_t>((mFlags & ~LiteralFlag) | (other.mFlags & LiteralFlag));
        other.AttachEmpty();
    }
    return *this;
}

// Takes a reference to the other text before releasing the own one, so that
// strings sharing one block never free it in between.
void YString::TakeText(const YString& other) noexcept
{
    other.AddReference();
    Release();
    mText = other.mText;
    mLength = other.mLength;
    mFlags = static_cast<uint8_t>((mFlags & ~LiteralFlag) | (other.mFlags & LiteralFlag));
}

YString::Block* YString::GetBlock() const
{
    return IsLiteral() ? nullptr : Block::FromUnits(mText);
}

void YString::AddReference() const noexcept
{
    // Relaxed order is enough because the caller already holds a reference, so the count cannot
    // fall to 0 meanwhile.
    if (Block* block = GetBlock())
        block->Count().fetch_add(1, std::memory_order_relaxed);
}

// Overwrites the pointer without releasing anything, so the reference must already have been
// dropped or handed to another string.
void YString::AttachEmpty() noexcept
{
    mText = EmptyLiteral;
    mLength = 0;
    mFlags |= LiteralFlag;
}

void YString::Release() noexcept
{
    if (Block* block = GetBlock())
        Block::ReleaseOne(block);
    // Leaves a valid empty literal behind, so releasing twice, or destroying the string
    // afterwards, frees nothing more.
    AttachEmpty();
}

void YString::Clear() noexcept
{
    Release();
}

void YString::AttachLiteral(const char* literal) noexcept
{
    AssignLiteral(literal);
}

void YString::AssignLiteral(const char* literal) noexcept
{
    Release();
    // The temporary reuses the constructor's null and length handling. It owns no block, so its
    // destructor leaves the borrowed pointer alone, and Release has already set the literal flag
    // here.
    YString attached(literal);
    mText = attached.mText;
    mLength = attached.mLength;
}

YString YString::YStringCopy8Bit(const char* text)
{
    YString result;
    if (!text)
        return result;
    int32_t length = LiteralLength(text);
    // Allocation comes before any field changes, so if it throws, result is still a literal and
    // nothing leaks. Empty but non-null text still gets a block, with length 0.
    Block* block = Block::Allocate(length + 1);
    WidenInto(block->Units(), text, length);
    block->Units()[length] = 0;
    result.mText = block->Units();
    result.mLength = length;
    result.mFlags = 0;
    return result;
}

YString YString::YStringWide(const char16_t* text)
{
    YString result;
    if (!text)
        return result;
    size_t length = 0;
    while (text[length] != 0) {
        if (++length > static_cast<size_t>(MaxUnits))
            ThrowOutOfMemory();
    }
    Block* block = Block::Allocate(static_cast<int32_t>(length) + 1);
    // The extra unit copies the source's terminator along with the text.
    std::memcpy(block->Units(), text, (length + 1) * sizeof(char16_t));
    result.mText = block->Units();
    result.mLength = static_cast<int32_t>(length);
    result.mFlags = 0;
    return result;
}

YString YString::YStringWide(const char16_t* units, int32_t count)
{
    YString result;
    if (!units || count <= 0)
        return result;
    if (count > MaxUnits)
        ThrowOutOfMemory();
    Block* block = Block::Allocate(count + 1);
    std::memcpy(block->Units(), units, static_cast<size_t>(count) * sizeof(char16_t));
    block->Units()[count] = 0;
    result.mText = block->Units();
    result.mLength = count;
    result.mFlags = 0;
    return result;
}

YString YString::FromChar(char16_t unit)
{
    YString result;
    // The first append turns the empty literal into an owned block; a unit of 0 also counts,
    // giving length 1.
    result.AppendUnits(&unit, 1);
    return result;
}

// Depending on the state, this widens a literal into a new block, grows an unshared block, or
// copies a shared one. The literal and shared cases cut the text to units - 1, so Reserve(3) on
// the literal "hello" leaves "he", while an unshared block keeps its whole text. Edits therefore
// ask for the full new length plus one.
void YString::Reserve(int32_t units)
{
    if (units < 1)
        units = 1;
    if (IsLiteral()) {
        const char* bytes = static_cast<const char*>(mText);
        int32_t count = mLength < units - 1 ? mLength : units - 1;
        Block* block = Block::Allocate(units);
        WidenInto(block->Units(), bytes, count);
        block->Units()[count] = 0;
        mText = block->Units();
        mLength = count;
        mFlags &= ~LiteralFlag;
        return;
    }
    Block* block = GetBlock();
    // A count of 1 means no other string refers to the block, so it may be changed in place;
    // acquire order makes the finished use by former holders visible first.
    if (block->Count().load(std::memory_order_acquire) < 2) {
        int32_t capacity = CapacityFor(units);
        if (block->capacity < capacity) {
            // The header moves with the text, so the count stays 1. On failure realloc leaves the
            // old block valid and mText still points to it, so the string is unchanged when the
            // error is raised.
            auto* grown = static_cast<Block*>(std::realloc(block, static_cast<size_t>(capacity)));
            if (!grown)
                ThrowOutOfMemory();
            grown->capacity = capacity;
            mText = grown->Units();
        }
        return;
    }
    int32_t count = mLength < units - 1 ? mLength : units - 1;
    Block* copy = Block::Allocate(units);
    std::memcpy(copy->Units(), block->Units(), static_cast<size_t>(count) * sizeof(char16_t));
    copy->Units()[count] = 0;
    mText = copy->Units();
    mLength = count;
    // Released only after the copy, since the other holders may let go meanwhile and this
    // reference may be the last one.
    Block::ReleaseOne(block);
}

int32_t YString::GrownLength(int32_t extra) const
{
    // Subtracting from the limit avoids the overflow that adding the lengths first could cause;
    // the 1 leaves room for the terminator.
    if (extra > MaxUnits - 1 - mLength)
        ThrowOutOfMemory();
    return mLength + extra;
}

void YString::InsertUnits(int32_t index, const char16_t* units, int32_t count)
{
    if (count <= 0)
        return;
    if (index < 0)
        index = 0;
    if (index > mLength)
        index = mLength;
    int32_t newLength = GrownLength(count);
    // The source may lie in this string's own block, which Reserve may move
    // or free: holding a second reference makes Reserve copy to a new block
    // and keeps the old one, with the source, alive until the copy is done.
    YString keep;
    Block* own = GetBlock();
    if (own && units >= own->Units() && units <= own->Units() + mLength)
        keep = *this;
    Reserve(newLength + 1);
    char16_t* text = GetBlock()->Units();
    // An append must write the new terminator itself, while an insertion moves the old one with
    // the tail. Inserting 2 units at index 1 of "abc" moves three units (b, c and 0) from 1 to 3.
    if (index == mLength)
        text[newLength] = 0;
    else
        std::memmove(text + index + count, text + index, static_cast<size_t>(mLength - index + 1) * sizeof(char16_t));
    std::memcpy(text + index, units, static_cast<size_t>(count) * sizeof(char16_t));
    mLength = newLength;
}

// Works like InsertUnits but needs no second reference: the bytes are a literal's, outside any
// block, so Reserve cannot move or free them even when a literal is inserted into itself.
void YString::InsertLiteral(int32_t index, const char* bytes, int32_t count)
{
    if (count <= 0)
        return;
    if (index < 0)
        index = 0;
    if (index > mLength)
        index = mLength;
    int32_t newLength = GrownLength(count);
    Reserve(newLength + 1);
    char16_t* text = GetBlock()->Units();
    if (index == mLength)
        text[newLength] = 0;
    else
        std::memmove(text + index + count, text + index, static_cast<size_t>(mLength - index + 1) * sizeof(char16_t));
    WidenInto(text + index, bytes, count);
    mLength = newLength;
}

YString& YString::Append(const YString& other)
{
    return Insert(mLength, other);
}

YString& YString::AppendLiteral(const char* text)
{
    if (text)
        InsertLiteral(mLength, text, LiteralLength(text));
    return *this;
}

YString& YString::AppendNewLine()
{
    char16_t lineFeed = 0x000A;
    InsertUnits(mLength, &lineFeed, 1);
    return *this;
}

YString& YString::AppendRepeated(char16_t unit, int32_t count)
{
    if (count <= 0)
        return *this;
    int32_t newLength = GrownLength(count);
    Reserve(newLength + 1);
    char16_t* text = GetBlock()->Units();
    // Filling starts at the old terminator, so the new one has to be written after the loop.
    for (int32_t i = mLength; i < newLength; ++i)
        text[i] = unit;
    text[newLength] = 0;
    mLength = newLength;
    return *this;
}

YString& YString::AppendUnits(const char16_t* units, int32_t count)
{
    if (units)
        InsertUnits(mLength, units, count);
    return *this;
}

YString& YString::Insert(int32_t index, const YString& other)
{
    // The source's form picks the path: literal bytes are widened straight into place, with no
    // temporary block.
    if (other.IsLiteral()) {
        InsertLiteral(index, static_cast<const char*>(other.mText), other.mLength);
    } else {
        InsertUnits(index, other.Units(), other.mLength);
    }
    return *this;
}

YString& YString::InsertChar(int32_t index, char16_t unit)
{
    InsertUnits(index, &unit, 1);
    return *this;
}

YString& YString::Delete(int32_t index, int32_t count)
{
    // Runs before the range checks, so even a call that removes nothing turns a literal into an
    // owned block or ends sharing.
    Reserve(mLength + 1);
    if (index < 0 || index > mLength)
        return *this;
    if (count > mLength - index)
        count = mLength - index;
    if (count <= 0)
        return *this;
    char16_t* text = GetBlock()->Units();
    // The moved tail includes the terminator: deleting 2 units at index 1 of "abcd" moves two
    // units (d and 0) from 3 to 1.
    std::memmove(text + index, text + index + count, static_cast<size_t>(mLength - index - count + 1) * sizeof(char16_t));
    mLength -= count;
    return *this;
}

YString YString::operator+(const YString& other) const
{
    // The result first shares this string's text; Append then sees the sharing and copies, so the
    // left operand stays unchanged. With an empty right operand the sharing remains.
    YString result(*this);
    result.Append(other);
    return result;
}

YString YString::ConcatLiteralFirst(const char* literal, const YString& text)
{
    // If text is empty, the result stays attached to the literal, which must therefore outlive it.
    YString result(literal);
    result.Append(text);
    return result;
}

YString YString::Mid(int32_t index, int32_t count) const
{
    if (index < 0 || index > mLength)
        return YString();
    // Comparing with the remaining length, not with index + count, keeps a huge count from
    // overflowing.
    if (count > mLength - index)
        count = mLength - index;
    if (count <= 0)
        return YString();
    if (index == 0 && count == mLength)
        return *this;
    Block* block = Block::Allocate(count + 1);
    if (IsLiteral())
        WidenInto(block->Units(), static_cast<const char*>(mText) + index, count);
    else
        std::memcpy(block->Units(), Units() + index, static_cast<size_t>(count) * sizeof(char16_t));
    block->Units()[count] = 0;
    YString result;
    result.mText = block->Units();
    result.mLength = count;
    result.mFlags = 0;
    return result;
}

int32_t YString::Find(char16_t unit, int32_t start) const
{
    if (start < 0)
        start = 0;
    for (int32_t i = start; i < mLength; ++i) {
        // Literal bytes are compared after widening, so byte 0xE9 is found as U+FFE9 and not as
        // U+00E9.
        if (UnitAt(i) == unit)
            return i;
    }
    return -1;
}

int32_t YString::FindReverse(char16_t unit, int32_t start) const
{
    if (start < 0)
        return -1;
    // For an empty string this sets start to -1, so the loop does not run.
    if (start >= mLength)
        start = mLength - 1;
    for (int32_t i = start; i >= 0; --i) {
        if (UnitAt(i) == unit)
            return i;
    }
    return -1;
}

uint32_t YString::HashNoCase() const
{
    // Long strings sample indices 0, 4, 8, ... below min(length / 4, 8),
    // which in practice is 0 alone or 0 and 4.
    constexpr int32_t FullSampleLimit = 16;
    constexpr int32_t SampleStride = 4;
    constexpr int32_t SampleBoundCap = 8;
    int32_t bound = mLength;
    int32_t stride = 1;
    if (mLength >= FullSampleLimit) {
        // A length of 16 gives bound 4 and samples index 0 alone; a length of 20 gives bound 5 and
        // samples 0 and 4.
        bound = mLength / SampleStride;
        if (bound > SampleBoundCap)
            bound = SampleBoundCap;
        stride = SampleStride;
    }
    uint32_t hash = 0;
    for (int32_t i = 0; i < bound; i += stride) {
        char16_t unit = UnitAt(i);
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + 32);
        // Only the low byte counts, sign-extended, so a literal byte 0xE9 and the units U+FFE9 and
        // U+00E9 all contribute the same value.
        int32_t value = static_cast<int8_t>(static_cast<uint8_t>(unit & 0xFF));
        // Each unit is shifted by its index: "Ab" gives 97 ^ (98 << 1) = 165, which selects bucket
        // 5 of 32.
        hash ^= static_cast<uint32_t>(value) << (i % 32);
    }
    return hash;
}

char16_t YString::CharAt(int32_t index) const
{
    if (index < 0 || index >= mLength)
        YThrowUntranslated("Index out of range.");
    return UnitAt(index);
}

int32_t YString::BlockCapacity() const
{
    Block* block = GetBlock();
    return block ? block->capacity : 0;
}

int32_t YString::ShareCount() const
{
    Block* block = GetBlock();
    return block ? block->Count().load(std::memory_order_acquire) : 0;
}

bool YString::SameUnits(const YString& a, const YString& b)
{
    const int32_t n = a.Length();
    if (n != b.Length())
        return false;
    if (a.Units() != nullptr && b.Units() != nullptr)
        return std::memcmp(a.Units(), b.Units(), sizeof(char16_t) * static_cast<size_t>(n)) == 0;
    // Widening maps different bytes to different units, so comparing the raw bytes gives the same
    // answer as comparing units.
    if (a.LiteralText() != nullptr && b.LiteralText() != nullptr)
        return std::memcmp(a.LiteralText(), b.LiteralText(), static_cast<size_t>(n)) == 0;
    // Reached when one text is a literal and the other owned; UnitAt widens the literal side so
    // that both are compared as UTF-16 units.
    for (int32_t i = 0; i < n; ++i)
        if (a.UnitAt(i) != b.UnitAt(i))
            return false;
    return true;
}
