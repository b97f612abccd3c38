// libFuzzer target for PNG images (".directoryicon" of any folder the file
// browser shows, style package images). Beyond no crash: a refused image
// leaves the bitmap empty; an accepted one has a size inside the pixel
// bound, and saved as PNG it loads back with the same size, kind and
// colours.
// links: YGraphics
// corpus: png
#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YMemoryStream.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

// Images up to this many pixels are saved and compared (the round trip of
// a larger one would only cost time).
constexpr int64_t ComparedPixels = int64_t(1) << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    YMemoryStream input;
    input.AttachData(data, static_cast<int32_t>(size));
    YBitmap image;
    try {
        image.LoadPNG(input);
    } catch (const YException&) {
        YFuzzExpect(image.Width() == 0 && image.Height() == 0 && image.Pixels() == nullptr,
                    "a refused image left pixels behind");
        return 0;
    }
    const int64_t pixels = int64_t(image.Width()) * image.Height();
    YFuzzExpect(image.Width() > 0 && image.Height() > 0 && pixels <= YMaxImagePixels,
                "an accepted image outside the pixel bound");
    if (pixels > ComparedPixels)
        return 0;
    YMemoryStream saved;
    image.SavePNG(saved);
    saved.Seek(0, YStream::FromStart);
    YBitmap again;
    try {
        again.LoadPNG(saved);
    } catch (const YException&) {
        YFuzzExpect(false, "a saved image does not load again");
    }
    YFuzzExpect(again.Width() == image.Width() && again.Height() == image.Height() &&
                    again.IsPalette() == image.IsPalette(),
                "a saved image loads with another size or kind");
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            YFuzzExpect(again.GetPixel(x, y) == image.GetPixel(x, y), "a saved image loads with other colours");
    return 0;
}
