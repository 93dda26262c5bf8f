#pragma once
// Parameter changes as a careless or hostile host may hand them over, for
// tests, fuzzers and benchmarks: a queue whose point count is not the
// number of points it holds (up to 2^31 - 1), reads past its points that
// fail or give the last point again without end, and a list whose count is
// not the number of its queues, with absent queues among them. Each queue
// counts the reads made of it.

#include "host/parameter_changes.h"

#include <vector>

namespace SundraxHost {

// Holds its points as the ordinary queue does (add, addPoint).
class HostileQueue : public ParamValueQueue
{
public:
    using ParamValueQueue::ParamValueQueue;

    // The point count it reports; until set, the number of points held.
    void claim(int32 count)
    {
        claimed = count;
        claimSet = true;
    }
    // Reads past the points held give the last point again instead of failing.
    void setEndless(bool value) { endless = value; }
    // Past this many reads every read gives a point beyond any block, so
    // that a reader which does not stop by itself stops all the same.
    void setReadLimit(int64 limit) { readLimit = limit; }
    int64 reads() const { return readCount; }

    int32 PLUGIN_API getPointCount() override;
    // kResultFalse for an index outside the points held (unless endless).
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;

private:
    int32 claimed = 0;
    bool claimSet = false;
    bool endless = false;
    int64 readLimit = -1; // none
    int64 readCount = 0;
};

class HostileChanges : public FObject, public IParameterChanges
{
public:
    // Appends a queue, or an absent one for null; the claimed count follows
    // the number of queues until it is set.
    void append(IPtr<HostileQueue> queue) { queues.push_back(std::move(queue)); }
    void claim(int32 count)
    {
        claimed = count;
        claimSet = true;
    }

    int32 PLUGIN_API getParameterCount() override
    {
        return claimSet ? claimed : static_cast<int32>(queues.size());
    }
    // Null for an absent queue and for an index outside the list.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

private:
    std::vector<IPtr<HostileQueue>> queues;
    int32 claimed = 0;
    bool claimSet = false;
};

} // namespace SundraxHost
