/*
 * Turns an expression tree into a flat list of steps and runs them over blocks of samples. The
 * constructor walks the tree once through Emit, which folds constants, appends steps through Push,
 * and leaves some products as a pending scale for the sum above them. Stack positions are settled
 * at build time: each owns ChunkLength doubles of mScratch, and a step writes its result where its
 * last operand was. Run follows the list in order, so operands are ready before the step that
 * reads them.
 */
#include "plugins/nustrel/YExpressionProgram.h"

#include "plugins/nustrel/YExpressionKernels.h"

#include <algorithm>

namespace {

using Expression = YExpression;

} // namespace

YExpressionProgram::YExpressionProgram(const Item& root, const Binder& bind)
{
    // The root may come back as a pending product with no sum to apply it, as for x * 0.5 with x
    // on a lane; Materialize then adds the multiply step.
    mResult = Materialize(Emit(root, bind, 0), 0);
    mHasResult = true;
    // Sized once the steps have raised mPositions to its final value: three positions give 768
    // doubles.
    mScratch.assign(static_cast<size_t>(std::max(mPositions, 1)) * ChunkLength, 0.0);
}

// Returns where the node's value will be found and appends the steps that compute it. Position is
// the lowest scratch slot this subtree may write; slots below it hold operands that enclosing
// nodes still need.
YExpressionProgram::Operand YExpressionProgram::Emit(const Item& item, const Binder& bind, int32_t position)
{
    Operand result;
    if (auto* constant = dynamic_cast<const Expression::Constant*>(&item)) {
        result.value = constant->value;
        return result;
    }
    if (auto* variable = dynamic_cast<const Expression::Variable*>(&item)) {
        Binding binding = bind(variable->name);
        // A lane wins if the binder gives both. With neither, result stays the default constant 0,
        // which can fold into its parent.
        if (binding.lane >= 0) {
            result.source = Source::Lane;
            result.vector = true;
            result.index = binding.lane;
        } else if (binding.slot != nullptr) {
            result.source = Source::Slot;
            result.slot = binding.slot;
        }
        return result;
    }
    Step step{};
    const Item* children[3] = {};
    if (auto* unary = dynamic_cast<const Expression::UnaryOperator*>(&item)) {
        step.info = unary->info;
        children[0] = unary->child.get();
    } else if (auto* binary = dynamic_cast<const Expression::BinaryOperator*>(&item)) {
        step.info = binary->info;
        children[0] = binary->left.get();
        children[1] = binary->right.get();
    } else {
        auto& ternary = dynamic_cast<const Expression::TernaryOperator&>(item);
        step.info = ternary.info;
        children[0] = ternary.first.get();
        children[1] = ternary.second.get();
        children[2] = ternary.third.get();
    }
    step.arity = step.info->arity;
    const Expression::OperatorInfo* rows = Expression::Operators;
    // Matched by address, so info must point into Operators itself, and rows 2 to 5 must keep this
    // order.
    step.kernel = step.info == &rows[2]   ? Kernel::Add
                  : step.info == &rows[3] ? Kernel::Subtract
                  : step.info == &rows[4] ? Kernel::Multiply
                  : step.info == &rows[5] ? Kernel::Divide
                                          : Kernel::Generic;
    // The last operand first, as the tree evaluates; it takes this node's
    // own stack position, the earlier ones the positions above it.
    for (int32_t k = step.arity - 1; k >= 0; --k)
        step.in[k] = Emit(*children[k], bind, position + (step.arity - 1 - k));
    bool allConstant = true;
    bool vector = false;
    // For a / b at position 0, b takes slot 0 and a slot 1. Pending scales are written out after
    // both exist, each into its own operand's slot, so no sibling is overwritten.
    for (int32_t k = step.arity - 1; k >= 0; --k) {
        // Only sums and differences take scaled operands.
        if (step.kernel != Kernel::Add && step.kernel != Kernel::Subtract)
            step.in[k] = Materialize(step.in[k], position + (step.arity - 1 - k));
        allConstant = allConstant && step.in[k].source == Source::Constant;
        vector = vector || step.in[k].vector;
    }
    // A rand call is not folded, even with a constant argument, because folding would freeze a
    // single draw into the program.
    const bool isRand = step.info->unary == rows[31].unary;
    mCallsRand = mCallsRand || isRand;
    if (allConstant && !isRand) {
        const double a = step.in[0].value, b = step.in[1].value, c = step.in[2].value;
        result.value = step.arity == 1 ? step.info->unary(a) : step.arity == 2 ? step.info->binary(a, b)
                                                                               : step.info->ternary(a, b, c);
        return result;
    }
    // One side varies per sample and the other does not, so the product can wait: in x * 0.5 + y
    // the sum scales and adds in one pass.
    if (step.kernel == Kernel::Multiply && step.in[0].vector != step.in[1].vector) {
        const Operand& run = step.in[0].vector ? step.in[0] : step.in[1];
        const Operand& factor = step.in[0].vector ? step.in[1] : step.in[0];
        // Deferred only when the vector stays put until the consumer runs: a
        // lane, or the scratch slot of this node's own position (later
        // siblings use the positions above it).
        const bool stays = run.source == Source::Lane || (run.source == Source::Scratch && run.index == position);
        if (factor.source != Source::Scratch && stays) {
            result = run;
            result.scale = 1;
            result.scaleValue = factor.value;
            // The address is kept, not the value, so a variable changed between runs is seen by
            // the next one.
            result.scaleSlot = factor.source == Source::Slot ? factor.slot : nullptr;
            if (factor.source == Source::Slot && factor.slot == nullptr)
                result.scaleValue = 0.0;
            return result;
        }
    }
    return Push(step, vector, position);
}

