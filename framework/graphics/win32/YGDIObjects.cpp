/*
 * Wraps GDI handles in reference-counted objects, adapts GDI drawing calls to rectangles that
 * include their right and bottom edges, and creates and reads device-independent bitmaps. Copies
 * of a wrapper share one record, and the last holder to let go releases the handle if the record
 * owns it. Selecting an object into a device context stores what it replaced in the object's own
 * record, so it must be deselected from that same context before it is destroyed. The wrappers
 * throw when GDI fails to create or draw, whereas the bitmap functions at the end return null.
 */
#include "framework/graphics/win32/YGDIObjects.h"

#include "framework/core/YException.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YCursor.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int32_t WindowDCKind = 1;
constexpr int32_t PaletteEntries = 256;

[[noreturn]] void GDIError()
{
    YThrow("GDI operation error.", YException::GraphicsError);
}

void Check(BOOL result)
{
    if (!result)
        GDIError();
}

BITMAPINFOHEADER TopDownHeader(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height makes the first row in memory the top row of the image; a height of 64 is
    // stored as -64. With a positive one the rows would run from the bottom up.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.biCompression = BI_RGB;
    return header;
}

// A DIB section behind a rasteriser bitmap.
class YWin32DIBSection final : public YSysBitmap
{
public:
    YWin32DIBSection(int32_t width, int32_t height, int32_t bitsPerPixel, void* bits, HBITMAP bitmap)
        : YSysBitmap(width, height, bitsPerPixel, bits, bitmap)
    {
    }
    // The system allocated the pixels together with the bitmap, so this also ends the life of the
    // bits pointer given to the base class.
    ~YWin32DIBSection() override { DeleteObject(static_cast<HBITMAP>(Handle())); }
    uint32_t* Palette() override { return BitsPerPixel() == 8 ? palette : nullptr; }

    uint32_t palette[PaletteEntries] = {};
};

} // namespace

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the DIB header the system reads");

YGDIPreObject::YGDIPreObject(HANDLE handle, bool owns)
{
    NewRecord(handle, owns, 0, nullptr);
}

// A copy shares the record and therefore the handle; no GDI object is duplicated.
YGDIPreObject::YGDIPreObject(const YGDIPreObject& other) : YObject(other), record(other.record)
{
    if (record != nullptr)
        ++record->holders;
}

YGDIPreObject& YGDIPreObject::operator=(const YGDIPreObject& other)
{
    // Without this test, assigning an object to itself would drop its record and then read back
    // null, losing the handle. Two different objects that share a record are fine: the count goes
    // from 2 to 1 and back to 2.
    if (this != &other)
    {
        DropRecord();
        record = other.record;
        if (record != nullptr)
            ++record->holders;
    }
    return *this;
}

YGDIPreObject::~YGDIPreObject()
{
    // The subclass has released the handle; a record left here is only freed.
    if (record != nullptr && --record->holders < 1)
        delete record;
    record = nullptr;
}

// Gives up this object's share. While other holders remain, only the count falls; the last one
// releases an owned, non-null handle before the record goes. ReleaseHandle is picked by the
// object's type, so a class that overrides it must call this from its own destructor, as the base
// destructor can no longer reach the override.
void YGDIPreObject::DropRecord()
{
    if (record == nullptr)
        return;
    if (--record->holders < 1)
    {
        if (record->handle != nullptr && record->owns != 0)
            ReleaseHandle(*record);
        delete record;
    }
    record = nullptr;
}

// Replaces whatever the object held, so one wrapper can be filled again and again. A null handle
// is recorded too and is never released; creators test HasHandle afterwards and throw.
void YGDIPreObject::NewRecord(HANDLE handle, bool owns, int32_t kind, HWND window)
{
    DropRecord();
    record = new Record();
    record->handle = handle;
    record->owns = owns ? 1 : 0;
    record->kind = kind;
    record->window = window;
}

YGDIObject::~YGDIObject()
{
    DropRecord();
}

// DeleteObject serves pens, brushes, regions and bitmaps alike. It fails for a pen or brush still
// selected into a context, so deselect first.
void YGDIObject::ReleaseHandle(Record& entry)
{
    DeleteObject(static_cast<HGDIOBJ>(entry.handle));
}

