/*
 * Holds values shared across the library (logarithmic range limits, standard colours, the
 * parameter lock, a seed) as function-local statics, each built on first use. A namespace-scope
 * object calls YBuildStaticObjects during static set-up, so they are ready before ordinary calls
 * arrive, while an earlier static initialiser can still use an accessor and get a built object.
 */
#include "framework/module/YStaticObjects.h"

#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YSystemClock.h"

#include <cmath>

namespace
{
// Audible range in hertz.
constexpr double LowestAudible = 20.0;
constexpr double HighestAudible = 20000.0;

// (hue, saturation, value) of the standard colours, each 0..255.
constexpr uint8_t StandardHSV[YStandardColorCount][3] = {
    {0, 100, 120},   {31, 100, 60},  {63, 100, 120}, {95, 100, 60},  {127, 100, 120},
    {159, 100, 60},  {191, 100, 120}, {223, 100, 60}, {0, 100, 120},  {31, 100, 60},
};
constexpr uint32_t Opaque = 0xFF;

struct LogBounds
{
    // log10(20) is about 1.301 and log10(20000) about 4.301, so the range spans three decades.
    double minimum = std::log10(LowestAudible);
    double maximum = std::log10(HighestAudible);
};

const LogBounds& Bounds()
{
    static const LogBounds bounds;
    return bounds;
}

struct StandardColors
{
    YColor colors[YStandardColorCount];
    StandardColors()
    {
        for (int32_t i = 0; i < YStandardColorCount; ++i)
        {
            colors[i] = YColor(0, 0, 0, Opaque);
            colors[i].SetHSV(StandardHSV[i][0], StandardHSV[i][1], StandardHSV[i][2]);
        }
    }
};

const StandardColors& Colors()
{
    static const StandardColors colors;
    return colors;
}

uint32_t& Seed()
{
    // The clock is read once, at first use; later calls return that same stored value.
    static uint32_t seed = YGetMillisecondClock();
    return seed;
}

// Static set-up of this library.
struct StaticSetUp
{
    StaticSetUp() { YBuildStaticObjects(); }
};
// The colour table it needs is constexpr and therefore ready before this constructor runs.
const StaticSetUp SetUp;
}

double YAudibleLogMinimum()
{
    return Bounds().minimum;
}

double YAudibleLogMaximum()
{
    return Bounds().maximum;
}

const YColor& YStandardColor(int32_t index)
{
    if (index < 0 || index >= YStandardColorCount)
        YThrowUntranslated("Index out of range.");
    return Colors().colors[index];
}

YLock& YParameterLock()
{
    static YLock lock;
    return lock;
}

uint32_t YRandomSeed()
{
    return Seed();
}

void YBuildStaticObjects()
{
    // Results are dropped: these calls matter for building each object now instead of at a later
    // first use.
    Bounds();
    Colors();
    YParameterLock();
    YGlobalLock::Get();
    // Codec objects, their registry and the code-page tables.
    YEncoding::GetCodec("utf-8");
    YEncoding::CodePageCodec(0);
    Seed();
}
