/*
 * Builds dialogs and editors in code, brings each to a fixed state and writes it as a PNG.
 * EditorPageShot finds the page's function in a table, and each of these functions ends up in
 * Save, which styles, sizes and paints the window. Pages that show measured data first feed
 * computed audio through the meters or the plug-in and then call the update steps by hand, before
 * the picture is painted. CurvedEnvelope and ConfigureAnalyser supply the state that several pages
 * share.
 */
#include "tools/graphshot/EditorPages.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/editors/YAreasEditor.h"
#include "framework/editors/YColorMapEditor.h"
#include "framework/editors/YEnvelopeEditor.h"
#include "framework/editors/YEnvelopeGraphMenu.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YFunctionGraph.h"
#include "framework/editors/YLineGraphVerticalLogFrequency.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YPeakMeter.h"
#include "framework/editors/YPeakMeterAxis.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/editors/YSignalGeneratorEditorAdvanced.h"
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"
#include "framework/widgets/YTabSet.h"
#include "framework/editors/YStepSequencerEditor.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"
#include "plugins/brovask/BrovaskEditor.h"
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"
#include "plugins/istrevo/IstrevoEditor.h"
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"
#include "plugins/wibbock/WibbockEditor.h"
#include "framework/widgets/YRichTextDisplay.h"
#include "framework/widgets/YSelector.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

// A curve with every kind of segment a user draws.
YEnvelope CurvedEnvelope()
{
    // Positions run upwards from 0 to 1 and values stay within 0 to 1. SignalShot relies on that
    // value range, and MenuShot and EnvelopeShot on the indexes 0 to 4.
    YEnvelope e;
    YEnvelopePoint a(0, 0.1, YEnvelopePointMode2);
    a.c = 0.6;
    YEnvelopePoint b(0.3, 0.85, YEnvelopePointFree1);
    b.c = -0.4;
    b.cx = 0.5;
    b.SmoothX1 = b.SmoothX2 = 0.4;
    YEnvelopePoint c(0.55, 0.4, YEnvelopePointStairs);
    c.c = 0.35;
    YEnvelopePoint d(0.75, 0.7, YEnvelopePointMode3);
    d.c = -0.7;
    e.points = {a, b, c, d, YEnvelopePoint(1, 0.2)};
    return e;
}

// Lays the window out at its minimal size or more, paints it through the
// style and writes it.
void Save(YTexturedStyle& style, YWindow& window, int32_t width, int32_t height, const char* path,
          const std::function<void()>& afterPlacing = {})
{
    // The style goes on before the sizes are dropped and the tree is placed, so the minimal sizes
    // read below are those under this style.
    YSetWidgetStyle(window, &style);
    window.InvalidateSizes();
    window.PlaceTree();
    // Width and height are given for scale 1 and scaled here. The window's own minimum wins where
    // it is larger, so a page asking for too little is still shown whole.
    window.ResizeTo(std::max(window.GetMinimalWidth(), style.ScaleX(width)),
                    std::max(window.GetMinimalHeight(), style.ScaleY(height)));
    // Runs when the sizes are final but nothing is painted yet, so a caller can work out positions
    // from the real graph rectangle.
    if (afterPlacing)
        afterPlacing();
    YBitmap image(window.GetCurrentWidth(), window.GetCurrentHeight());
    image.Fill(0xFF000000u);
    StyleSheet::PaintControlTree(style, window, image);
    // Makes the whole picture opaque, whatever alpha the painting left in the pixels.
    image.SetAlpha(255);
    image.SavePNGToFile(path);
}

