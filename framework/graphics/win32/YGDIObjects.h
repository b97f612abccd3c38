#pragma once

#include "framework/core/YObject.h"
#include "framework/graphics/YSysBitmap.h"

#include <windows.h>

#include <cstdint>

class YAlphaMask;
class YCursor;

// Owning wrappers around GDI handles. Copies share one handle record; the
// handle is released when the last holder goes, and only when the record
// owns it. Rectangles given here are inclusive; the wrappers add 1 to right
// and bottom for GDI. Failures raise YException ("GDI operation error.",
// code 768, for failed drawing calls). User-interface thread only: the
// holder count is a plain integer.
class YGDIPreObject : public YObject
{
public:
    YGDIPreObject() = default;
    YGDIPreObject(HANDLE handle, bool owns);
    YGDIPreObject(const YGDIPreObject& other);
    YGDIPreObject& operator=(const YGDIPreObject& other);
    // Subclasses release their handle in their own destructor (DropRecord),
    // since the release operation is theirs.
    ~YGDIPreObject() override;

    HANDLE Handle() const { return record != nullptr ? record->handle : nullptr; }
    bool HasHandle() const { return Handle() != nullptr; }

protected:
    struct Record
    {
        HANDLE handle = nullptr;
        HGDIOBJ previousSelection = nullptr;
        int32_t owns = 0;
        int32_t kind = 0; // 1: a window device context from GetDC
        HWND window = nullptr;
        int32_t holders = 1;
    };
    friend class YWin32DC;

    virtual void ReleaseHandle(Record& record) = 0;
    // Lets go of the record; the last holder releases the handle.
    void DropRecord();
    void NewRecord(HANDLE handle, bool owns, int32_t kind, HWND window);

    Record* record = nullptr;
};

class YGDIObject : public YGDIPreObject
{
public:
    using YGDIPreObject::YGDIPreObject;
    ~YGDIObject() override;

protected:
    void ReleaseHandle(Record& record) override;
};

class YWin32Pen : public YGDIObject
{
public:
    YWin32Pen(int32_t width, uint32_t colour, int32_t penStyle = PS_SOLID);
};

class YWin32Brush : public YGDIObject
{
public:
    explicit YWin32Brush(uint32_t colour);
    // The stock hollow brush.
    YWin32Brush();
};

class YWin32Region : public YGDIObject
{
public:
    YWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular = true);
    // The rectangle of the mask's size less every pixel below the threshold.
    YWin32Region(const YAlphaMask& mask, uint32_t threshold);
    // The system owns the region from now on (SetWindowRgn).
    HRGN Release();
};

// A device context: created (deleted with the last holder), obtained for a
// window (released), or wrapping one it must not release (BeginPaint's).
class YWin32DC : public YGDIPreObject
{
public:
    YWin32DC() = default;
    static YWin32DC Wrap(HDC dc);
    ~YWin32DC() override;

    HDC DC() const { return static_cast<HDC>(Handle()); }

    void CreateCompatibleWithDesktop();
    HDC CreateCompatible(const YWin32DC& other);
    // A null window gives the screen.
    void GetWindowDC(HWND window);

    void Select(YGDIPreObject& object);
    void Deselect(YGDIPreObject& object);
    void SelectClipRegion(const YWin32Region& region);

    void OutlineRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight);
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Polygon(const POINT* points, int32_t count);
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YWin32DC& source, int32_t sourceX,
                int32_t sourceY, DWORD rasterOperation);
    void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YWin32DC& source, int32_t sourceX,
                    int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, DWORD rasterOperation);
    // Inclusive rectangles; nothing is drawn for an empty destination.
    void AlphaBlend(int32_t left, int32_t top, int32_t right, int32_t bottom, const YWin32DC& source,
                    int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                    uint8_t constantAlpha, bool perPixel);
    // The source repeated over the destination, the last tile of each
    // direction cut to it.
    void AlphaBlendTiledVertically(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const YWin32DC& source, int32_t sourceLeft, int32_t sourceTop,
                                   int32_t sourceRight, int32_t sourceBottom, uint8_t constantAlpha, bool perPixel);
    void AlphaBlendTiledHorizontally(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     const YWin32DC& source, int32_t sourceLeft, int32_t sourceTop,
                                     int32_t sourceRight, int32_t sourceBottom, uint8_t constantAlpha,
                                     bool perPixel);
    void AlphaBlendTiled(int32_t left, int32_t top, int32_t right, int32_t bottom, const YWin32DC& source,
                         int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                         uint8_t constantAlpha, bool perPixel);

protected:
    void ReleaseHandle(Record& record) override;
};

// A GDI bitmap that a YWin32DC can select (owned when `owns`).
class YWin32Bitmap : public YGDIObject
{
public:
    YWin32Bitmap(HBITMAP bitmap, bool owns) : YGDIObject(bitmap, owns) {}
};

// A native cursor built from a YCursor: pixels whose alpha is below the
// cursor's threshold are transparent. Raises "Could not create system cursor.".
class YWin32Cursor : public YObject
{
public:
    explicit YWin32Cursor(const YCursor& cursor);
    ~YWin32Cursor() override;
    YWin32Cursor(const YWin32Cursor&) = delete;
    YWin32Cursor& operator=(const YWin32Cursor&) = delete;

    HCURSOR Handle() const { return handle; }

private:
    HCURSOR handle = nullptr;
};

// The framework colour 0xAARRGGBB as a COLORREF.
inline COLORREF YToColorRef(uint32_t colour)
{
    return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// A 32-bit top-down DIB section; null unless both the handle and the bits
// came back.
HBITMAP YCreateDIBSection32(int32_t width, int32_t height, void** bits);
// A DIB section holding a copy of pixels (rows of width * bytes per pixel,
// padded to 4 bytes).
HBITMAP YCreateDIBSectionFromPixels(int32_t width, int32_t height, const void* pixels, int32_t bytesPerPixel);
// Reads a GDI bitmap's pixels top-down; null when GDI refuses. The caller
// frees the buffer with delete[].
uint8_t* YReadGDIBitmapPixels(HBITMAP bitmap, int32_t bytesPerPixel, int32_t& width, int32_t& height,
                              int32_t& stride);

// The system-bitmap factory of the Win32 window system: 32-bit and 8-bit
// (palette) DIB sections whose handle GDI can select and copy.
YSysBitmap* YCreateDIBSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* palette);
