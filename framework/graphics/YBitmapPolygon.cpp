#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelKernels.h"
#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Edges of at most this many rows, whose x stays below kFixedRange, step in
// 32.32 fixed point; longer or far-off ones keep an exact remainder.
constexpr int64_t kFixedRows = int64_t(1) << 16;
constexpr int64_t kFixedRange = int64_t(1) << 30;

// An active edge. Its x on scanline y is topX + (bottomX - topX) * (y - topY)
// / dy, truncated toward zero: topX + sign(dx) * floor(q) with q = |dx| *
// (y - topY) / dy. The next scanline's x costs additions instead of a
// division, in one of two exact forms:
//   fixed point: position = sign * topX * 2^32 + rows * slope, slope =
//     ceil(|dx| * 2^32 / dy). rows * slope / 2^32 exceeds q by less than
//     dy / 2^32 <= 1 / dy, while q's fraction is at most 1 - 1 / dy, so the
//     integer part of position is sign * topX + floor(q) exactly;
//   remainder: floor(q) and |dx| * rows % dy, carried row by row.
struct ActiveEdge
{
    enum class Form : int32_t
    {
        Divide,    // divides again on the next scanline
        Remainder,
        Fixed,
    };

    int64_t x = 0; // on the current scanline
    int64_t position = 0; // fixed point
    int64_t slope = 0;
    int64_t negative = 0; // all ones when dx < 0
    int64_t remainder = 0;
    int64_t stepRemainder = 0; // |dx| % dy
    int64_t step = 0;          // sign(dx) * (|dx| / dy)
    int64_t dy = 0;
    int32_t bottomY = 0;
    Form form = Form::Divide;
    int32_t direction = 0;
    int32_t topX = 0;
    int32_t topY = 0;
    int32_t bottomX = 0;

    // A freshly activated edge sits at its top x, whatever its y.
    explicit ActiveEdge(const YPolygonEdge& edge)
        : x(edge.topX), dy(static_cast<int64_t>(edge.bottomY) - edge.topY), bottomY(edge.bottomY),
          direction(edge.direction), topX(edge.topX), topY(edge.topY), bottomX(edge.bottomX)
    {
        if (edge.y == edge.topY && dy > 0)
            Start(0);
    }

    // The next scanline.
    void Step(int64_t y)
    {
        if (form == Form::Fixed)
            StepFixed();
        else if (form == Form::Remainder)
            StepRemainder();
        else
            MoveTo(y);
    }

    void StepFixed()
    {
        position += slope;
        x = ((position >> 32) ^ negative) - negative;
    }

    void StepRemainder()
    {
        // Without a branch: the carry comes about as often as the fraction
        // |dx| % dy / dy says, which no predictor follows.
        x += step;
        remainder += stepRemainder;
        const int64_t carry = -static_cast<int64_t>(remainder >= dy);
        remainder -= dy & carry;
        x += (negative | 1) & carry;
    }

    // Any scanline, by division.
    void MoveTo(int64_t y)
    {
        const int64_t rows = y - topY;
        if (dy > 0 && rows >= 0) {
            Start(static_cast<uint64_t>(rows));
            return;
        }
        // Not a top-down walk of a proper edge (a caller's edge list may
        // hold anything): the plain division, and no zero divisor for a
        // horizontal edge.
        form = Form::Divide;
        const int64_t dx = static_cast<int64_t>(bottomX) - topX;
        x = dy == 0 ? topX : static_cast<int32_t>(topX + dx * rows / dy);
    }

private:
    // 0 <= rows <= dy < 2^32 and |dx| < 2^32: the product fits 64 unsigned
    // bits.
    void Start(uint64_t rows)
    {
        const int64_t dx = static_cast<int64_t>(bottomX) - topX;
        const uint64_t magnitude = static_cast<uint64_t>(dx < 0 ? -dx : dx);
        const uint64_t divisor = static_cast<uint64_t>(dy);
        const int64_t sign = dx < 0 ? -1 : 1;
        negative = dx < 0 ? -1 : 0;
        if (dy <= kFixedRows && magnitude < kFixedRange && topX > -kFixedRange && topX < kFixedRange) {
            form = Form::Fixed;
            slope = static_cast<int64_t>(((magnitude << 32) + divisor - 1) / divisor);
            position = sign * topX * (int64_t(1) << 32) + static_cast<int64_t>(rows) * slope;
            x = ((position >> 32) ^ negative) - negative;
            return;
        }
        form = Form::Remainder;
        const uint64_t product = magnitude * rows;
        step = sign * static_cast<int64_t>(magnitude / divisor);
        stepRemainder = static_cast<int64_t>(magnitude % divisor);
        remainder = static_cast<int64_t>(product % divisor);
        x = topX + sign * static_cast<int64_t>(product / divisor);
    }
};

