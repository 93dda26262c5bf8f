#pragma once
// The host's parameter-change lists: one queue of points per parameter.

#include "vst3/fobject.h"
#include "vst3/ivstparameterchanges.h"

#include <memory>
#include <utility>
#include <vector>

namespace SundraxHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

class ParamValueQueue : public FObject, public IParamValueQueue
{
public:
    explicit ParamValueQueue(ParamID id) : id(id) {}

    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(points.size()); }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    // Appends a point; points are kept in the order they are added.
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    void add(int32 sampleOffset, ParamValue value) { points.emplace_back(sampleOffset, value); }

private:
    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

class ParameterChanges : public FObject, public IParameterChanges
{
public:
    ParameterChanges() = default;
    ~ParameterChanges() override;

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    // Finds the queue of `id` or appends a new one.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    // Always appends a new queue, even for an id that already has one.
    ParamValueQueue* appendQueue(ParamID id);
    void clear();

private:
    std::vector<ParamValueQueue*> queues;
};

} // namespace SundraxHost
