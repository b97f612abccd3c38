// The registry of the element names of window descriptions and the
// building of a description's children.
#include "framework/controls/YControl.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutCorner.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YSortedArray.h"
#include "framework/io/YValueFactory.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <vector>

namespace
{
// Holds the tables by name and the queue of registration functions. It owns the creators but not
// the value creators, which is why the destructor deletes only the former. Copying is disabled
// because two copies would delete the same creators.
struct Registry
{
    YHashedNameTable<YControl::YXmlLoader::Creator*, 32> creators;
    YHashedNameTable<const YValueCreator*, 8> values;
    std::vector<YControl::YXmlLoader::Registration> registrations;
    bool registered = false;

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry()
    {
        for (int32_t b = 0; b < decltype(creators)::BucketCount; ++b)
            for (int32_t i = 0; i < creators.BucketAt(b).Count(); ++i)
                delete creators.BucketAt(b)[i].value;
    }
};

// A local static is built on the first call, so AddRegistration can be used from static
// initializers in other source files, whatever their order.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Gives each layout class a function with the common return type YLayout*, so that all of them fit
// the one table in RegisterControls.
template <class L>
YLayout* NewLayout(YControl* owner)
{
    return new L(owner);
}

void RegisterControls()
{
    using Loader = YControl::YXmlLoader;
    const struct
    {
        const char* name;
        Loader::Layout::Construct construct;
    } layouts[] = {
        {"grid", [](YControl* owner) -> YLayout* { return new YLayoutGrid(owner, 1); }},
        {"top", &NewLayout<YLayoutTop>},
        {"left", &NewLayout<YLayoutLeft>},
        {"right", &NewLayout<YLayoutRight>},
        {"bottom", &NewLayout<YLayoutBottom>},
        {"corner", &NewLayout<YLayoutCorner>},
        {"vertical", &NewLayout<YLayoutVertical>},
        {"horizontal", &NewLayout<YLayoutHorizontal>},
        {"overlay", &NewLayout<YLayoutSwitch>},
        {"occupyborder", &NewLayout<YLayoutOccupyBorder>},
    };
    for (const auto& layout : layouts)
        Loader::Register(new Loader::Layout(YString(layout.name), layout.construct));
    Loader::Register(new Loader::Control(YString("control"), [](YControl* parent) {
        return new YControl(parent, YString());
    }));
    Loader::Register(new Loader::Control(YString("panel"), [](YControl* parent) -> YControl* {
        return new YPanel(parent, YString(), true);
    }));
    Loader::Register(new Loader::Control(YString("container"), [](YControl* parent) -> YControl* {
        return new YContainer(parent, YString());
    }));
}
} // namespace

// Properties are loaded before the control joins the layout. A control that has become its
// parent's client control is not appended. With addToLayout set, a null parent ends in the
// exception of AddToLayout, so a control without a parent must be created with addToLayout false.
YObject* YControl::YXmlLoader::Control::Create(YControl* parent, YXmlItem& element, bool addToLayout)
{
    YControl* control = construct(parent);
    control->LoadProperties(element);
    if (addToLayout && (parent == nullptr || parent->GetClientControl() != control))
        AddToLayout(parent, control, element);
    return control;
}

void YControl::YXmlLoader::Control::AddToLayout(YControl* parent, YControl* child, YXmlItem& element)
{
    if (parent == nullptr || parent->GetLayouts().empty())
        YThrow("The control has no layout to add a child to.");
    // Of several layouts only the last in the parent's list receives the child.
    YLayout* layout = parent->GetLayouts().back();
    layout->AppendControl(child);
    // Comes after AppendControl, so the child already belongs to the layout when its placement is
    // read.
    layout->LoadControlPlacement(child, element);
}

// A layout is no parent itself: the controls inside its element are created as children of the
// same parent control and always added to a layout, whatever the caller passed for the unnamed
// flag.
YObject* YControl::YXmlLoader::Layout::Create(YControl* parent, YXmlItem& element, bool)
{
    YLayout* layout = construct(parent);
    layout->LoadFromXML(element);
    CreateChildren(parent, element, true);
    return layout;
}

// Before RegisterAll has run, the function is only queued; afterwards it is run at once, so a
// library that arrives late still gets its names in. Null and functions already in the list are
// ignored.
void YControl::YXmlLoader::AddRegistration(Registration registration)
{
    Registry& registry = TheRegistry();
    if (registration == nullptr ||
        std::find(registry.registrations.begin(), registry.registrations.end(), registration) !=
            registry.registrations.end())
        return;
    // Stored before it is run, so a function that adds itself again is found in the list and not
    // run a second time from here.
    registry.registrations.push_back(registration);
    if (registry.registered)
        registration();
}

void YControl::YXmlLoader::RegisterAll()
{
    Registry& registry = TheRegistry();
    if (registry.registered)
        return;
    // Set before any registration runs: one that looks up a creator comes back to RegisterAll
    // through FindCreator, and would otherwise recurse without end.
    registry.registered = true;
    RegisterControls();
    // A registration may add further ones (a library installing the ones
    // below it): those run here too.
    for (size_t i = 0; i < registry.registrations.size(); ++i)
        registry.registrations[i]();
    for (int32_t i = 0; i < YValueCreatorCount(); ++i)
        RegisterValue(&YValueCreatorAt(i));
}

// Takes ownership of the creator, which the registry deletes at its own destruction, so pass one
// made with new. It does not call RegisterAll, so registrations can use it freely.
void YControl::YXmlLoader::Register(Creator* creator)
{
    if (creator != nullptr)
        TheRegistry().creators.Insert(creator->name, creator);
}

// Keeps only the pointer, so the value creator must outlive its use through the registry.
void YControl::YXmlLoader::RegisterValue(const YValueCreator* creator)
{
    if (creator != nullptr)
        TheRegistry().values.Insert(creator->KindName(), creator);
}

// The first lookup fills the tables, so no separate setup call is needed. An unknown name gives
// null.
YControl::YXmlLoader::Creator* YControl::YXmlLoader::FindCreator(const YString& name)
{
    RegisterAll();
    Creator** found = TheRegistry().creators.Find(name);
    return found != nullptr ? *found : nullptr;
}

// The element's "type" attribute, not its name, selects the creator. An unknown type gives null,
// which the caller has to expect.
YValue* YControl::YXmlLoader::CreateValue(YXmlItem& element)
{
    RegisterAll();
    const YString type = element.GetRequiredAttribute(YString("type"));
    const YValueCreator* const* found = TheRegistry().values.Find(type);
    return found != nullptr ? (*found)->Create(element) : nullptr;
}

void YControl::YXmlLoader::CreateChildren(YControl* control, YXmlItem& element, bool addToLayout)
{
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem* sub = element.GetSubItem(i);
        // Elements with unregistered names are passed over without an error, and their own
        // sub-items are not visited from here.
        if (Creator* creator = FindCreator(sub->GetName()))
            creator->Create(control, *sub, addToLayout);
    }
}

int32_t YControl::YXmlLoader::CreatorCount()
{
    // Registers first, so the count is complete even when this is the first call.
    RegisterAll();
    return TheRegistry().creators.Count();
}

int32_t YControl::YXmlLoader::ValueCreatorCount()
{
    RegisterAll();
    return TheRegistry().values.Count();
}
