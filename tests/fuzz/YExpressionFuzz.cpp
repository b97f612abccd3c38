// libFuzzer target: every byte string compiles as an expression or is
// refused with a YException carrying a message, without a crash, a stack
// exhaustion, a leak or a sanitizer report. A compiled tree evaluates, and
// its flat program gives the same values to the bit.
// links: NustrelEffect
// corpus: expression
#include "framework/core/YException.h"
#include "plugins/nustrel/YExpression.h"
#include "plugins/nustrel/YExpressionProgram.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool SameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // up to the first zero byte
    std::unique_ptr<YExpression::Item> tree;
    try {
        tree = YExpression::Compile(YString::YStringCopy8Bit(text.c_str()));
    } catch (const YException& e) {
        Expect(!e.Message().IsEmpty(), "a refused expression has no message");
        return 0;
    }
    Expect(tree != nullptr, "a compiled expression has no tree");
    YExpression::VariableTable table;
    table.Add("x", 0.25);
    table.Add("y1", -0.5);
    table.Add("p1", 0.75);
    const double lane[2] = {0.25, -1.0};
    const double* lanes[] = {lane};
    YExpressionProgram program(*tree, [&table](const YString& name) {
        YExpressionProgram::Binding binding;
        if (YStringUtil::Equal(name, "x"))
            binding.lane = 0;
        else
            binding.slot = table.Find(name);
        return binding;
    });
    if (program.CallsRand())
        return 0;  // one shared generator: the two forms would draw different values
    double out[2];
    program.Run(lanes, 2, out);
    for (int k = 0; k < 2; ++k) {
        *table.Find("x") = lane[k];
        Expect(SameBits(out[k], tree->Evaluate(table)), "the program differs from the tree");
    }
    return 0;
}