// The active presets panel's strip: a gain-reduction meter on a -20 dB
// axis, input and output peak meters on the dB axis, after a second of a
// stereo tone that peaks at -3 dB on the left and -9 dB on the right and
// is compressed by up to 6 dB.
void MetersShot(YTexturedStyle& style, const char* path)
{
    YWindow window("Meters");
    auto* panel = new YContainer(&window, "Meters");
    window.SetClientControl(panel);
    new YLayoutOccupyBorder(panel, 6, 6, 6, 4);
    auto* strip = new YLayoutHorizontal(panel);
    YPeakMeter::MeterSet set;
    set.SetChannelCount(2);
    set.SetRate(44100);
    strip->AddControl(YPeakMeter::CreateAxisdBLogarithmic(panel, false, false, -20, 0));
    strip->AddControl(YPeakMeter::CreateGainReductionMeterLogarithmic(set, panel, YPeakMeter::ReductionSlot, "R",
                                                                      -20, 1));
    strip->AddControl(new YSpacer(panel, "Spacer", YPoint{8, 8}));
    strip->AddControl(YPeakMeter::CreateAxisdB(panel, false, false));
    strip->AddControl(YPeakMeter::CreatePeakMeter(set, panel, YPeakMeter::InputSlot, "In"));
    strip->AddControl(new YStatic(panel, "spacer", YContent(YString(), 8), false));
    strip->AddControl(YPeakMeter::CreatePeakMeter(set, panel, YPeakMeter::OutputSlot, "Out"));
    set.SetPanel(panel);
    constexpr int32_t block = 256;
    std::vector<float> left(block), right(block), outLeft(block), outRight(block);
    const float* inputs[2] = {left.data(), right.data()};
    const float* outputs[2] = {outLeft.data(), outRight.data()};
    // 44100 / 256 gives 172 whole blocks, or 44032 frames, just under a second.
    for (int32_t b = 0; b < 44100 / block; ++b) {
        // Swings between 0.2 and 1.0 about every 126 blocks, roughly 0.7 s, so the meters see both
        // loud and quiet passages.
        const float swell = 0.6f + 0.4f * static_cast<float>(std::sin(b * 0.05));
        // Louder input is turned down more: swell 1.0 gives gain 0.5, about -6 dB, and swell 0.2
        // gives 0.9.
        const float gain = 0.5f + 0.5f * (1 - swell);
        // Only the first two entries belong to the two channels; the rest are 1, meaning no
        // reduction. The right channel is reduced less, 0.7 where the left has 0.5, and is capped
        // at 1.
        float gains[8] = {gain, std::min(1.0f, gain + 0.2f), 1, 1, 1, 1, 1, 1};
        for (int32_t i = 0; i < block; ++i) {
            const double phase = 2 * std::numbers::pi * 440.0 * (b * block + i) / 44100.0;
            // 20 * log10(0.708) is about -3 dB and 20 * log10(0.355) about -9 dB, both reached
            // where swell is 1. The right channel's phase offset keeps the two from being scaled
            // copies of each other.
            left[i] = static_cast<float>(0.708 * swell * std::sin(phase));
            right[i] = static_cast<float>(0.355 * swell * std::sin(phase + 0.5));
            outLeft[i] = left[i] * gains[0];
            outRight[i] = right[i] * gains[1];
        }
        set.FeedInput(inputs, 2, block);
        set.FeedOutput(outputs, 2, block, gains);
    }
    // The repaint request puts the value texts in place.
    set.Invalidator().OnInvalidateHandler(YOnNotifyParams{nullptr, 0});
    Save(style, window, 240, 260, path);
    // The set is declared after the window and so destroyed before it; it lets go of the panel
    // while both still exist.
    set.SetPanel(nullptr);
}

// The context menu of a five-point envelope, opened on empty space.
void MenuShot(YTexturedStyle& style, const char* path)
{
    // This window is never painted. It only holds the graph editor that the menu is opened on.
    YWindow host("host");
    auto* editor = new YGraphEditor(&host, "graph");
    host.SetClientControl(editor);
    YEnvelopeGraph graph;
    YEnvelope envelope = CurvedEnvelope();
    graph.SetPoints(&envelope, false);
    editor->AddGraph(&graph, true);
    YSetWidgetStyle(host, &style);
    // The index list names all five points of CurvedEnvelope; change it together with that curve.
    YEnvelopeGraphMenu menu(*editor, graph, YPoint{120, 80}, {0, 1, 2, 3, 4}, YEnvelopeGraphMenu::Elsewhere);
    Save(style, menu, 300, 200, path);
}

void EnvelopeShot(YTexturedStyle& style, const char* path)
{
    YEnvelope envelope = CurvedEnvelope();
    YEnvelopeEditor editor("envelope", "Edit signal shape", envelope);
    Save(style, editor, 460, 320, path, [&] {
        // The flag is written straight into the point, past the editor, so the graph is told by
        // hand through OnViewChanged before the painting.
        envelope.points[1].flags |= YEnvelopePoint::SelectedFlag;
        editor.Graph().OnViewChanged(editor.Editor()->Area());
    });
}

