/*
 * Fills the slots of a call record and deletes the objects held by Owned slots when they are
 * reassigned, cleared or destroyed.
 */
#include "framework/plugin/YPluginCallRecord.h"

#include "framework/core/YObject.h"

YPluginCallRecord::YPluginCallRecord(int32_t kind1, intptr_t value1, int32_t kind2, intptr_t value2,
                                     int32_t kind3, intptr_t value3, int32_t kind4, intptr_t value4)
{
    Assign(0, kind1, value1);
    Assign(1, kind2, value2);
    Assign(2, kind3, value3);
    Assign(3, kind4, value4);
}

YPluginCallRecord::~YPluginCallRecord()
{
    Clear();
}

void YPluginCallRecord::Assign(int32_t slot, int32_t kind, intptr_t value)
{
    Slot& s = slots[slot];
    if (s.kind == Owned && s.value != 0) {
        YObject* object = reinterpret_cast<YObject*>(s.value);
        // The slot is emptied before the delete, so a destructor that reaches this record again
        // finds nothing left to delete.
        s.kind = Empty;
        s.value = 0;
        delete object;
    }
    s.kind = kind;
    s.value = value;
}

void YPluginCallRecord::Clear()
{
    // Runs from the last slot to the first, so later objects are deleted before earlier ones.
    for (int32_t i = SlotCount - 1; i >= 0; --i) {
        Slot& s = slots[i];
        if (s.kind == Owned && s.value != 0) {
            YObject* object = reinterpret_cast<YObject*>(s.value);
            s.value = 0;
            delete object;
        }
        s.kind = Empty;
        s.value = 0;
    }
}
