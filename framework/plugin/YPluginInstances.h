#pragma once

#include <cstdint>

// The one count of live host adapters of this library, VST 2.4 and VST 3
// together, so that a host holding instances of both kinds never loses the
// module under the other. Changed atomically from any thread.
namespace YPluginInstances {

// Makes sure the module exists and counts an instance up.
void Acquire();
// Counts an instance down; the last one destroys the module (a later
// instance builds a new one).
void Release();
int32_t Count();

} // namespace YPluginInstances
