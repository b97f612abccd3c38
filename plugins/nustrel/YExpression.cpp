/*
 * Turns the text of a formula into a tree of nodes that can be evaluated again and again against a
 * table of variables. Compile strips the blanks and hands the text to the parser, which keeps a
 * stack of operands and one of pending operators for each bracket level and folds them into nodes
 * by priority. The operator table drives both halves: the parser takes arity, priority and
 * spelling from its rows, and the finished nodes call the function pointers in them. Errors in the
 * text leave as exceptions during compiling; evaluation itself reports none, and an unknown name
 * simply counts as 0.
 */
#include "plugins/nustrel/YExpression.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The one test of truth for the logical operators and the conditional: magnitudes below 1e-50 are
// false. A NaN fails the comparison, so it counts as true.
template <typename T>
bool IsZero(T v)
{
    return std::fabs(v) < T(1e-50);
}

template <typename T>
T Truth(bool b)
{
    return b ? T(1) : T(0);
}

template <typename T>
struct Functions
{
    static T Negate(T a) { return -a; }
    static T Not(T a) { return Truth<T>(IsZero(a)); }
    static T Add(T a, T b) { return a + b; }
    static T Subtract(T a, T b) { return a - b; }
    static T Multiply(T a, T b) { return a * b; }
    static T Divide(T a, T b) { return a / b; }
    static T Power(T a, T b) { return std::pow(a, b); }
    // Truncation towards zero gives the result the sign of a: -7 % 3 is -7 - 3 * (-2) = -1.
    static T Remainder(T a, T b) { return a - b * std::trunc(a / b); }
    static T Max(T a, T b) { return a > b ? a : b; }
    static T Min(T a, T b) { return a < b ? a : b; }
    // The second argument is the base, so log(8,2) gives 3.
    static T Log(T a, T b) { return std::log(a) / std::log(b); }
    static T Sqrt(T a) { return std::sqrt(a); }
    static T Sqr(T a) { return a * a; }
    static T Abs(T a) { return std::fabs(a); }
    static T Exp(T a) { return std::exp(a); }
    static T Sin(T a) { return std::sin(a); }
    static T Cos(T a) { return std::cos(a); }
    static T Tan(T a) { return std::tan(a); }
    static T Sinh(T a) { return std::sinh(a); }
    static T Cosh(T a) { return std::cosh(a); }
    static T Tanh(T a) { return std::tanh(a); }
    static T Inv(T a) { return T(1) / a; }
    static T Asin(T a) { return std::asin(a); }
    static T Acos(T a) { return std::acos(a); }
    static T Atan(T a) { return std::atan(a); }
    static T Ln(T a) { return std::log(a); }
    static T Log10(T a) { return std::log10(a); }
    static T Sgn(T a) { return a == T(0) ? T(0) : (a < T(0) ? T(-1) : T(1)); }
    static T Floor(T a) { return std::floor(a); }
    static T Ceil(T a) { return std::ceil(a); }
    // Halves go upwards, also below zero: 2.5 gives 3, while -2.5 has floor -3 and remainder 0.5
    // and so gives -2.
    static T Round(T a)
    {
        T f = std::floor(a);
        return a - f >= T(0.5) ? f + T(1) : f;
    }
    // Scales a fresh draw by a, so each evaluation yields another value and the order in which
    // nodes are evaluated shows in the results.
    static T Rand(T a) { return a * T(YFrameworkRandom::Next()) / T(YFrameworkRandom::Maximum); }
    static T Equal(T a, T b) { return Truth<T>(IsZero(a - b)); }
    static T NotEqual(T a, T b) { return Truth<T>(!IsZero(a - b)); }
    // The strict comparisons ask for a lead of more than 1e-20, the inclusive ones allow a slack
    // of 1e-50. Rounding absorbs both at ordinary magnitudes, so they matter only near zero: 0 <
    // 1e-21 answers 0.
    static T Less(T a, T b) { return Truth<T>(a < b - T(1e-20)); }
    static T LessEqual(T a, T b) { return Truth<T>(a <= b + T(1e-50)); }
    static T Greater(T a, T b) { return Truth<T>(a - T(1e-20) > b); }
    static T GreaterEqual(T a, T b) { return Truth<T>(a + T(1e-50) >= b); }
    static T And(T a, T b) { return Truth<T>(!IsZero(a) && !IsZero(b)); }
    static T Or(T a, T b) { return Truth<T>(!IsZero(a) || !IsZero(b)); }
    static T Xor(T a, T b) { return Truth<T>(IsZero(a) != IsZero(b)); }
    // A plain choice between values already computed; it does not keep the other branch from being
    // evaluated.
    static T Conditional(T a, T b, T c) { return IsZero(a) ? c : b; }
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Translates the message before filling {0} and {1}, so the placeholders must survive in every
// translation. Being noreturn, it lets callers carry on without an else branch.
[[noreturn]] void Fail(const char* message, const YString& first, const YString& second = YString())
{
    YFormat format(YTranslate(message));
    format.ArgString(first).ArgString(second);
    throw YException(YString(), format.GetString(), YException::General);
}

struct NamedConstant
{
    const char* name;
    double value;
};

// Names the parser replaces by literals while compiling. They are looked up before operators and
// variables, so a variable called e or pi can never be reached.
constexpr NamedConstant kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};

} // namespace

