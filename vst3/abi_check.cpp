// Compile-time pins of every structure layout the host shares with us.
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ipluginfactory.h"
#include "vst3/iplugview.h"
#include "vst3/ivsteditcontroller.h"

#include <cstddef>

namespace Steinberg {
namespace Vst {

// These widths are the base of every sum below: a TBool of four bytes or a char16 of four would
// move each field behind it, and the build stops here instead of host and plug-in reading
// different bytes.
static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(tresult) == 4, "basic types");
// 128 UTF-16 units of two bytes each, with the terminator counted among the 128.
static_assert(sizeof(String128) == 256, "String128");

// Three 4-byte fields (12) come before the 256-byte name, which ends at 268; the two 4-byte fields
// behind it end at 276, so there is no padding to absorb a change.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4, "BusInfo");
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
                  offsetof(BusInfo, flags) == 272,
              "BusInfo fields");
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4, "RoutingInfo");

// The three 4-byte fields in front end at 12, and the double needs a multiple of 8, so four bytes
// of padding put sampleRate at 16.
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8, "ProcessSetup");
static_assert(offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup fields");
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8, "AudioBusBuffers");
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16,
              "AudioBusBuffers fields");
// Five 4-byte fields take 20 bytes, padded to 24, then seven pointers of 8 bytes make 80. The sum
// holds only for a 64-bit build.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8, "ProcessData");
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, inputParameterChanges) == 40 &&
                  offsetof(ProcessData, processContext) == 72,
              "ProcessData fields");
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8, "ProcessContext");
// samplesToNextClock ends at 108; the 8-byte alignment adds four bytes at the tail and gives 112.
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, frameRate) == 96 &&
                  offsetof(ProcessContext, samplesToNextClock) == 104,
              "ProcessContext fields");
static_assert(sizeof(Event) == 48 && alignof(Event) == 8, "Event");

static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8, "ParameterInfo");
// The id (4) and three String128 texts (768) put stepCount at 772, so the double behind it falls
// on 776, a multiple of 8, without padding.
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
                  offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, flags) == 788,
              "ParameterInfo fields");

// Interfaces carry no data: one table pointer each.
static_assert(sizeof(IComponent) == sizeof(void*) && sizeof(IAudioProcessor) == sizeof(void*), "interfaces");

} // namespace Vst

static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4, "PFactoryInfo");
static_assert(offsetof(PFactoryInfo, email) == 320 && offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo fields");
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4, "PClassInfo");
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4, "PClassInfo2");
// The first 116 bytes match the size of PClassInfo, so the added fields start where that structure
// ends.
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120 &&
                  offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312 &&
                  offsetof(PClassInfo2, sdkVersion) == 376,
              "PClassInfo2 fields");
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4, "PClassInfoW");
// The wide texts take two bytes a unit, so a name of 64 units spans 128 bytes, from 52 to 180;
// subCategories stays 8-bit and spans 128 bytes as well.
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
                  offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
                  offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568,
              "PClassInfoW fields");
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4, "ViewRect");

} // namespace Steinberg
