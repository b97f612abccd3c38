// The VST 3 byte stream through which host and plug-in exchange state.
#pragma once

#include "framework/plugin/vst3/FUnknown.h"

namespace Steinberg {

class IBStream : public FUnknown {
public:
    enum IStreamSeekMode : int32 {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2,
    };

    // Reads up to numBytes; *numBytesRead (may be null) gets the count, 0 at the end.
    virtual tresult Y_VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
    virtual tresult Y_VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
    virtual tresult Y_VST3_API seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
    virtual tresult Y_VST3_API tell(int64* pos) = 0;

    static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};

}  // namespace Steinberg