YWin32Pen::YWin32Pen(int32_t width, uint32_t colour, int32_t penStyle)
    : YGDIObject(CreatePen(penStyle, width, YToColorRef(colour)), true)
{
    if (!HasHandle())
        YThrow("Could not create system pen.");
}

YWin32Brush::YWin32Brush(uint32_t colour) : YGDIObject(CreateSolidBrush(YToColorRef(colour)), true)
{
    if (!HasHandle())
        YThrow("Could not create solid brush.");
}

// The hollow brush is a stock object of the system. Deleting one does no harm and has no effect,
// so it can go through the same release as a created brush.
YWin32Brush::YWin32Brush() : YGDIObject(GetStockObject(HOLLOW_BRUSH), true)
{
    if (!HasHandle())
        YThrow("Could not create hollow brush.");
}

// GDI leaves the right and bottom edges out of a region, while the arguments include them: 0 to 9
// is passed as 0 to 10 and covers ten pixels.
YWin32Region::YWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular)
    : YGDIObject(rectangular ? CreateRectRgn(left, top, right + 1, bottom + 1)
                             : CreateEllipticRgn(left, top, right + 1, bottom + 1),
                 true)
{
    if (!HasHandle())
        YThrow("Could not create rectangular region.");
}

// Starts from the full rectangle of the mask and cuts out the pixels with too little coverage.
// With a threshold of 128, coverage 127 is cut and 128 stays; a threshold of 0 cuts nothing. Width
// and height serve directly as the excluded edges, so there is no + 1 here.
YWin32Region::YWin32Region(const YAlphaMask& mask, uint32_t threshold)
    : YGDIObject(CreateRectRgn(0, 0, mask.Width(), mask.Height()), true)
{
    if (!HasHandle())
        YThrow("Could not create rectangular region.");
    HRGN region = static_cast<HRGN>(Handle());
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            if (mask.GetCoverage(x, y) < threshold)
            {
                HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
                if (pixel == nullptr)
                    GDIError();
                // XOR removes the pixel because it lies inside the region and is visited once; a
                // second pass over it would put it back.
                CombineRgn(region, region, pixel, RGN_XOR);
                DeleteObject(pixel);
            }
}

// Hands the region to the caller, who must now see to its deletion. Ownership is cleared in the
// shared record, so copies of this wrapper will not delete it either, though they still show the
// handle.
HRGN YWin32Region::Release()
{
    HRGN region = static_cast<HRGN>(Handle());
    if (record != nullptr)
        record->owns = 0;
    return region;
}

// The record does not own the context, so the wrapper and its copies leave it open; whoever
// supplied it must keep it alive while they are in use and release it afterwards.
YWin32DC YWin32DC::Wrap(HDC dc)
{
    YWin32DC wrapper;
    wrapper.NewRecord(dc, false, 0, nullptr);
    return wrapper;
}

YWin32DC::~YWin32DC()
{
    DropRecord();
}

void YWin32DC::ReleaseHandle(Record& entry)
{
    // A context from GetDC must go back through ReleaseDC with the same window, while one from
    // CreateCompatibleDC must be deleted. The record carries the kind and window, so copies of the
    // wrapper release it the right way too.
    if (entry.kind == WindowDCKind)
        ReleaseDC(entry.window, static_cast<HDC>(entry.handle));
    else
        DeleteDC(static_cast<HDC>(entry.handle));
}

void YWin32DC::CreateCompatibleWithDesktop()
{
    // A new memory context holds a monochrome bitmap of one pixel, so a real bitmap has to be
    // selected before drawing makes sense.
    NewRecord(CreateCompatibleDC(nullptr), true, 0, nullptr);
    if (!HasHandle())
        YThrow("Could not create device context compatible with desktop.");
}

HDC YWin32DC::CreateCompatible(const YWin32DC& other)
{
    // The new context is created before NewRecord drops the old one, so even a wrapper passed as
    // its own model would still be valid when it is read.
    NewRecord(CreateCompatibleDC(other.DC()), true, 0, nullptr);
    if (!HasHandle())
        YThrow("Could not create a compatible device context.");
    return DC();
}

void YWin32DC::GetWindowDC(HWND window)
{
    // Despite the method's name this calls GetDC, which covers the client area without the frame;
    // a null window gives the whole screen.
    NewRecord(GetDC(window), true, WindowDCKind, window);
    if (!HasHandle())
        YThrow("Could not create device context for a window.");
}

