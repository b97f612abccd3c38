/*
 * Fills float parameter descriptors from table rows, and keeps an envelope in a named XML
 * sub-item.
 */
#include "framework/effects/YEffectParameters.h"

#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/io/YXmlItem.h"

void YAssignRealParameters(YParameterDescriptor* parameters, const YEffectRealRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const YEffectRealRow& row = rows[i];
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue,
                 row.format != nullptr ? YString(row.format) : YString(), row.converter);
        d.real.curve = row.curve;
        // The mask takes only byte 1 from Initial. row.flags must stay below 0x100: a value such
        // as 0x0400 would force the enabled bit on.
        d.flags = (YParameterFlag::Initial & 0xFF00u) | row.flags;
    }
}

void YStoreShapeItem(YEnvelope& shape, YXmlItem& parent, const char* name)
{
    YXmlItem* item = parent.GetOrAddSubItem(name);
    item->ClearAttributes();
    item->text = YString();
    item->ClearChildren();
    YSerializeEnvelope(shape, *item, true);
}

bool YLoadShapeItem(YEnvelope& shape, YXmlItem& parent, const char* name)
{
    YSerializeEnvelope(shape, *parent.GetOrAddSubItem(name), false);
    // The shape has already been read into by now; answering false does not bring back its former
    // points.
    return shape.PointCount() >= 2;
}
