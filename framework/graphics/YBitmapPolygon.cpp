#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int64_t kNoScanline = INT64_MIN;

// An active edge. Its x on scanline y is topX + (bottomX - topX) * (y - topY)
// / dy, in 64 bits truncated toward zero. From the top down that is
// sign(dx) * floor(|dx| * (y - topY) / dy), whose quotient and remainder are
// kept for the scanline at, so that the next scanline's x costs additions
// instead of a division.
struct ActiveEdge
{
    YPolygonEdge edge;
    int64_t at = kNoScanline;
    int64_t quotient = 0;
    int64_t remainder = 0;
    int64_t dy = 0;
    int64_t stepQuotient = 0;  // |dx| / dy
    int64_t stepRemainder = 0; // |dx| % dy
    int64_t sign = 1;

    void MoveTo(int64_t y)
    {
        if (y != at + 1 || at == kNoScanline) {
            Restart(y);
            return;
        }
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= dy) {
            remainder -= dy;
            ++quotient;
        }
        at = y;
        edge.y = static_cast<int32_t>(y);
        edge.x = static_cast<int32_t>(edge.topX + sign * quotient);
    }

    // The division itself, for the first scanline and after a jump.
    void Restart(int64_t y)
    {
        const int64_t dx = static_cast<int64_t>(edge.bottomX) - edge.topX;
        dy = static_cast<int64_t>(edge.bottomY) - edge.topY;
        const int64_t rows = y - edge.topY;
        edge.y = static_cast<int32_t>(y);
        if (dy <= 0 || rows < 0) {
            // Not a top-down walk of a proper edge (a caller's edge list
            // may hold anything): the plain division, and no zero
            // divisor for a horizontal edge.
            at = kNoScanline;
            edge.x = dy == 0 ? edge.topX : static_cast<int32_t>(edge.topX + dx * rows / dy);
            return;
        }
        sign = dx < 0 ? -1 : 1;
        const int64_t magnitude = dx < 0 ? -dx : dx;
        stepQuotient = magnitude / dy;
        stepRemainder = magnitude % dy;
        quotient = magnitude * rows / dy;
        remainder = magnitude * rows % dy;
        at = y;
        edge.y = static_cast<int32_t>(y);
        edge.x = static_cast<int32_t>(edge.topX + sign * quotient);
    }
};

} // namespace

// Stable bidirectional bubble sort of the active edges by x.
template <typename Edge>
static void SortEdgesByX(std::vector<Edge>& edges)
{
    if (edges.size() < 2)
        return;
    // Mostly the order holds from one scanline to the next; the sort would
    // then swap nothing.
    bool sorted = true;
    for (size_t i = 0; i + 1 < edges.size() && sorted; ++i)
        sorted = edges[i].edge.x <= edges[i + 1].edge.x;
    if (sorted)
        return;
    size_t low = 0, high = edges.size() - 1;
    bool swapped = true;
    while (swapped && low < high) {
        swapped = false;
        for (size_t i = low; i < high; ++i) {
            if (edges[i].edge.x > edges[i + 1].edge.x) {
                std::swap(edges[i], edges[i + 1]);
                swapped = true;
            }
        }
        --high;
        for (size_t i = high; i > low; --i) {
            if (edges[i - 1].edge.x > edges[i].edge.x) {
                std::swap(edges[i - 1], edges[i]);
                swapped = true;
            }
        }
        ++low;
    }
}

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
    const YBlendOperator<Mode> op(colour);
    std::vector<ActiveEdge> active;
    active.reserve(edges.size());
    size_t next = 0;
    int64_t y = edges[0].y;
    auto activate = [&]() {
        while (next < edges.size() && edges[next].y == y) {
            ActiveEdge e;
            e.edge = edges[next++];
            e.edge.x = e.edge.topX;
            active.push_back(e);
        }
    };
    // Moves every active edge to scanline target, dropping the edges that end
    // before it; scanlines above the clip rectangle are skipped this way
    // instead of being walked one by one.
    auto advanceTo = [&](int64_t target) {
        size_t kept = 0;
        for (size_t i = 0; i < active.size(); ++i) {
            if (target > active[i].edge.bottomY)
                continue;
            if (kept != i)
                active[kept] = active[i];
            active[kept++].MoveTo(target);
        }
        if (kept < active.size())
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(kept), active.end());
    };
    activate();
    while (!active.empty()) {
        if (y > mClip.bottom)
            break;
        if (y < mClip.top) {
            int64_t target = mClip.top;
            if (next < edges.size())
                target = std::min<int64_t>(target, edges[next].y);
            if (target > y) {
                advanceTo(target);
                y = target;
                activate();
                SortEdgesByX(active);
                continue;
            }
        }
        if (y >= mClip.top) {
            const int32_t n = static_cast<int32_t>(active.size());
            int64_t s = mClip.left;
            uint32_t* row = &At(0, static_cast<int32_t>(y));
            int32_t i = 0;
            while (i < n) {
                const int32_t D = active[i].edge.direction;
                s = std::max<int64_t>(s, active[i].edge.x);
                int32_t j = i + 1;
                while (j < n - 1) {
                    if (j < n - 2 && active[j].edge.x == active[j + 1].edge.x && active[j].edge.direction != active[j + 1].edge.direction) {
                        j += 2;
                        continue;
                    }
                    if (active[j].edge.direction != D)
                        break;
                    ++j;
                }
                if (j < n && active[j].edge.x != active[j - 1].edge.x && j < n - 2) {
                    while (j < n - 2 && active[j + 1].edge.direction != D)
                        ++j;
                }
                const int64_t end = active[std::min(j, n - 1)].edge.x;
                i = j + 1;
                if (s > mClip.right || end < mClip.left)
                    continue;
                const int64_t t = std::max<int64_t>(std::min<int64_t>(end, mClip.right), s);
                if (s <= t)
                    op.ApplySpan(row + s, static_cast<int32_t>(t - s + 1), 255);
                s = t + 1;
            }
        }
        advanceTo(y + 1);
        y = y + 1;
        activate();
        SortEdgesByX(active);
    }
}

#define Y_INSTANTIATE_POLYGON(M)                                                       \
    template void YBitmap::FillPolygon<M>(const YPoint*, int32_t, uint32_t);          \
    template void YBitmap::FillPolygonScanlines<M>(std::vector<YPolygonEdge>&, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_POLYGON)
