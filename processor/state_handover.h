#pragma once
// Hands a loaded parameter set from any thread to the audio thread without a
// lock: a sequence counter around eight atomic doubles. A value is never torn,
// and the audio thread takes a set only when it read all eight values of one
// publication; otherwise it keeps the old set and tries again next block.
//
// The slots always hold a complete set: the one given at construction until
// the first publication. The counter has 64 bits, so it never comes back to a
// value a reader has seen (at one publication a nanosecond it would take
// centuries to wrap).

#include <atomic>
#include <cstdint>

namespace Sundrax {

class StateHandOver
{
public:
    static constexpr int kCount = 8;

    explicit StateHandOver(const double (&initial)[kCount]) : StateHandOver(initial, 0) {}
    // Starts the counter at `completed` (an even number) instead of 0, as if
    // that many publication steps had been made; for tests of long runs.
    StateHandOver(const double (&initial)[kCount], uint64_t completed);

    // Any thread except the audio thread; concurrent publishers take turns.
    void publish(const double (&values)[kCount]);

    // Audio thread: copies the newest complete set when it is newer than
    // `seen`, and advances `seen`. Never waits.
    bool take(double (&values)[kCount], uint64_t& seen) const;

    // Any thread but the publisher's: copies the newest complete set, waiting
    // out a publication in progress.
    void read(double (&values)[kCount]) const;

    // The sequence of the newest complete set (the initial set's until the
    // first publication).
    uint64_t newest() const { return sequence.load(std::memory_order_acquire) & ~uint64_t{1}; }

private:
    std::atomic<uint64_t> sequence; // odd while a publication is being written
    std::atomic<double> slots[kCount];

    static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<double>::is_always_lock_free,
                  "the audio thread must never wait on a lock");
};

} // namespace Sundrax
