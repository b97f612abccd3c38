// The expression language: precedence and grouping, every operator row,
// constants, case-insensitive variables, the compile errors with their
// messages, the length and nesting limits, and the flat program against the
// tree it was made from.
#include "plugins/nustrel/YExpression.h"
#include "tests/plugins/nustrel/NustrelTestSupport.h"
#include "plugins/nustrel/YExpressionKernels.h"
#include "plugins/nustrel/YExpressionProgram.h"

#include "framework/core/YException.h"
#include "framework/plugin/YPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using NustrelTest::Narrow;

// The conversion reads from c_str(), so the text ends at the first null character even if the
// string holds more.
YString Text(const std::string& s)
{
    return YString::YStringCopy8Bit(s.c_str());
}

// Compiles anew on each call and drops the tree once the value is returned. A text that does not
// compile throws YException out of here, so rows expected to fail go through CompileError instead.
double Evaluate(const std::string& text, YExpression::VariableTable& variables)
{
    return YExpression::Compile(Text(text))->Evaluate(variables);
}

// Evaluates against an empty table: constants such as pi still resolve, while any other name reads
// as 0, which is why "x)" is expected to give 0.
double Evaluate(const std::string& text)
{
    YExpression::VariableTable variables;
    return Evaluate(text, variables);
}

// Returns the message of the compile error, or "(compiled)" when nothing was thrown, so a text
// accepted by mistake shows up as a plain string mismatch. The code is checked with EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::string CompileError(const std::string& text)
{
    try {
        YExpression::Compile(Text(text));
    } catch (const YException& e) {
        EXPECT_EQ(e.Code(), 0u);
        return Narrow(e.Message());
    }
    return "(compiled)";
}

struct Case
{
    const char* text;
    double value;
};

