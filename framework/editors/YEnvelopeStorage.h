#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YString.h"

#include <cstdint>

class YBitmap;
class YEnvelope;

class YSynchronizer;
class YXmlItem;

// Numbered single-precision arrays: value i under the key prefix + (first + i).
// Storing writes attributes with 6 significant digits; loading reads a
// sub-item of that name (its required "value") when there is one, else the
// attribute (absent reads as 0). A sub-item without "value" throws
// "Could not find required attribute ({0})." and leaves the values read so
// far changed. Loaded texts that are no finite number read as 0.
void YXmlSerializeFloats(YXmlItem& item, bool store, float* values, int32_t count, const YString& prefix,
                         int32_t first);
void YXmlSerialize32Floats(YXmlItem& item, bool store, float (&values)[32], const YString& prefix, int32_t first);

// The preset side of an envelope graph: the envelope it acts on, the lock
// that guards it (null when the envelope is not shared with another thread)
// and what follows a load. Store and load hold the lock only inside their
// own scope.
class YEnvelopePresetBase
{
public:
    virtual ~YEnvelopePresetBase() = default;
    virtual YEnvelope& GetEnvelope() = 0;
    virtual YSynchronizer* GetLock() = 0;
    virtual void OnPresetLoaded() = 0;

    // "minx", "maxx", "miny", "maxy" (always written) and the envelope.
    bool StorePreset(YXmlItem& item);
    // The points only: the envelope keeps its ranges and the points are
    // clamped into them. OnPresetLoaded follows once the lock is released.
    bool LoadPreset(YXmlItem& item);
    // True when the stored ranges equal the envelope's (within 1e-50), so a
    // thumbnail of the preset shows what loading it gives. Absent ranges
    // count as the envelope's own.
    bool PresetRangesMatch(YXmlItem& item);
    // The picture of a preset in the preset tree: nothing (false) when its
    // ranges differ from the envelope's; else the bitmap is cleared to the
    // colour at alpha 0, framed in it at (a + 1) x 32 / 256 and the stored
    // curve drawn over it in overlay mode.
    bool MakePresetImage(YXmlItem& item, YBitmap& picture, YColor colour);
};

// The curve of an envelope across a picture, one pixel inside its edges:
// anti-aliased lines through one sample per column, blended (alpha blend)
// or overlaid.
void YDrawEnvelopeThumbnail(const YEnvelope& envelope, YBitmap& picture, YColor colour, bool overlay);
