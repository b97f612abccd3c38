// The editors of the modulation effects, built headless as opening the
// editor builds them: the parameter panel over the effect's table, then the
// effect's own shape editors in the user area. Every parameter gets a
// control bound to it, and editing a shape in its editor reaches the sound.
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YPluginHost.h"
#include "framework/shell/YPluginParameters.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YControlValue.h"
#include "plugins/dranvik/DranvikAudioEffectPlugin.h"
#include "plugins/dranvik/DranvikDeliverable.h"
#include "plugins/halvorn/HalvornAudioEffectPlugin.h"
#include "plugins/halvorn/HalvornDeliverable.h"
#include "plugins/lorvish/LorvishAudioEffectPlugin.h"
#include "plugins/lorvish/LorvishDeliverable.h"
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "plugins/pennick/PennickAudioEffectPlugin.h"
#include "plugins/pennick/PennickDeliverable.h"
#include "plugins/sulvane/SulvaneAudioEffectPlugin.h"
#include "plugins/sulvane/SulvaneDeliverable.h"
#include "plugins/zentrel/ZentrelAudioEffectPlugin.h"
#include "plugins/zentrel/ZentrelDeliverable.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/plugins/YEffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using YEffectTest::Signal;

std::string Utf8(const YString& text)
{
    return reinterpret_cast<const char*>(YString::ToUTF8Buffer(text, true).Bytes());
}

// The shape editors of an effect with one LFO.
template <typename Plugin>
struct LFOShapes
{
    static constexpr int32_t Count = 1;
    static YSignalGeneratorEditor* Editor(Plugin& p, int32_t) { return p.ShapeEditor(); }
    static YSignalGenerator& Generator(Plugin& p, int32_t) { return p.Generator(); }
};

struct OscillatorShapes
{
    static constexpr int32_t Count = PennickAudioEffectPlugin::OscillatorCount;
    static YSignalGeneratorEditor* Editor(PennickAudioEffectPlugin& p, int32_t k) { return p.ShapeEditor(k); }
    static YSignalGenerator& Generator(PennickAudioEffectPlugin& p, int32_t k) { return p.Generator(k); }
};

// One product: its effect, entry, shape editors and what they are called.
template <typename P, YPluginEntryFunction E, typename S, int32_t N>
struct Product
{
    using Plugin = P;
    using Shapes = S;
    static constexpr YPluginEntryFunction Entry = E;
    const char* names[N];
    const char* helps[N];
    const char* captions[N];
    // What the effect does when its shape was edited, besides Update.
    static void Reshaped(Plugin&) {}
    // Settings under which every shape is heard (the defaults, as a rule).
    template <typename Effect>
    static void Audible(Effect&)
    {
    }
};

const char* const kGraphHelp = "<name>Signal graph</name> defines low frequency oscillator shape.";
const char* const kEditorHelp = "<name>Signal editor</name> defines low frequency oscillator shape.";