// Spans are gathered and filled in batches: every pixel of one fill lies in
// at most one span, so the order of filling does not matter.
template <YColorOp Mode>
class SpanBatch
{
public:
    explicit SpanBatch(uint32_t colour) : mOperator(colour), mWeight(mOperator.Weight(255)) {}

    void Add(uint32_t* pixels, int32_t count)
    {
        *mEnd++ = YPixelKernel::Span{pixels, count};
        if (mEnd == mSpans.data() + kCapacity)
            Flush();
    }

    void Flush()
    {
        const int32_t count = static_cast<int32_t>(mEnd - mSpans.data());
        if constexpr (Mode == YColorOp::Alphablend) {
            YPixelKernel::BlendConstantSpans(mSpans.data(), count, mOperator.Colour(), mWeight);
        } else {
            for (int32_t i = 0; i < count; ++i)
                mOperator.ApplySpan(mSpans[i].pixels, mSpans[i].count, 255);
        }
        mEnd = mSpans.data();
    }

private:
    static constexpr int32_t kCapacity = 64;
    YBlendOperator<Mode> mOperator;
    uint32_t mWeight;
    std::array<YPixelKernel::Span, kCapacity> mSpans;
    YPixelKernel::Span* mEnd = mSpans.data();
};

// The active edge table: the edges that cross the current scanline, kept
// in order of x by a stable sort (edges of equal x keep their order).
class ActiveTable
{
public:
    explicit ActiveTable(size_t capacity) { mEdges.reserve(capacity); }

    bool Empty() const { return mEdges.empty(); }
    // The smallest bottom y among the edges: until that scanline none ends.
    int64_t FirstBottom() const { return mFirstBottom; }

    // Appends, in list order, the edges from next on whose y is y.
    void Activate(const std::vector<YPolygonEdge>& edges, size_t& next, int64_t y)
    {
        for (; next < edges.size() && edges[next].y == y; ++next) {
            mEdges.emplace_back(edges[next]);
            mFirstBottom = std::min<int64_t>(mFirstBottom, edges[next].bottomY);
        }
    }

    // Moves every edge to scanline y (the next one when step), dropping the
    // edges that end above it.
    void MoveTo(int64_t y, bool step)
    {
        size_t kept = 0;
        mFirstBottom = INT64_MAX;
        for (size_t i = 0; i < mEdges.size(); ++i) {
            if (y > mEdges[i].bottomY)
                continue;
            if (kept != i)
                mEdges[kept] = mEdges[i];
            ActiveEdge& edge = mEdges[kept++];
            if (step)
                edge.Step(y);
            else
                edge.MoveTo(y);
            mFirstBottom = std::min<int64_t>(mFirstBottom, edge.bottomY);
        }
        if (kept < mEdges.size())
            mEdges.erase(mEdges.begin() + static_cast<std::ptrdiff_t>(kept), mEdges.end());
    }