// A response curve under a frequency marker being dragged at 1 kHz, the
// view zoomed onto part of the range (the zoomers show where).
struct ResponseCurve
{
    // A hump of height 0.3 around u = 0.55 on a gently falling line: about 0.5 at u = 0, 0.745 at
    // 0.55 and 0.4 at 1, so the curve stays inside 0 to 1.
    double Value(double u) const { return 0.5 + 0.3 * std::exp(-std::pow((u - 0.55) / 0.12, 2)) - 0.1 * u; }
};

void MarkerShot(YTexturedStyle& style, const char* path)
{
    YWindow window("Marker");
    auto* editor = new YGraphEditor(&window, "Graph");
    window.SetClientControl(editor);
    YGraphArea& area = editor->Area();
    // The horizontal axis counts in powers of ten, so 2 is 100 Hz and 3 is 1 kHz. The limits are
    // set first because both axis renderers below are built from them.
    area.xMinimum = YLineGraphVerticalLogFrequency::LowestExponent;
    area.xMaximum = YLineGraphVerticalLogFrequency::HighestExponent;
    area.yMinimum = -12;
    area.yMaximum = 12;
    YAxisRendererFrequencyLog frequencies(area.xMinimum, area.xMaximum);
    YAxisRendererVolumedBValues gains(area.yMinimum, area.yMaximum, 6, false);
    area.horizontal = &frequencies;
    area.vertical = &gains;
    area.valueToTextX = &YGraphLogFrequencyText;
    area.valueToTextY = &YGraphDecibelText;
    double marker = 3;  // 1 kHz
    YLineGraphVerticalLogFrequency line(&marker);
    line.flags |= YLineGraphVerticalLogFrequency::Thick;
    YFunctionGraphT<ResponseCurve> curve;
    editor->AddGraph(&line);
    editor->AddGraph(&curve);
    Save(style, window, 460, 300, path, [&] {
        area.view = YGraphView{0.1, 0.85, 0.15, 0.95};
        // The view has to be in place before LineColumn is asked, as the marker's column depends
        // on the zoom.
        editor->ApplyView();
        // Pressed on the line: the hint shows its frequency.
        YGraphMouse press;
        press.type = YGraphMouse::LeftPress;
        press.x = line.LineColumn(area);
        press.y = (area.GraphRect().top + area.GraphRect().bottom) / 2;
        // The press goes straight to the line and bypasses the editor's own mouse handling, which
        // is why the editor's mouse position is set by hand afterwards.
        line.OnMouse(area, press);
        editor->mouseX = press.x;
        editor->mouseY = press.y;
    });
}

void StepsShot(YTexturedStyle& style, const char* path)
{
    // Half of the 32 values are in use; the rest are filled too, so a higher count up to 32 would
    // still show a pattern.
    int32_t count = 16;
    float values[32] = {};
    // Every fourth step keeps its full value and the others are cut to 60 %: step 1 is 0.6 *
    // sin(0.7), about 0.39, and step 4 is sin(2.8), about 0.33. All values stay within -1 to 1.
    for (int32_t i = 0; i < 32; ++i)
        values[i] = static_cast<float>(std::sin(i * 0.7) * (i % 4 == 0 ? 1.0 : 0.6));
    YStepSequencerEditor steps("StepSequencerEditor", "Step sequencer", &count, values);
    Save(style, steps, 460, 320, path);
}

void SignalShot(YTexturedStyle& style, const char* path)
{
    YSignalGenerator generator;
    generator.shape = 5.3;
    generator.envelope = CurvedEnvelope();
    // The curve was made for 0 to 1 and is stretched here to -1 to 1: 0.1 becomes -0.8 and 0.85
    // becomes 0.7. The lower limit has to move along with the points.
    generator.envelope.yMin = -1;
    for (YEnvelopePoint& p : generator.envelope.points)
        p.y = p.y * 2 - 1;
    generator.envelopeDepth = 0.35;
    generator.smoothness = 0.1;
    // Comes after the last setting, so that the rendered signal includes them all.
    generator.Render();
    YWindow window("SignalGenerator");
    window.SetCaption("Signal generator", 2);
    auto* editor = new YSignalGeneratorEditor(&window, "signal", &generator);
    window.SetClientControl(editor);
    Save(style, window, 420, 220, path);
}