struct Orvaine : Product<OrvaineAudioEffectPlugin, &OrvaineAudioEffectPluginInterface,
                         LFOShapes<OrvaineAudioEffectPlugin>, 1>
{
    Orvaine() : Product{{"signaleditor"}, {kGraphHelp}, {""}} {}
};
struct Dranvik : Product<DranvikAudioEffectPlugin, &DranvikAudioEffectPluginInterface,
                         LFOShapes<DranvikAudioEffectPlugin>, 1>
{
    Dranvik() : Product{{"signaleditor"}, {kGraphHelp}, {""}} {}
    // The integrated shape is rebuilt.
    static void Reshaped(DranvikAudioEffectPlugin& p) { p.ShapeChanged(); }
    // The delay follows the integrated shape, which an edit must rebuild.
    template <typename Effect>
    static void Audible(Effect& effect)
    {
        effect.SetSwitch(DranvikAudioEffectPlugin::RealisticShapes, true);
    }
};
struct Sulvane : Product<SulvaneAudioEffectPlugin, &SulvaneAudioEffectPluginInterface,
                         LFOShapes<SulvaneAudioEffectPlugin>, 1>
{
    Sulvane() : Product{{"signaleditor"}, {kGraphHelp}, {""}} {}
};
struct Halvorn : Product<HalvornAudioEffectPlugin, &HalvornAudioEffectPluginInterface,
                         LFOShapes<HalvornAudioEffectPlugin>, 1>
{
    Halvorn() : Product{{"SignalEditor"}, {kEditorHelp}, {""}} {}
    // A shift of 270 Hz: the carrier runs.
    template <typename Effect>
    static void Audible(Effect& effect)
    {
        effect.Set(HalvornAudioEffectPlugin::Shift, 0.3);
    }
};
struct Zentrel : Product<ZentrelAudioEffectPlugin, &ZentrelAudioEffectPluginInterface,
                         LFOShapes<ZentrelAudioEffectPlugin>, 1>
{
    Zentrel() : Product{{"signaleditor"}, {kGraphHelp}, {""}} {}
};
struct Lorvish : Product<LorvishAudioEffectPlugin, &LorvishAudioEffectPluginInterface,
                         LFOShapes<LorvishAudioEffectPlugin>, 1>
{
    Lorvish() : Product{{"SignalEditor"}, {kEditorHelp}, {""}} {}
};
struct Pennick : Product<PennickAudioEffectPlugin, &PennickAudioEffectPluginInterface, OscillatorShapes, 2>
{
    Pennick()
        : Product{{"signaleditor0", "signaleditor1"},
                  {"<name>Oscillator 1 shape</name> defines shape of an oscillator.",
                   "<name>Oscillator 2 shape</name> defines shape of an oscillator."},
                  {"Oscillator 1 shape", "Oscillator 2 shape"}}
    {
    }
    // Both oscillators on.
    template <typename Effect>
    static void Audible(Effect& effect)
    {
        effect.SetSwitch(PennickAudioEffectPlugin::Index(1, PennickAudioEffectPlugin::Enable), true);
    }
};

// The host calls an effect placed, by code.
std::vector<int32_t>* gHostCalls = nullptr;
intptr_t RecordHostCall(YPlugin*, int32_t operation, YPluginCallRecord*)
{
    if (gHostCalls != nullptr)
        gHostCalls->push_back(operation);
    return 0;
}

// The host of an effect made elsewhere, as the parameter panel needs it:
// its table, and its entry for the editor calls.
class PanelHost : public YAudioEffectPluginHost
{
public:
    PanelHost(YPlugin& plugin, YPluginEntryFunction entryFunction)
    {
        entry = entryFunction;
        effect = &plugin;
        description = &plugin.GetInfo();
    }
};

YControl* FindById(YControl& control, const std::string& id)
{
    if (Utf8(control.GetID()) == id)
        return &control;
    for (YControl* child : control.Children())
        if (YControl* found = FindById(*child, id))
            return found;
    return nullptr;
}

template <typename R>
class ModulationEditorTest : public ::testing::Test
{
protected:
    using Row = R;
    using Plugin = typename Row::Plugin;
    using Effect = YEffectTest::Effect<Plugin, Row::Entry>;
    static constexpr int32_t Rate = 48000;
    static constexpr int32_t Channels = 2;

    void SetUp() override
    {
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        window.SetSizeX(500);
        window.SetSizeY(900);
        gHostCalls = &hostCalls;
    }
    void TearDown() override
    {
        // The controls go before the effects whose values they show.
        window.DeleteLayouts();
        window.DeleteChildren(0);
        effects.clear();
        gHostCalls = nullptr;
        YSetGlobalWindows(nullptr);
        delete windows;
    }

    // A prepared effect that lives until the controls are gone.
    Effect& Make()
    {
        effects.push_back(std::make_unique<Effect>(Rate, Channels));
        return *effects.back();
    }

    // The editor over the effect: the parameter panel, then the effect's
    // own controls in the user area (the panel's container), placed.
    YPluginParameters& Open(Effect& effect)
    {
        effect.plugin->SetHost(nullptr, &RecordHostCall);
        auto* panel = new YPluginParameters(&window, "parameters", false);
        panel->SetPosition(0, 0);
        panel->SetSizeX(window.GetSizeX());
        panel->SetSizeY(window.GetSizeY());
        // Attaching tells the effect that the editor opened, with the areas.
        hosts.push_back(std::make_unique<PanelHost>(*effect.plugin, Row::Entry));
        panel->SetPlugin(hosts.back().get());
        areas[0] = panel->GetAreas().userArea;
        areas[1] = panel->GetAreas().sideArea;
        // Without a side area the user area is the panel's container.
        if (areas[1] == nullptr)
            EXPECT_EQ(areas[0], panel->GetContainer());
        window.PlaceTree();
        return *panel;
    }

