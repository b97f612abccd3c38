/*
 * Keeps a two-way link between a list of bindings and its members: the list holds plain pointers,
 * each binding points back, and whichever is destroyed first clears the other's side. Loads only
 * count their nesting depth, and the end of the outermost one runs the handlers.
 */
#include "framework/plugin/YSettingsBinding.h"

#include "framework/core/YException.h"

#include <algorithm>

YSettingsBindings::~YSettingsBindings()
{
    for (YSettingsBinding* binding : bindings)
        binding->owner = nullptr;
}

YSettingsBindings::Load::Load(YSettingsBindings& bindings) : bindings(bindings)
{
    ++bindings.depth;
}

YSettingsBindings::Load::~Load()
{
    if (--bindings.depth == 0) {
        ++bindings.loads;
        bindings.Notify();
    }
}

void YSettingsBindings::Add(YSettingsBinding& binding)
{
    if (std::find(bindings.begin(), bindings.end(), &binding) == bindings.end())
        bindings.push_back(&binding);
}

void YSettingsBindings::Remove(YSettingsBinding& binding)
{
    std::erase(bindings, &binding);
}

void YSettingsBindings::Notify()
{
    // Handlers can change the list, which would invalidate an iterator over it, so the walk uses a
    // copy. A pointer no longer in the live list is skipped before it is dereferenced.
    const std::vector<YSettingsBinding*> told = bindings;
    for (YSettingsBinding* binding : told) {
        if (std::find(bindings.begin(), bindings.end(), binding) == bindings.end() || !binding->handler)
            continue;
        // A copy: the handler may unbind (and so drop) its own function.
        const std::function<void()> handler = binding->handler;
        YEntryGuard("YSettingsBindings::Notify", [&] { handler(); });
    }
}

YSettingsBinding::~YSettingsBinding()
{
    Unbind();
}

void YSettingsBinding::Bind(YSettingsBindings* bindings, std::function<void()> reloaded)
{
    Unbind();
    handler = std::move(reloaded);
    owner = bindings;
    if (owner != nullptr)
        owner->Add(*this);
}

void YSettingsBinding::Unbind()
{
    if (owner != nullptr)
        owner->Remove(*this);
    owner = nullptr;
}
