#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelKernels.h"
#include "framework/graphics/YPixelOperators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// The polygon fill against a plain rendering of the same rules, and the span
// kernel it fills with.

namespace {

bool ByTop(const YPolygonEdge& a, const YPolygonEdge& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// An edge's x on scanline y, divided afresh.
int64_t EdgeX(const YPolygonEdge& e, int64_t y)
{
    const int64_t dy = static_cast<int64_t>(e.bottomY) - e.topY;
    if (dy == 0)
        return e.topX;
    const int64_t dx = static_cast<int64_t>(e.bottomX) - e.topX;
    return static_cast<int32_t>(e.topX + dx * (y - e.topY) / dy);
}

// The scanline fill done the slow way: every active edge's x divided on
// every scanline, a stable sort, the span rule as written, and the operator
// applied pixel by pixel. Rows above the clip are passed over in one jump to
// the clip top or the next edge's top. Coordinates must keep dx * rows
// within 64 bits.
template <YColorOp Mode>
void ReferenceFill(YBitmap& bitmap, std::vector<YPolygonEdge> edges, uint32_t colour)
{
    const YRect clip = bitmap.ClipRect();
    if (edges.empty() || clip.IsEmpty())
        return;
    std::sort(edges.begin(), edges.end(), ByTop);
    const YBlendOperator<Mode> op(colour);
    std::vector<YPolygonEdge> active;
    size_t next = 0;
    int64_t y = edges[0].y;
    auto activate = [&] {
        for (; next < edges.size() && edges[next].y == y; ++next) {
            active.push_back(edges[next]);
            active.back().x = edges[next].topX;
        }
        std::stable_sort(active.begin(), active.end(),
                         [](const YPolygonEdge& a, const YPolygonEdge& b) { return a.x < b.x; });
    };
    auto moveTo = [&](int64_t target) {
        std::erase_if(active, [&](const YPolygonEdge& e) { return target > e.bottomY; });
        for (YPolygonEdge& e : active)
            e.x = static_cast<int32_t>(EdgeX(e, target));
    };
    activate();
    while (!active.empty() && y <= clip.bottom) {
        if (y < clip.top) {
            const int64_t target = next < edges.size() ? std::min<int64_t>(clip.top, edges[next].y) : clip.top;
            moveTo(target);
            y = target;
            activate();
            continue;
        }
        const int32_t n = static_cast<int32_t>(active.size());
        int64_t s = clip.left;
        for (int32_t i = 0; i < n;) {
            const int32_t D = active[i].direction;
            s = std::max<int64_t>(s, active[i].x);
            int32_t j = i + 1;
            while (j < n - 1) {
                if (j < n - 2 && active[j].x == active[j + 1].x && active[j].direction != active[j + 1].direction) {
                    j += 2;
                    continue;
                }
                if (active[j].direction != D)
                    break;
                ++j;
            }
            if (j < n && active[j].x != active[j - 1].x && j < n - 2) {
                while (j < n - 2 && active[j + 1].direction != D)
                    ++j;
            }
            const int64_t end = active[std::min(j, n - 1)].x;
            i = j + 1;
            if (s > clip.right || end < clip.left)
                continue;
            const int64_t t = std::max<int64_t>(std::min<int64_t>(end, clip.right), s);
            uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width());
            for (int64_t x = s; x <= t; ++x)
                op.Apply(row[x], 255);
            s = t + 1;
        }
        ++y;
        moveTo(y);
        activate();
    }
}

std::vector<YPolygonEdge> EdgesOf(const std::vector<YPoint>& points)
{
    std::vector<YPolygonEdge> edges;
    for (size_t i = 0; i < points.size(); ++i) {
        const YPoint a = points[(i + points.size() - 1) % points.size()], b = points[i];
        if (a.y == b.y)
            continue;
        const bool down = a.y <= b.y;
        const YPoint& top = down ? a : b;
        const YPoint& bottom = down ? b : a;
        edges.push_back(YPolygonEdge{top.x, top.y, top.x, top.y, bottom.x, bottom.y, down ? 1 : -1});
    }
    return edges;
}

class Random
{
public:
    explicit Random(uint32_t seed) : mEngine(seed) {}
    int64_t operator()(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(mEngine); }
    uint32_t Bits() { return static_cast<uint32_t>(mEngine()); }

private:
    std::mt19937 mEngine;
};

// A bitmap of random size, clip and content, twice.
struct Canvas
{
    Canvas(Random& random)
        : width(static_cast<int32_t>(random(0, 7) == 0 ? random(100, 300) : random(1, 70))),
          height(static_cast<int32_t>(random(1, 70))), ours(width, height), reference(width, height)
    {
        const int64_t background = random(0, 2);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t pixel = background == 0 ? 0xFF8C8C8Cu : background == 1 ? 0u : random.Bits();
                ours.SetPixel(x, y, pixel);
                reference.SetPixel(x, y, pixel);
            }
        }
        if (random(0, 2) == 0) {
            YRect clip;
            clip.left = static_cast<int32_t>(random(-3, width));
            clip.top = static_cast<int32_t>(random(-3, height));
            clip.right = static_cast<int32_t>(random(clip.left - 1, width + 3));
            clip.bottom = static_cast<int32_t>(random(clip.top - 1, height + 3));
            ours.SetClipRect(clip);
            reference.SetClipRect(clip);
        }
    }

    bool Same() const
    {
        return std::memcmp(ours.Pixels(), reference.Pixels(),
                           sizeof(uint32_t) * static_cast<size_t>(width) * static_cast<size_t>(height)) == 0;
    }

    int32_t width, height;
    YBitmap ours, reference;
};

