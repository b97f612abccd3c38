// Drawing helpers of the skin's images: straight-alpha compositing, shapes
// filled on a supersampled canvas and reduced by box averaging, boxes crisp
// at 1:1.
#pragma once

#include "framework/core/YString.h"
#include "framework/core/YColor.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YBitmap.h"

#include <cstdint>
#include <vector>

namespace SkinDrawing
{
constexpr YColorOp Blend = YColorOp::Alphablend;
// Images are drawn at this many times their size and reduced by box
// averaging, which anti-aliases every edge the rasteriser fills whole.
constexpr int32_t Supersample = 4;

// The colour moved towards white (amount > 0) or black (amount < 0) by the
// fraction.
uint32_t Shade(uint32_t colour, double amount);
// The colour moved towards another by the fraction (0 keeps it), alpha kept.
uint32_t Mix(uint32_t colour, uint32_t towards, double fraction);
YString Text(uint32_t colour);

YBitmap Canvas(int32_t width, int32_t height);
// Box-averages a supersampled image (premultiplied, so edges keep their colour).
YBitmap Reduced(const YBitmap& large);
// The colour over the target where the mask (an opaque image painted in
// white over black) covers it, straight alpha; the rasteriser's blend keeps
// a target's alpha, so shapes are painted as masks first.
void Composite(YBitmap& target, const YBitmap& mask, uint32_t colour);
YBitmap Mask(const YBitmap& like);
// A filled polygon on a supersampled canvas, points in final pixels.
void FillShape(YBitmap& large, const std::vector<YPointF>& points, uint32_t colour);
// An anti-aliased rounded rectangle at 1:1.
void FillRoundBox(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t radius, uint32_t colour);
// A ring segment between angles (radians, 0 straight down, clockwise on
// screen) around (cx, cy), in final pixels.
void FillArc(YBitmap& large, double cx, double cy, double inner, double outer, double from, double to,
             uint32_t colour);
void FillDisc(YBitmap& large, double cx, double cy, double radius, uint32_t colour);
// A thick line from a to b in final pixels.
void FillLine(YBitmap& large, YPointF a, YPointF b, double width, uint32_t colour);
// A rounded box with a 1 px outline, crisp at 1:1.
YBitmap Box(int32_t width, int32_t height, int32_t radius, uint32_t fill, uint32_t outline);
// A rounded box with an outline of the given width, crisp at 1:1.
YBitmap FramedBox(int32_t size, int32_t radius, int32_t line, uint32_t fill, uint32_t outline);
} // namespace SkinDrawing
