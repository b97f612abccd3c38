/*
 * Maps parameter values in 0..1 onto the fields of a signal generator or an envelope and back, and
 * converts them to and from text. A write to the object takes the effect's lock, stores the field,
 * renders or updates the object and then calls Changed; the template's base decides whom Changed
 * tells. Generator ramps are split in two: SetRampValue stores and marks, and EndRampWrites
 * renders once for all the marked writes. Value reads take no lock and use relaxed loads.
 */
#include "framework/plugin/YSpecialParameters.h"

#include "framework/core/YStringUtilities.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YADSR.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/plugin/YParameterClasses.h"

#include <cmath>

namespace {

constexpr double ShapePositions = 15.0;
constexpr double PercentScale = 0.01;
constexpr double MillisecondScale = 0.001;
constexpr double MaximumSeconds = 10.0;
constexpr int32_t ReservedIndex = 10;
constexpr int32_t ReservedDecimals = 6;

using YParameterConversion::Clamp01;

// Each call takes one draw from the framework's generator, so the number and order of calls decide
// which draw a field receives.
double Uniform()
{
    return double(YFrameworkRandom::Next()) / YFrameworkRandom::Maximum;
}

const char* const GeneratorSuffixes[4] = {"", " custom morph", " step sequencer", " smoothness"};
const char* const EnvelopeSuffixes[11] = {
    " delay", " attack", " hold", " decay", " release", " sustain", " smoothing",
    " attack shape", " decay shape", " release shape", " reserved",
};

// The order is that of the parameters, and the range checks on local rely on it: 0..4 are times,
// 5..6 plain fractions, 7..9 shapes. The reserved index 10 has no field and gets null like any
// index out of range.
double* EnvelopeField(YADSR& e, int32_t local)
{
    double* fields[10] = {&e.Delay,     &e.Attack,    &e.Hold,        &e.Decay,      &e.Release,
                          &e.Sustain,   &e.Smoothing, &e.AttackShape, &e.DecayShape, &e.ReleaseShape};
    return local >= 0 && local < 10 ? fields[local] : nullptr;
}

// Normalised value to the stored value of an envelope entry.
double EnvelopeStored(int32_t local, double x)
{
    // The fourth power gives fine control over short times: x = 0.5 gives 10 * 0.0625 = 0.625 s,
    // and x = 1 gives the full 10 s.
    if (local <= 4)
        return MaximumSeconds * (x * x) * (x * x);
    if (local <= 6)
        return x;
    // Spreads 0..1 over -1..1: 0.25 becomes -0.5 and 0.5 becomes 0.
    return 2 * x - 1;
}

double EnvelopeNormalised(int32_t local, double stored)
{
    // Undoes the fourth power: 0.625 s / 10 = 0.0625, whose fourth root is 0.5. The clamp matters
    // for a negative stored time, for which pow would return NaN.
    if (local <= 4)
        return std::pow(Clamp01(stored / MaximumSeconds), 0.25);
    if (local <= 6)
        return stored;
    return (stored + 1) / 2;
}

YString EnvelopeText(int32_t local, double stored)
{
    if (local <= 4)
        return YTimeToText(stored);
    return YPercentToText(stored);
}

} // namespace

void ParameterSpecialMainBase::UpdateEditor()
{
    // Asked again when the queued refresh runs, because the editor may have closed since Changed
    // requested it.
    if (editorHolder == nullptr || *editorHolder == nullptr)
        return;
    if (YParameterEditorRefresh refresh = YGetParameterEditorRefresh())
        refresh(this);
}

void ParameterSpecialMainBase::Changed()
{
    if (effect != nullptr)
        effect->OnParameterChanged(-1);
    // Whether an editor is open is asked on the user-interface thread, which
    // sets and clears it (UpdateEditor), never here on the audio thread.
    if (editorHolder != nullptr && owner != nullptr)
        owner->NeedUpdateEditor(this);
}

// Signal generator.

template <class Base>
bool ParameterSignalGeneratorT<Base>::Write(int32_t local, double x)
{
    // Only stores the value: the caller must hold the effect's lock and see to the rendering.
    // False means nothing was written, because there is no object or the index is outside 0..3.
    YSignalGenerator* g = this->GetObject();
    if (g == nullptr || local < 0 || local >= Count)
        return false;
    x = Clamp01(x);
    switch (local) {
    // Under the effect lock; read relaxed by the texts and the host's reads.
    case 0: YStoreRelaxed(g->shape, ShapePositions * x); break;
    case 1: YStoreRelaxed(g->envelopeDepth, x); break;
    case 2: YStoreRelaxed(g->stepDepth, x); break;
    default: YStoreRelaxed(g->smoothness, x); break;
    }
    return true;
}

