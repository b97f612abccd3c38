#pragma once

#include "plugins/nustrel/YExpression.h"

#include <cstdint>
#include <functional>
#include <vector>

// The flat form of a compiled expression tree: its nodes in evaluation order
// (each operator after its operands, the last operand first, as the tree
// evaluates them), with every variable bound once to where its value comes
// from. Constant sub-trees are folded. A run evaluates up to ChunkLength
// samples at once: variables bound to lanes supply one value per sample,
// variables bound to slots one value for the whole run, and each node works
// on the whole run before the next. The results equal the tree's to the bit
// (the same operations in the same order per sample); for a tree whose value
// depends on earlier results of its own, or that calls rand, run one sample
// at a time.
class YExpressionProgram
{
public:
    static constexpr int32_t ChunkLength = 256;
    using Item = YExpression::Item;

    // Where a variable's value comes from: lane index >= 0 (one value per
    // sample, from the lanes passed to Run), otherwise the slot (one value
    // read when the run starts), or 0 when the slot is null.
    struct Binding
    {
        int32_t lane = -1;
        const double* slot = nullptr;
    };
    using Binder = std::function<Binding(const YString& name)>;

    YExpressionProgram() = default;
    // Flattens the tree; the program keeps no reference to it.
    YExpressionProgram(const Item& root, const Binder& bind);

    // True when the tree calls rand (each evaluation advances the shared
    // generator, so samples must be run one at a time, in order).
    bool CallsRand() const { return mCallsRand; }

    // Evaluates count (1..ChunkLength) samples into out; lanes[k] holds count
    // values of lane k. Allocates nothing and never throws.
    void Run(const double* const* lanes, int32_t count, double* out);

private:
    // An operand: a folded constant, a slot, a lane, or the result of an
    // earlier step in the scratch buffer of its stack position (one value
    // when scalar, count values otherwise).
    enum class Source : uint8_t { Constant, Slot, Lane, Scratch };
    struct Operand
    {
        Source source = Source::Constant;
        bool vector = false;
        int32_t index = 0;      // lane or stack position
        double value = 0.0;     // constant
        const double* slot = nullptr;
        // A vector times a constant or slot, left for the sum or difference
        // that takes it to multiply in its own pass (scale > 0: the constant
        // scaleValue, or the slot scaleSlot).
        int32_t scale = 0;
        double scaleValue = 0.0;
        const double* scaleSlot = nullptr;
    };
    enum class Kernel : uint8_t { Generic, Add, Subtract, Multiply, Divide };
    struct Step
    {
        const YExpression::OperatorInfo* info;
        Kernel kernel;
        int32_t arity;
        Operand in[3];
        Operand out;  // always Scratch
    };

    Operand Emit(const Item& item, const Binder& bind, int32_t position);
    Operand Materialize(const Operand& operand, int32_t position);
    // Appends the step with its result in the scratch slot of the position.
    Operand Push(Step step, bool vector, int32_t position);
    const double* Resolve(const Operand& operand, const double* const* lanes);
    void Execute(const Step& step, const double* const* lanes, int32_t count);
    // Run over one sample.
    void RunOne(const double* const* lanes, double* out);
    // The operand's value, times its scale when scaled and it has one.
    double ScaledOne(const Operand& operand, const double* const* lanes, bool scaled);

    std::vector<Step> mSteps;
    std::vector<double> mScratch;  // ChunkLength values per stack position
    Operand mResult;
    bool mHasResult = false;
    bool mCallsRand = false;
    int32_t mPositions = 0;
};
