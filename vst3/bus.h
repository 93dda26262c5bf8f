/*
 * Holds the buses of a component and the lists that own them. A list knows its media type and
 * direction, a bus does not, so a query needs both: Component picks the list, checks the index and
 * lets the bus fill in the rest.
 */
#pragma once
// The buses a component declares to its host, one list per media type and direction.

#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ustring.h"

#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {

class Bus
{
public:
    Bus(const TChar* busName, BusType type, int32 flags) : busType(type), flags(flags)
    {
        UString(name, 128).assign(busName);
    }
    // Virtual because BusList destroys its buses through Bus pointers.
    virtual ~Bus() = default;

    bool isActive() const { return active; }
    void setActive(bool state) { active = state; }
    const TChar* getName() const { return name; }
    // Fills a host's BusInfo; mediaType and direction come from the list.
    virtual void getInfo(BusInfo& info) const;

protected:
    String128 name{};
    BusType busType;
    int32 flags;
    // Starts false whatever the flags say: kDefaultActive is only reported to the host, and
    // setActive does the switching.
    bool active = false;
};

class AudioBus : public Bus
{
public:
    AudioBus(const TChar* busName, BusType type, int32 flags, SpeakerArrangement arr)
        : Bus(busName, type, flags), arrangement(arr)
    {
    }
    SpeakerArrangement getArrangement() const { return arrangement; }
    void setArrangement(SpeakerArrangement arr) { arrangement = arr; }
    void getInfo(BusInfo& info) const override;

private:
    SpeakerArrangement arrangement;
};

class EventBus : public Bus
{
public:
    EventBus(const TChar* busName, BusType type, int32 flags, int32 channelCount)
        : Bus(busName, type, flags), channelCount(channelCount)
    {
    }
    void getInfo(BusInfo& info) const override;

private:
    int32 channelCount;
};

// Owns its buses through unique_ptr, so they keep their addresses when the vector grows, and
// pointers to them stay valid until clear.
class BusList
{
public:
    BusList(MediaType type, BusDirection dir) : type(type), direction(dir) {}
    MediaType getType() const { return type; }
    BusDirection getDirection() const { return direction; }
    int32 size() const { return static_cast<int32>(buses.size()); }
    // Does no range check; the caller must have compared the index with 0 and size().
    Bus* at(int32 index) const { return buses[static_cast<size_t>(index)].get(); }
    void append(std::unique_ptr<Bus> bus) { buses.push_back(std::move(bus)); }
    void clear() { buses.clear(); }

private:
    MediaType type;
    BusDirection direction;
    std::vector<std::unique_ptr<Bus>> buses;
};

} // namespace Vst
} // namespace Steinberg
