// The preset owners of the editors that keep presets of their own: the
// envelope graph (unnamed presets shown as a miniature of the curve), the
// step sequencer and the frequency areas (named presets). Each works on
// the editor's storage; the editor sets up the manager (key, owner,
// refresh control) and its preset bar.
#pragma once

#include "framework/shell/YPresetManager.h"

class YAreaSet;
class YEnvelopePresetBase;
class YStepSequence;

// Key "yenvelope": "minx", "maxx", "miny", "maxy" and the envelope; loading
// takes only the points. A preset shows as a 48 by 48 picture of its curve
// (scaled by the style), none when its ranges are not the envelope's.
class YEnvelopePresetOwner : public YPresetOwner
{
public:
    static constexpr char Key[] = "yenvelope";
    static constexpr int32_t PictureSize = 48;

    explicit YEnvelopePresetOwner(YEnvelopePresetBase& envelope) : envelope(envelope) {}
    bool LoadPresetSettings(YXmlItem& preset) override;
    bool StorePresetSettings(YXmlItem& preset) override;
    bool NamesPresets() const override { return false; }
    bool MakePresetContent(YXmlItem& preset, YContent& content, YControl* host) override;

private:
    YEnvelopePresetBase& envelope;
};

// Key "StepSequence": the name, "Count" and "Item0" .. "Item31".
class YStepSequencePresetOwner : public YPresetOwner
{
public:
    static constexpr char Key[] = "StepSequence";

    explicit YStepSequencePresetOwner(YStepSequence& sequence) : sequence(sequence) {}
    bool LoadPresetSettings(YXmlItem& preset) override;
    bool StorePresetSettings(YXmlItem& preset) override;

private:
    YStepSequence& sequence;
};

// The key is the editor's creator's ("QuindleAreasEditor" in the
// equalizer): the name, one "Item" per area and the row settings, read and
// written under the areas' lock.
class YAreasPresetOwner : public YPresetOwner
{
public:
    explicit YAreasPresetOwner(YAreaSet& areas) : areas(areas) {}
    bool LoadPresetSettings(YXmlItem& preset) override;
    bool StorePresetSettings(YXmlItem& preset) override;

private:
    YAreaSet& areas;
};