uint32_t RandomColour(Random& random)
{
    switch (random(0, 3)) {
    case 0: return 0xFF2060C0u;
    case 1: return random.Bits() | 0xFF000000u;
    case 2: return random.Bits() & 0x00FFFFFFu;
    default: return random.Bits();
    }
}

// Points near the canvas, far off (up to 1.5e9), or on a coarse grid that
// makes many edges meet at one x; any number of them, so outlines cross
// themselves and turn back.
std::vector<YPoint> RandomPolygon(Random& random, int32_t width, int32_t height)
{
    const int64_t kind = random(0, 3);
    std::vector<YPoint> points(static_cast<size_t>(random(1, 12)));
    for (YPoint& p : points) {
        if (kind == 0) {
            p.x = static_cast<int32_t>(random(-10, width + 10));
            p.y = static_cast<int32_t>(random(-10, height + 10));
        } else if (kind == 1) {
            p.x = static_cast<int32_t>(random(-2, width / 4 + 2) * 4);
            p.y = static_cast<int32_t>(random(-2, height / 4 + 2) * 4);
        } else if (kind == 2 && random(0, 1) == 0) {
            p.x = static_cast<int32_t>(random(-1500000000, 1500000000));
            p.y = static_cast<int32_t>(random(-1500000000, 1500000000));
        } else {
            p.x = static_cast<int32_t>(random(-2000, 2000));
            p.y = static_cast<int32_t>(random(-2000, 2000));
        }
    }
    return points;
}

} // namespace

TEST(YBitmapPolygonReference, RandomPolygonsInEveryMode)
{
    Random random(20261219);
    for (int round = 0; round < 1600; ++round) {
        Canvas canvas(random);
        const YColorOp mode = static_cast<YColorOp>(round % 16 + 1);
        const uint32_t colour = RandomColour(random);
        const std::vector<YPoint> points = RandomPolygon(random, canvas.width, canvas.height);
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            canvas.ours.FillPolygon<M>(points.data(), static_cast<int32_t>(points.size()), colour);
            ReferenceFill<M>(canvas.reference, EdgesOf(points), colour);
        });
        ASSERT_TRUE(canvas.Same()) << "round " << round << ", " << YColorOpName(mode) << ", " << points.size()
                                   << " points on " << canvas.width << " x " << canvas.height;
    }
}

