#include "framework/graphics/YFreeTypeFace.h"

#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

constexpr int32_t kCannotOpenResource = 1;

// The process's library and the count of faces open on it. FreeType wants
// face creation and release serialised per library, so both go through the
// lock. The record itself is never freed: fonts held by static objects may
// close after the end of main, and the library stays until the last of them.
struct LibraryState
{
    std::mutex lock;
    FT_Library library = nullptr;
    FT_Error error = 0;
    int32_t openFaces = 0;
    bool retired = false;

    LibraryState() { error = FT_Init_FreeType(&library); }
    void ReleaseIfUnused()
    {
        if (retired && openFaces == 0 && library) {
            FT_Done_FreeType(library);
            library = nullptr;
        }
    }
};

LibraryState& State()
{
    static LibraryState* state = new LibraryState;
    return *state;
}

// Frees the library at exit, or when the last face closes after that.
struct LibraryRetirer
{
    LibraryRetirer() { State(); }
    ~LibraryRetirer()
    {
        LibraryState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        state.retired = true;
        state.ReleaseIfUnused();
    }
};
LibraryRetirer retirer;

// Raises YException "Could not initialize FreeType." (code 0) when FreeType refused.
FT_Library LockedLibrary(LibraryState& state)
{
    if (!state.library)
        YThrow("Could not initialize FreeType.");
    return state.library;
}

class FileFaceSource final : public YFontFaceSource
{
public:
    YStdFileStream file;
    FT_StreamRec record{};

    // FreeType's read callback: count 0 is a seek (0 = success); otherwise
    // the number of bytes read. Exceptions never cross into FreeType.
    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                              unsigned long count)
    {
        auto* self = static_cast<FileFaceSource*>(stream->descriptor.pointer);
        try {
            if (offset > stream->size)
                return count == 0 ? 1 : 0;
            self->file.Seek(static_cast<int64_t>(offset), YStream::FromStart);
            if (count == 0)
                return 0;
            unsigned long done = 0;
            while (done < count) {
                const unsigned long piece = std::min<unsigned long>(count - done, 1u << 20);
                const int32_t got = self->file.Read(buffer + done, static_cast<int32_t>(piece));
                if (got <= 0)
                    break;
                done += static_cast<unsigned long>(got);
            }
            return done;
        } catch (...) {
            return count == 0 ? 1 : 0;
        }
    }
    static void Close(FT_Stream) {}
};

} // namespace

int32_t YOpenMemoryFontFace(const void* data, int32_t size, FT_FaceRec_*& face)
{
    face = nullptr;
    if (!data || size <= 0)
        return YFreeTypeUnknownFormat;
    LibraryState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    FT_Face opened = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(LockedLibrary(state), static_cast<const FT_Byte*>(data), size, 0, &opened);
    if (error)
        return error;
    ++state.openFaces;
    face = opened;
    return 0;
}

void YCloseFontFace(FT_FaceRec_* face)
{
    if (!face)
        return;
    LibraryState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    FT_Done_Face(face);
    --state.openFaces;
    state.ReleaseIfUnused();
}

int32_t YOpenFontFile(const YString& path, FT_FaceRec_*& face, std::unique_ptr<YFontFaceSource>& source)
{
    face = nullptr;
    auto file = std::make_unique<FileFaceSource>();
    int64_t size = 0;
    try {
        file->file.Open(path, YStdFileStream::ReadFlag);
        size = file->file.GetSize();
    } catch (const YException&) {
        return kCannotOpenResource;
    }
    if (size <= 0 || static_cast<uint64_t>(size) > std::numeric_limits<unsigned long>::max())
        return YFreeTypeUnknownFormat;
    file->record.size = static_cast<unsigned long>(size);
    file->record.pos = 0;
    file->record.descriptor.pointer = file.get();
    file->record.read = &FileFaceSource::Read;
    file->record.close = &FileFaceSource::Close;

    FT_Open_Args args;
    std::memset(&args, 0, sizeof(args));
    args.flags = FT_OPEN_STREAM;
    args.stream = &file->record;
    FT_Face opened = nullptr;
    {
        LibraryState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        const FT_Error error = FT_Open_Face(LockedLibrary(state), &args, 0, &opened);
        if (error)
            return error;
        ++state.openFaces;
    }
    face = opened;
    source = std::move(file);
    return 0;
}