void YWin32DC::Select(YGDIPreObject& object)
{
    if (object.record == nullptr || object.record->handle == nullptr)
        YThrow("Not initialized GDI object specified to select.");
    // Failure is judged by the last error, so an old value must be cleared first or it would be
    // taken for a failure of this call.
    SetLastError(0);
    HGDIOBJ previous = SelectObject(DC(), static_cast<HGDIOBJ>(object.record->handle));
    if (GetLastError() != 0)
        GDIError();
    // There is room for one previous selection per record. Selecting the object, or a copy of it,
    // elsewhere before Deselect would overwrite the value needed to restore the first context.
    object.record->previousSelection = previous;
}

void YWin32DC::Deselect(YGDIPreObject& object)
{
    if (object.record == nullptr)
        YThrow("Not initialized GDI object specified to select.");
    // Putting back the earlier object is what frees this one; SelectObject replaces the object of
    // the same type, so pens and brushes can be restored in either order.
    if (object.record->previousSelection != nullptr)
        SelectObject(DC(), object.record->previousSelection);
}

void YWin32DC::SelectClipRegion(const YWin32Region& region)
{
    if (!region.HasHandle())
        YThrow("Not initialized clipping region specified to select.");
    if (SelectClipRgn(DC(), static_cast<HRGN>(region.Handle())) == ERROR)
        GDIError();
}

// Rectangle also fills the interior with the selected brush, so a plain outline needs the hollow
// one. Edges 2 to 5 are passed as 2 to 6, because GDI leaves out the last column and row.
void YWin32DC::OutlineRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Check(::Rectangle(DC(), left, top, right + 1, bottom + 1));
}

// The frame is drawn with XOR: drawing the same rectangle a second time removes it.
void YWin32DC::FocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const RECT rect{left, top, right + 1, bottom + 1};
    Check(::DrawFocusRect(DC(), &rect));
}

void YWin32DC::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                         int32_t cornerHeight)
{
    Check(::RoundRect(DC(), left, top, right + 1, bottom + 1, cornerWidth, cornerHeight));
}

void YWin32DC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Check(::Ellipse(DC(), left, top, right + 1, bottom + 1));
}

// GDI joins the last point to the first itself, then fills with the selected brush.
void YWin32DC::Polygon(const POINT* points, int32_t count)
{
    Check(::Polygon(DC(), points, count));
}

// Takes a width and height, unlike the methods here that take inclusive edges, so nothing is added
// to them.
void YWin32DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YWin32DC& source, int32_t sourceX,
                      int32_t sourceY, DWORD rasterOperation)
{
    Check(::BitBlt(DC(), x, y, width, height, source.DC(), sourceX, sourceY, rasterOperation));
}

void YWin32DC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YWin32DC& source,
                          int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                          DWORD rasterOperation)
{
    Check(::StretchBlt(DC(), x, y, width, height, source.DC(), sourceX, sourceY, sourceWidth, sourceHeight,
                       rasterOperation));
}

void YWin32DC::AlphaBlend(int32_t left, int32_t top, int32_t right, int32_t bottom, const YWin32DC& source,
                          int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                          uint8_t constantAlpha, bool perPixel)
{
    // An inverted rectangle would give a size of zero or less; it counts as nothing to draw. Equal
    // edges are valid and mean one pixel.
    if (right < left || bottom < top)
        return;
    // The constant alpha scales the whole source, and 255 leaves it as it is. With perPixel set
    // the source's own alpha counts as well, and its colours must already be multiplied by it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, static_cast<BYTE>(perPixel ? AC_SRC_ALPHA : 0)};
    Check(::AlphaBlend(DC(), left, top, right - left + 1, bottom - top + 1, source.DC(), sourceLeft, sourceTop,
                       sourceRight - sourceLeft + 1, sourceBottom - sourceTop + 1, blend));
}