void AdvancedShot(YTexturedStyle& style, const char* path)
{
    YSignalGenerator generator;
    generator.operations.Skew = 0.3;
    generator.operations.Harmonic[1] = 0.4;
    generator.operations.HarmonicPhase[1] = 0.25;
    generator.operations.Harmonic[3] = -0.2;
    generator.operations.TransformEnable = true;
    generator.operations.Transform.points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.4, 0.7), YEnvelopePoint(1, 1)};
    // The lower limits move to -1 first, so that both points lie inside the range. The straight
    // line from (-1, -1) to (1, 1) maps each amplitude to itself.
    generator.operations.AmplitudeTransform.xMin = -1;
    generator.operations.AmplitudeTransform.yMin = -1;
    generator.operations.AmplitudeTransform.points = {YEnvelopePoint(-1, -1), YEnvelopePoint(1, 1)};
    generator.Render();
    YSignalGeneratorEditorAdvanced advanced(generator);
    Save(style, advanced, 640, 600, path);
}

void AreasShot(YTexturedStyle& style, const char* path)
{
    YAreaSet set;
    const struct
    {
        const char* name;
        // Base-ten logarithms of the frequency: 1.60 is about 40 Hz, 2.00 is 100 Hz and 3.70 about
        // 5 kHz.
        double low, high;
        YColor colour;
        // Areas that overlap need different rows: Kick and Bass share 1.70 to 2.00, Bass and
        // Vocals 2.30 to 2.60. Kick and Vocals do not meet, so both can use row 0.
        int32_t row;
    } areas[] = {
        {"Kick", 1.60, 2.00, YColor(230, 80, 60, 150), 0},
        {"Bass", 1.70, 2.60, YColor(240, 170, 40, 150), 1},
        {"Vocals", 2.30, 3.70, YColor(70, 160, 240, 150), 0},
        {"Cymbals", 3.70, 4.25, YColor(150, 220, 120, 150), 1},
    };
    for (const auto& a : areas) {
        YArea area;
        area.name = a.name;
        area.lowerLogFrequency = a.low;
        area.upperLogFrequency = a.high;
        area.color = a.colour;
        area.row = a.row;
        set.areas.push_back(area);
    }
    // Index 3 is Cymbals. Only the two lowest flag bits are cleared; the others keep their values.
    set.areas[3].flags &= ~3;  // one unchecked
    YWindow owner("owner");
    YAreasEditor editor(&owner, "QuindleAreasEditor", set);
    // Index 2 is Vocals; the editor is refreshed afterwards so that its other parts follow the
    // selection.
    editor.List()->SetSelectedIndex(2, false);
    editor.Refresh();
    Save(style, editor, 520, 420, path);
}

// The analyser with its sonogram and two kinds enabled, Maximum with peaks
// and a coloured strip, a raised prefilter curve.
void ConfigureAnalyser(YSpectralAnalyzerAdvanced& analyser)
{
    YSpectralAnalyzerSettings& s = analyser.settings;
    s.enabled = true;
    s.sonogramEnabled = true;
    s.processors[2].enabled = true;
    s.processors[2].peaks = true;
    s.processors[2].showColorValues = true;
    s.comparison.fill = true;
    YEnvelope& curve = s.prefiltering;
    // The outer points take the curve's own limits, so it spans the full range whatever those are.
    // In between, 2.0 is 100 Hz at 0 dB and 3.3 about 2 kHz at +6 dB.
    curve.points = {YEnvelopePoint(curve.xMin, 0), YEnvelopePoint(2.0, 0, YEnvelopePointMode2),
                    YEnvelopePoint(3.3, 6), YEnvelopePoint(curve.xMax, -12)};
    curve.points[1].c = 0.5;
    // Must stay last: changes made to the settings after this call need another ApplySettings, as
    // BrovaskShot does.
    analyser.ApplySettings(44100, true);
}

// Tab 0 is the page of general settings and tab 1 the prefilter curve, going by the two callers
// below.
void AnalyserSettingsShot(YTexturedStyle& style, const char* path, int32_t tab)
{
    YSpectralAnalyzerAdvanced analyser;
    YLock lock;
    // Given before ConfigureAnalyser, so the lock is already there when the settings are applied.
    analyser.lock = &lock;
    ConfigureAnalyser(analyser);
    YWindow owner("owner");
    YSetWidgetStyle(owner, &style);
    auto* editor = new YSpectralAnalyzerGraphEditor(&owner, analyser);
    {
        // The inner block ends the settings window's life before the editor it was built on is
        // deleted.
        YSpectralAnalyzerSettingsWindow window(*editor, true);
        window.Prepare(owner);
        window.Tabs()->SetSelected(tab, false);
        // As wide as the window grows at 100 %, so larger factors scale it alike.
        Save(style, window, 500, 300, path);
    }
    delete editor;
}

