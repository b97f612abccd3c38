/*
 * Builds a help viewer from the help text of a tracker that is created only to supply it. The
 * tracker lives in the owner window, which Build does not return; its composed help becomes the
 * viewer's content. The page keeps the viewer, so the returned reference is valid only while the
 * page lives and Build is not called again.
 */
#include "tools/widgetshot/HelpPage.h"

#include "framework/styles/YSTML.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YHelpViewerWindow.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"

HelpPage::HelpPage(YTexturedStyle& style) : style(style) {}

// Defined here because deleting the viewer needs its complete type, which the header only
// declares.
HelpPage::~HelpPage() = default;

YWindow& HelpPage::Build()
{
    YSetWidgetStyle(owner, &style);
    value = std::make_unique<YValueDouble>(YValueRef<double>(1000), 20.0, 20000.0);
    auto* cutoff = new YTracker(&owner, "cutoff", value.get(), false);
    cutoff->SetHelp("<name>Cut-off</name> sets the frequency above which the filter attenuates the signal. Lower "
                    "values make the sound darker.<p><range>Range: 20 Hz to 20000 Hz, default 1000 Hz</range>");
    bool hasContent = false;
    auto stml = std::make_unique<YSTML>();
    stml->SetText(YComposeControlHelp(*cutoff, hasContent));
    YContent content;
    // release() gives up the local ownership, so the text object is not deleted at the end of
    // Build.
    content.Private().SetSTML(stml.release());
    viewer = std::make_unique<YHelpViewerWindow>(nullptr, "help", content, YString());
    YSetWidgetStyle(*viewer, &style);
    viewer->SetSizeX(style.ScaleX(460));
    viewer->SetSizeY(style.ScaleY(520));
    viewer->PlaceTree();
    return *viewer;
}