    Signal Input() const { return YEffectTest::Noise(Channels, 4096, 0.5); }

    YWindows* windows = nullptr;
    YTestWindow window;
    YControl* areas[2] = {};
    std::vector<int32_t> hostCalls;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::unique_ptr<PanelHost>> hosts;
    Row row;
};

using Products = ::testing::Types<Orvaine, Dranvik, Sulvane, Halvorn, Pennick, Zentrel, Lorvish>;
TYPED_TEST_SUITE(ModulationEditorTest, Products);

TYPED_TEST(ModulationEditorTest, EveryParameterHasAControlBoundToIt)
{
    auto& effect = this->Make();
    YPluginParameters& panel = this->Open(effect);
    YPluginInfo& info = effect.plugin->GetInfo();
    int32_t bound = 0;
    for (int32_t index = 0; index < info.ParameterCount(); ++index) {
        YParameterDescriptor& d = *info.Parameter(index);
        if (d.type < YParameterType::Real || d.type > YParameterType::Boolean)
            continue;
        // A hidden placeholder gets no control.
        if ((d.flags & YParameterFlag::Hidden) != 0) {
            EXPECT_EQ(panel.FindControl(index), nullptr) << Utf8(d.name);
            continue;
        }
        YControl* control = panel.FindControl(index);
        ASSERT_NE(control, nullptr) << Utf8(d.name);
        EXPECT_TRUE(control->IsVisible()) << Utf8(d.name);
        // Driving the control to either end moves this descriptor there.
        if (auto* box = dynamic_cast<YCheckBox*>(control)) {
            const int32_t before = d.boolean.value;
            box->Toggle();
            EXPECT_EQ(d.boolean.value, before == 0 ? 1 : 0) << Utf8(d.name);
            box->Toggle();
            EXPECT_EQ(d.boolean.value, before) << Utf8(d.name);
            ++bound;
            continue;
        }
        auto* valued = dynamic_cast<YControlValue*>(control);
        ASSERT_NE(valued, nullptr) << Utf8(d.name);
        ASSERT_NE(valued->GetValue(), nullptr) << Utf8(d.name);
        const auto current = [&]() -> double {
            switch (d.type) {
            case YParameterType::Real: return d.real.value;
            case YParameterType::Integer: return d.integer.value;
            default: return d.enumeration.value;
            }
        };
        const double low = d.type == YParameterType::Real      ? d.real.minimum
                           : d.type == YParameterType::Integer ? d.integer.minimum
                                                               : 0;
        const double high = d.type == YParameterType::Real      ? d.real.maximum
                            : d.type == YParameterType::Integer ? d.integer.maximum
                                                                : d.enumeration.count - 1;
        valued->GetValue()->SetPosition(1.0);
        EXPECT_NEAR(current(), high, 1e-9 * std::max(1.0, std::abs(high))) << Utf8(d.name);
        valued->GetValue()->SetPosition(0.0);
        EXPECT_NEAR(current(), low, 1e-9 * std::max(1.0, std::abs(low))) << Utf8(d.name);
        ++bound;
    }
    // The panel's table holds the group panels too.
    int32_t groups = 0;
    for (int32_t index = 0; index < info.ParameterCount(); ++index)
        if (info.Parameter(index)->type == YParameterType::Group && panel.FindControl(index) != nullptr)
            ++groups;
    EXPECT_EQ(bound + groups, panel.GetControlCount());
}

