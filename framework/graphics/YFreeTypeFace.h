#pragma once

#include "framework/core/YString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FT_FaceRec_;
struct FT_LibraryRec_;

// The process's FreeType library, created on first use; raises YException
// "Could not initialize FreeType." (code 0) when FreeType refuses.
FT_LibraryRec_* YFreeTypeLibrary();

// The source a face reads its file from: the file is opened through the
// framework's file streams (so any path the file system accepts works,
// non-ASCII folders included) and FreeType reads it through a stream
// callback. It must outlive the face made from it.
class YFontFaceSource
{
public:
    virtual ~YFontFaceSource() = default;
};

// Opens face 0 of a font file. Returns FreeType's error code (0 on success);
// a file that cannot be opened gives FreeType's "cannot open resource" (1).
// On success face and source are set; the caller closes the face before
// releasing the source.
int32_t YOpenFontFile(const YString& path, FT_FaceRec_*& face, std::unique_ptr<YFontFaceSource>& source);

// FreeType's error code for data that is no font it knows.
constexpr int32_t YFreeTypeUnknownFormat = 2;
