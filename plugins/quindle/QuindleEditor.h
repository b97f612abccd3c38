// The equalizer's editor: the analyser's graph editor with the band graph,
// the band-pass preview, the response curve and the frequency areas over
// the spectrum, its "Areas" and "Auto-listen" buttons, and the "Bands"
// panel below it (one row of controls per band, "Reset" on its caption).
// The band window (QuindleBandWindow) edits every setting of one band.
//
// The controls belong to the window tree; this object only points at them.
// It lives from the effect's CreateEditor to its DestroyEditor, all on the
// user-interface thread.
#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/editors/YAreasGraph.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/controls/YPanel.h"
#include "framework/widgets/YButton.h"
#include "plugins/quindle/QuindleShapeGraph.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QuindleAudioEffectPlugin;
class QuindleBandWindow;
class YControl;
class YPanel;
class YCaptionButton;
class YTracker;
struct YOnClickParams;

// A button showing an image (and an optional text beside it).
class QuindleImageButton : public YButton
{
public:
    QuindleImageButton(YControl* parent, const YString& identifier, const YString& text)
        : YButton(parent, identifier, text)
    {
    }
    void PaintContent(YDrawer& drawer) override;
    void GetContentSize(int32_t& width, int32_t& height) override;

    const YBitmap* image = nullptr;
};

// A framed panel with a caption and no help button of its own.
class QuindleCaptionPanel : public YPanel
{
public:
    QuindleCaptionPanel(YControl* parent, const YString& identifier, const YString& caption);
};

// The analyser's graph editor as the equalizer shows it: the analyser's
// level axis at the right, the band plane (log10 Hz, -24 to 24 dB) on the
// main axes; before each paint the band points and the areas take the
// label font and the style's size.
class QuindleGraphEditor : public YSpectralAnalyzerGraphEditor
{
public:
    QuindleGraphEditor(YControl* parent, QuindleAudioEffectPlugin& effect);
    void PaintContent(YDrawer& drawer) override;

private:
    QuindleAudioEffectPlugin& effect;
};

class QuindleEditor : public YEventTarget
{
public:
    // Control tags: 0 the band index, 1 the filter type, 2 the band
    // parameter a control edits.
    static constexpr uint32_t BandTag = YPropertyTag("qbnd");
    static constexpr uint32_t TypeTag = YPropertyTag("qtyp");
    static constexpr uint32_t ParameterTag = YPropertyTag("qpar");
    static constexpr int32_t NoParameter = -1;
    // The panel's header row.
    static constexpr int32_t Columns = 6;

    QuindleEditor(QuindleAudioEffectPlugin& effect, YControl& parent);
    ~QuindleEditor() override;
    QuindleEditor(const QuindleEditor&) = delete;
    QuindleEditor& operator=(const QuindleEditor&) = delete;

    QuindleGraphEditor& GraphEditor() const { return *graphEditor; }
    // The analyser's panel: "Areas" and "Auto-listen" in its top bar over
    // the graph.
    YPanel& GraphPanel() const { return *graphPanel; }
    YPanel& BandPanel() const { return *bandPanel; }

    // The band's controls follow its type and switch: off greys all but
    // the enable button; gain and Q only where the type has them.
    void RefreshBand(int32_t band);
    // Every control shows the bands' values again, the graph is repainted,
    // the open band window follows.
    void RefreshBands();
    // A control edited band parameters first .. first+count-1 (all seven
    // for count 0): the host hears of it, the filters follow, the graph is
    // repainted.
    void BandEdited(int32_t band, int32_t parameter);
    // Opens the band window modally over the graph editor.
    void ShowBandWindow(int32_t band);
    // "Reset": the default bands, sent to nobody.
    void Reset();
    // "Areas": the areas editor over the graph.
    void ShowAreasEditor();

    struct BandControls
    {
        QuindleImageButton* enable = nullptr;
        QuindleImageButton* type = nullptr;
        YTracker* frequency = nullptr;
        YTracker* q = nullptr;
        YTracker* gain = nullptr;
        YTracker* harmonics = nullptr;
    };
    const BandControls& Controls(int32_t band) const { return controls[band]; }
    YButton* AutoListenButton() const { return autoListenButton; }
    YButton* AreasButton() const { return areasButton; }
    YCaptionButton* ResetButton() const { return resetButton; }
    QuindleBandWindow* OpenBandWindow() const { return bandWindow; }

    // The image shown for a filter type (null without the resource).
    static const YBitmap* TypeImage(int32_t type);

private:
    void BuildGraph(YControl& parent);
    void BuildBandPanel(YControl& parent);
    void OnControlChange(const YOnNotifyParams& params);
    void OnEnableClick(const YOnClickParams& params);
    void OnEnableRightClick(const YOnClickParams& params);
    void OnTypeClick(const YOnClickParams& params);
    void OnResetClick(const YOnItemParams<YCaptionButton*>& params);
    void OnAreasClick(const YOnClickParams& params);
    void OnAutoListenClick(const YOnClickParams& params);
    void OnAreasChange(const YOnNotifyParams& params);
    void AddBarButton(const char* identifier, const char* text, const char* help, bool toggle);

    QuindleAudioEffectPlugin& effect;
    YPanel* graphPanel = nullptr;
    YControl* topBar = nullptr;
    QuindleGraphEditor* graphEditor = nullptr;
    QuindleCaptionPanel* bandPanel = nullptr;
    YButton* autoListenButton = nullptr;
    YButton* areasButton = nullptr;
    YCaptionButton* resetButton = nullptr;
    QuindleBandWindow* bandWindow = nullptr;
    std::array<BandControls, QuindleModel::Bands> controls{};
};
