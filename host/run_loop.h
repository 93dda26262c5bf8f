#pragma once
// The host side of a Linux editor: a run loop on poll() that calls the view's
// registered descriptor and timer handlers (the host's plug frame hands it to
// the view). Everything runs on the thread that calls run(), as a host's GUI
// thread would.

#include "vst3/fobject.h"
#include "vst3/irunloop.h"

#include <chrono>
#include <functional>
#include <vector>

namespace SundraxHost {

using namespace Steinberg;

class RunLoop : public FObject, public Linux::IRunLoop
{
public:
    // Handlers are not held: a view unregisters before it goes (its
    // removed(), or its destructor when a host released it without one). A
    // handler may (un)register itself and others from inside its own call.
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    // Runs the handlers until `done` answers true (checked after every
    // dispatch) or `ms` milliseconds have passed, whichever comes first; a
    // handler that outlasts the deadline ends the run when it returns.
    // True when `done` was reached.
    bool runUntil(const std::function<bool()>& done, int ms);
    void runFor(int ms) { runUntil({}, ms); }

    // True when no registered descriptor has anything to read right now.
    bool idle() const;

    size_t eventHandlerCount() const { return fds.size(); }
    size_t timerCount() const { return timers.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Fd
    {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Clock::duration period;
        Clock::time_point due;
    };
    bool stillRegistered(Linux::IEventHandler* handler, int fd) const;
    bool stillRegistered(Linux::ITimerHandler* handler) const;

    std::vector<Fd> fds;
    std::vector<Timer> timers;
};

} // namespace SundraxHost