// Columns: arity, priority, whether it is written as a call, spelling, then the pointer matching
// the arity. A lower priority binds tighter. The signs must stand before the binary "-", because
// the search takes the first row that fits. Nodes keep pointers to these rows, which the static
// array keeps valid.
template <typename T>
const typename YExpressionT<T>::OperatorInfo YExpressionT<T>::Operators[OperatorCount] = {
    {1, 0, false, "-", &Functions<T>::Negate, nullptr, nullptr},
    {1, 0, false, "!", &Functions<T>::Not, nullptr, nullptr},
    {2, 40, false, "+", nullptr, &Functions<T>::Add, nullptr},
    {2, 40, false, "-", nullptr, &Functions<T>::Subtract, nullptr},
    {2, 30, false, "*", nullptr, &Functions<T>::Multiply, nullptr},
    {2, 30, false, "/", nullptr, &Functions<T>::Divide, nullptr},
    {2, 20, false, "^", nullptr, &Functions<T>::Power, nullptr},
    {2, 20, false, "%", nullptr, &Functions<T>::Remainder, nullptr},
    {2, 10, true, "max", nullptr, &Functions<T>::Max, nullptr},
    {2, 10, true, "min", nullptr, &Functions<T>::Min, nullptr},
    {2, 10, true, "log", nullptr, &Functions<T>::Log, nullptr},
    {1, 10, true, "sqrt", &Functions<T>::Sqrt, nullptr, nullptr},
    {1, 10, true, "sqr", &Functions<T>::Sqr, nullptr, nullptr},
    {1, 10, true, "abs", &Functions<T>::Abs, nullptr, nullptr},
    {1, 10, true, "exp", &Functions<T>::Exp, nullptr, nullptr},
    {1, 10, true, "sin", &Functions<T>::Sin, nullptr, nullptr},
    {1, 10, true, "cos", &Functions<T>::Cos, nullptr, nullptr},
    {1, 10, true, "tan", &Functions<T>::Tan, nullptr, nullptr},
    {1, 10, true, "sinh", &Functions<T>::Sinh, nullptr, nullptr},
    {1, 10, true, "cosh", &Functions<T>::Cosh, nullptr, nullptr},
    {1, 10, true, "tanh", &Functions<T>::Tanh, nullptr, nullptr},
    {1, 10, true, "inv", &Functions<T>::Inv, nullptr, nullptr},
    {1, 10, true, "asin", &Functions<T>::Asin, nullptr, nullptr},
    {1, 10, true, "acos", &Functions<T>::Acos, nullptr, nullptr},
    {1, 10, true, "atan", &Functions<T>::Atan, nullptr, nullptr},
    {1, 10, true, "ln", &Functions<T>::Ln, nullptr, nullptr},
    {1, 10, true, "log10", &Functions<T>::Log10, nullptr, nullptr},
    {1, 10, true, "sgn", &Functions<T>::Sgn, nullptr, nullptr},
    {1, 10, true, "floor", &Functions<T>::Floor, nullptr, nullptr},
    {1, 10, true, "ceil", &Functions<T>::Ceil, nullptr, nullptr},
    {1, 10, true, "round", &Functions<T>::Round, nullptr, nullptr},
    {1, 10, true, "rand", &Functions<T>::Rand, nullptr, nullptr},
    {2, 50, false, "==", nullptr, &Functions<T>::Equal, nullptr},
    {2, 50, false, "!=", nullptr, &Functions<T>::NotEqual, nullptr},
    {2, 50, false, "<", nullptr, &Functions<T>::Less, nullptr},
    {2, 50, false, "<=", nullptr, &Functions<T>::LessEqual, nullptr},
    {2, 50, false, ">", nullptr, &Functions<T>::Greater, nullptr},
    {2, 50, false, ">=", nullptr, &Functions<T>::GreaterEqual, nullptr},
    {2, 60, false, "&&", nullptr, &Functions<T>::And, nullptr},
    {2, 60, false, "||", nullptr, &Functions<T>::Or, nullptr},
    {2, 60, false, "^^", nullptr, &Functions<T>::Xor, nullptr},
    {0, 100, false, "?", nullptr, nullptr, nullptr},
    {3, 100, false, ":", nullptr, nullptr, &Functions<T>::Conditional},
};

