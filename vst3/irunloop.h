#pragma once
// The host's run loop for Linux editor views. Linux has no process-wide event
// loop, so a view gets one from the host's IPlugFrame: it registers its file
// descriptors (called back when readable) and its timers there. The host
// calls every handler on its GUI thread, the thread of the IPlugView calls.

#include "vst3/funknown.h"

namespace Steinberg {
namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

// Plug-in side: told that a registered descriptor is readable.
class IEventHandler : public FUnknown
{
public:
    virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;
    SUNDRAX_INTERFACE_ID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983)
};

// Plug-in side: called about every registered period until unregistered.
class ITimerHandler : public FUnknown
{
public:
    virtual void PLUGIN_API onTimer() = 0;
    SUNDRAX_INTERFACE_ID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9)
};

// Host side, answered by the host's IPlugFrame.
class IRunLoop : public FUnknown
{
public:
    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;
    SUNDRAX_INTERFACE_ID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389)
};

} // namespace Linux
} // namespace Steinberg
