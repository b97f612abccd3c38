#pragma once

#include "framework/controls/YPanel.h"
#include "framework/dsp/YADSR.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/io/YValue.h"
#include "framework/io/YValueUnits.h"

#include <cstdint>
#include <vector>

class YCaptionButton;
class YGraphEditor;
class YSelector;
class YTracker;

// The panel that edits one ADSR envelope: a grid of sliders for the stage
// values beside or above a preview of the resulting envelope, and a custom
// page, switched on by the pencil caption button, where the attack and the
// release part are drawn. The sliders write the ADSR's fields directly and
// recompute it; the pencil and the part selector change the custom-shape
// flag under the ADSR's lock. Every change raises the notify event at once.
// User-interface thread only.
class YADSREditor : public YPanel
{
public:
    // The stage values in the order they are bound.
    enum Stage : int32_t
    {
        Delay = 0,
        Attack,
        AttackShape,
        Hold,
        Decay,
        DecayShape,
        Release,
        ReleaseShape,
        Sustain,
        Smoothing,
        StageCount,
    };
    // The part selector's items.
    static constexpr int32_t PartPreview = 0;
    static constexpr int32_t PartAttack = 1;
    static constexpr int32_t PartRelease = 2;
    // Travel 0..1 of a time slider stands for MaximumTime × x⁴ seconds.
    static constexpr double MaximumTime = 10.0;
    static constexpr int32_t MinimalWidth = 340;
    static constexpr int32_t GraphMinimalWidth = 250;

    // An ADSR with the editor's defaults (attack and decay 10 ms, release
    // 50 ms, sustain 0.5, 44.1 kHz).
    static void SetDefaults(YADSR& adsr);

    // adsr: an outside ADSR is edited in place; a set self-contained one
    // gives the stage values and the rate of the editor's own ADSR; an
    // unset one leaves the own ADSR at the defaults. graphBeside puts the
    // preview at the right of the sliders; compact makes a 2-column grid
    // with full shape labels; captionOwner receives the pencil button (the
    // editor itself when null).
    YADSREditor(YControl* parent, const YString& identifier, const YValueRef<YADSR>& adsr, bool graphBeside,
                bool compact, YControl* captionOwner = nullptr);
    ~YADSREditor() override;

    // Binds the ten values to the edited ADSR's fields, places, refreshes.
    void OnPlaced() override;
    // The pencil state, the visible page, the sliders and the graph from
    // the ADSR.
    void Refresh();

    void OnValueChanged(const YOnNotifyParams& params);
    void OnCustomShapeChanged();

    YADSR& Edited() const { return *edited; }
    YCaptionButton* PencilButton() const { return pencil; }
    YSelector* PartSelector() const { return selector; }
    YControl* NormalPage() const { return normalPage; }
    YControl* CustomPage() const { return customPage; }
    YGraphEditor* PreviewEditor() const { return graphEditors[0]; }
    YGraphEditor* CustomEditor() const { return graphEditors[1]; }
    YEnvelopeGraph& Graph() { return graph; }
    const std::vector<YTracker*>& Sliders() const { return sliders; }
    // The slider of a stage on the normal page, or null.
    YTracker* Slider(Stage stage) const { return stageSliders[stage]; }

private:
    void BuildNormalPage(bool graphBeside, bool compact);
    void BuildCustomPage();
    YGraphEditor* NewGraphEditor(YControl& page, bool zoomers);
    YTracker* AddSlider(YControl& page, const char* id, const YString& label, YValueDouble& value, bool fourthPower,
                        bool boldLabel);
    void OnPencilClicked(const YOnItemParams<YCaptionButton*>& params);
    void OnPartSelected(const YOnNotifyParams& params);
    void BindValues();

    YADSR own;
    YADSR* edited;
    bool customPressed = false;
    YValueTimeMS delay, attack, hold, decay, release;
    YValuePercents attackShape, decayShape, releaseShape, smoothing;
    YValueVolume sustain;
    YControl* normalPage = nullptr;
    YControl* customPage = nullptr;
    YGraphEditor* graphEditors[2] = {};
    YEnvelopeGraph graph;
    YSelector* selector = nullptr;
    YCaptionButton* pencil = nullptr;
    std::vector<YTracker*> sliders;
    YTracker* stageSliders[StageCount] = {};
};