// Repeats the source downwards, while across the width each strip is stretched to fit. For rows 0
// to 24 and a source of rows 0 to 9 the strips are 0 to 9, 10 to 19 and 20 to 24.
void YWin32DC::AlphaBlendTiledVertically(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         const YWin32DC& source, int32_t sourceLeft, int32_t sourceTop,
                                         int32_t sourceRight, int32_t sourceBottom, uint8_t constantAlpha,
                                         bool perPixel)
{
    const int32_t tile = sourceBottom - sourceTop + 1;
    // A step of zero or less would keep the loop from ever reaching the bottom.
    if (tile <= 0)
        return;
    for (int32_t y = top; y <= bottom; y += tile)
    {
        const int32_t tileBottom = std::min(y + tile - 1, bottom);
        // The source is cropped by as much as the strip, so the last one keeps its scale: for rows
        // 20 to 24 it reads source rows 0 to 4 instead of squeezing all ten.
        AlphaBlend(left, y, right, tileBottom, source, sourceLeft, sourceTop, sourceRight,
                   sourceTop + (tileBottom - y), constantAlpha, perPixel);
    }
}

// The same scheme across the columns, with the height stretched. For columns 5 to 11 and source
// columns 2 to 5 the step is 4: the first piece fills 5 to 8, the second fills 9 to 11 from source
// columns 2 to 4.
void YWin32DC::AlphaBlendTiledHorizontally(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           const YWin32DC& source, int32_t sourceLeft, int32_t sourceTop,
                                           int32_t sourceRight, int32_t sourceBottom, uint8_t constantAlpha,
                                           bool perPixel)
{
    const int32_t tile = sourceRight - sourceLeft + 1;
    if (tile <= 0)
        return;
    for (int32_t x = left; x <= right; x += tile)
    {
        const int32_t tileRight = std::min(x + tile - 1, right);
        AlphaBlend(x, top, tileRight, bottom, source, sourceLeft, sourceTop, sourceLeft + (tileRight - x),
                   sourceBottom, constantAlpha, perPixel);
    }
}

// Splits the area into rows of tiles and lets the horizontal version fill each, so nothing is
// stretched. An area of 25 by 15 with a 10 by 10 tile takes two rows of three, the last corner
// piece being 5 by 5. A source without width is caught by the horizontal version.
void YWin32DC::AlphaBlendTiled(int32_t left, int32_t top, int32_t right, int32_t bottom, const YWin32DC& source,
                               int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                               uint8_t constantAlpha, bool perPixel)
{
    const int32_t tileHeight = sourceBottom - sourceTop + 1;
    if (tileHeight <= 0)
        return;
    for (int32_t y = top; y <= bottom; y += tileHeight)
    {
        const int32_t tileBottom = std::min(y + tileHeight - 1, bottom);
        AlphaBlendTiledHorizontally(left, y, right, tileBottom, source, sourceLeft, sourceTop, sourceRight,
                                    sourceTop + (tileBottom - y), constantAlpha, perPixel);
    }
}

YWin32Cursor::YWin32Cursor(const YCursor& cursor)
{
    const YBitmap& image = cursor.bitmap;
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    YWin32DC screen;
    screen.GetWindowDC(nullptr);
    YWin32DC maskDC, colourDC;
    maskDC.CreateCompatible(screen);
    colourDC.CreateCompatible(screen);
    // The bitmaps are made to match the screen context, since a fresh memory context would yield
    // monochrome ones.
    YWin32Bitmap mask(CreateCompatibleBitmap(screen.DC(), width, height), true);
    YWin32Bitmap colour(CreateCompatibleBitmap(screen.DC(), width, height), true);
    if (!mask.HasHandle() || !colour.HasHandle())
        YThrow("Could not create system cursor.");
    maskDC.Select(mask);
    colourDC.Select(colour);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = image.GetPixel(x, y);
            // The system combines the screen with the mask by AND and with the colour by XOR.
            // White mask with black colour thus leaves the screen showing, and black mask with a
            // colour replaces it. Alpha only chooses between the two, so there are no
            // half-transparent pixels.
            if ((pixel >> 24) < cursor.alphaThreshold)
            {
                SetPixel(maskDC.DC(), x, y, RGB(255, 255, 255));
                SetPixel(colourDC.DC(), x, y, RGB(0, 0, 0));
            }
            else
            {
                SetPixel(maskDC.DC(), x, y, RGB(0, 0, 0));
                SetPixel(colourDC.DC(), x, y, YToColorRef(pixel));
            }
        }
    // The bitmaps must be out of their contexts before CreateIconIndirect reads them, and before
    // their wrappers delete them.
    maskDC.Deselect(mask);
    colourDC.Deselect(colour);
    ICONINFO info{};
    // FALSE asks for a cursor; for an icon the system would ignore the hot spot.
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(cursor.hotX);
    info.yHotspot = static_cast<DWORD>(cursor.hotY);
    info.hbmMask = static_cast<HBITMAP>(mask.Handle());
    info.hbmColor = static_cast<HBITMAP>(colour.Handle());
    // The system copies both bitmaps, so the wrappers can delete theirs when the constructor ends.
    handle = reinterpret_cast<HCURSOR>(CreateIconIndirect(&info));
    if (handle == nullptr)
        YThrow("Could not create system cursor.");
}

