// The three identity functions every effect deliverable binds its effect
// class with: the effect entry function, the creation function of the
// maker-level plug-in object and the host entry points (VST 2.4 main and
// VST 3 factory). y_effect_deliverable (cmake/YEffectDeliverable.cmake)
// generates each product's thin wrappers around these.
#pragma once

#include "framework/core/YException.h"
#include "framework/effects/YEffectIdentity.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginExport.h"
#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst3/IPluginFactory.h"

#include <cstdint>

class YAudioPlugin;

// The effect entry: a null effect makes a new Effect first (the caller then
// passes operation 0, whose answer is the new object); operation 7 answers
// the effect without calling it; every other operation goes to its
// Dispatch. A failure answers 0, so a creating call never sees a bogus
// object.
template <typename Effect>
intptr_t YEffectEntry(const char* entryName, YPlugin* effect, int32_t operation, YPluginCallRecord* record)
{
    return YEntryGuard(entryName, intptr_t(0), [&]() -> intptr_t {
        return YPluginEntry(effect, operation, record, []() -> YPlugin* { return new Effect; });
    });
}

// The row of the identity table for product; throws when it has none.
const YEffectIdentity& YRequireEffectIdentity(const char* product);

// A new maker-level plug-in object initialised with the identity's product
// name, the vendor, the effect entry and the default editor size; null after
// a failure (reported by the entry guard). Host user-interface thread.
YAudioPlugin* YCreateEffectPluginObject(const YEffectIdentity& identity, YPluginEntryFunction entry);

// The maker's addresses for the VST 3 factory information: settings of the
// build (Y_MAKER_WEB_ADDRESS and Y_MAKER_MAIL_ADDRESS); the mail address
// already as a "mailto:" link, or empty.
const char* YMakerWebAddress();
const char* YMakerMailLink();

// Bodies of the exported host entry points; create is the product's
// creation function.
Vst2::AEffect* YEffectVSTPluginMain(Vst2::audioMasterCallback audioMaster, const YEffectIdentity& identity,
                                    YAudioPlugin* (*create)());
// The module's one factory with the product's one class; each call adds a
// reference.
Steinberg::IPluginFactory* YEffectPluginFactory(const YEffectIdentity& identity, YAudioPlugin* (*create)());
