#pragma once

#include "framework/core/YSortedArray.h"
#include "framework/core/YString.h"

#include <cstdint>
#include <memory>

// A per-sample formula language: infix arithmetic, comparison, logical and
// conditional operators, built-in functions and constants. Compile turns the
// text into a tree of nodes once; the tree is evaluated against a table of
// named variables (unknown names read as 0). Compiled trees are immutable.
//
// Compiling is bounded: a text of more than MaxLength characters (blanks
// removed) or one whose parentheses, function arguments or operator tree nest
// deeper than MaxDepth fails with a YException like every other bad text, so
// neither compiling, evaluating nor deleting a tree can exhaust the stack.
// So does a text that costs more than MaxCost, each function call, "^" and
// "%" counting CallCost and every other operation 1: the budget keeps one
// evaluation per sample inside the audio deadline at 384 kHz on eight
// channels, also sample by sample (bench/YDeadlineBench).

template <typename T>
class YExpressionT
{
public:
    static constexpr int32_t MaxLength = 4096;
    static constexpr int32_t MaxDepth = 256;
    static constexpr int32_t MaxCost = 30;
    static constexpr int32_t CallCost = 3;

    // Named values of one evaluation context: 32 buckets chosen by the low 5
    // bits of the name's case-insensitive hash, each sorted with accents and
    // ASCII case ignored.
    class VariableTable
    {
    public:
        // Adds the name (an equal one already held is shadowed); returns the
        // entry's index in its bucket.
        int32_t Add(const YString& name, T value) { return mTable.Insert(name, value); }
        // The value slot of the name, null if absent. Slots stay valid until
        // another name is added.
        T* Find(const YString& name) { return mTable.Find(name); }
        const T* Find(const YString& name) const { return mTable.Find(name); }

    private:
        YHashedNameTable<T> mTable;
    };

    // One row of the built-in operator table.
    struct OperatorInfo
    {
        int32_t arity;     // 0 for the "?" separator
        int32_t priority;  // lower binds tighter
        bool function;     // written name(argument, ...)
        const char* name;
        T (*unary)(T);
        T (*binary)(T, T);
        T (*ternary)(T, T, T);
    };
    static constexpr int32_t OperatorCount = 43;
    static const OperatorInfo Operators[OperatorCount];

    class Item
    {
    public:
        virtual ~Item() = default;
        virtual T Evaluate(VariableTable& variables) const = 0;
    };

    class Constant : public Item
    {
    public:
        explicit Constant(T value) : value(value) {}
        T Evaluate(VariableTable&) const override { return value; }
        const T value;
    };

    class Variable : public Item
    {
    public:
        explicit Variable(const YString& name) : name(name) {}
        T Evaluate(VariableTable& variables) const override;
        const YString name;
    };

    class Operator
    {
    public:
        explicit Operator(const OperatorInfo* info) : info(info) {}
        const OperatorInfo* const info;
    };

    class UnaryOperator : public Operator, public Item
    {
    public:
        using Operator::Operator;
        T Evaluate(VariableTable& variables) const override;
        std::unique_ptr<Item> child;
    };

    // Evaluates the right child first, then the left.
    class BinaryOperator : public Operator, public Item
    {
    public:
        using Operator::Operator;
        T Evaluate(VariableTable& variables) const override;
        std::unique_ptr<Item> left, right;
    };

    // Evaluates the third child first, then the second, then the first.
    class TernaryOperator : public Operator, public Item
    {
    public:
        using Operator::Operator;
        T Evaluate(VariableTable& variables) const override;
        std::unique_ptr<Item> first, second, third;
    };

    // The tree of the text; throws YException (code 0) with a message that
    // quotes the text with its blanks removed.
    static std::unique_ptr<Item> Compile(const YString& text);

private:
    class Parser;
};

extern template class YExpressionT<double>;

using YExpression = YExpressionT<double>;
