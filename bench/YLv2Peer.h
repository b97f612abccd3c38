#pragma once

// A stereo LV2 effect loaded through lilv into the benchmark's process and
// run on the benchmark's own buffers, as the peer of one of our effects. The
// only feature it offers is URID mapping; atom ports get an empty input
// sequence and an output buffer reset before each run, as a host does.
// Controls not named in the settings keep their defaults.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class YLv2Peer
{
public:
    // audio: port symbol -> buffer of at least the block length.
    YLv2Peer(const char* uri, double rate, const std::map<std::string, float>& settings,
             const std::map<std::string, float*>& audio)
    {
        world = lilv_world_new();
        lilv_world_load_all(world);
        LilvNode* node = lilv_new_uri(world, uri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
        lilv_node_free(node);
        if (plugin == nullptr) {
            error = std::string("the LV2 plug-in ") + uri + " is not installed";
            return;
        }
        instance = lilv_plugin_instantiate(plugin, rate, features);
        if (instance == nullptr) {
            error = "the peer did not instantiate";
            return;
        }
        Connect(settings, audio);
        lilv_instance_activate(instance);
    }
    ~YLv2Peer()
    {
        if (instance != nullptr) {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        lilv_world_free(world);
    }
    YLv2Peer(const YLv2Peer&) = delete;
    YLv2Peer& operator=(const YLv2Peer&) = delete;

    bool Ready() const { return instance != nullptr && error.empty(); }
    // One block; the audio inputs read offset frames past the buffers given
    // at construction, connected again before the run as a host does.
    void Run(uint32_t frames, std::ptrdiff_t offset = 0)
    {
        for (auto [index, buffer] : inputs)
            lilv_instance_connect_port(instance, index, buffer + offset);
        LV2_Atom* notify = reinterpret_cast<LV2_Atom*>(notifyStorage);
        notify->size = sizeof(notifyStorage) - sizeof(LV2_Atom);
        notify->type = chunkType;
        lilv_instance_run(instance, frames);
    }

    std::string error;

private:
    static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        return static_cast<YLv2Peer*>(handle)->Map(uri);
    }
    LV2_URID Map(const char* uri)
    {
        auto [it, added] = urids.emplace(uri, static_cast<LV2_URID>(urids.size() + 1));
        return it->second;
    }

    void Connect(const std::map<std::string, float>& settings, const std::map<std::string, float*>& audio)
    {
        const uint32_t count = lilv_plugin_get_num_ports(plugin);
        std::vector<float> defaults(count);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        controls.assign(count, 0.0f);
        LilvNode* audioClass = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
        LilvNode* controlClass = lilv_new_uri(world, LILV_URI_CONTROL_PORT);
        LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
        LilvNode* inputClass = lilv_new_uri(world, LILV_URI_INPUT_PORT);
        input.atom.size = sizeof(LV2_Atom_Sequence_Body);
        input.atom.type = Map(LV2_ATOM__Sequence);
        chunkType = Map(LV2_ATOM__Chunk);
        for (uint32_t i = 0; i < count; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            const bool in = lilv_port_is_a(plugin, port, inputClass);
            if (lilv_port_is_a(plugin, port, audioClass)) {
                auto it = audio.find(symbol);
                if (it == audio.end()) {
                    error = "unexpected audio port " + symbol;
                    break;
                }
                lilv_instance_connect_port(instance, i, it->second);
                if (in)
                    inputs.emplace_back(i, it->second);
            } else if (lilv_port_is_a(plugin, port, controlClass)) {
                auto it = settings.find(symbol);
                controls[i] = it != settings.end() ? it->second : (std::isnan(defaults[i]) ? 0.0f : defaults[i]);
                lilv_instance_connect_port(instance, i, &controls[i]);
            } else if (lilv_port_is_a(plugin, port, atomClass)) {
                lilv_instance_connect_port(instance, i,
                                           in ? static_cast<void*>(&input) : static_cast<void*>(notifyStorage));
            }
        }
        for (LilvNode* n : {audioClass, controlClass, atomClass, inputClass})
            lilv_node_free(n);
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::map<std::string, LV2_URID> urids;
    // Mapped once, as a host does: a lookup per run would time the
    // benchmark's map beside the peer.
    LV2_URID chunkType = 0;
    LV2_URID_Map map{this, &YLv2Peer::MapUri};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[2] = {&mapFeature, nullptr};
    std::vector<float> controls;
    std::vector<std::pair<uint32_t, float*>> inputs;
    LV2_Atom_Sequence input{};
    // The output sequence, with room for the peer's notifications.
    alignas(LV2_Atom_Sequence) uint8_t notifyStorage[8192] = {};
};
