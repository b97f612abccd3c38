// The VST 3 controller right after initialize, before the host transfers any
// state: every parameter shows the plug-in's own value, both as its current
// value and as the default a host takes for a fresh instance, also when the
// plug-in declares no default of its own (the undecided middle, 0.5).
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tools/yhost/YHostVst3Objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Values a float holds exactly, none of them the middle. The last one is a
// switch whose declared default is the middle.
const std::vector<double> FreshValues = {0.0, 0.25, 0.875, 1.0};
constexpr int32_t SwitchType = 4;

class FreshValuesAdapter : public YTestAdapter {
public:
    FreshValuesAdapter() : YTestAdapter(static_cast<int32_t>(FreshValues.size())) { values = FreshValues; }
    int32_t GetType(int32_t local) override
    {
        return local == parameterCount - 1 ? SwitchType : YTestAdapter::GetType(local);
    }
};

FreshValuesAdapter* created = nullptr;

YAudioPlugin* CreateFreshPlugin()
{
    auto* plugin = new YTestAudioPlugin();
    created = new FreshValuesAdapter();
    plugin->AddAutomationAdapter(created);
    plugin->BuildParameterIndex();
    return plugin;
}

class Vst3ControllerValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FUnknown* made = YCreateVST3Plugin(&CreateFreshPlugin);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->queryInterface(IComponent::iid.data(), reinterpret_cast<void**>(&component)), kResultOk);
        made->release();
        ASSERT_EQ(component->queryInterface(IEditController::iid.data(), reinterpret_cast<void**>(&controller)),
                  kResultOk);
        ASSERT_EQ(component->initialize(&application), kResultOk);
        ASSERT_NE(created, nullptr);
        setsBefore = created->sets;
    }
    void TearDown() override
    {
        if (component == nullptr)
            return;
        component->terminate();
        controller->release();
        EXPECT_EQ(component->release(), 0u);
        created = nullptr;
    }

    YHostVst3::YHostApplication application;
    IComponent* component = nullptr;
    IEditController* controller = nullptr;
    int32_t setsBefore = 0;
};

TEST_F(Vst3ControllerValuesTest, ShowsThePluginsValuesAsValuesAndDefaults)
{
    ASSERT_GE(controller->getParameterCount(), static_cast<int32>(FreshValues.size()));
    for (size_t i = 0; i < FreshValues.size(); ++i) {
        auto index = static_cast<int32>(i);
        EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(i)), FreshValues[i]) << index;
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultTrue);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(info.defaultNormalizedValue, FreshValues[i]) << index;
    }
    ParameterInfo last{};
    ASSERT_EQ(controller->getParameterInfo(static_cast<int32>(FreshValues.size() - 1), last), kResultTrue);
    EXPECT_EQ(last.stepCount, 1);
}

// A host that writes back what it shows (undo, automation, reset to the
// default) must leave the fresh instance as it was.
TEST_F(Vst3ControllerValuesTest, WritingBackTheShownDefaultsChangesNothing)
{
    for (size_t i = 0; i < FreshValues.size(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(static_cast<int32>(i), info), kResultTrue);
        EXPECT_EQ(controller->setParamNormalized(info.id, info.defaultNormalizedValue), kResultTrue);
        EXPECT_EQ(controller->setParamNormalized(info.id, controller->getParamNormalized(info.id)), kResultTrue);
    }
    EXPECT_EQ(created->values, FreshValues);
    EXPECT_EQ(created->sets, setsBefore);
}

// The list describes the fresh instance: values the host sets later change
// what it reads, not the defaults it was given.
TEST_F(Vst3ControllerValuesTest, DefaultsStayThoseOfTheFreshInstance)
{
    ASSERT_EQ(controller->setParamNormalized(1, 0.5), kResultTrue);
    EXPECT_EQ(created->values[1], 0.5);
    EXPECT_EQ(controller->getParamNormalized(1), 0.5);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(1, info), kResultTrue);
    EXPECT_EQ(info.defaultNormalizedValue, FreshValues[1]);
}

} // namespace
