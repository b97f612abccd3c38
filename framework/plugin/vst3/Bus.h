// The buses a VST 3 component publishes: audio buses with a speaker
// arrangement, event buses with a channel count, kept per media type and
// direction in a BusList.
#pragma once

#include "framework/plugin/vst3/IComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Steinberg::Vst {

// The flags describe the bus to the host and stay as constructed, while active is the current
// state that activateBus switches.
class Bus {
public:
    // A null name becomes an empty one, because a std::u16string must not be built from a null
    // pointer.
    Bus(const TChar* name, BusType busType, int32 flags) : name(name != nullptr ? name : u""), busType(busType), flags(flags)
    {
    }
    // Virtual because BusList deletes audio and event buses through a Bus pointer.
    virtual ~Bus() = default;

    bool isActive() const { return active; }
    void setActive(bool state) { active = state; }
    const std::u16string& getName() const { return name; }
    void setName(const std::u16string& newName) { name = newName; }
    BusType getBusType() const { return busType; }
    int32 getFlags() const { return flags; }

    // Fills everything but the media type and the direction.
    virtual bool getInfo(BusInfo& info) const
    {
        copyText(info.name, 128, name.c_str());
        info.busType = busType;
        info.flags = static_cast<uint32>(flags);
        return true;
    }

protected:
    std::u16string name;
    BusType busType;
    int32 flags;
    bool active = false;
};

class AudioBus : public Bus {
public:
    AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement)
        : Bus(name, busType, flags), arrangement(arrangement)
    {
    }

    SpeakerArrangement getArrangement() const { return arrangement; }
    void setArrangement(SpeakerArrangement newArrangement) { arrangement = newArrangement; }

    bool getInfo(BusInfo& info) const override
    {
        // Worked out from the arrangement at each call, so a change by setArrangement shows in the
        // next answer; a stereo arrangement gives 2.
        info.channelCount = SpeakerArr::getChannelCount(arrangement);
        return Bus::getInfo(info);
    }

private:
    SpeakerArrangement arrangement;
};

class EventBus : public Bus {
public:
    EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount)
        : Bus(name, busType, flags), channelCount(channelCount)
    {
    }

    bool getInfo(BusInfo& info) const override
    {
        info.channelCount = channelCount;
        return Bus::getInfo(info);
    }

private:
    int32 channelCount;
};

// Owns its buses. The order of the add calls fixes the index under which the host addresses each
// bus, and clear is the only removal, so indices do not shift one by one.
class BusList {
public:
    BusList(MediaType type, BusDirection direction) : type(type), direction(direction) {}

    MediaType getType() const { return type; }
    BusDirection getDirection() const { return direction; }
    int32 size() const { return static_cast<int32>(buses.size()); }
    bool empty() const { return buses.empty(); }
    // Null for an index out of range.
    Bus* at(int32 index) const
    {
        return index >= 0 && index < size() ? buses[static_cast<std::size_t>(index)].get() : nullptr;
    }
    Bus* add(std::unique_ptr<Bus> bus)
    {
        // The bus must not be null. One flagged kDefaultActive is active from the start; another
        // waits for activateBus.
        if (bus->getFlags() & BusInfo::kDefaultActive)
            bus->setActive(true);
        buses.push_back(std::move(bus));
        // The pointer survives later add calls: a growing vector moves the unique_ptr objects, not
        // the buses they own.
        return buses.back().get();
    }
    void clear() { buses.clear(); }

private:
    MediaType type;
    BusDirection direction;
    std::vector<std::unique_ptr<Bus>> buses;
};

}  // namespace Steinberg::Vst
