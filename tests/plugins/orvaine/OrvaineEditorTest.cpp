// The flanger's editor: the shape panel beside the parameters.
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "tests/plugins/YEffectEditorTestSupport.h"
#include "tests/plugins/YEffectTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Plugin = OrvaineAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &OrvaineAudioEffectPluginInterface>;
using YEffectTest::EditorWindow;

// One column of parameters and the shape panel is taller than a 768-line
// screen: the table asks for a side area and the panel is built into it.
TEST(OrvaineEditor, TheShapePanelGoesBesideTheParameters)
{
    Effect fx(48000, 2);
    EXPECT_TRUE(fx.plugin->GetInfo().HasFlags(YPluginInfoFlag::UserArea));
    EditorWindow w(440, 300);
    YTestWindow side;
    w.areas[1] = &side;
    w.Open(fx);
    EXPECT_EQ(FindControl(w.window, "signaleditor"), nullptr);
    EXPECT_NE(FindControl(side, "signaleditor"), nullptr);
    w.Close(fx);
}

} // namespace