    // Moves every edge to the next scanline y, where none ends (y is at most
    // FirstBottom()), and keeps the table sorted.
    void StepAll(int64_t y)
    {
        ActiveEdge* e = mEdges.data();
        const size_t n = mEdges.size();
        bool strict = true;
        if (mFixed) {
            e[0].StepFixed();
            for (size_t i = 1; i < n; ++i) {
                e[i].StepFixed();
                strict &= e[i - 1].x < e[i].x;
            }
        } else {
            e[0].Step(y);
            for (size_t i = 1; i < n; ++i) {
                e[i].Step(y);
                strict &= e[i - 1].x < e[i].x;
            }
        }
        if (strict)
            mPaired = mAlternating;
        else
            Sort();
    }

    // Fills scanlines y .. stop - 1, on which no edge starts or ends, and
    // leaves the edges on the last of them; sink(y, s, t) fills columns s..t
    // of row y.
    template <typename Sink>
    void FillRows(int64_t y, int64_t stop, int64_t left, int64_t right, Sink&& sink)
    {
        auto row = [&](int64_t s, int64_t t) { sink(y, s, t); };
        for (;;) {
            if (mPaired && mFixed) {
                // The usual case, in a loop of its own: pairs of edges in
                // fixed point, until two meet.
                ActiveEdge* e = mEdges.data();
                const size_t n = mEdges.size();
                bool strict = true;
                while (strict) {
                    if (e[0].x >= left && e[n - 1].x <= right) {
                        for (size_t i = 0; i < n; i += 2)
                            sink(y, e[i].x, e[i + 1].x);
                    } else {
                        Spans(left, right, row);
                    }
                    if (++y >= stop)
                        return;
                    e[0].StepFixed();
                    for (size_t i = 1; i < n; ++i) {
                        e[i].StepFixed();
                        strict &= e[i - 1].x < e[i].x;
                    }
                }
                Sort();
                continue;
            }
            Spans(left, right, row);
            if (++y >= stop)
                return;
            StepAll(y);
        }
    }

    // Stable insertion sort by x: mostly the order holds from one scanline
    // to the next and nothing moves.
    void Sort()
    {
        const size_t n = mEdges.size();
        for (size_t i = 1; i < n; ++i) {
            if (mEdges[i - 1].x <= mEdges[i].x)
                continue;
            const ActiveEdge moving = mEdges[i];
            size_t j = i;
            for (; j > 0 && mEdges[j - 1].x > moving.x; --j)
                mEdges[j] = mEdges[j - 1];
            mEdges[j] = moving;
        }
        bool strict = true;
        mAlternating = n % 2 == 0 && n > 0 && mEdges[0].direction != mEdges[1].direction;
        mFixed = n > 0 && mEdges[0].form == ActiveEdge::Form::Fixed;
        for (size_t i = 1; i < n; ++i) {
            strict &= mEdges[i - 1].x < mEdges[i].x;
            mFixed &= mEdges[i].form == ActiveEdge::Form::Fixed;
            if (i >= 2)
                mAlternating &= mEdges[i].direction == mEdges[i - 2].direction;
        }
        mPaired = mAlternating && strict;
    }

