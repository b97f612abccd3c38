/*
 * Answers the sizing, client area and hit test questions for a style without frames or captions,
 * and keeps track of which geometry objects exist. The constructors enter the object in a registry
 * guarded by a mutex and the destructor takes it out, so IsAlive can judge a pointer without
 * following it. Default looks at the set geometry and the provider on each call, so a change to
 * either takes effect at the next call.
 */
#include "framework/controls/YControlGeometry.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <mutex>
#include <unordered_set>

namespace
{
YControlGeometry plainGeometry;
YControlGeometry* defaultGeometry = nullptr;
YControlGeometry::Provider provider = nullptr;
// Every geometry that exists.
struct Registry
{
    std::mutex lock;
    std::unordered_set<const YControlGeometry*> alive;
};

Registry& Geometries()
{
    // Built on first use, so it is ready even when a global geometry such as plainGeometry
    // registers during static initialisation. Its construction ends before that of the geometry
    // that triggered it, so it is destroyed later, and the geometry's destructor can still erase
    // its entry.
    static Registry registry;
    return registry;
}

void Register(const YControlGeometry* geometry)
{
    Registry& registry = Geometries();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.alive.insert(geometry);
}
} // namespace

YControlGeometry::YControlGeometry()
{
    Register(this);
}

YControlGeometry::YControlGeometry(int32_t layoutSpace) : mLayoutSpace(layoutSpace)
{
    Register(this);
}

// Written out because a generated copy constructor would not register the copy, and IsAlive would
// then deny it. Assignment needs no such step, as both objects are registered already.
YControlGeometry::YControlGeometry(const YControlGeometry& other) : mLayoutSpace(other.mLayoutSpace)
{
    Register(this);
}

YControlGeometry::~YControlGeometry()
{
    Registry& registry = Geometries();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.alive.erase(this);
}

bool YControlGeometry::IsAlive(const YControlGeometry* geometry)
{
    Registry& registry = Geometries();
    std::lock_guard<std::mutex> hold(registry.lock);
    // Null is not entered by any constructor, so it counts as not alive.
    return registry.alive.count(geometry) != 0;
}

int32_t YControlGeometry::OuterToContent(const YControl&, int32_t, int32_t outer) const
{
    return outer;
}

int32_t YControlGeometry::ContentToOuter(const YControl&, int32_t, int32_t content) const
{
    return content;
}

YPoint YControlGeometry::MinimalContentSize(const YControl&) const
{
    return YPoint{0, 0};
}

YPoint YControlGeometry::MinimalOuterSize(const YControl&, YPoint content) const
{
    return content;
}

YPoint YControlGeometry::DefaultSize(const YControl& control) const
{
    // No type defaults: the size the control was given stays.
    return YPoint{control.GetSizeX(), control.GetSizeY()};
}

YPoint YControlGeometry::CollapsedSize(const YControl& control) const
{
    return YPoint{control.GetCollapsedWidth(), control.GetCollapsedHeight()};
}

void YControlGeometry::ComputeClientRects(const YControl& control, YRect& active, YRect& client) const
{
    client = YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1};
    active = client;
}

bool YControlGeometry::ReferenceArea(const YControl& control, YRect& area) const
{
    YWindows* manager = YWindows::Get();
    if (manager == nullptr || manager->WindowSystem() == nullptr)
        return false;
    const YControl* window = control.GetRoot();
    YPoint centre{window->GetPosX() + window->GetCurrentWidth() / 2,
                  window->GetPosY() + window->GetCurrentHeight() / 2};
    manager->WindowSystem()->GetWorkArea(area, &centre);
    return !area.IsEmpty();
}

YControlGeometry& YControlGeometry::Default()
{
    if (defaultGeometry != nullptr)
        return *defaultGeometry;
    if (provider != nullptr)
        if (YControlGeometry* provided = provider())
            return *provided;
    return plainGeometry;
}

void YControlGeometry::SetDefault(YControlGeometry* geometry)
{
    defaultGeometry = geometry;
}

void YControlGeometry::SetProvider(Provider newProvider)
{
    provider = newProvider;
}

bool YControlGeometry::HitTest(const YControl& control, int32_t x, int32_t y) const
{
    const YRect& r = control.GetVisibleRect();
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
