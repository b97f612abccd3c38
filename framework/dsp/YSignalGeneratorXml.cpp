// The signal generator's XML form.
#include "framework/core/YRelaxed.h"
#include "framework/core/YStringUtilities.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the generator's settings to an XML element and reads them back, bounding numbers on the
// way in. Operations that are zero or off are stored as missing attributes, and loading turns a
// missing one back into zero or off, so the two directions must change together. Both load paths
// assign all their settings first and end in RenderChanged, so the table is computed at most once
// per load. A plain numeric attribute is accepted in place of the element.
constexpr double kZero = 1e-50;

YString Numbered(const char* prefix, int32_t n) { return YString(prefix) + YString::FromInt64(n); }

void StoreOperation(YXmlItem& item, const YString& name, double value)
{
    // Removing matters because "Operations" is reused and not emptied: a value from an earlier
    // store would otherwise survive after the setting went back to 0. NaN fails the comparison and
    // is removed too.
    if (std::fabs(value) >= kZero)
        item.SetAttributeDouble(name, value);
    else
        item.RemoveAttribute(name);
}

void StoreSwitch(YXmlItem& item, const char* name, bool on)
{
    if (on)
        item.SetAttributeInt(name, 1);
    else
        item.RemoveAttribute(name);
}

// A stored number held inside the range its editor gives it; a text that is
// no finite number reads as fallback. Documents come from hosts and preset
// files: a value far outside (1e300, "nan") would otherwise render a table
// of non-numbers and play them.
double Bounded(const YString& text, double minimum, double maximum, double fallback)
{
    // The finite test has to come first, since std::clamp passes NaN through. For a range of 0 ...
    // 1, 1e300 becomes 1, while an infinity gives the fallback and not the maximum.
    const double value = YString::ToDouble(text);
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

double LoadOperation(YXmlItem& item, const YString& name, double minimum)
{
    // GetCachedAttribute takes no key, so it has to directly follow the HasAttribute it belongs
    // to; Load keeps the same order.
    return item.HasAttribute(name) ? Bounded(item.GetCachedAttribute(), minimum, 1.0, 0.0) : 0.0;
}

}  // namespace

bool YSignalGenerator::Store(YXmlItem& item)
{
    item.SetAttributeDouble("value", shape);
    item.SetAttributeDouble("Smoothness", smoothness);
    item.SetAttributeDouble("EnvelopeDepth", envelopeDepth);

    YXmlItem* drawn = item.GetOrAddSubItem("Envelope");
    drawn->ClearChildren();
    YSerializeEnvelope(envelope, *drawn, true);

    YXmlItem* step = item.GetOrAddSubItem("Step");
    // Load prefers a child element "Item<k>" to the attribute of that name, so children left in a
    // reused element would hide the values written below.
    step->ClearChildren();
    step->SetAttributeInt("StepItemCount", stepCount);
    step->SetAttributeDouble("StepDepth", stepDepth);
    // stepCount is a public field; the clamp keeps this loop inside the 32 entries of steps
    // whatever it holds.
    for (int32_t k = 0; k < std::clamp(stepCount, 0, YSignalGeneratorMaxSteps); ++k)
        step->SetAttributeFloat(Numbered("Item", k), steps[k]);

    YXmlItem* ops = item.GetOrAddSubItem("Operations");
    StoreOperation(*ops, "Skew", operations.Skew);
    StoreOperation(*ops, "FullSkew", operations.FullSkew);
    StoreOperation(*ops, "Halve", operations.Halve);
    // Names carry the harmonic's number, not the array index: entry 0 is "Harmonic2" and entry 6
    // is "Harmonic8". Load uses the same offset.
    for (int32_t n = 0; n < YSignalGeneratorHarmonicCount; ++n) {
        StoreOperation(*ops, Numbered("Harmonic", n + 2), operations.Harmonic[n]);
        StoreOperation(*ops, Numbered("HarmonicPhase", n + 2), operations.HarmonicPhase[n]);
    }
    StoreSwitch(*ops, "TransformEnable", operations.TransformEnable);
    StoreSwitch(*ops, "AmplitudeTransformEnable", operations.AmplitudeTransformEnable);
    // Emptied like "Envelope": a reused element would otherwise gather the
    // points of every store.
    YXmlItem* transform = ops->GetOrAddSubItem("Transform");
    transform->ClearChildren();
    YSerializeEnvelope(operations.Transform, *transform, true);
    YXmlItem* amplitude = ops->GetOrAddSubItem("AmplitudeTransform");
    amplitude->ClearChildren();
    YSerializeEnvelope(operations.AmplitudeTransform, *amplitude, true);
    return true;
}

