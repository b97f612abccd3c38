#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

class YEnvelope;
struct YEnvelopePoint;

// Evaluates an envelope as an ordered list of segment items, each a closed
// curve form. Item i covers [end of item i-1, its own end); the last item
// ends at YEnvelopeComputer::EndOfTime. Values at increasing x are found
// through a moving cursor, whole buffers through the items' fills.
//
// Not locked: its owner uses it from one thread at a time. Nothing
// allocates outside Build, Assign, Reserve and the items' Clone; Build
// reuses the items of earlier builds (the last build's stay in use until
// the new list is complete), so once built twice with as many items of
// each kind, or after Reserve, a rebuild allocates nothing either.
class YEnvelopeComputer
{
public:
    static constexpr double EndOfTime = 1.7e308;

    // One segment. Its fills write out[i] = ValueAt(x0 + i*step) with a
    // running x (x += step per point).
    class Item
    {
    public:
        explicit Item(double itemEnd) : end(itemEnd) {}
        virtual ~Item() = default;

        virtual std::unique_ptr<Item> Clone() const;
        virtual void FillFloat(float* out, double x0, double step, int32_t n) const;
        virtual void FillDouble(double* out, double x0, double step, int32_t n) const;
        virtual double ValueAt(double x) const;
        // Difference quotients over 1e-10 unless a kind knows its slope.
        virtual double LeftDerivative(double x) const;
        virtual double RightDerivative(double x) const;

        double end;
    };

    class ItemConstant;
    class ItemLinear;
    class ItemExponencial;
    class ItemStairs;
    class ItemPulses;
    class ItemQuadratic;
    class ItemFourthOrder;
    class ItemBezier;
    class ItemCubic;
    class ItemQuadraticSSE;
    class ItemFourthOrderSSE;
    class ItemBezierSSE;
    class ItemCubicSSE;

    // Items of earlier builds kept for Build to reuse, one list per kind.
    using SpareItems = std::vector<std::pair<std::type_index, std::vector<std::unique_ptr<Item>>>>;

    // A computer that answers 0 everywhere until it is built.
    YEnvelopeComputer();
    // Builds from the envelope; a failed build throws and leaves nothing.
    explicit YEnvelopeComputer(const YEnvelope& envelope);
    YEnvelopeComputer(const YEnvelopeComputer& other);
    YEnvelopeComputer& operator=(const YEnvelopeComputer& other);
    ~YEnvelopeComputer();

    // Replaces the items by those of the envelope's segments and corners.
    // Throws YException "Invalid control point type." (code 0) for a segment
    // starting at a point of unknown type; the computer is then unchanged.
    void Build(const YEnvelope& envelope);
    // Copies the state and clones every item.
    void Assign(const YEnvelopeComputer& other);
    // Makes what builds of envelopes of up to pointCount points take when
    // every segment starts at a point whose type has its bit (1 << type) in
    // typeMask, any corner smoothing included, so that such builds one
    // after another allocate nothing; other envelopes may still allocate.
    // Changes no value the computer answers.
    void Reserve(int32_t pointCount, uint32_t typeMask);
    // Reserve for envelopes of as many points and of the types this one has.
    void Reserve(const YEnvelope& envelope);

    // The value at x. Never moves the cursor back: a caller whose x can
    // decrease calls Rewind first.
    double GetValue(double x);
    // Moves the cursor back for an x before the last one evaluated.
    void Rewind(double x);
    // n points at x0, x0 + step, ... (step > 0).
    void FillFloat(float* out, double x0, double step, int32_t n);
    void FillDouble(double* out, double x0, double step, int32_t n);

    int32_t ItemCount() const { return static_cast<int32_t>(items.size()); }
    const Item& GetItem(int32_t index) const { return *items.at(static_cast<size_t>(index)); }
    int32_t Cursor() const { return cursor; }
    double LastX() const { return lastX; }
    double XMin() const { return xMin; }
    double XMax() const { return xMax; }
    // Smallest x from which the curve stays 0; EndOfTime when it does not.
    double ZeroFrom() const { return zeroFrom; }

private:
    void AdvanceTo(double x);
    int32_t LastIndex() const { return static_cast<int32_t>(items.size()) - 1; }
    int32_t RunLength(double x, double step, int32_t n, bool& crossed) const;

    // A smooth-connection segment whose cubic Build makes once its
    // neighbours exist.
    struct PendingSegment
    {
        int32_t type;
        size_t index;
        const YEnvelopePoint* before;
        const YEnvelopePoint* left;
        const YEnvelopePoint* right;
        const YEnvelopePoint* after;
    };

    std::vector<std::unique_ptr<Item>> items;
    // Build's working lists, kept for their storage: the items it fills
    // (taken over when complete), the items it may reuse, the pending
    // segments.
    std::vector<std::unique_ptr<Item>> building;
    SpareItems spareItems;
    std::vector<PendingSegment> pendingSegments;
    double lastX = 0;
    int32_t cursor = 0;
    double xMin = 0;
    double xMax = 1;
    double zeroFrom = EndOfTime;
};
