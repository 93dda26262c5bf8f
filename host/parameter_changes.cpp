/*
 * Holds parameter changes as a list of queues, each with one parameter id and its points of sample
 * offset and value. A host fills the list through appendQueue or addParameterData, and the
 * processor reads it back by index. The list owns one reference to each queue and hands out plain
 * pointers without adding another, so a caller who keeps a queue past clear needs a reference of
 * its own.
 */
#include "host/parameter_changes.h"

namespace SundraxHost {

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= static_cast<int32>(points.size()))
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // The size before the append is the new point's index.
    index = static_cast<int32>(points.size());
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IParamValueQueue>(iid, static_cast<IParamValueQueue*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

ParameterChanges::~ParameterChanges()
{
    clear();
}

void ParameterChanges::clear()
{
    // Gives up the reference each queue has had since new. The pointers must go as well, or the
    // next clear would release them again.
    for (ParamValueQueue* q : queues)
        q->release();
    queues.clear();
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(queues.size()))
        return nullptr;
    return queues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // The first match wins when appendQueue has made several queues for one id.
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i]->getParameterId() == id)
        {
            index = static_cast<int32>(i);
            return queues[i];
        }
    index = static_cast<int32>(queues.size());
    return appendQueue(id);
}

ParamValueQueue* ParameterChanges::appendQueue(ParamID id)
{
    queues.push_back(new ParamValueQueue(id));
    return queues.back();
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IParameterChanges>(iid, static_cast<IParameterChanges*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

} // namespace SundraxHost