template <class Base>
void ParameterSignalGeneratorT<Base>::SetValue(int32_t local, double x, bool)
{
    YPluginScopedLock hold(this->effect, YSynchronizer::Infinite);
    if (!Write(local, x))
        return;
    this->GetObject()->RenderChanged();
    // The render above already covered any ramp values written before, so a following
    // EndRampWrites has nothing left to do.
    rampPending = false;
    this->Changed();
}

template <class Base>
void ParameterSignalGeneratorT<Base>::SetRampValue(int32_t local, double x)
{
    YPluginScopedLock hold(this->effect, YSynchronizer::Infinite);
    // Write has to stand first: with the operands swapped, a pending write would short-circuit the
    // expression and the later values of the ramp step would be lost.
    rampPending = Write(local, x) || rampPending;
}

template <class Base>
void ParameterSignalGeneratorT<Base>::EndRampWrites()
{
    YPluginScopedLock hold(this->effect, YSynchronizer::Infinite);
    if (!rampPending)
        return;
    rampPending = false;
    // A step that wrote the values the table shows changes nothing.
    if (this->GetObject()->RenderChanged())
        this->Changed();
}

template <class Base>
double ParameterSignalGeneratorT<Base>::GetValue(int32_t local)
{
    YSignalGenerator* g = this->GetObject();
    if (g == nullptr)
        return 0.0;
    switch (local) {
    case 0: return YLoadRelaxed(g->shape) / ShapePositions;
    case 1: return YLoadRelaxed(g->envelopeDepth);
    case 2: return YLoadRelaxed(g->stepDepth);
    case 3: return YLoadRelaxed(g->smoothness);
    default: return 0.0;
    }
}

template <class Base>
YString ParameterSignalGeneratorT<Base>::GetName(int32_t local)
{
    if (local < 0 || local >= Count)
        return YString();
    return this->name + YString(GeneratorSuffixes[local]);
}

template <class Base>
YString ParameterSignalGeneratorT<Base>::GetValueName(int32_t local)
{
    if (local < 0 || local >= Count)
        return YString();
    return GetValueNameFrom01(local, GetValue(local));
}

template <class Base>
YString ParameterSignalGeneratorT<Base>::GetValueNameFrom01(int32_t local, double x)
{
    if (local == 0)
        return YShapeMixToText(ShapePositions * x);
    if (local > 0 && local < Count)
        return YPercentToText(x);
    return YString();
}

template <class Base>
double ParameterSignalGeneratorT<Base>::ParseValueName(int32_t local, const YString& text)
{
    // The shape is read as a position and the others as percentages: 7.5 gives 7.5 / 15 = 0.5 for
    // the shape, while 40 gives 0.4 for the rest.
    double number = YString::ToDouble(text);
    if (local == 0)
        return Clamp01(number / ShapePositions);
    if (local > 0 && local < Count)
        return Clamp01(number * PercentScale);
    return 0.0;
}

template <class Base>
void ParameterSignalGeneratorT<Base>::Randomize(double amount)
{
    YSignalGenerator* g = this->GetObject();
    if (g == nullptr)
        return;
    YPluginScopedLock hold(this->effect, YSynchronizer::Infinite);
    double u1 = Uniform();
    // The amount scales a shift of the normalised shape, and the clamp keeps the result in 0..15.
    // With amount 0.5, u1 = 0.8 and shape 6, the sum is 0.3 + 0.4 = 0.7, stored as 10.5.
    g->shape = ShapePositions * Clamp01(2 * amount * (u1 - 0.5) + g->shape / ShapePositions);
    // The morph takes the second of two draws.
    Uniform();
    // Redrawn whatever the amount is, unlike the shape, which moves from its present value.
    g->envelopeDepth = Uniform();
    double u3 = Uniform();
    // Below 1 the step depth moves from where it stands, by a quarter of the shift the shape would
    // get. From 1 up it is redrawn, and the 20th power keeps it mostly near 0: u3 = 0.9 gives
    // about 0.12.
    if (amount < 1)
        g->stepDepth = Clamp01(g->stepDepth + 2 * amount * (u3 - 0.5) * 0.25);
    else
        g->stepDepth = std::pow(u3, 20);
    g->Render();
    this->Changed();
}

// Envelope.

