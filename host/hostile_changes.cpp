/*
 * Gives a reader of parameter changes the false counts and unusual reads a test has set up, while
 * the points themselves stay in the ordinary base queue.
 */
#include "host/hostile_changes.h"

#include <limits>

namespace SundraxHost {

int32 PLUGIN_API HostileQueue::getPointCount()
{
    return claimSet ? claimed : ParamValueQueue::getPointCount();
}

tresult PLUGIN_API HostileQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    const int32 held = ParamValueQueue::getPointCount();
    // Reads are counted even with no limit set. With a limit of 3, the fourth read is the first to
    // enter this branch.
    if (++readCount > readLimit && readLimit >= 0)
    {
        // Set first so that the value is defined even when the queue holds no point to copy.
        value = 0.0;
        ParamValueQueue::getPoint(held - 1, sampleOffset, value);
        sampleOffset = std::numeric_limits<int32>::max();
        return kResultOk;
    }
    if (endless && index >= held)
        index = held - 1;
    return ParamValueQueue::getPoint(index, sampleOffset, value);
}

IParamValueQueue* PLUGIN_API HostileChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(queues.size()))
        return nullptr;
    return queues[static_cast<size_t>(index)].get();
}

tresult PLUGIN_API HostileChanges::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IParameterChanges>(iid, static_cast<IParameterChanges*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

} // namespace SundraxHost