// Looks the name up on every evaluation, and a name absent from the table reads as 0 instead of
// failing.
template <typename T>
T YExpressionT<T>::Variable::Evaluate(VariableTable& variables) const
{
    const T* slot = variables.Find(name);
    return slot != nullptr ? *slot : T(0);
}

template <typename T>
T YExpressionT<T>::UnaryOperator::Evaluate(VariableTable& variables) const
{
    return this->info->unary(child->Evaluate(variables));
}

// The right operand is evaluated first, which matters when both sides draw random numbers.
template <typename T>
T YExpressionT<T>::BinaryOperator::Evaluate(VariableTable& variables) const
{
    T b = right->Evaluate(variables);
    T a = left->Evaluate(variables);
    return this->info->binary(a, b);
}

// All three operands are evaluated, last to first, whatever the condition says; a rand in the
// branch not chosen still takes its draw.
template <typename T>
T YExpressionT<T>::TernaryOperator::Evaluate(VariableTable& variables) const
{
    T c = third->Evaluate(variables);
    T b = second->Evaluate(variables);
    T a = first->Evaluate(variables);
    return this->info->ternary(a, b, c);
}

// The precedence parser over the text with its blanks removed. Each operand
// carries the height of its tree so that reductions can refuse one that
// grows beyond MaxDepth.
template <typename T>
class YExpressionT<T>::Parser
{
public:
    explicit Parser(const YString& text) : mText(text), mLength(text.Length()) {}

    // The outermost level also stops at a ")" or ",". Text left after it, as in "1)+2", means the
    // bracket had no partner, so the expression is refused instead of being cut short.
    std::unique_ptr<Item> Run()
    {
        Operand root = ParseSubexpression(1);
        if (mPosition < mLength)
            Fail("Expression '{0}' terminated before ending.", mText);
        return std::move(root.item);
    }

private:
    // A finished subtree: a constant or variable has height 1, a node one more than its highest
    // child.
    struct Operand
    {
        std::unique_ptr<Item> item;
        int32_t height;
    };

    // The stacks of a single bracket level. Each level has its own, so a reduction inside brackets
    // cannot take operands or operators from outside them.
    struct Frame
    {
        std::vector<Operand> operands;
        std::vector<const OperatorInfo*> operators;
    };