TYPED_TEST(ModulationEditorTest, TheShapeEditorsSitInTheUserAreaUntilTheEditorCloses)
{
    using Shapes = typename TestFixture::Row::Shapes;
    auto& effect = this->Make();
    YPluginParameters& panel = this->Open(effect);
    int32_t previousBottom = -1;
    for (int32_t k = 0; k < Shapes::Count; ++k) {
        YSignalGeneratorEditor* editor = Shapes::Editor(*effect.plugin, k);
        ASSERT_NE(editor, nullptr) << k;
        // In the side area where the table asks for one, else in the user area.
        YControl& holder = this->areas[1] != nullptr ? *this->areas[1] : *panel.GetContainer();
        EXPECT_EQ(FindById(holder, this->row.names[k]), editor) << k;
        // Bound by reference: the editor edits the effect's own generator.
        EXPECT_EQ(&editor->Generator(), &Shapes::Generator(*effect.plugin, k)) << k;
        EXPECT_EQ(Utf8(editor->GetHelpText()), this->row.helps[k]) << k;
        EXPECT_EQ(Utf8(editor->GetCaption()), this->row.captions[k]) << k;
        // Shown, stacked from the top, below (or beside) the parameter controls.
        EXPECT_GT(editor->GetCurrentWidth(), 100) << k;
        EXPECT_GT(editor->GetCurrentHeight(), 20) << k;
        EXPECT_GT(editor->GetWindowY(), previousBottom) << k;
        previousBottom = editor->GetWindowY() + editor->GetCurrentHeight() - 1;
    }
    const YControl& first = *Shapes::Editor(*effect.plugin, 0);
    for (int32_t index = 0; index < effect.plugin->GetInfo().ParameterCount(); ++index) {
        if (YControl* control = panel.FindControl(index)) {
            if (this->areas[1] != nullptr)
                EXPECT_LT(control->GetWindowX() + control->GetCurrentWidth() - 1, first.GetWindowX()) << index;
            else
                EXPECT_LT(control->GetWindowY(), first.GetWindowY()) << index;
        }
    }

    effect.Call(YPluginOperation::DestroyEditor, reinterpret_cast<intptr_t>(this->areas));
    for (int32_t k = 0; k < Shapes::Count; ++k)
        EXPECT_EQ(Shapes::Editor(*effect.plugin, k), nullptr) << k;
    // No user area: nothing is built.
    YControl* none[2] = {};
    effect.Call(YPluginOperation::CreateEditor, reinterpret_cast<intptr_t>(none));
    EXPECT_EQ(Shapes::Editor(*effect.plugin, 0), nullptr);
}

TYPED_TEST(ModulationEditorTest, EditingAShapeInItsEditorChangesTheSound)
{
    using Shapes = typename TestFixture::Row::Shapes;
    using Effect = typename TestFixture::Effect;
    const Signal input = this->Input();
    // Untouched: the default shapes.
    Effect& untouched = this->Make();
    this->row.Audible(untouched);
    const Signal before = untouched.Run(input);

    for (int32_t k = 0; k < Shapes::Count; ++k) {
        SCOPED_TRACE(k);
        Effect& edited = this->Make();
        this->row.Audible(edited);
        this->Open(edited);
        this->hostCalls.clear();
        Shapes::Editor(*edited.plugin, k)->ChooseWaveform(11);  // "Rectangle", as from the menu
        this->windows->ProcessEvents();
        EXPECT_EQ(this->hostCalls, std::vector<int32_t>{YPluginHostCall::Call1});
        const Signal after = edited.Run(input);

        // A twin given the very same generator directly, told as the vibrato
        // is told of a new shape, with the Update that the edit ran.
        Effect& loaded = this->Make();
        this->row.Audible(loaded);
        Shapes::Generator(*loaded.plugin, k).Assign(Shapes::Generator(*edited.plugin, k));
        EXPECT_EQ(Shapes::Generator(*loaded.plugin, k).shape, 11.0);
        this->row.Reshaped(*loaded.plugin);
        loaded.plugin->Update();
        const Signal expected = loaded.Run(input);

        double changed = 0;
        for (int32_t c = 0; c < TestFixture::Channels; ++c)
            for (size_t i = 0; i < input[c].size(); ++i) {
                ASSERT_EQ(after[c][i], expected[c][i]) << c << " " << i;
                changed = std::max(changed, double(std::abs(after[c][i] - before[c][i])));
            }
        EXPECT_GT(changed, 0.05);
    }
}

}  // namespace
