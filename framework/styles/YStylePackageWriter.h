#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>
#include <string>

class YBitmap;
class YStream;

// Builds a style package: the style document (root "ystyle") and its
// resources, images stored as 32-bit top-down TGA, each entry listed under
// "resources" as "resource" + id with its offset, size and compression.
class YStylePackageWriter
{
public:
    YStylePackageWriter();

    YXmlItem& Document() { return document; }
    // The image as TGA; answers the entry's index element (for the cursor
    // attributes "hotx", "hoty", "minalpha").
    YXmlItem& AddImage(const YString& id, const YBitmap& image, bool compressed = true);
    YXmlItem& AddFile(const YString& id, const void* bytes, int32_t size, bool compressed);
    // The package: header, compressed document, data block.
    void Write(YStream& target);

    // A 32-bit top-down TGA file of the image.
    static std::string EncodeTGA(const YBitmap& image);

private:
    YXmlItem document;
    YXmlItem* resources;
    std::string data;
};
