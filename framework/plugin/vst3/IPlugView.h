// The VST 3 editor view and the host frame it lives in.
#pragma once

#include "framework/plugin/vst3/FUnknown.h"

namespace Steinberg {

// Declares the two ends of editor embedding: the view a plug-in supplies and the frame a host
// supplies. The host hands over its frame with setFrame, puts the view into a parent window with
// attached and takes it out with removed. When the view wants another size it passes itself and a
// ViewRect to resizeView; sizes set by the host arrive through onSize.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;

    // right is exclusive: left 10 and right 410 give 400. Nothing orders the edges, so swapped
    // ones give a negative width.
    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

// The platform type a Windows host passes to attached.
inline constexpr FIDString kPlatformTypeHWND = "HWND";

// Declared ahead because the two interfaces take pointers to each other.
class IPlugFrame;

// All calls on the host's UI thread.
class IPlugView : public FUnknown {
public:
    virtual tresult Y_VST3_API isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult Y_VST3_API attached(void* parent, FIDString type) = 0;
    virtual tresult Y_VST3_API removed() = 0;
    virtual tresult Y_VST3_API onWheel(float distance) = 0;
    virtual tresult Y_VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult Y_VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult Y_VST3_API getSize(ViewRect* size) = 0;
    virtual tresult Y_VST3_API onSize(ViewRect* newSize) = 0;
    virtual tresult Y_VST3_API onFocus(TBool state) = 0;
    virtual tresult Y_VST3_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult Y_VST3_API canResize() = 0;
    virtual tresult Y_VST3_API checkSizeConstraint(ViewRect* rect) = 0;

    static constexpr FUID iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
};

class IPlugFrame : public FUnknown {
public:
    virtual tresult Y_VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

    static constexpr FUID iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
};

static_assert(sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, bottom) == 12);

}  // namespace Steinberg