    // Parses up to and including the next ")" or "," of its level, or to the end of the text, and
    // returns exactly one operand. The caller must already have consumed the opening bracket.
    Operand ParseSubexpression(int32_t depth)
    {
        // Bounds the recursion of the parser itself; the height check in Reduce bounds the tree,
        // which can grow tall without any brackets.
        if (depth > MaxDepth)
            Fail("Expression '{0}' is nested too deeply.", mText);
        Frame frame;
        bool lastWasOperator = false;
        while (mPosition < mLength) {
            char16_t c = mText.UnitAt(mPosition);
            if (c == u'(') {
                ++mPosition;
                frame.operands.push_back(ParseSubexpression(depth + 1));
                lastWasOperator = false;
                continue;
            }
            if (c == u')' || c == u',') {
                ++mPosition;
                break;
            }
            int32_t start = mPosition;
            // A minus belongs to the number only straight after an operator: "3*-2" reads the
            // literal -2, while in "3-2" it is the subtraction. At the start of a level it becomes
            // the negation operator instead.
            if (IsDigit(c) ||
                (c == u'-' && lastWasOperator && mPosition + 1 < mLength && IsDigit(mText.UnitAt(mPosition + 1)))) {
                ++mPosition;
                while (mPosition < mLength && (IsDigit(mText.UnitAt(mPosition)) || mText.UnitAt(mPosition) == u'.'))
                    ++mPosition;
                T value = static_cast<T>(YString::ToDouble(mText.Mid(start, mPosition - start)));
                frame.operands.push_back({std::make_unique<Constant>(value), 1});
                lastWasOperator = false;
                continue;
            }
            // The first character is taken unconditionally, so "!=" stays whole although "!"
            // otherwise ends a symbol.
            ++mPosition;
            if (IsLetter(c)) {
                while (mPosition < mLength && (IsLetter(mText.UnitAt(mPosition)) || IsDigit(mText.UnitAt(mPosition))))
                    ++mPosition;
            } else {
                while (mPosition < mLength && !IsSymbolEnd(mText.UnitAt(mPosition)))
                    ++mPosition;
            }
            YString name = mText.Mid(start, mPosition - start);
            if (IsLetter(c)) {
                if (const NamedConstant* constant = FindConstant(name)) {
                    frame.operands.push_back({std::make_unique<Constant>(static_cast<T>(constant->value)), 1});
                    lastWasOperator = false;
                    continue;
                }
            }
            // The flag says whether a value has just ended, which is what tells a subtraction from
            // a sign.
            const OperatorInfo* row = FindOperator(name, !frame.operands.empty() && !lastWasOperator);
            if (row == nullptr) {
                // Any name that is neither constant nor operator becomes a variable, so a misspelt
                // function is not reported here as unknown.
                frame.operands.push_back({std::make_unique<Variable>(name), 1});
                lastWasOperator = false;
                continue;
            }
            // Operators that bind at least as tightly must take their operands before this one is
            // stacked. In "1+2*3" the "*" (30) leaves "+" (40) waiting; in "2*3+1" the "+" first
            // folds 2*3.
            Reduce(frame, row->priority);
            lastWasOperator = true;
            // The "?" has arity 0 and is never stacked; its work is the reduction above. In
            // "x>0?1:2" it folds x>0 into one operand, ":" then waits on the stack, and the end of
            // the text gives it the three operands x>0, 1 and 2.
            if (row->arity > 0)
                frame.operators.push_back(row);
            if (row->function) {
                if (mPosition >= mLength || mText.UnitAt(mPosition) != u'(')
                    Fail("Invalid function in '{0}'.", mText);
                ++mPosition;
                // Each argument is a level of its own that consumes its closing "," or ")", so the
                // loop ends just behind the call. The function stays pending until a later
                // reduction applies it to these operands.
                for (int32_t k = 0; k < row->arity; ++k)
                    frame.operands.push_back(ParseSubexpression(depth + 1));
                lastWasOperator = false;
            }
        }
        // Higher than any priority in the table, so every operator still waiting is applied.
        Reduce(frame, 0xFFFF);
        // Operands left without an operator between them, as in "2x", end here, and so does "a?b",
        // whose "?" produces no node.
        if (frame.operands.size() > 1)
            Fail("Expression '{0}' could not be completely parsed.", mText);
        if (frame.operands.empty())
            Fail("Expression '{0}' is empty.", mText);
        return std::move(frame.operands.front());
    }

    // Ends an operator's spelling where an operand, bracket or sign can begin, so that "*-" and
    // "&&!" split into two operators.
    static bool IsSymbolEnd(char16_t c)
    {
        return IsLetter(c) || IsDigit(c) || c == u'(' || c == u'-' || c == u'!' || c == u',';
    }