TEST(YExpression, EvaluatesOperatorsWithTheirPrecedence)
{
    const double pi = 3.141592653589793;
    // Rows worth knowing before changing the parser: the sign binds tighter than "^", so -2^2 is
    // (-2)^2 = 4; "^" groups from the left, so 2^3^2 is 8^2 = 64; round takes halves upward, so
    // -2.5 gives -2; "%" keeps the sign of the dividend. Comparisons treat 0 and 1e-21 as equal,
    // hence "<" gives 0 and "<=" gives 1. A missing or surplus parenthesis at the end is accepted.
    const Case cases[] = {
        {"2*-3", -6},          {"2-3", -1},            {"-2^2", 4},          {"2^3^2", 64},
        {"10-4-3", 3},         {"1+2*3", 7},           {"(1+2)*3", 9},       {"2*3^2", 18},
        {"12/4/3", 1},         {"7%3", 1},             {"-7%3", -1},         {"7.5%2", 1.5},
        {"max(1,2)", 2},       {"min(1,2)", 1},        {"log(8,2)", 3},      {"sqrt(16)", 4},
        {"sqr(3)", 9},         {"abs(-2)", 2},         {"exp(0)", 1},        {"sin(0)", 0},
        {"cos(0)", 1},         {"tan(0)", 0},          {"sinh(0)", 0},       {"cosh(0)", 1},
        {"tanh(0)", 0},        {"inv(4)", 0.25},       {"asin(1)", pi / 2},  {"acos(1)", 0},
        {"atan(1)", pi / 4},   {"ln(e)", 1},           {"log10(1000)", 3},   {"sgn(-3)", -1},
        {"sgn(0)", 0},         {"sgn(2)", 1},          {"floor(-1.5)", -2},  {"ceil(1.2)", 2},
        {"round(2.5)", 3},     {"round(-2.5)", -2},    {"round(2.4)", 2},    {"sin(0)-1", -1},
        {"1==1", 1},           {"1!=1", 0},            {"1<2", 1},           {"2<=2", 1},
        {"3>2", 1},            {"2>=3", 0},            {"1&&0", 0},          {"1&&2", 1},
        {"0||0", 0},           {"0||3", 1},            {"1^^0", 1},          {"1^^1", 0},
        {"!0", 1},             {"!5", 0},              {"1?2:3", 2},         {"0?2:3", 3},
        {"1 ? 2 : 3", 2},      {"0?1:0?2:3", 3},       {"1?0:1?5:6", 6},     {"1+2<4", 1},
        {"1<2&&3<4", 1},       {"0<0.000000000000000000001", 0},             {"0<=0.000000000000000000001", 1},
        {"PI", pi},            {"Sqrt2*sqrt2", 1.4142135623730951 * 1.4142135623730951},
        {"ln2", 0.6931471805599453}, {"E", 2.718281828459045},                {"MAX(3,SQR(2))", 4},
        {"1+-3", -2},          {"1.2.3", 1.2},         {"x)", 0},            {"(2", 2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Evaluate(c.text), c.value) << c.text;
    // The sign or "!" before a function or sign reduces before it has an
    // operand, so after an operand it takes that operand: (-1) + sin(0).
    EXPECT_DOUBLE_EQ(Evaluate("1+-sin(0)"), -1);
    // Division by zero and a negative root are values, not errors. NaN compares unequal even to
    // itself, so it could not be a row of the table above.
    EXPECT_TRUE(std::isinf(Evaluate("1/0")));
    EXPECT_TRUE(std::isnan(Evaluate("sqrt(-1)")));
}

TEST(YExpression, CompileErrorsQuoteTheCleanedText)
{
    // The quoted text has its blanks removed: "x # 1" is reported as 'x#1'. A missing argument
    // counts as an empty expression, as in "log(8)". A closing parenthesis or comma that ends the
    // expression early is refused when more text follows, so "1)+2" fails here although "x)"
    // evaluates.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Expression '' is empty."},
        {"()", "Expression '()' is empty."},
        {"log(8)", "Expression 'log(8)' is empty."},
        {"sin(", "Expression 'sin(' is empty."},
        {"1?2", "Expression '1?2' could not be completely parsed."},
        {"1e5", "Expression '1e5' could not be completely parsed."},
        {".5", "Expression '.5' could not be completely parsed."},
        {"(1,2)", "Expression '(1,2)' could not be completely parsed."},
        {"x # 1", "Expression 'x#1' could not be completely parsed."},
        {"1)+2", "Expression '1)+2' terminated before ending."},
        {"1,2", "Expression '1,2' terminated before ending."},
        {"sin+x", "Invalid function in 'sin+x'."},
        {"max", "Invalid function in 'max'."},
        {"-sin(x)", "Not enough arguments for '-' in '-sin(x)'."},
        {"--x", "Not enough arguments for '-' in '--x'."},
        {"*2", "Not enough arguments for '*' in '*2'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompileError(c.text), c.message) << c.text;
}

TEST(YExpression, VariablesMatchWithoutCaseAndReadZeroWhenAbsent)
{
    YExpression::VariableTable variables;
    variables.Add("x", 0.5);
    variables.Add("p1", 0.25);
    variables.Add("SR", 48000);
    EXPECT_DOUBLE_EQ(Evaluate("X*2", variables), 1.0);
    EXPECT_DOUBLE_EQ(Evaluate("P1+x", variables), 0.75);
    EXPECT_DOUBLE_EQ(Evaluate("sr/Sr", variables), 1.0);
    // Removing blanks joins the two names, and "xy" is not in the table.
    EXPECT_DOUBLE_EQ(Evaluate("x y", variables), 0.0);  // one variable "xy"
    EXPECT_DOUBLE_EQ(Evaluate("unknown+1", variables), 1.0);
    // A slot written after compiling is what the tree reads.
    auto tree = YExpression::Compile("x*10");
    *variables.Find("X") = 0.2;
    // The tree was compiled before the write and holds no copy of the value: 0.2 * 10 = 2.
    EXPECT_DOUBLE_EQ(tree->Evaluate(variables), 2.0);
    EXPECT_EQ(variables.Find("x2"), nullptr);
    // An equal name added later shadows the earlier entry.
    variables.Add("P1", 7.0);
    EXPECT_DOUBLE_EQ(*variables.Find("p1"), 7.0);
}

TEST(YExpression, RandScalesTheSharedGeneratorOncePerEvaluation)
{
    auto tree = YExpression::Compile("rand(2)");
    YExpression::VariableTable variables;
    YFrameworkRandom::SetSeed(12345);
    // All values are collected before the generator is seeded again. Tree and test draw from the
    // same generator, so taking turns would split one sequence between them.
    std::vector<double> values;
    for (int k = 0; k < 200; ++k)
        values.push_back(tree->Evaluate(variables));
    YFrameworkRandom::SetSeed(12345);
    for (double v : values) {
        // Replaying the seed gives the same draws in the same order. An evaluation that drew
        // twice, or not at all, would shift each later comparison.
        EXPECT_DOUBLE_EQ(v, 2.0 * YFrameworkRandom::Next() / 32767.0);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 2.0);
    }
}

TEST(YExpression, LengthAndNestingAreBoundedByCompileErrors)
{
    // 100,000 nested parentheses: refused, no stack exhaustion.
    EXPECT_EQ(CompileError(std::string(100000, '(') + "x" + std::string(100000, ')')),
              "Expression is longer than 4096 characters.");
    // Blanks do not count toward the length.
    EXPECT_EQ(Evaluate(std::string(10000, ' ') + "1+1"), 2.0);
    const int32_t limit = YExpression::MaxDepth;
    auto nested = [](int n) { return std::string(n, '(') + "1" + std::string(n, ')'); };
    EXPECT_DOUBLE_EQ(Evaluate(nested(limit - 1)), 1.0);
    // This text must stay within 4096 characters, or the length error would be reported in place
    // of the nesting one.
    const std::string deep = nested(limit);
    EXPECT_EQ(CompileError(deep), "Expression '" + deep + "' is nested too deeply.");
    // Operators and functions are bounded by the cost budget long before the
    // depth: nested calls and a flat chain alike.
    const int32_t budget = YExpression::MaxCost;
    // The largest number of calls that fits the budget, rounded down, so one call more is bound to
    // exceed it.
    const int32_t calls = budget / YExpression::CallCost;
    const std::string refused = "Expression costs more than " + std::to_string(budget) +
                                " operations a sample (a function, '^' or '%' counting " +
                                std::to_string(YExpression::CallCost) +
                                "): it cannot be evaluated for every sample in time.";
    // functions(3) is "abs(abs(abs(1)))": n calls, nested n deep, with the value 1.
    auto functions = [](int n) {
        std::string s;
        for (int k = 0; k < n; ++k)
            s += "abs(";
        return s + "1" + std::string(static_cast<size_t>(n), ')');
    };
    EXPECT_DOUBLE_EQ(Evaluate(functions(calls)), 1.0);
    EXPECT_EQ(CompileError(functions(calls + 1)), refused);
    // "^" and "%" cost as much as a call, the other operators 1.
    auto powers = [](int n) {
        std::string s = "1";
        for (int k = 0; k < n; ++k)
            s += k % 2 == 0 ? "^1" : "%2";
        return s;
    };
    EXPECT_DOUBLE_EQ(Evaluate(powers(calls)), 1.0);
    EXPECT_EQ(CompileError(powers(calls + 1)), refused);
    // Function arguments nest like parentheses.
    EXPECT_EQ(CompileError(functions(limit)), "Expression '" + functions(limit) + "' is nested too deeply.");
    // chain(n) has n additions, costs n, has the value n + 1 and takes 2n + 1 characters.
    auto chain = [](int n) {
        std::string s = "1";
        for (int k = 0; k < n; ++k)
            s += "+1";
        return s;
    };
    EXPECT_DOUBLE_EQ(Evaluate(chain(budget)), budget + 1);
    EXPECT_EQ(CompileError(chain(budget + 1)), refused);
    // 49999 additions make 99999 characters, over the length limit and the budget alike; the
    // length is what gets reported.
    EXPECT_EQ(CompileError(chain(100000 / 2 - 1)), "Expression is longer than 4096 characters.");
}

// The program's variables: lanes "x" and "x1", slots for the rest.
struct ProgramFixture
{
    YExpression::VariableTable table;
    std::vector<double> x, x1;

    ProgramFixture()
    {
        table.Add("x", 0);
        table.Add("x1", 0);
        table.Add("p1", 0.3);
        table.Add("sr", 44100);
    }

    YExpressionProgram Make(const YExpression::Item& root)
    {
        // A lane number is an index into the pointer array passed to Run, so callers must pass x
        // first and x1 second. A name the table lacks gets a null slot and must read as 0, as it
        // does in the tree.
        return YExpressionProgram(root, [this](const YString& name) {
            YExpressionProgram::Binding binding;
            if (YStringUtil::Equal(name, "x"))
                binding.lane = 0;
            else if (YStringUtil::Equal(name, "x1"))
                binding.lane = 1;
            else
                binding.slot = table.Find(name);
            return binding;
        });
    }
};

// Equal values pass, and so do two NaNs whatever their payload; the NaN case needs its own test
// because == is false for it. Zeros of either sign count as equal.
bool SameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(YExpressionProgram, EqualsTheTreeToTheBit)
{
    // "nothing" stands for a name that is not in the table. The last row looks malformed but has
    // to compile, since an exception would end the test.
    const char* texts[] = {
        "x",
        "0.5",
        "p1",
        "nothing",
        "0.3*x+0.2*x1-0.1*p1",
        "x*x*x-x/3+x1%0.3",
        "(x>0?x:-x)*p1+sr/44100",
        "max(x,x1)-min(x,-x1)+abs(x)^0.5",
        "sin(2*pi*x)+log(abs(x)+1,10)+sqrt(x)",
        "x==x1||x<0&&!(x1>=0.5)^^x<=0.1",
        "p1*2+1-sr",
        "2*3+x",
        "x?x1:p1?2:3",
        "inv(x)+ln(x)+exp(x1)+tanh(x*4)",
        "p1*x-x1*p1+x*2-3*x1",
        "(x*2)*3+sin(x*2)/(x1*0.5)",
        "x*2>x1*3?x*p1:nothing*x",
        "-(x*p1)+sr*x1*x",
        "x-a-ax(x,*px-0.3*",
    };
    ProgramFixture f;
    const int32_t count = YExpressionProgram::ChunkLength;
    f.x.resize(count);
    f.x1.resize(count);
    for (int32_t k = 0; k < count; ++k) {
        f.x[k] = std::sin(0.37 * k) * 1.3;
        f.x1[k] = k == 0 ? 0.0 : f.x[k - 1];
    }
    // Special values for comparisons, divisions and functions; sin of infinity, for one, gives
    // NaN. They are written after the loop, so x1 keeps the ordinary values computed before.
    f.x[5] = 0.0;
    f.x[6] = -0.0;
    f.x[7] = std::numeric_limits<double>::infinity();
    // The switch is global to the kernels, so its value is kept here and put back at the end for
    // later tests. Where AVX is off to begin with, both passes run the plain kernels.
    const bool avx = YExpressionKernels::UseAVX;
    for (bool useAVX : {false, avx})
    for (const char* text : texts) {
        YExpressionKernels::UseAVX = useAVX;
        auto tree = YExpression::Compile(text);
        YExpressionProgram program = f.Make(*tree);
        // A text with rand could not be compared, as program and tree would draw different
        // numbers.
        EXPECT_FALSE(program.CallsRand());
        std::vector<double> out(count);
        const double* lanes[] = {f.x.data(), f.x1.data()};
        // A full chunk, a single value, and 13, which is no multiple of the four doubles an AVX
        // register holds and so leaves a remainder.
        for (int32_t length : {count, 1, 13}) {
            program.Run(lanes, length, out.data());
            for (int32_t k = 0; k < length; ++k) {
                *f.table.Find("x") = f.x[k];
                *f.table.Find("x1") = f.x1[k];
                // The tree takes one sample at a time from the table, so x and x1 are copied there
                // first; p1 and sr come from the same slots the program reads.
                const double expected = tree->Evaluate(f.table);
                ASSERT_TRUE(SameBits(out[k], expected))
                    << text << " at " << k << ": " << out[k] << " vs " << expected << (useAVX ? " (AVX)" : "");
            }
        }
    }
    YExpressionKernels::UseAVX = avx;
}

TEST(YExpressionProgram, SlotsAreReadWhenARunStartsAndRandIsReported)
{
    ProgramFixture f;
    auto tree = YExpression::Compile("x*p1");
    YExpressionProgram program = f.Make(*tree);
    std::vector<double> x = {1, 2}, x1 = {0, 0}, out(2);
    const double* lanes[] = {x.data(), x1.data()};
    *f.table.Find("p1") = 0.5;
    // The same program runs twice with no rebuild between: {1, 2} times 0.5 gives {0.5, 1}, then
    // times 2 gives {2, 4}. A slot value captured when the program was made would fail here.
    program.Run(lanes, 2, out.data());
    EXPECT_EQ(out, (std::vector<double>{0.5, 1.0}));
    *f.table.Find("p1") = 2;
    program.Run(lanes, 2, out.data());
    EXPECT_EQ(out, (std::vector<double>{2.0, 4.0}));

    auto random = YExpression::Compile("rand(1)*x");
    EXPECT_TRUE(f.Make(*random).CallsRand());
}

} // namespace
