/*
 * Converts between the UTF-16 units of YString and the bytes of ASCII, UTF-8, UTF-16 and
 * table-driven code pages. GetCodec picks a codec by name; whole blocks then go through Decode and
 * Encode, while streams go through WriteText and ReadText, which asks the codec's ReadUnits for
 * one character after another. The code pages share a name table and reverse maps that are built
 * on first use under one lock and published through atomics. Lookups read them without the lock,
 * so ResetTables may run only when no other thread is using the codecs.
 */
#include "framework/core/YEncoding.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YArray.h"
#include "framework/core/YCodePage.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSortedArray.h"
#include "framework/core/YTranslate.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace YEncoding {

namespace {

constexpr char16_t LineFeed = 0x0A;
constexpr char16_t CarriageReturn = 0x0D;
constexpr int32_t LineBatch = 64;
constexpr uint8_t Utf16MarkFirst = 0xFF;
constexpr uint8_t Utf16MarkSecond = 0xFE;
// Code points written as the single byte of their low 8 bits.
constexpr uint32_t RawByteFirst = 0x10FE01;
constexpr uint32_t RawByteLast = 0x10FEFF;

// The count is tested because data() of an empty vector may be null; an empty input thus gives an
// empty string without touching the pointer.
YString FromUnits(const char16_t* units, size_t count)
{
    YString text;
    if (count > 0)
        text.AppendUnits(units, static_cast<int32_t>(count));
    return text;
}

// Results of DecodeUtf8Character besides a unit count.
constexpr int32_t ZeroByte = -1;
// Negative like ZeroByte, so that callers stop on either with a single count < 0 test.
constexpr int32_t EndOfData = -2;

// Decodes one character. next () gives the next byte, or -1 at the end of
// the data; nextInSequence () the same for a byte inside a sequence.
// pending carries a byte read ahead that broke a sequence; it is decoded on
// the next call so that it is not lost.
template <typename Next, typename NextInSequence>
int32_t DecodeUtf8Character(Next&& next, NextInSequence&& nextInSequence, int32_t& pending, char16_t units[2])
{
    // Loops only to drop a byte order mark, wherever in the data it stands; every other outcome
    // returns.
    for (;;) {
        int32_t lead = pending >= 0 ? pending : next();
        pending = -1;
        if (lead < 0)
            return EndOfData;
        if (lead == 0)
            return ZeroByte;
        if (lead < 0x80) {
            units[0] = static_cast<char16_t>(lead);
            return 1;
        }
        // Reads ahead into pending, which lies with the caller. For E2 82 41 the 82 is taken, 41
        // does not fit and stays in pending: this call gives U+FFFD and the next one gives 41
        // ("A"). At the end of the data pending stays -1, so the next call asks next() again.
        auto peek = [&]() -> int32_t {
            if (pending < 0)
                pending = nextInSequence();
            return pending;
        };
        auto take = [&] { pending = -1; };
        uint32_t value;
        if (!UTF8Sequence(static_cast<uint32_t>(lead), peek, take, value)) {
            units[0] = UTF8Replacement;
            return 1;
        }
        if (value == UTF8ByteOrderMark)
            continue;
        return UTF16FromCodePoint(value, units);
    }
}

// Encodes the character at units[i] (one unit, or a surrogate pair) and
// returns how many units past i it used.
template <typename Emit>
int32_t EncodeUtf8Unit(const char16_t* units, int32_t length, int32_t i, Emit&& emit)
{
    const uint32_t unit = units[i];
    uint32_t code = unit;
    int32_t extra = 0;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        // The 0 stands in for a missing next unit; it is no low surrogate, so a high surrogate at
        // the very end takes the U+FFFD branch without reading past the text.
        const uint32_t low = i + 1 < length ? units[i + 1] : 0;
        if (unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
            // Each half carries 10 bits above 0x10000. D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, which is written below as F0 9F 98 80.
            code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            extra = 1;
        } else {
            code = UTF8Replacement;
        }
    }
    if (code < 0x80) {
        emit(static_cast<uint8_t>(code));
    } else if (code < 0x800) {
        emit(static_cast<uint8_t>(0xC0 | (code >> 6)));
        emit(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        emit(static_cast<uint8_t>(0xE0 | (code >> 12)));
        emit(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        emit(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    } else if (code >= RawByteFirst && code <= RawByteLast) {
        // One-way: U+10FEE9 is written as the byte E9, but decoding has no step that turns a raw
        // byte back into such a code point. The range starts at 01 in its low bits, so no 0 byte,
        // which would end the text on decoding, comes from here.
        emit(static_cast<uint8_t>(code & 0xFF));
    } else {
        emit(static_cast<uint8_t>(0xF0 | (code >> 18)));
        emit(static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F)));
        emit(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        emit(static_cast<uint8_t>(0x80 | (code & 0x3F)));
    }
    return extra;
}

// Encodes count units, handing each byte to emit. An unpaired surrogate is
// written as U+FFFD; the unit after it is encoded as usual.
template <typename Emit>
void EncodeUtf8Units(const char16_t* units, int32_t count, Emit&& emit)
{
    for (int32_t i = 0; i < count; ++i) {
        // ASCII skips the full encoder. For the rest, i grows by the returned extra (1 after a
        // pair, otherwise 0) and the loop's ++i adds the unit itself.
        if (units[i] < 0x80)
            emit(static_cast<uint8_t>(units[i]));
        else
            i += EncodeUtf8Unit(units, count, i, emit);
    }
}

// Encodes the units of text, handing each byte to emit.
template <typename Emit>
void EncodeUtf8(const YString& text, Emit&& emit)
{
    const int32_t length = text.Length();
    // Null units mean that the text is still held as the bytes of a literal, which take the loop
    // below.
    if (const char16_t* units = text.Units()) {
        EncodeUtf8Units(units, length, emit);
        return;
    }
    // A literal's bytes widen to single units, never surrogates.
    const char* bytes = text.LiteralText();
    for (int32_t i = 0; i < length; ++i) {
        const char16_t unit = YString::Widen(bytes[i]);
        EncodeUtf8Unit(&unit, 1, 0, emit);
    }
}

// Code-page state built on first use: the reverse maps and the name table.
struct ReverseEntry
{
    uint16_t unit;
    uint8_t byte;
};

// Must be a power of two, as the bucket is picked by masking with ReverseBuckets - 1: U+20AC goes
// to bucket 0xAC & 0x1F = 12.
constexpr int32_t ReverseBuckets = 32;

// The way back from a unit to its byte for one page. Each bucket is kept sorted by unit for the
// binary search in Lookup. count doubles as the ready flag: 0 means not built, and it is stored
// only after the buckets are complete.
struct ReverseMap
{
    YArray<ReverseEntry> buckets[ReverseBuckets];
    std::atomic<int32_t> count{0};
};

// Held while the name table or a reverse map is built or emptied. It is not recursive, so code
// holding it must not call BuildNameTable or BuildReverseMap.
std::mutex TablesLock;
ReverseMap ReverseMaps[YCodePageCount];
YHashedNameTable<const Codec*> NameTable;
std::atomic<bool> NameTableBuilt{false};

// Entry i wraps page i, so one index serves for the page, its codec and its reverse map. The list
// must have exactly YCodePageCount entries; with fewer it does not compile, because TableCodec has
// no default constructor.
const TableCodec TableCodecs[YCodePageCount] = {
    TableCodec(YCodePages() + 0),
    TableCodec(YCodePages() + 1),
    TableCodec(YCodePages() + 2),
    TableCodec(YCodePages() + 3),
    TableCodec(YCodePages() + 4),
    TableCodec(YCodePages() + 5),
    TableCodec(YCodePages() + 6),
    TableCodec(YCodePages() + 7),
    TableCodec(YCodePages() + 8),
    TableCodec(YCodePages() + 9),
    TableCodec(YCodePages() + 10),
    TableCodec(YCodePages() + 11),
    TableCodec(YCodePages() + 12),
    TableCodec(YCodePages() + 13),
    TableCodec(YCodePages() + 14),
    TableCodec(YCodePages() + 15),
    TableCodec(YCodePages() + 16),
    TableCodec(YCodePages() + 17),
    TableCodec(YCodePages() + 18),
    TableCodec(YCodePages() + 19),
    TableCodec(YCodePages() + 20),
    TableCodec(YCodePages() + 21),
    TableCodec(YCodePages() + 22),
    TableCodec(YCodePages() + 23),
    TableCodec(YCodePages() + 24),
    TableCodec(YCodePages() + 25),
    TableCodec(YCodePages() + 26),
    TableCodec(YCodePages() + 27),
};

// Valid only for a pointer into the YCodePages() array, since the index is the distance from its
// start.
int32_t PageIndex(const YCodePage* page)
{
    return static_cast<int32_t>(page - YCodePages());
}

// Gives the byte of a unit, or false when the page has none; byte is then left unset, so callers
// must test the result first.
bool Lookup(const TableCodec& codec, char16_t unit, uint8_t& byte)
{
    // ASCII is the same in each page and is not in the reverse map. Text of only ASCII therefore
    // never causes the map to be built.
    if (unit < 0x80) {
        byte = static_cast<uint8_t>(unit);
        return true;
    }
    codec.BuildReverseMap();
    const YArray<ReverseEntry>& bucket = ReverseMaps[PageIndex(codec.Page())].buckets[unit & (ReverseBuckets - 1)];
    // Compares in the order BuildReverseMap sorts by. Widening to int32_t keeps units from 0x8000
    // up above the smaller ones. An empty bucket passes the range 0 to -1.
    int32_t index = bucket.BinarySearch(0, bucket.Count() - 1, unit, [](const ReverseEntry& entry, char16_t u) {
        return static_cast<int32_t>(entry.unit) - static_cast<int32_t>(u);
    });
    if (index < 0)
        return false;
    byte = bucket[index].byte;
    return true;
}

void BuildNameTable()
{
    if (NameTableBuilt.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> hold(TablesLock);
    // Tested again under the lock, as another thread may have built the table while this one
    // waited; without it the names would be inserted twice.
    if (NameTableBuilt.load(std::memory_order_relaxed))
        return;
    for (int32_t i = 0; i < YCodePageCount; ++i) {
        const YCodePage& page = YCodePages()[i];
        const Codec* codec = &CodePageCodec(i);
        if (page.name && *page.name)
            NameTable.Insert(YString(page.name), codec);
        for (const char* alias : page.aliases)
            if (alias && *alias)
                NameTable.Insert(YString(alias), codec);
    }
    // Stored last, with release order: a thread that reads true without the lock then also sees
    // each inserted name.
    NameTableBuilt.store(true, std::memory_order_release);
}

} // namespace

// Codec defaults

void Codec::ReadHeader(ByteSource&) const
{
}

void ByteSink::WriteBytes(const uint8_t* bytes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        WriteByte(bytes[i]);
}

void Codec::WriteHeader(ByteSink&) const
{
}

bool Codec::ReadText(ByteSource& source, YString& line) const
{
    line.Clear();
    // Units are gathered here so that the string grows in runs of up to 64 rather than unit by
    // unit.
    char16_t batch[LineBatch];
    int32_t collected = 0;
    auto flush = [&] {
        if (collected > 0)
            line.AppendUnits(batch, collected);
        collected = 0;
    };
    // A fresh state for each line loses no byte: the 0 or line feed that ends a line is a whole
    // character, and decoding it leaves nothing pending.
    ReadState state;
    try {
        for (;;) {
            char16_t units[2];
            int32_t count = ReadUnits(source, units, state);
            for (int32_t k = 0; k < count; ++k) {
                char16_t unit = units[k];
                if (unit == 0 || unit == LineFeed) {
                    flush();
                    return true;
                }
                if (unit == CarriageReturn)
                    continue;
                batch[collected++] = unit;
                // Flushing as soon as the batch is full keeps room for the next unit. A surrogate
                // pair may fall across two batches; its halves still end up side by side in the
                // line.
                if (collected == LineBatch)
                    flush();
            }
        }
    } catch (const YException&) {
        // What was gathered before the source ended must still reach the line. A last line "abc"
        // without a line feed thus gives true, and the call after it, which reads nothing, gives
        // false. A tail of only carriage returns leaves the line empty and gives false too.
        flush();
        return !line.IsEmpty();
    }
}

void Codec::WriteLine(ByteSink& sink, const YString& text) const
{
    // The copy leaves the caller's string as it is and lets the line feed pass through the codec's
    // own WriteText, so that UTF-16 writes it as 0A 00.
    YString copy = text;
    copy.AppendNewLine();
    WriteText(sink, copy);
}

// ASCII

const ASCIICodec ASCIICodec::Instance;

YString ASCIICodec::GetName() const
{
    return "ascii";
}

YString ASCIICodec::Decode(const YByteData& data) const
{
    const uint8_t* bytes = data.Bytes();
    std::vector<char16_t> units;
    units.reserve(static_cast<size_t>(data.Length()));
    for (int32_t i = 0; i < data.Length() && bytes[i] != 0; ++i)
        units.push_back(YString::Widen(static_cast<char>(bytes[i])));
    return FromUnits(units.data(), units.size());
}

YByteData ASCIICodec::Encode(const YString& text, bool terminate) const
{
    YByteData data = YByteData::Allocate(text.Length() + (terminate ? 1 : 0));
    uint8_t* bytes = data.MutableBytes();
    // Folding comes before the mask: é (U+00E9) becomes e and is stored as 65, where the mask
    // alone would store E9.
    for (int32_t i = 0; i < text.Length(); ++i)
        bytes[i] = static_cast<uint8_t>(YFoldDiacritic(text.UnitAt(i)) & 0xFF);
    return data;
}

void ASCIICodec::WriteText(ByteSink& sink, const YString& text) const
{
    // Without folding, a unit above FF just loses its high byte: U+0141 is written as 41.
    for (int32_t i = 0; i < text.Length(); ++i)
        sink.WriteByte(static_cast<uint8_t>(text.UnitAt(i) & 0xFF));
}

int32_t ASCIICodec::ReadUnits(ByteSource& source, char16_t units[2], ReadState&) const
{
    units[0] = YString::Widen(static_cast<char>(source.ReadByte()));
    return 1;
}

// UTF-8

const UTF8Codec UTF8Codec::Instance;

YString UTF8Codec::GetName() const
{
    return "utf8";
}

YString UTF8Codec::Decode(const YByteData& data) const
{
    const uint8_t* bytes = data.Bytes();
    int32_t length = data.Length();
    int32_t position = 0;
    // Gives -1 at the end however often it is called, so the same function serves for lead bytes
    // and for bytes inside a sequence.
    auto next = [&]() -> int32_t { return position < length ? bytes[position++] : -1; };
    std::vector<char16_t> units;
    // Enough for any input: no byte gives more than one unit, as four bytes make at most a pair
    // and each U+FFFD uses up at least one byte.
    units.reserve(static_cast<size_t>(length));
    int32_t pending = -1;
    for (;;) {
        char16_t decoded[2];
        int32_t count = DecodeUtf8Character(next, next, pending, decoded);
        if (count < 0)
            break;
        units.insert(units.end(), decoded, decoded + count);
    }
    return FromUnits(units.data(), units.size());
}

YByteData UTF8Codec::Encode(const YString& text, bool terminate) const
{
    // The worst case is three bytes a unit, as for U+20AC (E2 82 AC); a pair needs four for its
    // two units. The extra byte is for the terminator, and SetLength cuts the rest off.
    YByteData data = YByteData::Allocate(3 * text.Length() + 1);
    uint8_t* bytes = data.MutableBytes();
    int32_t written = 0;
    EncodeUtf8(text, [&](uint8_t byte) { bytes[written++] = byte; });
    if (terminate)
        bytes[written++] = 0;
    data.SetLength(written);
    return data;
}

void UTF8Codec::WriteText(ByteSink& sink, const YString& text) const
{
    // Encoded into a local run and handed over a run at a time.
    constexpr int32_t RunSize = 512;
    uint8_t run[RunSize];
    int32_t filled = 0;
    EncodeUtf8(text, [&](uint8_t byte) {
        run[filled++] = byte;
        // Runs are cut by size, not by character, so a sequence may be split between two of them.
        // 600 bytes go out as 512 here and 88 after the loop.
        if (filled == RunSize) {
            sink.WriteBytes(run, filled);
            filled = 0;
        }
    });
    if (filled > 0)
        sink.WriteBytes(run, filled);
}

void UTF8Codec::Append(std::string& out, const YString& text)
{
    if (const char16_t* units = text.Units()) {
        Append(out, units, text.Length());
        return;
    }
    EncodeUtf8(text, [&](uint8_t byte) { out.push_back(static_cast<char>(byte)); });
}

void UTF8Codec::Append(std::string& out, const char16_t* units, int32_t count)
{
    if (count <= 0)
        return;
    // At most three bytes a unit (a pair's four bytes take two units).
    const size_t start = out.size();
    out.resize(start + 3 * static_cast<size_t>(count));
    // Taken after the resize, which may move the buffer, and valid until the next one. The last
    // resize trims to the bytes written: three ASCII units reserve nine bytes and keep three.
    char* next = out.data() + start;
    EncodeUtf8Units(units, count, [&](uint8_t byte) { *next++ = static_cast<char>(byte); });
    out.resize(static_cast<size_t>(next - out.data()));
}

int32_t UTF8Codec::ReadUnits(ByteSource& source, char16_t units[2], ReadState& state) const
{
    // The source throws at its end: before a lead byte that ends the line;
    // inside a sequence the unfinished sequence is ill-formed, and the next
    // call meets the end again.
    auto next = [&]() -> int32_t { return source.ReadByte(); };
    auto nextInSequence = [&]() -> int32_t {
        try {
            return source.ReadByte();
        } catch (const YException&) {
            return -1;
        }
    };
    int32_t count = DecodeUtf8Character(next, nextInSequence, state.pending, units);
    // Only a 0 byte gets here, since next throws at the end instead of giving -1. It is handed on
    // as a 0 unit, which ReadText takes as the end of the line.
    if (count < 0) {
        units[0] = 0;
        return 1;
    }
    return count;
}

// UTF-16

const UTF16Codec UTF16Codec::Instance;

YString UTF16Codec::GetName() const
{
    return "utf16";
}

YString UTF16Codec::Decode(const YByteData& data) const
{
    const uint8_t* bytes = data.Bytes();
    // Rounds down, so an odd last byte is ignored.
    int32_t count = data.Length() / 2;
    std::vector<char16_t> units;
    units.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Put together from single bytes, low one first, so the result does not depend on the
        // machine's byte order: 41 00 gives U+0041. A mark at the start is kept as U+FEFF; only
        // ReadHeader consumes one.
        auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return FromUnits(units.data(), units.size());
}

YByteData UTF16Codec::Encode(const YString& text, bool terminate) const
{
    YByteData data = YByteData::Allocate(2 * (text.Length() + (terminate ? 1 : 0)));
    uint8_t* bytes = data.MutableBytes();
    // Units are copied as they are, so an unpaired surrogate goes through unchanged, unlike in
    // UTF-8.
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t unit = text.UnitAt(i);
        bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    return data;
}

void UTF16Codec::ReadHeader(ByteSource& source) const
{
    // To be called once, before the first ReadText. Both bytes are gone from the source even when
    // the check fails, and a source with fewer than two throws its own exception.
    uint8_t first = source.ReadByte();
    uint8_t second = source.ReadByte();
    if (first != Utf16MarkFirst || second != Utf16MarkSecond)
        YThrow("Invalid UTF8 header.", YException::DataError);
}

void UTF16Codec::WriteHeader(ByteSink& sink) const
{
    sink.WriteByte(Utf16MarkFirst);
    sink.WriteByte(Utf16MarkSecond);
}

void UTF16Codec::WriteText(ByteSink& sink, const YString& text) const
{
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t unit = text.UnitAt(i);
        sink.WriteByte(static_cast<uint8_t>(unit & 0xFF));
        sink.WriteByte(static_cast<uint8_t>(unit >> 8));
    }
}

int32_t UTF16Codec::ReadUnits(ByteSource& source, char16_t units[2], ReadState&) const
{
    // Two statements, because within one expression the order of the two reads would not be fixed
    // and the bytes could be swapped. If the source ends after the low byte, that byte is dropped
    // and the exception ends the line in ReadText.
    uint8_t low = source.ReadByte();
    uint8_t high = source.ReadByte();
    units[0] = static_cast<char16_t>(low | (high << 8));
    return 1;
}

// Code pages

YString TableCodec::GetName() const
{
    return YString(mPage->name);
}

YString TableCodec::Decode(const YByteData& data) const
{
    const uint8_t* bytes = data.Bytes();
    std::vector<char16_t> units;
    units.reserve(static_cast<size_t>(data.Length()));
    for (int32_t i = 0; i < data.Length() && bytes[i] != 0; ++i) {
        uint8_t byte = bytes[i];
        // The table covers only 0x80 to 0xFF, starting at entry 0: byte 0xE9 reads entry 0x69
        // (105).
        units.push_back(byte < 0x80 ? byte : static_cast<char16_t>(mPage->table[byte - 0x80]));
    }
    return FromUnits(units.data(), units.size());
}

YByteData TableCodec::Encode(const YString& text, bool terminate) const
{
    // Sized for one byte a unit. Units without a byte are skipped, so fewer may be written, and
    // SetLength then trims the data to that count.
    YByteData data = YByteData::Allocate(text.Length() + (terminate ? 1 : 0));
    uint8_t* bytes = data.MutableBytes();
    int32_t written = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        uint8_t byte;
        if (Lookup(*this, text.UnitAt(i), byte))
            bytes[written++] = byte;
    }
    if (terminate)
        bytes[written++] = 0;
    data.SetLength(written);
    return data;
}