    static const NamedConstant* FindConstant(const YString& name)
    {
        for (const NamedConstant& constant : kConstants)
            if (YStringUtil::Equal(name, YString(constant.name)))
                return &constant;
        return nullptr;
    }

    // Rows are searched in order; a sign or "!" is passed over right after
    // an operand, so that "-" there is the subtraction.
    static const OperatorInfo* FindOperator(const YString& name, bool afterOperand)
    {
        for (const OperatorInfo& row : Operators) {
            if (!YStringUtil::Equal(name, YString(row.name)))
                continue;
            if (row.arity == 1 && row.priority == 0 && afterOperand)
                continue;
            return &row;
        }
        return nullptr;
    }

    // Applies every pending operator whose priority is not greater than the
    // given one; equal priorities therefore group from the left.
    void Reduce(Frame& frame, int32_t priority)
    {
        // In "10-4-3" the second "-" finds the first at equal priority and folds it to 6 before
        // being stacked, which gives 3.
        while (!frame.operators.empty() && frame.operators.back()->priority <= priority) {
            const OperatorInfo* row = frame.operators.back();
            if (static_cast<int32_t>(frame.operands.size()) < row->arity)
                Fail("Not enough arguments for '{0}' in '{1}'.", YString(row->name), mText);
            auto first = frame.operands.end() - row->arity;
            int32_t height = 0;
            for (auto it = first; it != frame.operands.end(); ++it)
                height = std::max(height, it->height);
            ++height;
            // Evaluation recurses through the children, so the height limits its stack use. A
            // chain such as "1+1+1" gains a level with each operator though its bracket depth
            // stays 1.
            if (height > MaxDepth)
                Fail("Expression '{0}' is nested too deeply.", mText);
            const bool call = row->function || row->binary == &Functions<T>::Power ||
                              row->binary == &Functions<T>::Remainder;
            // The total runs over all bracket levels of the expression, since the parser holds it
            // and not the frame. Constants and variables add nothing; power and remainder are
            // charged like functions although they are written as operators.
            mCost += call ? CallCost : 1;
            if (mCost > MaxCost) {
                YFormat format(YTranslate("Expression costs more than {0} operations a sample (a function, '^' or "
                                          "'%' counting {1}): it cannot be evaluated for every sample in time."));
                format.ArgInt64(MaxCost).ArgInt64(CallCost);
                throw YException(YString(), format.GetString(), YException::General);
            }
            std::unique_ptr<Item> node;
            if (row->arity == 1) {
                auto unary = std::make_unique<UnaryOperator>(row);
                unary->child = std::move(first[0].item);
                node = std::move(unary);
            } else if (row->arity == 2) {
                auto binary = std::make_unique<BinaryOperator>(row);
                binary->left = std::move(first[0].item);
                binary->right = std::move(first[1].item);
                node = std::move(binary);
            } else {
                auto ternary = std::make_unique<TernaryOperator>(row);
                ternary->first = std::move(first[0].item);
                ternary->second = std::move(first[1].item);
                ternary->third = std::move(first[2].item);
                node = std::move(ternary);
            }
            // The children have been moved into the node, so only emptied entries are removed. The
            // node then takes their place as a single operand, which is what the next pending
            // operator expects.
            frame.operands.erase(first, frame.operands.end());
            frame.operators.pop_back();
            frame.operands.push_back({std::move(node), height});
        }
    }

    const YString mText;
    const int32_t mLength;
    int32_t mPosition = 0;
    int32_t mCost = 0;
};

// Returns a complete tree or throws. The length is checked after the blanks are gone, so spacing
// does not count towards the limit; it also means "1 2" is read as 12.
template <typename T>
std::unique_ptr<typename YExpressionT<T>::Item> YExpressionT<T>::Compile(const YString& text)
{
    YString cleaned = text;
    YString::RemoveBlanks(cleaned);
    if (cleaned.Length() > MaxLength) {
        YFormat format(YTranslate("Expression is longer than {0} characters."));
        format.ArgInt64(MaxLength);
        throw YException(YString(), format.GetString(), YException::General);
    }
    return Parser(cleaned).Run();
}

// The member definitions are visible only in this source file, so the double version has to be
// instantiated here for other files to link against it.
template class YExpressionT<double>;
