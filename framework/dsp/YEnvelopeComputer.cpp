/*
 * Evaluates a piecewise curve by keeping a cursor on the segment item that holds the current x.
 * Single values and buffer fills move the cursor only forward, which keeps rising x cheap; Rewind
 * is the way back and must come before a smaller x. The fills cut a buffer into runs that each
 * stay inside one item.
 */
#include "framework/dsp/YEnvelopeComputer.h"

#include "framework/dsp/YEnvelopeComputerItems.h"

#include <cmath>

YEnvelopeComputer::YEnvelopeComputer()
{
    // One item must exist from the start, since evaluation indexes the list at cursor 0 unchecked.
    items.push_back(std::make_unique<ItemConstant>(EndOfTime, 0.0));
}

YEnvelopeComputer::YEnvelopeComputer(const YEnvelope& envelope)
{
    Build(envelope);
}

YEnvelopeComputer::YEnvelopeComputer(const YEnvelopeComputer& other)
{
    Assign(other);
}

YEnvelopeComputer& YEnvelopeComputer::operator=(const YEnvelopeComputer& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

YEnvelopeComputer::~YEnvelopeComputer() = default;

void YEnvelopeComputer::Assign(const YEnvelopeComputer& other)
{
    if (this == &other)
        return;
    // Cloned aside first, so an exception while copying leaves this computer's items and cursor
    // intact.
    std::vector<std::unique_ptr<Item>> copies;
    copies.reserve(other.items.size());
    for (const std::unique_ptr<Item>& item : other.items)
        copies.push_back(item->Clone());
    items = std::move(copies);
    lastX = other.lastX;
    cursor = other.cursor;
    xMin = other.xMin;
    xMax = other.xMax;
    zeroFrom = other.zeroFrom;
}

// The last item ends at EndOfTime; the bound also holds for x at or beyond
// it (infinity), where the unbounded walk would run off the list.
void YEnvelopeComputer::AdvanceTo(double x)
{
    const int32_t last = LastIndex();
    while (cursor < last && items[static_cast<size_t>(cursor)]->end <= x)
        ++cursor;
}

double YEnvelopeComputer::GetValue(double x)
{
    AdvanceTo(x);
    lastX = x;
    return items[static_cast<size_t>(cursor)]->ValueAt(x);
}

void YEnvelopeComputer::Rewind(double x)
{
    if (lastX <= x)
        return;
    // Stops where the previous item ends at or before x: with ends 1, 2, 3 and x = 1, cursor 2
    // goes to 1.
    while (cursor > 0 && items[static_cast<size_t>(cursor) - 1]->end > x)
        --cursor;
    lastX = x;
}

// Points of the run at x that stay inside the cursor's item, 0 ... n.
int32_t YEnvelopeComputer::RunLength(double x, double step, int32_t n, bool& crossed) const
{
    crossed = false;
    if (cursor >= LastIndex())
        return n;
    // Counts the points before the end: x = 0, step 0.25, end 0.6 gives ceil(2.4) = 3, at 0, 0.25
    // and 0.5.
    const double m = std::ceil((1 / step) * (items[static_cast<size_t>(cursor)]->end - x));
    // Compared as a double, so a huge or NaN count never reaches the integer cast.
    if (!(m < n))
        return n;
    crossed = true;
    return m < 0 ? 0 : static_cast<int32_t>(m);
}

void YEnvelopeComputer::FillDouble(double* out, double x0, double step, int32_t n)
{
    while (cursor < LastIndex() && x0 >= items[static_cast<size_t>(cursor)]->end)
        ++cursor;
    double x = x0;
    while (n > 0) {
        bool crossed = false;
        const int32_t m = RunLength(x, step, n, crossed);
        items[static_cast<size_t>(cursor)]->FillDouble(out, x, step, m);
        // Advancing even when m is 0 lets the loop get past items too short to hold a point.
        if (crossed)
            ++cursor;
        x += step * m;
        out += m;
        n -= m;
    }
    lastX = x;
}

void YEnvelopeComputer::FillFloat(float* out, double x0, double step, int32_t n)
{
    while (cursor < LastIndex() && x0 >= items[static_cast<size_t>(cursor)]->end)
        ++cursor;
    double x = x0;
    while (n > 0) {
        bool crossed = false;
        const int32_t m = RunLength(x, step, n, crossed);
        const Item& item = *items[static_cast<size_t>(cursor)];
        item.FillFloat(out, x, step, m);
        x += step * m;
        if (crossed) {
            // Rounding must not let the next run start inside this item.
            if (x < item.end)
                x = item.end;
            ++cursor;
        }
        out += m;
        n -= m;
    }
    // One step past the last point written, where a following buffer continues without Rewind.
    lastX = x;
}