void TableCodec::WriteText(ByteSink& sink, const YString& text) const
{
    for (int32_t i = 0; i < text.Length(); ++i) {
        uint8_t byte;
        if (Lookup(*this, text.UnitAt(i), byte))
            sink.WriteByte(byte);
    }
}

int32_t TableCodec::ReadUnits(ByteSource& source, char16_t units[2], ReadState&) const
{
    uint8_t byte = source.ReadByte();
    units[0] = byte < 0x80 ? byte : static_cast<char16_t>(mPage->table[byte - 0x80]);
    return 1;
}

void TableCodec::BuildReverseMap() const
{
    // Built in the same way as the name table: a quick test without the lock, a second one under
    // it, and the flag stored at the end.
    ReverseMap& map = ReverseMaps[PageIndex(mPage)];
    if (map.count.load(std::memory_order_acquire) > 0)
        return;
    std::lock_guard<std::mutex> hold(TablesLock);
    if (map.count.load(std::memory_order_relaxed) > 0)
        return;
    int32_t count = 0;
    for (int32_t byte = 0x80; byte <= 0xFF; ++byte) {
        uint16_t unit = mPage->table[byte - 0x80];
        YArray<ReverseEntry>& bucket = map.buckets[unit & (ReverseBuckets - 1)];
        int32_t index = 0;
        // Finds the sorted place by a plain walk, which is cheap with 128 entries spread over 32
        // buckets. Appending instead would break the binary search in Lookup.
        while (index < bucket.Count() && bucket[index].unit < unit)
            ++index;
        bucket.Insert(index, ReverseEntry{unit, static_cast<uint8_t>(byte)});
        ++count;
    }
    // The count is 128 after each build, never 0, and so marks the map as ready. Stored any
    // earlier, it would let other threads search half-filled buckets.
    map.count.store(count, std::memory_order_release);
}

