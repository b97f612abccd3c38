/*
 * Keeps tagged object pointers in a small fixed table searched from the front, where a slot's kind
 * decides whether replacing, removing or clearing also deletes its object. A slot counts as free
 * while its tag is FreeTag, so that tag is never looked up or removed.
 */
#include "framework/graphics/YBaseBitmap.h"

YBaseBitmap::~YBaseBitmap()
{
    ClearProperties();
}

bool YBaseBitmap::SetProperty(int32_t tag, YObject* object, bool owned)
{
    Slot* target = nullptr;
    for (Slot& slot : mSlots) {
        if (slot.tag == tag) {
            target = &slot;
            break;
        }
    }
    if (target) {
        // Setting the same pointer again must not delete it, or the slot would keep a dangling
        // pointer.
        if (target->kind == OwnedKind && target->object != object)
            delete target->object;
    } else {
        for (Slot& slot : mSlots) {
            if (slot.tag == FreeTag) {
                target = &slot;
                break;
            }
        }
        // On false nothing was stored, so the object stays with the caller even when owned was
        // passed.
        if (!target)
            return false;
    }
    target->tag = tag;
    target->kind = owned ? OwnedKind : 0;
    target->object = object;
    return true;
}

YObject* YBaseBitmap::GetProperty(int32_t tag) const
{
    for (const Slot& slot : mSlots) {
        if (slot.tag == tag && tag != FreeTag)
            return slot.object;
    }
    return nullptr;
}

void YBaseBitmap::RemoveProperty(int32_t tag)
{
    for (Slot& slot : mSlots) {
        if (slot.tag == tag && tag != FreeTag) {
            if (slot.kind == OwnedKind)
                delete slot.object;
            slot = Slot();
        }
    }
}

void YBaseBitmap::ClearProperties()
{
    for (Slot& slot : mSlots) {
        if (slot.tag != FreeTag && slot.kind == OwnedKind)
            delete slot.object;
        slot = Slot();
    }
}