YExpressionProgram::Operand YExpressionProgram::Materialize(const Operand& operand, int32_t position)
{
    if (operand.scale == 0)
        return operand;
    Step step{};
    step.info = &Expression::Operators[4];
    step.kernel = Kernel::Multiply;
    step.arity = 2;
    step.in[0] = operand;
    // Cleared because this step does the multiplication; left set, the factor would be applied
    // twice.
    step.in[0].scale = 0;
    if (operand.scaleSlot != nullptr) {
        step.in[1].source = Source::Slot;
        step.in[1].slot = operand.scaleSlot;
    } else {
        step.in[1].value = operand.scaleValue;
    }
    return Push(step, true, position);
}

YExpressionProgram::Operand YExpressionProgram::Push(Step step, bool vector, int32_t position)
{
    step.out.source = Source::Scratch;
    step.out.vector = vector;
    step.out.index = position;
    mPositions = std::max(mPositions, position + 1);
    mSteps.push_back(step);
    return step.out;
}

// Points at the first value; just that one may be read when the operand is scalar. A constant's
// pointer leads into the operand itself, so the operand must outlive it.
const double* YExpressionProgram::Resolve(const Operand& operand, const double* const* lanes)
{
    static constexpr double kZero = 0.0;
    switch (operand.source) {
    case Source::Constant:
        return &operand.value;
    case Source::Slot:
        return operand.slot;
    case Source::Lane:
        return lanes[operand.index];
    case Source::Scratch:
        return &mScratch[static_cast<size_t>(operand.index) * ChunkLength];
    }
    return &kZero;
}

