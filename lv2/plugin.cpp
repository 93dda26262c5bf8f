// The LV2 plug-ins: the effect behind LV2's descriptor. Ports carry plain
// values as floats (see params/plain_floats.h for how they become the
// normalized doubles the effect runs on); `run` takes the values in force at
// its start, as hosts split `run` where automation points fall.

#include "lv2/ports.h"
#include "params/plain_floats.h"
#include "processor/effect.h"

#include <lv2/core/lv2.h>

#include <cstring>
#include <new>

namespace SundraxLv2 {

namespace {

struct Instance
{
    explicit Instance(const Layout& layout) : layout(layout) {}

    const Layout& layout;
    Sundrax::Effect effect;
    const float* control[kControlPortCount] = {};
    const float* in[2] = {};
    float* out[2] = {};
    // The port values last taken, as bits; none taken yet while `fresh`.
    uint32_t taken[Mini::kParamCount] = {};
    bool fresh = true;
    // The first run after activate puts its values in force at once, as a
    // reset does with the targets of the moment.
    bool snap = true;
};

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*, const LV2_Feature* const*)
{
    for (const Layout& layout : kLayouts)
        if (std::strcmp(descriptor->URI, layout.uri) == 0)
        {
            auto* instance = new (std::nothrow) Instance(layout);
            if (instance != nullptr)
                instance->effect.setup(rate);
            return instance;
        }
    return nullptr;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    auto* self = static_cast<Instance*>(handle);
    const Layout& layout = self->layout;
    if (port < kControlPortCount)
        self->control[port] = static_cast<const float*>(data);
    else if (port < layout.audioOut(0))
        self->in[port - layout.audioIn(0)] = static_cast<const float*>(data);
    else if (port < layout.portCount())
        self->out[port - layout.audioOut(0)] = static_cast<float*>(data);
}

void activate(LV2_Handle handle)
{
    auto* self = static_cast<Instance*>(handle);
    self->effect.reset();
    self->snap = true;
}

void run(LV2_Handle handle, uint32_t sampleCount)
{
    auto* self = static_cast<Instance*>(handle);
    // The mapping's arithmetic too must not depend on the host's rounding.
    Sundrax::FloatModeScope plainMode;
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
    {
        if (self->control[id] == nullptr)
            continue;
        const float value = *self->control[id];
        if (!self->fresh && portBits(value) == self->taken[id])
            continue;
        self->taken[id] = portBits(value);
        self->effect.setTarget(id, Mini::normalizedFromPlainFloat(id, value));
    }
    self->fresh = false;
    if (self->snap)
    {
        self->effect.reset();
        self->snap = false;
    }
    const bool mono = self->layout.channels == 1;
    Sundrax::Channels<float> io;
    io.in0 = self->in[0];
    io.in1 = mono ? self->in[0] : self->in[1];
    io.out = self->out;
    io.outCount = static_cast<int32_t>(self->layout.channels);
    // A count beyond what a block length can be is not a block.
    constexpr uint32_t kLargestBlock = 0x7FFFFFFFu;
    if (sampleCount > kLargestBlock)
        return;
    self->effect.process(io, static_cast<int32_t>(sampleCount));
}

void cleanup(LV2_Handle handle)
{
    delete static_cast<Instance*>(handle);
}

const void* extensionData(const char*)
{
    return nullptr;
}

constexpr LV2_Descriptor kDescriptors[] = {
    {kStereoUri, instantiate, connectPort, activate, run, nullptr, cleanup, extensionData},
    {kMonoUri, instantiate, connectPort, activate, run, nullptr, cleanup, extensionData},
};
static_assert(sizeof kDescriptors / sizeof kDescriptors[0] == sizeof kLayouts / sizeof kLayouts[0],
              "one descriptor a layout");

} // namespace

} // namespace SundraxLv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    constexpr uint32_t count = sizeof SundraxLv2::kDescriptors / sizeof SundraxLv2::kDescriptors[0];
    return index < count ? &SundraxLv2::kDescriptors[index] : nullptr;
}
