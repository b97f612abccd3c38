#pragma once

#include "framework/core/YString.h"
#include "framework/dsp/YDSPUtilities.h"

class YXmlItem;

// The value of a direction editor: a vector of length 1 (a zero vector
// stays zero), either its own or an outside one bound to it.
class YVector2DValue
{
public:
    YVector2DValue() : mCurrent(&mOwn) {}
    YVector2DValue(const YVector2DValue&) = delete;
    YVector2DValue& operator=(const YVector2DValue&) = delete;

    const YVector2D& Get() const { return *mCurrent; }
    bool IsBound() const { return mCurrent != &mOwn; }

    // Each answers true when it changed something (the control then
    // repaints); the current vector is normalised afterwards.
    bool Bind(YVector2D* outside);
    bool Unbind();
    // Copied in unless both coordinates lie within 1e-50 of the current ones.
    bool Set(double x, double y);

    // "x,y" or "x;y"; false (nothing changed) when the text holds no two
    // finite numbers.
    bool ParseValue(const YString& text);
    void SaveState(YXmlItem& item) const;
    // "x" and "y", each defaulting to the current coordinate.
    void LoadState(YXmlItem& item);

    bool changed = false;

private:
    void Normalise();

    YVector2D mOwn;
    YVector2D* mCurrent;
};
