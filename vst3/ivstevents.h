#pragma once
#include "vst3/funknown.h"

namespace Steinberg {
namespace Vst {

// Only carried through ProcessData; the plug-in has no event buses.
struct Event
{
    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        uint8 payload[24];
        int64 alignPayload;
    };
};

class IEventList : public FUnknown
{
public:
    virtual int32 PLUGIN_API getEventCount() = 0;
    virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;
    virtual tresult PLUGIN_API addEvent(Event& e) = 0;
    SUNDRAX_INTERFACE_ID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44)
};

} // namespace Vst
} // namespace Steinberg
