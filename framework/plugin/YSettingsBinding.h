// How a window stays bound to a plug-in's settings. A window that points
// into settings a load may replace (targets of a multiparameter or a
// modulator, the areas of a graph, the active preset slots) holds a
// YSettingsBinding on the plug-in's YSettingsBindings. Every load runs inside
// a YSettingsBindings::Load; when the outermost one ends (after the loading
// code released its locks) each binding's handler runs, on the loading
// thread (the user-interface thread), and the window re-binds its controls
// to the new settings or closes. Between the start of a load and that call
// the window must not be painted or operated, which holds because loads and
// windows share the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class YSettingsBinding;

// The bindings of one plug-in's settings and the loads running on them.
class YSettingsBindings
{
public:
    YSettingsBindings() = default;
    YSettingsBindings(const YSettingsBindings&) = delete;
    YSettingsBindings& operator=(const YSettingsBindings&) = delete;
    ~YSettingsBindings();

    // One load of settings for its scope; loads nest, the outermost end
    // tells the bindings (also when the load threw).
    class Load
    {
    public:
        explicit Load(YSettingsBindings& bindings);
        ~Load();
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;

    private:
        YSettingsBindings& bindings;
    };

    bool IsLoading() const { return depth > 0; }
    // Counts the loads that ended as outermost ones (for tests).
    int32_t LoadCount() const { return loads; }
    size_t BindingCount() const { return bindings.size(); }

private:
    friend class YSettingsBinding;

    void Add(YSettingsBinding& binding);
    void Remove(YSettingsBinding& binding);
    // Every binding registered now and still registered when its turn
    // comes (a handler may close and destroy other windows).
    void Notify();

    std::vector<YSettingsBinding*> bindings;
    int32_t depth = 0;
    int32_t loads = 0;
};

// One window's registration: made empty with the window's members, bound
// at the end of its constructor (so no load reaches a window being built)
// and removed when it goes; declare it as the window's last member.
class YSettingsBinding
{
public:
    YSettingsBinding() = default;
    ~YSettingsBinding();
    YSettingsBinding(const YSettingsBinding&) = delete;
    YSettingsBinding& operator=(const YSettingsBinding&) = delete;

    // Registers with the bindings (null: none, nothing is ever told) and
    // replaces an earlier registration.
    void Bind(YSettingsBindings* bindings, std::function<void()> reloaded);
    void Unbind();

private:
    friend class YSettingsBindings;

    YSettingsBindings* owner = nullptr;
    std::function<void()> handler;
};
