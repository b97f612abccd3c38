#pragma once

#include "framework/plugin/vst2/AudioEffect.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"

namespace Vst2 {

// The editor object the VST 2.4 adapter installs in its AudioEffect base. It
// drives the plug-in's editor: creates it on demand, embeds its window in
// the host's window, hides and detaches it again, reports its size, gives
// it idle time and passes the host's keys to it. The editor window outlives
// every open and close; a later open shows the same window again.
//
// Threads: every call on the host's user-interface thread. Each replaced
// operation runs inside the entry guard and answers false (or returns) after
// an exception.
class YAudioPluginVSTAdapter::YEditor : public AEffEditor
{
public:
    explicit YEditor(YAudioPluginVSTAdapter* adapter);

    // The rectangle stays valid until the next getRect of this editor.
    bool getRect(ERect** rect) override;
    bool open(void* parent) override;
    // Keeps the stored parent window.
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;

    // Two operations of the class's own, empty; idle calls the first last.
    virtual void AfterIdle() {}
    virtual void Reserved() {}

    // Sizes of 4 pixels or less are reported as 0.
    static constexpr int32_t SmallestReportedSize = 4;

private:
    bool ProcessKey(const VstKeyCode& keyCode, bool down);

    YAudioPluginVSTAdapter* adapter;
    ERect rect{};
};

} // namespace Vst2
