#pragma once

class YEnvelope;
class YXmlItem;

// Stores (store set) or loads an envelope in the given item: the flags
// "DrawingMode", "SnapToGridX", "SnapToGridY" and one "Point" sub-item per
// point. Storing writes zero values of a point as absent attributes;
// loading replaces the points and normalises them into the envelope's own
// ranges (which are not stored). A document of more than
// YEnvelopeMaximumPoints points is refused with a YException (DataError)
// and the envelope left as it was.
void YSerializeEnvelope(YEnvelope& envelope, YXmlItem& item, bool store);
