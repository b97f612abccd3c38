#pragma once

#include "framework/controls/YControl.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/io/YValue.h"

class YXmlItem;

// Edits a direction in the plane: a unit vector shown as a circle with a
// line from its centre. Clicking or dragging points the vector at the
// pointer. The vector is the control's own or an owner's variable bound to it.
class YVector2DEditor : public YControl
{
public:
    YVector2DEditor(YControl* parent, const YString& identifier,
                    const YValueRef<YVector2D>& vector = YValueRef<YVector2D>());

    // A binding points the control at the owner's variable, a value is
    // written through the pointer, an empty reference goes back to the own
    // vector; then the vector in use is normalised and repainted. A value
    // within 1e-50 of the current one changes nothing. Raises no event.
    void SetVector(const YValueRef<YVector2D>& vector);
    YVector2D GetVector() const;
    bool IsVectorSet() const { return vectorSet; }
    bool IsBound() const { return vector != &ownVector; }
    // Points the vector from the centre at a window point and notifies.
    void SetFromPoint(int32_t x, int32_t y);
    // Positive y up on the screen (default down).
    void SetYAxisUp(bool up);
    bool IsYAxisUp() const { return yAxisUp; }

    // "value": two reals.
    void LoadProperties(YXmlItem& element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;
    bool HasItemHelp() const override { return true; }
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

private:
    YPoint Centre() const;

    YVector2D ownVector;
    YVector2D* vector = &ownVector;
    bool vectorSet = false;
    bool yAxisUp = false;
};