TEST(YBitmapPolygonReference, RawEdgeListsInEveryMode)
{
    // Lists a caller builds, with fields that disagree: a current x or y
    // away from the top, bottom above top, horizontal edges, odd
    // directions.
    Random random(7);
    for (int round = 0; round < 800; ++round) {
        Canvas canvas(random);
        const YColorOp mode = static_cast<YColorOp>(round % 16 + 1);
        const uint32_t colour = RandomColour(random);
        const int32_t reach = std::max(canvas.width, canvas.height) + 8;
        std::vector<YPolygonEdge> edges(static_cast<size_t>(random(0, 10)));
        for (YPolygonEdge& e : edges) {
            e.topX = static_cast<int32_t>(random(-reach, reach));
            e.topY = static_cast<int32_t>(random(-reach, reach));
            e.bottomX = static_cast<int32_t>(random(-reach, reach));
            e.bottomY = random(0, 3) != 0 ? e.topY + static_cast<int32_t>(random(0, 2 * reach))
                                          : static_cast<int32_t>(random(-reach, reach));
            e.x = random(0, 3) != 0 ? e.topX : static_cast<int32_t>(random(-reach, reach));
            e.y = random(0, 3) != 0 ? e.topY : static_cast<int32_t>(random(-reach, reach));
            e.direction = random(0, 5) != 0 ? (random(0, 1) != 0 ? 1 : -1) : static_cast<int32_t>(random(-2, 2));
        }
        std::vector<YPolygonEdge> list = edges;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            canvas.ours.FillPolygonScanlines<M>(list, colour);
            ReferenceFill<M>(canvas.reference, edges, colour);
        });
        ASSERT_TRUE(canvas.Same()) << "round " << round << ", " << YColorOpName(mode);
        // The caller's list comes back sorted by top.
        if (!canvas.ours.ClipRect().IsEmpty()) {
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), ByTop)) << "round " << round;
            EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), edges.begin(), edges.end(),
                                            [](const YPolygonEdge& a, const YPolygonEdge& b) {
                                                return std::memcmp(&a, &b, sizeof a) == 0;
                                            }))
                << "round " << round;
        }
    }
}

TEST(YBitmapPolygonReference, EdgesLongerThanHalfTheCoordinateRange)
{
    // The diagonal from (INT32_MIN, INT32_MIN) to (INT32_MAX, INT32_MAX) has
    // x = y on every row; reached 2^31 + 5 rows below its top, |dx| * rows
    // is above 2^63.
    const std::vector<YPoint> triangle = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
    YBitmap bitmap(10, 10);
    bitmap.SetClipRect(YRect{0, 5, 9, 9});
    bitmap.FillPolygon<YColorOp::Copy>(triangle.data(), 3, 0xFF102030u);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(bitmap.GetPixel(x, y), y >= 5 && x <= y ? 0xFF102030u : 0u) << x << ", " << y;
    }
}

TEST(YBitmapPolygonReference, SpanKernelAtEveryLengthAndAlignment)
{
    // Each span of 0..40 pixels at each of eight offsets from a 32-byte
    // boundary, at weight 255 (the colour replaces the target's) and below,
    // alone and in a batch of spans: the blend formula in every span pixel,
    // nothing outside.
    Random random(3);
    std::vector<uint32_t> pixels(256), expected(256);
    const uint32_t colour = 0xC03264C8u;
    for (const uint32_t w : {255u, 254u, 128u, 0u}) {
        for (int32_t offset = 0; offset < 8; ++offset) {
            for (int32_t count = 0; count <= 40; ++count) {
                for (uint32_t& p : pixels)
                    p = random.Bits();
                // The span starts offset pixels after a 32-byte boundary.
                uint32_t* base = pixels.data() + 8;
                base += (8 - (reinterpret_cast<uintptr_t>(base) & 31) / sizeof(uint32_t)) % 8 + offset;
                const size_t start = static_cast<size_t>(base - pixels.data());
                expected = pixels;
                for (int32_t i = 0; i < count; ++i) {
                    const uint32_t d = expected[start + i];
                    expected[start + i] = (d & 0xFF000000u) | YPixelKernel::MixColour(colour, d, w);
                }
                std::vector<uint32_t> alone = pixels;
                YPixelKernel::BlendConstant(alone.data() + start, count, colour, w);
                EXPECT_EQ(alone, expected) << "alone, w " << w << ", offset " << offset << ", count " << count;
                // Two spans of the batch: this one and the same length 64
                // pixels on.
                const YPixelKernel::Span spans[] = {{base, count}, {base + 64, count}};
                for (int32_t i = 0; i < count; ++i) {
                    const uint32_t d = expected[start + 64 + i];
                    expected[start + 64 + i] = (d & 0xFF000000u) | YPixelKernel::MixColour(colour, d, w);
                }
                YPixelKernel::BlendConstantSpans(spans, 2, colour, w);
                EXPECT_EQ(pixels, expected) << "w " << w << ", offset " << offset << ", count " << count;
            }
        }
    }
}
