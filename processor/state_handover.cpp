/*
 * Keeps eight doubles consistent with a counter that is odd while a set is being written and two
 * higher once it is done. Publishers claim the odd value by compare-exchange; take copies the
 * slots and accepts the copy only if the counter was even and unchanged around the reads; read
 * repeats take until it succeeds.
 */
#include "processor/state_handover.h"

namespace Sundrax {

// The low bit is cleared because an odd start would look like a write in progress, and publish
// would spin forever.
StateHandOver::StateHandOver(const double (&initial)[kCount], uint64_t completed) : sequence(completed & ~uint64_t{1})
{
    for (int i = 0; i < kCount; ++i)
        slots[i].store(initial[i], std::memory_order_relaxed);
}

void StateHandOver::publish(const double (&values)[kCount])
{
    uint64_t s = sequence.load(std::memory_order_relaxed);
    for (;;)
    {
        if ((s & 1u) != 0)
        {
            s = sequence.load(std::memory_order_relaxed);
            continue;
        }
        if (sequence.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed))
            break;
    }
    // Pairs with the acquire fence in take: a reader that saw any slot stored below also finds the
    // counter moved and drops its mixed copy.
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < kCount; ++i)
        slots[i].store(values[i], std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

bool StateHandOver::take(double (&values)[kCount], uint64_t& seen) const
{
    const uint64_t before = sequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0 || before == seen)
        return false;
    // Copied aside first, so a failed take leaves the caller's values and seen as they were.
    double copy[kCount];
    for (int i = 0; i < kCount; ++i)
        copy[i] = slots[i].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence.load(std::memory_order_relaxed) != before)
        return false;
    for (int i = 0; i < kCount; ++i)
        values[i] = copy[i];
    seen = before;
    return true;
}

void StateHandOver::read(double (&values)[kCount]) const
{
    uint64_t none = 1; // odd: never equal to a complete set
    while (!take(values, none))
    {
    }
}

} // namespace Sundrax
