// Compile-time pins of every structure layout the host shares with us.
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"

#include <cstddef>

namespace Steinberg {
namespace Vst {

static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(tresult) == 4, "basic types");
static_assert(sizeof(String128) == 256, "String128");

static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4, "BusInfo");
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
                  offsetof(BusInfo, flags) == 272,
              "BusInfo fields");
static_assert(sizeof(RoutingInfo) == 12, "RoutingInfo");

static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8, "ProcessSetup");
static_assert(offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup fields");
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8, "AudioBusBuffers");
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16,
              "AudioBusBuffers fields");
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8, "ProcessData");
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, inputParameterChanges) == 40 &&
                  offsetof(ProcessData, processContext) == 72,
              "ProcessData fields");
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8, "ProcessContext");
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, frameRate) == 96 &&
                  offsetof(ProcessContext, samplesToNextClock) == 104,
              "ProcessContext fields");
static_assert(sizeof(Event) == 48 && alignof(Event) == 8, "Event");

// Interfaces carry no data: one table pointer each.
static_assert(sizeof(IComponent) == sizeof(void*) && sizeof(IAudioProcessor) == sizeof(void*), "interfaces");

} // namespace Vst
} // namespace Steinberg
