/*
 * Copies a bus's own data into the BusInfo of the host, the subclass adding its channel count.
 */
#include "vst3/bus.h"

#include <cstring>

namespace Steinberg {
namespace Vst {

void Bus::getInfo(BusInfo& info) const
{
    // Clearing first leaves zeros behind a short name instead of the caller's old bytes.
    std::memset(info.name, 0, sizeof(info.name));
    for (int i = 0; i < 128 && name[i] != 0; ++i)
        info.name[i] = name[i];
    info.busType = busType;
    info.flags = static_cast<uint32>(flags);
}

void AudioBus::getInfo(BusInfo& info) const
{
    info.channelCount = SpeakerArr::getChannelCount(arrangement);
    Bus::getInfo(info);
}

void EventBus::getInfo(BusInfo& info) const
{
    info.channelCount = channelCount;
    Bus::getInfo(info);
}

} // namespace Vst
} // namespace Steinberg
