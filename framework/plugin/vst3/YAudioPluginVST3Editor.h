#pragma once

#include "framework/plugin/vst3/IPlugView.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"

#include <atomic>

// The IPlugView the VST 3 adapter hands out for the view named "editor". It
// draws nothing itself: it asks the plug-in for its editor window, parents
// that window into the host's window, reports and applies sizes and turns
// the host's keys into events of the editor. The editor window belongs to
// the plug-in and is reused by the next view.
//
// The view holds a reference to its adapter, so the adapter (and the
// plug-in with its editor window) outlives every view a host still holds.
//
// Threads: every call on the host's user-interface thread.
class YAudioPluginVST3Adapter::YEditor : public Steinberg::IPlugView
{
public:
    using tresult = Steinberg::tresult;

    static constexpr const char* ViewName = "editor";
    // Sizes of 4 pixels or less are reported as 0.
    static constexpr int32_t SmallestReportedSize = 4;

    // Starts with the one reference handed to the host.
    explicit YEditor(YAudioPluginVST3Adapter* adapter);

    tresult Y_VST3_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 Y_VST3_API addRef() override;
    Steinberg::uint32 Y_VST3_API release() override;

    tresult Y_VST3_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    tresult Y_VST3_API attached(void* parent, Steinberg::FIDString type) override;
    tresult Y_VST3_API removed() override;
    tresult Y_VST3_API onWheel(float distance) override;
    tresult Y_VST3_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    tresult Y_VST3_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    tresult Y_VST3_API getSize(Steinberg::ViewRect* size) override;
    tresult Y_VST3_API onSize(Steinberg::ViewRect* newSize) override;
    tresult Y_VST3_API onFocus(Steinberg::TBool state) override;
    tresult Y_VST3_API setFrame(Steinberg::IPlugFrame* frame) override;
    tresult Y_VST3_API canResize() override;
    tresult Y_VST3_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    bool IsAttached() const { return attachedTo != nullptr; }

private:
    // Detaches the editor when the host forgot removed, and lets the
    // adapter go.
    virtual ~YEditor();

    void Detach();
    tresult Key(Steinberg::char16 key, Steinberg::int16 keyCode, bool down);

    YAudioPluginVST3Adapter* adapter;
    std::atomic<int32_t> references{1};
    void* attachedTo = nullptr;
};