    // The spans of the scanline, sink(s, t) filling columns s..t, clipped to
    // left..right. Edge pairs at one x with opposite directions (where the
    // outline turns back) do not end a span; a span runs to the first edge
    // against its own direction, and on past edges against it while the
    // next one also runs against it. s, the first column not yet filled,
    // only moves right, so no pixel is filled twice.
    template <typename Sink>
    void Spans(int64_t left, int64_t right, Sink&& sink) const
    {
        const int32_t n = static_cast<int32_t>(mEdges.size());
        const ActiveEdge* e = mEdges.data();
        int64_t s = left;
        auto span = [&](int64_t from, int64_t end) {
            s = std::max(s, from);
            if (s > right || end < left)
                return;
            const int64_t t = std::max(std::min(end, right), s);
            sink(s, t);
            s = t + 1;
        };
        if (mPaired) {
            // Distinct x and alternating directions: the rules below pair
            // each edge with the next, and inside the clip every pair is a
            // span of its own.
            if (e[0].x >= left && e[n - 1].x <= right) {
                for (int32_t i = 0; i < n; i += 2)
                    sink(e[i].x, e[i + 1].x);
            } else {
                for (int32_t i = 0; i < n; i += 2)
                    span(e[i].x, e[i + 1].x);
            }
            return;
        }
        int32_t i = 0;
        while (i < n) {
            const int32_t D = e[i].direction;
            int32_t j = i + 1;
            while (j < n - 1) {
                if (j < n - 2 && e[j].x == e[j + 1].x && e[j].direction != e[j + 1].direction) {
                    j += 2;
                    continue;
                }
                if (e[j].direction != D)
                    break;
                ++j;
            }
            if (j < n && e[j].x != e[j - 1].x && j < n - 2) {
                while (j < n - 2 && e[j + 1].direction != D)
                    ++j;
            }
            const int64_t from = e[i].x;
            i = j + 1;
            span(from, e[std::min(j, n - 1)].x);
        }
    }

private:
    std::vector<ActiveEdge> mEdges;
    int64_t mFirstBottom = INT64_MAX;
    bool mAlternating = false; // an even count, directions alternating
    bool mPaired = false;      // alternating, x strictly increasing
    bool mFixed = false;       // every edge steps in fixed point
};

} // namespace

template <YColorOp Mode>
void YBitmap::FillPolygon(const YPoint* points, int32_t count, uint32_t colour)
{
    if (!points || count <= 0)
        return;
    std::vector<YPolygonEdge> edges;
    edges.reserve(static_cast<size_t>(count));
    YPoint previous = points[count - 1];
    for (int32_t i = 0; i < count; ++i) {
        const YPoint point = points[i];
        if (previous.y != point.y) {
            const bool down = previous.y <= point.y;
            const YPoint& top = down ? previous : point;
            const YPoint& bottom = down ? point : previous;
            edges.push_back(YPolygonEdge{top.x, top.y, top.x, top.y, bottom.x, bottom.y, down ? 1 : -1});
        }
        previous = point;
    }
    FillPolygonScanlines<Mode>(edges, colour);
}

template <YColorOp Mode>
void YBitmap::FillPolygonScanlines(std::vector<YPolygonEdge>& edges, uint32_t colour)
{
    if (edges.empty() || mClip.IsEmpty())
        return;
    std::sort(edges.begin(), edges.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    SpanBatch<Mode> spans(colour);
    ActiveTable active(edges.size());
    size_t next = 0;
    int64_t y = edges[0].y;
    const int64_t left = mClip.left, right = mClip.right;
    active.Activate(edges, next, y);
    active.Sort();
    while (!active.Empty()) {
        if (y > mClip.bottom)
            break;
        if (y < mClip.top) {
            // Scanlines above the clip rectangle are skipped, not walked.
            int64_t target = mClip.top;
            if (next < edges.size())
                target = std::min<int64_t>(target, edges[next].y);
            active.MoveTo(target, false);
            y = target;
        } else {
            // A run of scanlines on which no edge starts or ends.
            int64_t stop = std::min<int64_t>(active.FirstBottom(), mClip.bottom) + 1;
            if (next < edges.size())
                stop = std::min<int64_t>(stop, edges[next].y);
            active.FillRows(y, stop, left, right, [&](int64_t row, int64_t s, int64_t t) {
                spans.Add(&At(static_cast<int32_t>(s), static_cast<int32_t>(row)), static_cast<int32_t>(t - s + 1));
            });
            y = std::max(stop, y + 1);
            active.MoveTo(y, true);
        }
        active.Activate(edges, next, y);
        active.Sort();
    }
    spans.Flush();
}

#define Y_INSTANTIATE_POLYGON(M)                                                       \
    template void YBitmap::FillPolygon<M>(const YPoint*, int32_t, uint32_t);          \
    template void YBitmap::FillPolygonScanlines<M>(std::vector<YPolygonEdge>&, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_POLYGON)
