#include "plugins/wibbock/WibbockEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YTranslate.h"
#include "framework/dsp/YNotePitch.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/styles/YSTML.h"
#include "framework/io/YValueEnum.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCentsScaleDisplay.h"
#include "framework/widgets/YPiano.h"
#include "framework/widgets/YRichTextDisplay.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YContent.h"
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"

#include <cmath>

namespace {

constexpr const char* kScaleHelp =
    "<name>Scale panel</name> contains configuration for current song's scale. The plugin will then allow only "
    "enabled notes to be played. You can either manually set the notes to play using the piano keyboard on the "
    "left, or use the predefined set of basic scales. Default scale is chromatic, which allows all 12 semitones to "
    "be played. Note that you can automate each semitone.";
constexpr const char* kResetHelp = "<name>Reset button</name> restores the original chromatic scale.";
constexpr const char* kIndicatorHelp =
    "<name>Tuning indicator</name> displays how closely the input and output are in tune. On the left you can see "
    "the note chosen to be the best for actual input. <value>Red bar</value> shows the tuning of the input. "
    "<value>Green bar</value> shows the same thing for the output, hence in most cases this will be smaller than "
    "the red bar, since the output will be more in tune than the input.";
constexpr const char* const kScaleNames[] = {"Chromatic", "Major", "Minor", "Pentatonic"};
constexpr int32_t kIndicatorWidth = 300;
// Style units: room for the note and both bars (two rows of 24 and the 6
// between them, with the table's spacing), then the cents scale.
constexpr int32_t kIndicatorHeight = 66;
constexpr int32_t kScaleHeight = YCentsScaleDisplay::ScaleHeight;
constexpr int32_t kScaleCaption = 1;

} // namespace

WibbockScalePanel::WibbockScalePanel(YControl* parent, WibbockAudioEffectPlugin& effect)
    : YPanel(parent, "Scale"), mEffect(effect)
{
    SetCaption(YTranslate("Scale"), kScaleCaption);
    SetHelp(YTranslate(kScaleHelp));
    mReset = new YCaptionButton("Reset", YTranslate("Reset"), -1, false);
    mReset->help = YTranslate(kResetHelp);
    mReset->OnClick.Connect(this, &WibbockScalePanel::OnReset);
    AddCaptionButton(mReset);

    mPiano = new YPiano(this, "piano", false);
    mPiano->octaveCount = 1;
    mPiano->contentWidthOne = false;  // the whole octave shows
    mPiano->labels = &mOctaveLabel;   // a scale has no octave number
    mPiano->SetMinimalClientSize(YPiano::OctaveWidth, YPiano::ContentHeight);
    // The panel is as high as the piano's keys and labels.
    SetMinimalClientSize(0, YPiano::ContentHeight);
    mPiano->marks = mEffect.KeyFlags();
    mPiano->OnNotify.Connect(this, &WibbockScalePanel::OnPiano);
    (new YLayoutLeft(this))->AddControl(mPiano);

    auto* roots = new YLayoutTop(this);
    for (int32_t k = 0; k < 12; ++k) {
        mRoots[k] = new YButton(this, YString(YNoteName(k)), YString(YNoteName(k)));
        mRoots[k]->OnButtonClick.Connect(this, &WibbockScalePanel::OnRoot);
        roots->AddControl(mRoots[k]);
    }
    mScaleTypeValue = std::make_unique<YValueList>(YValueRef<int32_t>::At(&mEffect.scaleType), kScaleNames,
                                                   WibbockAudioEffectPlugin::ScaleTypeCount);
    mScaleType = new YSelector(this, "ScaleType", mScaleTypeValue.get(), false);
    (new YLayoutTop(this))->AddControl(mScaleType);
}

WibbockScalePanel::~WibbockScalePanel()
{
    // The selector refers to the value while it goes.
    DeleteChildren(0);
}

void WibbockScalePanel::OnRoot(const YOnClickParams& params)
{
    for (int32_t k = 0; k < 12; ++k)
        if (params.sender == mRoots[k]) {
            mEffect.ChooseRootNote(k);
            mPiano->Invalidate();
        }
}

void WibbockScalePanel::OnReset(const YOnItemParams<YCaptionButton*>&)
{
    mEffect.ResetScale();
    mPiano->Invalidate();
}

void WibbockScalePanel::OnPiano(const YOnNotifyParams&)
{
    mEffect.ReportKeys();
}

namespace {

// The colour (its alpha kept) moved until it reads on every surface of
// the style from the sunken to the raised fill, the ground between them.
YColor ReadableOnSurfaces(YColor colour, YDrawer& drawer)
{
    const YColor raised = YTexturedStyle::ReadableOnGround(colour, drawer.GetStdColor(YStdColorLight));
    const YColor both = YTexturedStyle::ReadableOnGround(raised, drawer.GetStdColor(YStdColorDark));
    return YColor((both.value & 0x00FFFFFFu) | (colour.value & 0xFF000000u));
}

} // namespace

void WibbockTuningIndicator::PaintContent(YDrawer& drawer)
{
    // The bars' own colours and their black outline barely show on a dark
    // ground: each moves only as far as it needs to read.
    for (YSTMLIndicator* indicator : Indicators()) {
        indicator->colour = ReadableOnSurfaces(indicator->colour, drawer);
        indicator->borderColour = ReadableOnSurfaces(indicator->borderColour, drawer);
    }
    YCentsScaleDisplay::PaintContent(drawer);
}

WibbockEditor WibbockBuildEditor(YControl& parent, WibbockAudioEffectPlugin& effect)
{
    WibbockEditor editor;
    editor.scale = new WibbockScalePanel(&parent, effect);
    (new YLayoutTop(&parent))->AddControl(editor.scale);
    // The indicator's caption names what its bars show.
    auto* caption = new YStatic(&parent, "LogCaption", YContent(YTranslate("Tuning: input (red), output (green)")));
    caption->SetFont(YStdFontSmall);
    caption->SetHelp(YTranslate(kIndicatorHelp));
    (new YLayoutTop(&parent))->AddControl(caption);
    editor.indicator = new WibbockTuningIndicator(&parent, "Log", kIndicatorWidth, kIndicatorHeight + kScaleHeight);
    editor.indicator->SetHelp(YTranslate(kIndicatorHelp));
    // Never shorter than its bars and scale, so the panel below cannot cut them.
    editor.indicator->SetMinimalClientSize(0, kIndicatorHeight + kScaleHeight);
    parent.SetClientControl(editor.indicator);
    YPiano* piano = editor.scale->Piano();
    WibbockTuningIndicator* indicator = editor.indicator;
    effect.AttachEditor([indicator](const YString& markup) { indicator->Show(markup); },
                        [piano] { piano->Invalidate(); });
    return editor;
}
