/*
 * Declares the processing component's host interface and the structs that describe its buses. A
 * bus is addressed by media type, direction and an index below the matching getBusCount, and the
 * same triple serves getBusInfo and activateBus.
 */
#pragma once
#include "vst3/ibstream.h"
#include "vst3/ipluginbase.h"

namespace Steinberg {
namespace Vst {

// kNumMediaTypes is the number of real types, 2, and not a type itself.
enum MediaTypes : int32 { kAudio = 0, kEvent, kNumMediaTypes };
enum BusDirections : int32 { kInput = 0, kOutput };
enum BusTypes : int32 { kMain = 0, kAux };
enum IoModes : int32 { kSimple = 0, kAdvanced, kOfflineProcessing };

struct BusInfo
{
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    // A combination of BusFlags bits.
    uint32 flags;
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// The processing half of a plug-in as the host sees it: buses, state, activation.
class IComponent : public IPluginBase
{
public:
    // Names the class of the matching edit controller, which the host can then create as a
    // separate object.
    virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;
    virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;
    virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult PLUGIN_API setActive(TBool state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    // What getState writes must be readable by setState, and the host also hands it to the
    // controller's setComponentState.
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;
    SUNDRAX_INTERFACE_ID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802)
};

} // namespace Vst
} // namespace Steinberg
