// The built-in waveforms shared by every signal generator.
#include "framework/dsp/YSignalGenerator.h"

#include <cmath>
#include <mutex>
#include <numbers>

// Computes the waveform rows once into one shared array and hands out read-only pointers to them.
// Fetching a row first runs the build through a once flag, so callers need no setup call.
// BuildTables is the array's sole writer, which lets threads read the rows afterwards without a
// lock. A name's position here must stay equal to the row that BuildTables fills for it.
const char* const YSignalGeneratorShapeNames[YSignalGeneratorShapeCount] = {
    "Exponencial", "Triangle", "Sine power 8",    "Sine power 4", "Sine square", "Sine",
    "Harmonics",   "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Saw",         "Full saw", "Noise", "Mess",
};

namespace {

constexpr int32_t N = YSignalGeneratorTableSize;
constexpr int32_t Quarter = N / 4;
constexpr int32_t Half = N / 2;
constexpr int32_t FadeLength = 1024;    // "Disharmonics" fades in and out over this many samples
constexpr int32_t RampLength = 16;      // "Rectangle" edges
constexpr int32_t RectangleFlatStart = RampLength;
constexpr int32_t RectangleFlatEnd = Half - RampLength;  // first entry of the falling ramp

// Random generator of "Noise" and its scale 1/32767.
constexpr uint32_t NoiseMultiplier = 214013;
constexpr uint32_t NoiseIncrement = 2531011;
constexpr double NoiseScale = 3.051850947599719e-05;
// Sequence of "Mess".
constexpr uint32_t MessIncrement = 1111917978;
constexpr uint32_t MessMask = 0xCCDD1122;
constexpr uint32_t MessModulus = 1000000;
constexpr double MessScale = 1e-6;

float gShapes[YSignalGeneratorShapeCount][N];
std::once_flag gShapesBuilt;

// Half samples span pi, so i = Quarter gives pi/2, the peak of the quarter-wave shapes.
double Theta(int32_t i)
{
    return std::numbers::pi * i / Half;
}

// v(i) for i = 1 ... N/4 mirrored into the other three quarters.
template <typename V>
void QuarterSymmetric(float* t, V v)
{
    // v(0) goes unsigned to both zero crossings, so a shape passed here has to start at 0. Calling
    // v for 0 ... Quarter alone keeps sin(Theta(i)) from going negative, which the fractional
    // powers need.
    const float v0 = static_cast<float>(v(0));
    t[0] = v0;
    t[Half] = v0;
    // i = 1 writes entries 1, 4095, 4097 and 8191; at i = Quarter the pairs meet at 2048 and 6144.
    for (int32_t i = 1; i <= Quarter; ++i) {
        const float value = static_cast<float>(v(i));
        t[i] = value;
        t[Half - i] = value;
        t[Half + i] = -value;
        t[N - i] = -value;
    }
}

void BuildTables()
{
    QuarterSymmetric(gShapes[0], [](int32_t i) { return std::pow(static_cast<double>(i) / Quarter, 4); });
    QuarterSymmetric(gShapes[1], [](int32_t i) { return static_cast<double>(i) / Quarter; });
    QuarterSymmetric(gShapes[2], [](int32_t i) { return std::pow(std::sin(Theta(i)), 8); });
    QuarterSymmetric(gShapes[3], [](int32_t i) { return std::pow(std::sin(Theta(i)), 4); });
    QuarterSymmetric(gShapes[4], [](int32_t i) { return std::pow(std::sin(Theta(i)), 2); });
    QuarterSymmetric(gShapes[5], [](int32_t i) { return std::sin(Theta(i)); });
    QuarterSymmetric(gShapes[9], [](int32_t i) { return std::sqrt(std::sin(Theta(i))); });
    QuarterSymmetric(gShapes[10], [](int32_t i) { return std::pow(std::sin(Theta(i)), 0.2); });

    // The weights add up to 0.9, 0.97 and 1.0, so these rows stay inside -1 ... 1 without
    // normalising.
    for (int32_t i = 0; i < N; ++i) {
        const double x = 2 * std::numbers::pi * i / N;
        const double harmonics = 0.5 * std::sin(x) + 0.3 * std::sin(2 * x) + 0.1 * std::sin(4 * x);
        gShapes[6][i] = static_cast<float>(harmonics);
        gShapes[7][i] = static_cast<float>(harmonics + 0.05 * std::sin(8 * x) + 0.02 * std::sin(16 * x));
        gShapes[8][i] = static_cast<float>(0.3 * std::sin(x) + 0.2 * std::sin(1.1 * x) + 0.2 * std::sin(1.2 * x) +
                                           0.2 * std::sin(1.3 * x) + 0.1 * std::sin(1.4 * x));
    }
    // The multiples 1.1 ... 1.4 do not finish whole cycles in N samples; fading both ends to 0
    // avoids a jump where the cycle wraps.
    for (int32_t k = 0; k < FadeLength; ++k) {
        const float fade = static_cast<float>(k) / (FadeLength - 1);
        gShapes[8][k] *= fade;
        gShapes[8][N - 1 - k] *= fade;
    }

    float* rectangle = gShapes[11];
    for (int32_t i = RectangleFlatStart; i < RectangleFlatEnd; ++i)
        rectangle[i] = 1;
    for (int32_t i = Half + RectangleFlatStart; i < N - RampLength; ++i)
        rectangle[i] = -1;
    // Dividing by RampLength - 1 makes each edge reach both 0 (k = 0) and 1 (k = 15). The falling
    // edge fills 4080 ... 4095, just after the flat part.
    for (int32_t k = 0; k < RampLength; ++k) {
        const float ramp = static_cast<float>(k) / (RampLength - 1);
        rectangle[k] = ramp;
        rectangle[Half - 1 - k] = ramp;
        rectangle[Half + k] = -ramp;
        rectangle[N - 1 - k] = -ramp;
    }

    // Both sequences start at 0 and rely on uint32_t wrapping, so each run builds the same rows.
    // The first noise value is 2531011 >> 16 = 38, scaled to about 0.00116.
    uint32_t r = 0;
    uint32_t w = 0;
    for (int32_t i = 0; i < N; ++i) {
        gShapes[12][i] = static_cast<float>(1 - static_cast<double>(i) / N);
        gShapes[13][i] = static_cast<float>(1 - static_cast<double>(i) / Half);
        r = r * NoiseMultiplier + NoiseIncrement;
        gShapes[14][i] = static_cast<float>(((r >> 16) & 0x7FFF) * NoiseScale);
        w += MessIncrement;
        gShapes[15][i] = static_cast<float>(((w ^ MessMask) % MessModulus) * MessScale);
    }
}

} // namespace

void YBuildSignalGeneratorTables()
{
    // Threads arriving during the build wait for its end, so none reads a half-filled row.
    std::call_once(gShapesBuilt, BuildTables);
}

const float* YSignalGeneratorShape(int32_t index)
{
    YBuildSignalGeneratorTables();
    if (index < 0)
        index = 0;
    if (index >= YSignalGeneratorShapeCount)
        index = YSignalGeneratorShapeCount - 1;
    return gShapes[index];
}

double YSplitShapeValue(double value, int32_t& index)
{
    constexpr double last = YSignalGeneratorShapeCount - 1;
    // Index 14 with fraction 1, not 15 with 0, keeps index + 1 a valid row.
    if (value >= last) {
        index = YSignalGeneratorShapeCount - 2;
        return 1;
    }
    // The negated test also catches NaN, so the cast below is defined. 3.25 gives index 3 and
    // fraction 0.25.
    if (!(value >= 0))
        value = 0;
    index = static_cast<int32_t>(value);
    return value - index;
}