template <class Base>
void ParameterADSRT<Base>::SetValue(int32_t local, double x, bool)
{
    x = Clamp01(x);
    // The reserved value lives in the adapter and not in the envelope, so storing it needs no
    // lock, no update and no notification. Higher indices are ignored.
    if (local >= ReservedIndex) {
        if (local == ReservedIndex)
            YStoreRelaxed(reservedValue, x);
        return;
    }
    YADSR* e = this->GetObject();
    if (e == nullptr || local < 0)
        return;
    YPluginScopedLock hold(this->effect, YSynchronizer::Infinite);
    // Only 0..9 gets this far, so EnvelopeField has a field to return and the result can be
    // dereferenced.
    YStoreRelaxed(*EnvelopeField(*e, local), EnvelopeStored(local, x));
    e->Update();
    this->Changed();
}

template <class Base>
double ParameterADSRT<Base>::GetValue(int32_t local)
{
    if (local == ReservedIndex)
        return YLoadRelaxed(reservedValue);
    YADSR* e = this->GetObject();
    // A missing envelope and an index without a field both end as null and read as 0.
    double* field = e != nullptr ? EnvelopeField(*e, local) : nullptr;
    return field != nullptr ? EnvelopeNormalised(local, YLoadRelaxed(*field)) : 0.0;
}

template <class Base>
YString ParameterADSRT<Base>::GetName(int32_t local)
{
    if (local < 0 || local >= Count)
        return YString();
    return this->name + YString(EnvelopeSuffixes[local]);
}

template <class Base>
YString ParameterADSRT<Base>::GetValueName(int32_t local)
{
    if (local < 0 || local >= Count)
        return YString();
    return GetValueNameFrom01(local, GetValue(local));
}

template <class Base>
YString ParameterADSRT<Base>::GetValueNameFrom01(int32_t local, double x)
{
    if (local == ReservedIndex)
        return YString::FromDouble(x, ReservedDecimals);
    if (local < 0 || local > ReservedIndex)
        return YString();
    return EnvelopeText(local, EnvelopeStored(local, x));
}

template <class Base>
double ParameterADSRT<Base>::ParseValueName(int32_t local, const YString& text)
{
    double number = YString::ToDouble(text);
    if (local < 0 || local > ReservedIndex)
        return 0.0;
    // Times are read as milliseconds: 625 is 0.625 s, divided by 10 gives 0.0625, and the fourth
    // root is 0.5.
    if (local <= 4)
        return std::pow(Clamp01(number * MillisecondScale / MaximumSeconds), 0.25);
    if (local <= 6)
        return Clamp01(number * PercentScale);
    // Shape percentages run from -100 to 100: -50 gives (-0.5 + 1) / 2 = 0.25.
    if (local < ReservedIndex)
        return Clamp01((number * PercentScale + 1) / 2);
    return Clamp01(number);
}

template <class Base>
void ParameterADSRT<Base>::Randomize(double)
{
    YADSR* e = this->GetObject();
    if (e == nullptr)
        return;
    YPluginScopedLock hold(this->effect, YSynchronizer::Infinite);
    auto square = [](double u) { return u * u; };
    // The amount plays no part, and Delay and the reserved value stay as they are. Squaring
    // favours short times: a draw of 0.5 gives an attack of 0.025 s and a release of 2.5 s.
    e->Attack = 0.1 * square(Uniform());
    e->Hold = 0.01 * square(Uniform());
    e->Decay = 0.1 * square(Uniform());
    e->Release = 10 * square(Uniform());
    e->Sustain = Uniform();
    e->Smoothing = square(Uniform());
    double* shapes[3] = {&e->AttackShape, &e->DecayShape, &e->ReleaseShape};
    for (double* shape : shapes) {
        double u = Uniform();
        // A single random bit picks the sign, so a draw of 0.5 gives a shape of 0.25 or -0.25.
        double sign = (YFrameworkRandom::NextState() >> 16) & 1 ? -1.0 : 1.0;
        *shape = sign * u * u;
    }
    e->Update();
    this->Changed();
}

// Other sources see only the declarations, so a further combination of adapter and base needs its
// own line here, or its use fails to link.
template class ParameterSignalGeneratorT<ParameterSpecialBase<YSignalGenerator, YSignalGeneratorEditor>>;
template class ParameterADSRT<ParameterSpecialBase<YADSR, YADSREditor>>;
template class ParameterSignalGeneratorT<ParameterSpecialBaseCustom<YSignalGenerator, YSignalGeneratorEditor>>;
template class ParameterADSRT<ParameterSpecialBaseCustom<YADSR, YADSREditor>>;