void YExpressionProgram::Execute(const Step& step, const double* const* lanes, int32_t count)
{
    double* out = &mScratch[static_cast<size_t>(step.out.index) * ChunkLength];
    const double* a = Resolve(step.in[0], lanes);
    const bool va = step.in[0].vector;
    if (step.arity == 1) {
        // One call serves the whole run. For rand that is a single draw, hence the rule to run
        // such trees one sample at a time.
        if (!va) {
            out[0] = step.info->unary(*a);
            return;
        }
        for (int32_t k = 0; k < count; ++k)
            out[k] = step.info->unary(a[k]);
        return;
    }
    const double* b = Resolve(step.in[1], lanes);
    const bool vb = step.in[1].vector;
    if (step.arity == 2) {
        const Operand& left = step.in[0];
        const Operand& right = step.in[1];
        // Scale slots are read once for the run. When right lies in scratch it shares its slot
        // with out, as Emit gives both this node's position.
        YExpressionKernels::Binary args{a, va, left.scaleSlot != nullptr ? *left.scaleSlot : left.scaleValue,
                                        left.scale != 0, Resolve(right, lanes), right.vector,
                                        right.scaleSlot != nullptr ? *right.scaleSlot : right.scaleValue,
                                        right.scale != 0, out, count};
        if (step.kernel == Kernel::Generic)
            YExpressionKernels::Apply(args, step.info->binary);
        else
            YExpressionKernels::Arithmetic(static_cast<int32_t>(step.kernel), args);
        return;
    }
    const double* c = Resolve(step.in[2], lanes);
    const bool vc = step.in[2].vector;
    // Copied before the loop because out may share the third operand's slot: with a scalar third
    // operand and a vector result, writing out[0] replaces the value that later samples still
    // need.
    const double sa = *a, sb = *b, sc = *c;
    const int32_t n = step.out.vector ? count : 1;
    for (int32_t k = 0; k < n; ++k)
        out[k] = step.info->ternary(va ? a[k] : sa, vb ? b[k] : sb, vc ? c[k] : sc);
}

double YExpressionProgram::ScaledOne(const Operand& operand, const double* const* lanes, bool scaled)
{
    const double v = *Resolve(operand, lanes);
    if (!scaled || operand.scale == 0)
        return v;
    return v * (operand.scaleSlot != nullptr ? *operand.scaleSlot : operand.scaleValue);
}

void YExpressionProgram::RunOne(const double* const* lanes, double* out)
{
    // The same operations in the same order as Execute over one value, with
    // no kernel call and no loop set-up a step: the form a text that reads
    // its own results runs in, sample by sample.
    for (const Step& step : mSteps) {
        double& result = mScratch[static_cast<size_t>(step.out.index) * ChunkLength];
        if (step.arity == 1) {
            result = step.info->unary(*Resolve(step.in[0], lanes));
            continue;
        }
        if (step.arity == 3) {
            const double a = *Resolve(step.in[0], lanes), b = *Resolve(step.in[1], lanes);
            result = step.info->ternary(a, b, *Resolve(step.in[2], lanes));
            continue;
        }
        // A scale applies where a vector meets the operation, as in the
        // elementwise loops.
        const bool scaled = step.in[0].vector || step.in[1].vector;
        const double a = ScaledOne(step.in[0], lanes, scaled), b = ScaledOne(step.in[1], lanes, scaled);
        switch (step.kernel) {
        case Kernel::Add: result = a + b; break;
        case Kernel::Subtract: result = a - b; break;
        case Kernel::Multiply: result = a * b; break;
        case Kernel::Divide: result = a / b; break;
        case Kernel::Generic: result = step.info->binary(a, b); break;
        }
    }
    *out = mHasResult ? *Resolve(mResult, lanes) : 0.0;
}

void YExpressionProgram::Run(const double* const* lanes, int32_t count, double* out)
{
    if (count == 1) {
        RunOne(lanes, out);
        return;
    }
    for (const Step& step : mSteps)
        Execute(step, lanes, count);
    if (!mHasResult) {
        std::fill(out, out + count, 0.0);
        return;
    }
    const double* result = Resolve(mResult, lanes);
    // A scalar result holds one valid value, so it is spread over all count samples.
    if (mResult.vector)
        std::copy(result, result + count, out);
    else
        std::fill(out, out + count, *result);
}
