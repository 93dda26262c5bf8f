/*
 * Waits in poll for registered descriptors or the next timer, whichever comes first, then calls
 * the handlers. Registration only edits two lists, which runUntil copies before dispatching.
 * Because a handler may change those lists during its call, each entry of a copy is looked up in
 * the live list again before its handler is called. There is no locking, so registration and
 * running belong on one thread.
 */
#include "host/run_loop.h"

#include <poll.h>

#include <algorithm>

namespace SundraxHost {

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    // Only the same pair is refused; one handler may watch several descriptors.
    if (stillRegistered(handler, fd))
        return kResultFalse;
    fds.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    // Removes every descriptor the handler watches, not just one.
    const auto end = std::remove_if(fds.begin(), fds.end(), [&](const Fd& f) { return f.handler == handler; });
    const bool found = end != fds.end();
    fds.erase(end, fds.end());
    return found ? kResultOk : kResultFalse;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    // A handler has at most one timer, so unregisterTimer needs no more than the handler to find
    // it.
    if (stillRegistered(handler))
        return kResultFalse;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(milliseconds));
    // The first tick comes one full period after registration.
    timers.push_back({handler, period, Clock::now() + period});
    return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    const auto end =
        std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; });
    const bool found = end != timers.end();
    timers.erase(end, timers.end());
    return found ? kResultOk : kResultFalse;
}

bool RunLoop::stillRegistered(Linux::IEventHandler* handler, int fd) const
{
    for (const Fd& f : fds)
        if (f.handler == handler && f.fd == fd)
            return true;
    return false;
}

bool RunLoop::stillRegistered(Linux::ITimerHandler* handler) const
{
    for (const Timer& t : timers)
        if (t.handler == handler)
            return true;
    return false;
}

bool RunLoop::runUntil(const std::function<bool()>& done, int ms)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        // Asked before the deadline is checked, so a condition that already holds gives true even
        // with `ms` at 0.
        if (done && done())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        Clock::time_point wake = deadline;
        for (const Timer& t : timers)
            wake = std::min(wake, t.due);
        // Rounded up: a wait cut short would spin until the timer is due.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();

        // A snapshot: handlers may change the lists while they run.
        const std::vector<Fd> watched = fds;
        std::vector<pollfd> polled;
        for (const Fd& f : watched)
            polled.push_back({f.fd, POLLIN, 0});
        // An overdue timer makes the wait negative, which poll would take as no time limit, hence
        // the floor of 0. If poll fails, for example when a signal interrupts it, `ready` is -1:
        // the descriptors are skipped and the timers still get their turn.
        const int ready = poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(wait, 0)));
        for (size_t i = 0; ready > 0 && i < polled.size(); ++i)
        {
            // An earlier handler in this pass may have unregistered this one, whose pointer may
            // then be dangling, so it is only compared and not called.
            if (polled[i].revents == 0 || !stillRegistered(watched[i].handler, watched[i].fd))
                continue;
            if (polled[i].revents & POLLNVAL)
            {
                // Closed without being unregistered: drop it, or poll would spin.
                unregisterEventHandler(watched[i].handler);
                continue;
            }
            watched[i].handler->onFDIsSet(watched[i].fd);
        }

        const std::vector<Timer> due = timers;
        for (const Timer& t : due)
        {
            // Read anew for each timer, because the handlers before it may have taken a while.
            const Clock::time_point at = Clock::now();
            if (t.due > at || !stillRegistered(t.handler))
                continue;
            for (Timer& mine : timers)
                if (mine.handler == t.handler)
                {
                    // Moved on before onTimer, which may change the list. With a period of 10, a
                    // tick due at 100 and served at 104 is next due at 110, so the rhythm holds;
                    // served at 125, 110 has already passed and the next is 135.
                    mine.due += mine.period;
                    if (mine.due <= at)
                        mine.due = at + mine.period; // a slow call makes no burst of ticks
                }
            t.handler->onTimer();
        }
    }
}

bool RunLoop::idle() const
{
    std::vector<pollfd> polled;
    for (const Fd& f : fds)
        polled.push_back({f.fd, POLLIN, 0});
    // A timeout of 0 makes poll answer at once, and nothing is read or dispatched.
    return poll(polled.data(), polled.size(), 0) <= 0;
}

tresult PLUGIN_API RunLoop::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<Linux::IRunLoop>(iid, static_cast<Linux::IRunLoop*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

} // namespace SundraxHost
