#pragma once
// Hands a loaded parameter set from any thread to the audio thread without a
// lock: a sequence counter around eight atomic doubles. A value is never torn,
// and the audio thread takes a set only when it read all eight values of one
// publication; otherwise it keeps the old set and tries again next block.

#include <atomic>
#include <cstdint>

namespace Sundrax {

class StateHandOver
{
public:
    static constexpr int kCount = 8;

    // Any thread except the audio thread; concurrent publishers take turns.
    void publish(const double (&values)[kCount]);

    // Audio thread: copies the newest complete set when it is newer than
    // `seen`, and advances `seen`. Never waits.
    bool take(double (&values)[kCount], uint32_t& seen) const;

    // Any thread but the publisher's: copies the newest complete set, waiting
    // out a publication in progress. False when nothing was published yet.
    bool read(double (&values)[kCount]) const;

    // The sequence of the newest complete publication (0: none yet).
    uint32_t newest() const { return sequence.load(std::memory_order_acquire) & ~1u; }

private:
    std::atomic<uint32_t> sequence{0}; // odd while a publication is being written
    std::atomic<double> slots[kCount] = {};
};

} // namespace Sundrax
