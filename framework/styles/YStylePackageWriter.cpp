/*
 * Builds a style package in memory and writes it out in one go. Images become TGA bytes, are
 * deflated when asked and are appended to one data block, while an index entry in the document
 * records where each piece lies. Write then joins a copy of the document and the block in a
 * resource package, so entries must be added, and their attributes set, before it is called.
 */
#include "framework/styles/YStylePackageWriter.h"

#include "framework/module/YResourcePackage.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YZLibStream.h"

namespace
{
constexpr int32_t TgaHeaderSize = 18;
constexpr uint8_t TgaTrueColour = 2;
// 8 alpha bits, rows from the top.
constexpr uint8_t TgaDescriptor = 0x28;

std::string Deflated(const void* bytes, int32_t size)
{
    // The deflater writes through to target, so target is read after Finish and Close, once the
    // end of the compressed data has been handed over.
    YMemoryStream target;
    YZLibStream deflater(&target, YZLibStream::Deflate);
    deflater.Write(bytes, size);
    deflater.Finish();
    deflater.Close();
    return std::string(reinterpret_cast<const char*>(target.Data()), static_cast<size_t>(target.Size()));
}
} // namespace

// Keeps a pointer to the "resources" element inside document, which therefore has to be declared,
// and so constructed, before resources.
YStylePackageWriter::YStylePackageWriter() : document("ystyle"), resources(document.AddSubItem("resources")) {}

std::string YStylePackageWriter::EncodeTGA(const YBitmap& image)
{
    const int32_t width = image.Width(), height = image.Height();
    std::string bytes(TgaHeaderSize, '\0');
    bytes[2] = static_cast<char>(TgaTrueColour);
    // Width and height are 16-bit fields, low byte first: a width of 300 (0x012C) is stored as
    // 0x2C, 0x01. A side may thus be at most 65535.
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>((width >> 8) & 0xFF);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>((height >> 8) & 0xFF);
    bytes[16] = 32;
    bytes[17] = static_cast<char>(TgaDescriptor);
    bytes.reserve(bytes.size() + static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = image.GetPixel(x, y);
            // Each pixel goes out lowest byte first by shifting, so the file does not depend on
            // the byte order of the machine.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((pixel >> shift) & 0xFF));
        }
    return bytes;
}

YXmlItem& YStylePackageWriter::AddFile(const YString& id, const void* bytes, int32_t size, bool compressed)
{
    const std::string stored =
        compressed ? Deflated(bytes, size) : std::string(static_cast<const char*>(bytes), static_cast<size_t>(size));
    YXmlItem& entry = *resources->AddSubItem(YString("resource") + id);
    entry.SetAttribute("id", id);
    // The offset is the length of the block before this piece is appended, and the size is that of
    // the stored bytes, after any compression. Two pieces stored as 100 and 40 bytes get the
    // offsets 0 and 100.
    entry.SetAttributeInt("offset", static_cast<int32_t>(data.size()));
    entry.SetAttributeInt("size", static_cast<int32_t>(stored.size()));
    if (compressed)
        entry.SetAttribute("compressed", "1");
    data += stored;
    return entry;
}

YXmlItem& YStylePackageWriter::AddImage(const YString& id, const YBitmap& image, bool compressed)
{
    const std::string tga = EncodeTGA(image);
    return AddFile(id, tga.data(), static_cast<int32_t>(tga.size()), compressed);
}

void YStylePackageWriter::Write(YStream& target)
{
    YResourcePackage package;
    package.index.name = document.name;
    // The package owns its index: a copy of the document goes in.
    YMemoryStream text;
    document.Save(text, true, "utf-8");
    // Saving leaves the stream at the end of the text; without going back to the start, Load would
    // find nothing to read.
    text.Seek(0, YStream::FromStart);
    package.index.Load(text);
    package.SetData(data.data(), static_cast<int32_t>(data.size()));
    package.Write(target);
}