// Lookup by name

const Codec* GetCodec(const YString& name)
{
    if (name.IsEmpty())
        return &ASCIICodec::Instance;
    // The UTF names are tested before the table, so no code page name or alias can take their
    // place.
    if (YStringUtil::Equal(name, "utf8") || YStringUtil::Equal(name, "utf-8"))
        return &UTF8Codec::Instance;
    if (YStringUtil::Equal(name, "utf16") || YStringUtil::Equal(name, "utf-16"))
        return &UTF16Codec::Instance;
    BuildNameTable();
    // Find gives a pointer to the stored codec pointer, or null. The codecs themselves are static
    // objects: callers do not free them, and they stay usable after ResetTables.
    if (const Codec* const* found = NameTable.Find(name))
        return *found;
    throw YException(YString(), YFormat(YTranslate("No codec found for encoding {0}.")).ArgString(name).GetString(),
                     YException::General);
}

const TableCodec& CodePageCodec(int32_t index)
{
    // The index is not checked; it must lie between 0 and YCodePageCount - 1.
    return TableCodecs[index];
}

void ResetTables()
{
    std::lock_guard<std::mutex> hold(TablesLock);
    NameTable.Clear();
    // Clearing the flag, like the counts below, makes the next lookup build again; if it stayed
    // true, GetCodec would search an empty table and throw for each code page name.
    NameTableBuilt.store(false, std::memory_order_release);
    for (ReverseMap& map : ReverseMaps) {
        for (YArray<ReverseEntry>& bucket : map.buckets)
            bucket.Clear();
        map.count.store(0, std::memory_order_release);
    }
}

} // namespace YEncoding
