#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>

// Edge x on a scanline, from the end points (64-bit intermediates; the
// result lies between the end points' x, so it fits).
static int32_t EdgeX(const YPolygonEdge& e, int64_t y)
{
    const int64_t dy = static_cast<int64_t>(e.bottomY) - e.topY;
    return static_cast<int32_t>(e.topX + (static_cast<int64_t>(e.bottomX) - e.topX) * (y - e.topY) / dy);
}

// Stable bidirectional bubble sort of the active edges by x.
static void SortEdgesByX(std::vector<YPolygonEdge>& edges)
{
    if (edges.size() < 2)
        return;
    size_t low = 0, high = edges.size() - 1;
    bool swapped = true;
    while (swapped && low < high) {
        swapped = false;
        for (size_t i = low; i < high; ++i) {
            if (edges[i].x > edges[i + 1].x) {
                std::swap(edges[i], edges[i + 1]);
                swapped = true;
            }
        }
        --high;
        for (size_t i = high; i > low; --i) {
            if (edges[i - 1].x > edges[i].x) {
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
    std::vector<YPolygonEdge> active;
    active.reserve(edges.size());
    size_t next = 0;
    int64_t y = edges[0].y;
    auto activate = [&]() {
        while (next < edges.size() && edges[next].y == y) {
            YPolygonEdge e = edges[next++];
            e.x = e.topX;
            active.push_back(e);
        }
    };
    // Moves every active edge to scanline target, dropping the edges that end
    // before it; scanlines above the clip rectangle are skipped this way
    // instead of being walked one by one.
    auto advanceTo = [&](int64_t target) {
        size_t kept = 0;
        for (size_t i = 0; i < active.size(); ++i) {
            YPolygonEdge e = active[i];
            if (target > e.bottomY)
                continue;
            e.y = static_cast<int32_t>(target);
            e.x = EdgeX(e, target);
            active[kept++] = e;
        }
        active.resize(kept);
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