// This and the next function only fix the tab, so that both fit the two-argument signature of the
// page table.
void AnalyserSettingsPageShot(YTexturedStyle& style, const char* path)
{
    AnalyserSettingsShot(style, path, 0);
}

void AnalyserPrefilterShot(YTexturedStyle& style, const char* path)
{
    AnalyserSettingsShot(style, path, 1);
}

// The sonogram's colour map editor with the analyser's default map.
void ColourMapShot(YTexturedStyle& style, const char* path)
{
    // A copy of the default map, so the editor works on a map of its own.
    YValueToColor<5> map = YAdvancedSpectrumColorMap();
    YWindow window("ColourMap");
    auto* panel = new YContainer(&window, "Panel");
    window.SetClientControl(panel);
    new YLayoutOccupyBorder(panel, 6, 6, 6, 6);
    auto* editor = new YColorMapEditor(panel, "Colors", &map);
    panel->SetClientControl(editor);
    Save(style, window, 260, 90, path);
}

// A stereo signal: a logarithmic sweep from 40 Hz to 8 kHz under a steady
// 3 kHz tone on the left, the same at half the level on the right.
void Sweep(std::vector<float>& left, std::vector<float>& right, int64_t start, double rate)
{
    // Time is counted from the absolute frame start + i, so consecutive blocks join without a
    // jump. Both vectors must have the same length.
    for (size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(start + static_cast<int64_t>(i)) / rate;
        // The integral of the frequency 40 * 200^(t / 2), which makes the sweep exact: 40 Hz at t
        // = 0, about 566 Hz at 1 s and 8 kHz at 2 s.
        const double phase = 2 * std::numbers::pi * 40 * 2 / std::log(200.0) * (std::pow(200.0, t / 2) - 1);
        left[i] = static_cast<float>(0.4 * std::sin(phase) + 0.1 * std::sin(2 * std::numbers::pi * 3000 * t));
        right[i] = 0.5f * left[i];
    }
}

// The analyser's editor after two seconds of the sweep: average and
// maximum curves, the sonogram, the button bar and the meters.
void BrovaskShot(YTexturedStyle& style, const char* path)
{
    // 735 frames are a sixtieth of a second at 44100, so the loop below runs 120 blocks for its
    // two seconds.
    constexpr int32_t rate = 44100, block = 735;
    BrovaskAudioEffectPlugin effect;
    effect.SetFormat(2, rate);
    ConfigureAnalyser(effect.analyzer);
    // Removes the prefilter curve that ConfigureAnalyser put in; the ApplySettings call below
    // makes this take effect.
    effect.analyzer.settings.prefiltering.points.clear();
    YWindow window("Brovask");
    YSetWidgetStyle(window, &style);
    YSpectralAnalyzerGraphEditor& graph = BrovaskBuildEditor(window, effect);
    effect.analyzer.ApplySettings(rate, true);
    graph.ApplyAppearance();
    // The sonogram takes rows once it was painted at its size.
    Save(style, window, 760, 360, "/dev/null");
    std::vector<float> left(block), right(block);
    float* channels[] = {left.data(), right.data()};
    // The same buffers serve as input and output, so whatever the effect leaves in them is
    // overwritten by the next Sweep.
    for (int32_t f = 0; f < 2 * rate / block; ++f) {
        Sweep(left, right, static_cast<int64_t>(f) * block, rate);
        effect.Process(nullptr, channels, channels, block);
        // Every fourth block is 15 paints per second of signal. The scratch picture is thrown
        // away; painting is what lets the sonogram take in new rows.
        if (f % 4 == 0) {
            YBitmap scratch(graph.GetCurrentWidth(), graph.GetCurrentHeight());
            graph.Sonogram().Paint(scratch, graph.Area(), YColor());
        }
    }
    effect.ProcessUpdate();
    // The repaint request puts the meters' value texts in place.
    for (YControl* child : window.Children())
        if (auto* meters = dynamic_cast<BrovaskMetersPanel*>(child))
            meters->Invalidator().OnInvalidateHandler(YOnNotifyParams{nullptr, 0});
    Save(style, window, 760, 360, path);
    // Called while the window still exists. The effect is declared first and therefore outlives
    // the window and the controls that refer to it.
    effect.DestroyEditor(nullptr);
}

