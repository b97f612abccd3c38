/*
 * Holds the code pages in one constant array, its length checked against YCodePageCount at compile
 * time.
 */
#include "framework/core/YCodePage.h"

namespace {

constexpr YCodePage CodePages[] = {
#include "framework/core/YCodePageTables.inc"
};
static_assert(sizeof(CodePages) / sizeof(CodePages[0]) == YCodePageCount);

} // namespace

const YCodePage* YCodePages()
{
    return CodePages;
}
