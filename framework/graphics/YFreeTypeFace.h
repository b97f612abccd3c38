#pragma once

#include "framework/core/YString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FT_FaceRec_;
struct FT_LibraryRec_;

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

// Opens face 0 of a font held in memory (which must outlive the face);
// returns FreeType's error code, unknown format for empty data.
int32_t YOpenMemoryFontFace(const void* data, int32_t size, FT_FaceRec_*& face);

// Closes a face opened by the two functions above. The library lives until
// the end of the process or, when faces are still open then, until the
// last of them is closed.
void YCloseFontFace(FT_FaceRec_* face);

// FreeType's error code for data that is no font it knows.
constexpr int32_t YFreeTypeUnknownFormat = 2;
