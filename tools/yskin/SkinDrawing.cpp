#include "tools/yskin/SkinDrawing.h"

#include "framework/core/YColor.h"

#include <algorithm>
#include <cmath>

namespace SkinDrawing
{

// The colour moved towards white (amount > 0) or black (amount < 0) by the
// fraction.
uint32_t Shade(uint32_t colour, double amount)
{
    return Mix(colour, amount > 0 ? 0xFFFFFFFFu : 0xFF000000u, std::fabs(amount));
}

uint32_t Mix(uint32_t colour, uint32_t towards, double fraction)
{
    uint32_t result = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const double c = (colour >> shift) & 0xFF;
        const double target = (towards >> shift) & 0xFF;
        const double v = c + (target - c) * fraction;
        result |= static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return result;
}

YString Text(uint32_t colour)
{
    return YColor(colour).ToText();
}

YBitmap Canvas(int32_t width, int32_t height)
{
    YBitmap bitmap(width, height);
    bitmap.Fill(0);
    return bitmap;
}

// Box-averages a supersampled image (premultiplied, so edges keep their colour).
YBitmap Reduced(const YBitmap& large)
{
    const int32_t width = large.Width() / Supersample, height = large.Height() / Supersample;
    YBitmap small = Canvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            double sum[4] = {};
            for (int32_t j = 0; j < Supersample; ++j)
                for (int32_t i = 0; i < Supersample; ++i)
                {
                    const uint32_t p = large.GetPixel(x * Supersample + i, y * Supersample + j);
                    const double a = (p >> 24) / 255.0;
                    sum[0] += (p & 0xFF) * a;
                    sum[1] += ((p >> 8) & 0xFF) * a;
                    sum[2] += ((p >> 16) & 0xFF) * a;
                    sum[3] += a;
                }
            if (sum[3] <= 0.0)
                continue;
            const auto channel = [&](int k) { return static_cast<uint32_t>(std::lround(sum[k] / sum[3])) & 0xFF; };
            const uint32_t alpha = static_cast<uint32_t>(std::lround(sum[3] * 255.0 / (Supersample * Supersample)));
            small.SetPixel(x, y, (alpha << 24) | (channel(2) << 16) | (channel(1) << 8) | channel(0));
        }
    return small;
}

// The colour over the target where the mask (an opaque image painted in
// white over black) covers it, straight alpha; the rasteriser's blend keeps
// a target's alpha, so shapes are painted as masks first.
void Composite(YBitmap& target, const YBitmap& mask, uint32_t colour)
{
    const double sourceAlpha = (colour >> 24) / 255.0;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x)
        {
            const double a = ((mask.GetPixel(x, y) >> 16) & 0xFF) / 255.0 * sourceAlpha;
            if (a <= 0.0)
                continue;
            const uint32_t d = target.GetPixel(x, y);
            const double da = (d >> 24) / 255.0;
            const double oa = a + da * (1.0 - a);
            uint32_t result = static_cast<uint32_t>(std::lround(oa * 255.0)) << 24;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const double sc = (colour >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                const double c = (sc * a + dc * da * (1.0 - a)) / oa;
                result |= static_cast<uint32_t>(std::clamp(std::lround(c), 0L, 255L)) << shift;
            }
            target.SetPixel(x, y, result);
        }
}

YBitmap Mask(const YBitmap& like)
{
    YBitmap mask(like.Width(), like.Height());
    mask.Fill(0xFF000000u);
    return mask;
}

// A filled polygon on a supersampled canvas, points in final pixels.
void FillShape(YBitmap& large, const std::vector<YPointF>& points, uint32_t colour)
{
    std::vector<YPoint> scaled;
    for (const YPointF& p : points)
        scaled.push_back(YPoint{static_cast<int32_t>(std::lround(p.x * Supersample)),
                                static_cast<int32_t>(std::lround(p.y * Supersample))});
    YBitmap mask = Mask(large);
    mask.FillPolygon<Blend>(scaled.data(), static_cast<int32_t>(scaled.size()), 0xFFFFFFFFu);
    Composite(large, mask, colour);
}

// An anti-aliased rounded rectangle at 1:1.
void FillRoundBox(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t radius, uint32_t colour)
{
    YBitmap mask = Mask(target);
    if (radius > 0)
        mask.FillRoundRectAA<Blend>(x0, y0, x1, y1, radius, 0xFFFFFFFFu);
    else
        mask.FillRectClipped<Blend>(x0, y0, x1, y1, 0xFFFFFFFFu);
    Composite(target, mask, colour);
}

// A ring segment between angles (radians, 0 straight down, clockwise on
// screen) around (cx, cy), in final pixels.
void FillArc(YBitmap& large, double cx, double cy, double inner, double outer, double from, double to,
             uint32_t colour)
{
    std::vector<YPointF> points;
    const int32_t steps = std::max(8, static_cast<int32_t>((to - from) * outer * 2));
    const auto at = [&](double radius, double angle) {
        return YPointF{cx - std::sin(angle) * radius, cy + std::cos(angle) * radius};
    };
    for (int32_t i = 0; i <= steps; ++i)
        points.push_back(at(outer, from + (to - from) * i / steps));
    for (int32_t i = steps; i >= 0; --i)
        points.push_back(at(inner, from + (to - from) * i / steps));
    FillShape(large, points, colour);
}

void FillDisc(YBitmap& large, double cx, double cy, double radius, uint32_t colour)
{
    FillArc(large, cx, cy, 0.0, radius, 0.0, 2.0 * 3.14159265358979323846, colour);
}

// A thick line from a to b in final pixels.
void FillLine(YBitmap& large, YPointF a, YPointF b, double width, uint32_t colour)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    FillShape(large, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, colour);
}

// A rounded box with a 1 px outline, crisp at 1:1.
YBitmap Box(int32_t width, int32_t height, int32_t radius, uint32_t fill, uint32_t outline)
{
    YBitmap bitmap = Canvas(width, height);
    if ((outline >> 24) != 0)
    {
        FillRoundBox(bitmap, 0, 0, width - 1, height - 1, radius, outline);
        FillRoundBox(bitmap, 1, 1, width - 2, height - 2, std::max(radius - 1, 0), fill);
    }
    else
    {
        FillRoundBox(bitmap, 0, 0, width - 1, height - 1, radius, fill);
    }
    return bitmap;
}

// A rounded box with an outline of the given width, crisp at 1:1.
YBitmap FramedBox(int32_t size, int32_t radius, int32_t line, uint32_t fill, uint32_t outline)
{
    YBitmap bitmap = Canvas(size, size);
    FillRoundBox(bitmap, 0, 0, size - 1, size - 1, radius, outline);
    FillRoundBox(bitmap, line, line, size - 1 - line, size - 1 - line, std::max(radius - line, 0), fill);
    return bitmap;
}

} // namespace SkinDrawing