void YSignalGenerator::Load(YXmlItem& item)
{
    // A missing "Smoothness" or "value" keeps the current setting, whereas a missing
    // "EnvelopeDepth" resets the depth to 0.
    if (item.HasAttribute("Smoothness"))
        YStoreRelaxed(smoothness, Bounded(item.GetCachedAttribute(), 0.0, 1.0, 0.0));
    // The shape and the depths are parameter values: the audio thread reads
    // them meanwhile.
    if (item.HasAttribute("value"))
        YStoreRelaxed(shape, Bounded(item.GetCachedAttribute(), 0.0, YSignalGeneratorShapeCount - 1, shape));
    YStoreRelaxed(envelopeDepth, Bounded(item.GetAttribute("EnvelopeDepth", "0"), 0.0, 1.0, 0.0));

    // Without the child element the current envelope stays; the two transfer curves below follow
    // the same rule.
    if (YXmlItem* drawn = item.FindSubItem("Envelope"))
        YSerializeEnvelope(envelope, *drawn, false);

    // Without "Step" the whole sequence stays as it is. The count is clamped as int64_t before
    // narrowing, so 4294967296 becomes 32 and does not wrap to 0.
    if (YXmlItem* step = item.FindSubItem("Step")) {
        // The step array has room for 32 values: a stored count outside
        // 1 ... 32 is held inside it rather than read past the array.
        if (step->HasAttribute("StepItemCount"))
            stepCount = static_cast<int32_t>(
                std::clamp<int64_t>(YString::ToInt64(step->GetCachedAttribute()), 1, YSignalGeneratorMaxSteps));
        if (step->HasAttribute("StepDepth"))
            YStoreRelaxed(stepDepth, Bounded(step->GetCachedAttribute(), 0.0, 1.0, 0.0));
        // Runs after the count is settled. Steps in use but missing from the element become 0;
        // entries past the count keep their old values.
        for (int32_t k = 0; k < stepCount; ++k) {
            const YString key = Numbered("Item", k);
            if (YXmlItem* sub = step->FindSubItem(key))
                steps[k] = static_cast<float>(Bounded(sub->GetRequiredAttribute("value"), -1.0, 1.0, 0.0));
            else
                steps[k] = static_cast<float>(Bounded(step->GetAttribute(key, "0"), -1.0, 1.0, 0.0));
        }
    }

    // Creates the element when it is missing, so loading can add an empty "Operations" to the
    // document. All its numbers and switches then read as 0 and off.
    YXmlItem* ops = item.GetOrAddSubItem("Operations");
    operations.Skew = LoadOperation(*ops, "Skew", -1.0);
    operations.FullSkew = LoadOperation(*ops, "FullSkew", -1.0);
    operations.Halve = LoadOperation(*ops, "Halve", -1.0);
    for (int32_t n = 0; n < YSignalGeneratorHarmonicCount; ++n) {
        operations.Harmonic[n] = LoadOperation(*ops, Numbered("Harmonic", n + 2), -1.0);
        operations.HarmonicPhase[n] = LoadOperation(*ops, Numbered("HarmonicPhase", n + 2), 0.0);
    }
    operations.TransformEnable = YString::ToInt64(ops->GetAttribute("TransformEnable", "0")) != 0;
    operations.AmplitudeTransformEnable = YString::ToInt64(ops->GetAttribute("AmplitudeTransformEnable", "0")) != 0;
    if (YXmlItem* t = ops->FindSubItem("Transform"))
        YSerializeEnvelope(operations.Transform, *t, false);
    if (YXmlItem* t = ops->FindSubItem("AmplitudeTransform"))
        YSerializeEnvelope(operations.AmplitudeTransform, *t, false);
    // Comes last so that the comparison sees the complete settings; loading an unchanged state
    // then skips the render.
    RenderChanged();
}

void YSignalGenerator::LoadChildOrLegacy(YXmlItem& parent, const char* key)
{
    if (YXmlItem* child = parent.FindSubItem(key)) {
        Load(*child);
        return;
    }
    // The current shape serves as the default text, so a missing attribute leaves the shape in
    // place. A stored 20 becomes 15, and a value that is not finite changes nothing.
    const double value = YString::ToDouble(parent.GetAttribute(key, YString::FromDouble(shape, 12)));
    // Read relaxed by the host and the editors.
    if (std::isfinite(value))
        YStoreRelaxed(shape, std::clamp(value, 0.0, double(YSignalGeneratorShapeCount - 1)));
    // Depth 0 takes the drawn cycle out of the mix but leaves the envelope itself; steps,
    // smoothness and operations also keep their current values.
    YStoreRelaxed(envelopeDepth, 0.0);
    RenderChanged();
}