YWin32Cursor::~YWin32Cursor()
{
    if (handle != nullptr)
        DestroyCursor(handle);
}

// The caller owns the returned bitmap and must delete it; the pixels live as long as it does. On
// failure the result is null and the bits argument is left unwritten.
HBITMAP YCreateDIBSection32(int32_t width, int32_t height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader = TopDownHeader(width, height, 32);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr || pixels == nullptr)
    {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return nullptr;
    }
    *bits = pixels;
    return bitmap;
}

// Copies the pixels, so the caller's buffer is no longer needed afterwards; the returned bitmap is
// the caller's to delete.
HBITMAP YCreateDIBSectionFromPixels(int32_t width, int32_t height, const void* pixels, int32_t bytesPerPixel)
{
    void* bits = nullptr;
    HBITMAP bitmap = YCreateDIBSection32(width, height, &bits);
    if (bitmap == nullptr)
        return nullptr;
    const size_t stride = static_cast<size_t>((width * bytesPerPixel + 3) / 4 * 4);
    std::memcpy(bits, pixels, stride * static_cast<size_t>(height));
    return bitmap;
}

// Returns a buffer the caller must free with delete[], top row first, or null on failure. The size
// and stride are already set once the bitmap has been described, so they do not prove success. The
// bitmap must not be selected into a context while GetDIBits reads it.
uint8_t* YReadGDIBitmapPixels(HBITMAP bitmap, int32_t bytesPerPixel, int32_t& width, int32_t& height,
                              int32_t& stride)
{
    BITMAP description{};
    if (GetObjectW(bitmap, sizeof(description), &description) == 0)
        return nullptr;
    width = description.bmWidth;
    height = description.bmHeight;
    // Rows are padded to a multiple of four bytes, as GDI lays them out: 5 pixels of 3 bytes are
    // 15 bytes and take 16.
    stride = (bytesPerPixel * width + 3) / 4 * 4;
    auto* buffer = new (std::nothrow) uint8_t[static_cast<size_t>(stride) * static_cast<size_t>(height)];
    if (buffer == nullptr)
        return nullptr;
    struct
    {
        BITMAPINFOHEADER header;
        // For 8 bits per pixel GetDIBits writes a colour table behind the header, so room for it
        // must be there although it is not returned.
        RGBQUAD colours[PaletteEntries];
    } info{};
    info.header = TopDownHeader(width, height, 8 * bytesPerPixel);
    info.header.biSizeImage = static_cast<DWORD>(stride * height);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), buffer,
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines == 0)
    {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

// Accepts 8 or 32 bits per pixel and a positive size, otherwise returns null. A palette is read
// only at 8 bits and must then hold 256 entries; without one the colour table stays all zero.
YSysBitmap* YCreateDIBSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* palette)
{
    if (width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 8))
        return nullptr;
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[PaletteEntries];
    } info{};
    info.header = TopDownHeader(width, height, bitsPerPixel);
    if (bitsPerPixel == 8)
    {
        info.header.biClrUsed = PaletteEntries;
        if (palette != nullptr)
            std::memcpy(info.colours, palette, sizeof(info.colours));
    }
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr)
    {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return nullptr;
    }
    auto* system = new (std::nothrow) YWin32DIBSection(width, height, bitsPerPixel, bits, bitmap);
    if (system == nullptr)
    {
        // No wrapper took over the bitmap, so it has to be deleted here.
        DeleteObject(bitmap);
        return nullptr;
    }
    // GDI took its own colour table from the header at creation; this second copy is what
    // Palette() returns, and a change to it does not by itself reach GDI.
    if (bitsPerPixel == 8 && palette != nullptr)
        std::memcpy(system->palette, palette, sizeof(system->palette));
    return system;
}