// A harmonic tone at f for half a second into an effect with two channels.
template <class Effect>
void PlayTone(Effect& effect, double f, int64_t& position)
{
    // The rate must match the one the caller gave to SetFormat, or the tone comes out at another
    // pitch.
    constexpr int32_t rate = 44100, block = 512;
    std::vector<float> left(block), right(block);
    float* channels[] = {left.data(), right.data()};
    // Whole blocks only: 44 blocks of 512 are 22528 frames, slightly more than half a second.
    for (int32_t done = 0; done < rate / 2; done += block) {
        for (int32_t i = 0; i < block; ++i) {
            double v = 0;
            // Four partials at 0.2, 0.1, 0.067 and 0.05 add up to at most about 0.42, well below
            // full scale.
            for (int32_t h = 1; h <= 4; ++h)
                v += 0.2 / h * std::sin(2 * std::numbers::pi * f * h * static_cast<double>(position + i) / rate);
            left[i] = right[i] = static_cast<float>(v);
        }
        // Handed back to the caller, so a following call at the same pitch continues the wave
        // without a break.
        position += block;
        effect.Process(nullptr, channels, channels, block);
    }
}

// The tuner's display after A, C and E in tune and a G 20 cents sharp.
void IstrevoShot(YTexturedStyle& style, const char* path)
{
    IstrevoAudioEffectPlugin tuner;
    tuner.SetFormat(2, 44100);
    YWindow window("Istrevo");
    YSetWidgetStyle(window, &style);
    YRichTextDisplay& display = IstrevoBuildEditor(window, tuner);
    int64_t position = 0;
    // The last factor raises G by 20 cents: 783.99 Hz * 2^(20 / 1200) is about 793.1 Hz.
    for (double f : {440.0, 523.2511, 659.2551, 783.9909 * std::pow(2.0, 20 / 1200.0)}) {
        PlayTone(tuner, f, position);
        // Called after each tone, so that each note is reported before the next one replaces it.
        tuner.ProcessUpdate();
    }
    // The display holds its new content back until this call, so it has to come before the
    // painting.
    display.ApplyPending();
    Save(style, window, 300, 160, path);
    tuner.DestroyEditor(nullptr);
}

// The pitch corrector's scale (A minor) and its indicator after a tone 30
// cents above A.
void WibbockShot(YTexturedStyle& style, const char* path)
{
    WibbockAudioEffectPlugin corrector;
    corrector.SetFormat(2, 44100);
    YWindow window("Wibbock");
    YSetWidgetStyle(window, &style);
    WibbockEditor editor = WibbockBuildEditor(window, corrector);
    // The scale type is written straight into the plug-in, so its selector is refreshed by hand
    // below.
    corrector.scaleType = WibbockAudioEffectPlugin::Minor;
    // Notes count in semitones from C, which makes 9 an A.
    corrector.ChooseRootNote(9);
    editor.scale->ScaleType()->Refresh();
    int64_t position = 0;
    // 440 Hz raised by 30 cents is about 447.7 Hz. Two calls with the same position make one
    // unbroken tone of about a second.
    PlayTone(corrector, 440.0 * std::pow(2.0, 30 / 1200.0), position);
    PlayTone(corrector, 440.0 * std::pow(2.0, 30 / 1200.0), position);
    corrector.ProcessUpdate();
    editor.indicator->ApplyPending();
    Save(style, window, 460, 200, path);
    corrector.DestroyEditor(nullptr);
}

} // namespace

// Answers false for an unknown name and writes nothing then, so the caller can report it or try
// other pages. A new page needs only its function and a row in this table.
bool EditorPageShot(YTexturedStyle& style, const char* page, const char* path)
{
    const struct
    {
        const char* name;
        void (*shot)(YTexturedStyle&, const char*);
    } pages[] = {
        {"meters", &MetersShot}, {"menu", &MenuShot},         {"envelope", &EnvelopeShot}, {"steps", &StepsShot},
        {"signal", &SignalShot}, {"advanced", &AdvancedShot}, {"areas", &AreasShot},
        {"analysersettings", &AnalyserSettingsPageShot}, {"analyserprefilter", &AnalyserPrefilterShot},
        {"colormap", &ColourMapShot}, {"brovask", &BrovaskShot},
        {"istrevo", &IstrevoShot},        {"wibbock", &WibbockShot}, {"marker", &MarkerShot},
    };
    for (const auto& p : pages)
        if (std::strcmp(p.name, page) == 0) {
            p.shot(style, path);
            return true;
        }
    return false;
}
