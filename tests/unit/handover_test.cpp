// A state loaded on one thread while another processes: every set the audio
// side takes, and every record getState writes, is one whole loaded set.

#include "tests/unit/harness.h"

#include "processor/state_handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace SundraxTest;
using Sundrax::StateHandOver;

bool allEqual(const double (&v)[StateHandOver::kCount])
{
    for (double x : v)
        if (x != v[0])
            return false;
    return true;
}

const double kInitial[StateHandOver::kCount] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};

TEST(StateHandOver, TakesOnlyNewerPublications)
{
    StateHandOver h(kInitial);
    double v[StateHandOver::kCount] = {9, 9, 9, 9, 9, 9, 9, 9};
    uint64_t seen = h.newest();
    EXPECT_FALSE(h.take(v, seen)) << "nothing published yet";
    EXPECT_EQ(v[0], 9.0);
    h.read(v);
    EXPECT_EQ(v[7], 0.5) << "before any publication the initial set is read";
    v[0] = 9;

    const double a[StateHandOver::kCount] = {1, 2, 3, 4, 5, 6, 7, 8};
    h.publish(a);
    ASSERT_TRUE(h.take(v, seen));
    EXPECT_EQ(seen, h.newest());
    for (int i = 0; i < StateHandOver::kCount; ++i)
        EXPECT_EQ(v[i], a[i]);
    v[0] = 9;
    EXPECT_FALSE(h.take(v, seen)) << "already taken";
    EXPECT_EQ(v[0], 9.0);

    uint64_t other = 0; // a second reader keeps its own place
    EXPECT_TRUE(h.take(v, other));
}

// However many publications came before, the newest set is read whole and a
// new one is told from the last one taken: the counter does not come back to
// a value a reader has seen (a 32-bit one did after 2^31 publications, and a
// reader then found "nothing published" and slots it did not check).
TEST(StateHandOver, LongRunsCrossCounterBoundaries)
{
    for (uint64_t completed : {uint64_t{0xFFFFFFFE}, uint64_t{0x1FFFFFFFE}})
    {
        SCOPED_TRACE(completed);
        StateHandOver h(kInitial, completed);
        uint64_t seen = h.newest();
        double v[StateHandOver::kCount];
        for (double set = 1; set <= 2; ++set)
        {
            const double a[StateHandOver::kCount] = {set, set, set, set, set, set, set, set};
            h.publish(a);
            EXPECT_NE(h.newest(), seen);
            for (double& x : v)
                x = -1;
            h.read(v);
            EXPECT_EQ(v[0], set);
            EXPECT_EQ(v[7], set);
            ASSERT_TRUE(h.take(v, seen)) << "publication " << set;
            EXPECT_EQ(v[3], set);
            EXPECT_FALSE(h.take(v, seen));
        }
    }
}

// Two publishers take turns; the reader never sees a set mixed from two
// publications, and sees each publisher's sets in the order they were made.
TEST(StateHandOver, ReaderNeverSeesAMixedSet)
{
    StateHandOver h(kInitial);
    constexpr int kSets = 200000;
    std::atomic<int> running{2};
    auto publisher = [&](double base) {
        double v[StateHandOver::kCount];
        for (int i = 1; i <= kSets; ++i)
        {
            for (double& x : v)
                x = base + i;
            h.publish(v);
        }
        running.fetch_sub(1);
    };
    std::thread first(publisher, 0.0);
    std::thread second(publisher, 1e6);

    uint64_t seen = 0;
    double lastOf[2] = {0.0, 0.0};
    int taken = 0;
    bool whole = true, ordered = true;
    double v[StateHandOver::kCount];
    while (running.load() > 0 || h.newest() != seen)
    {
        if (!h.take(v, seen))
            continue;
        ++taken;
        whole = whole && allEqual(v);
        const int who = v[0] >= 1e6 ? 1 : 0;
        ordered = ordered && v[0] > lastOf[who];
        lastOf[who] = v[0];
    }
    first.join();
    second.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ordered);
    EXPECT_GE(taken, 1);
    EXPECT_EQ(h.newest(), 2u * 2 * kSets) << "every publication counted once";
    EXPECT_TRUE(v[0] == kSets || v[0] == 1e6 + kSets) << "the last take is the last publication";
}

// The host loads states on its own thread while the audio thread processes;
// between blocks the processor reports one whole loaded set, and a bypass
// that comes with the set acts with it.
TEST(StateHandOver, ProcessorAdoptsWholeStatesFromAnotherThread)
{
    Plugin p;
    ASSERT_EQ(p.setup(48000.0), kResultOk);
    const auto a = record(uniform(0.25)); // bypass off
    const auto b = record(uniform(0.75)); // bypass on
    ASSERT_EQ(p.load(a), kResultOk);

    constexpr int kLoads = 4000;
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    std::thread loader([&] {
        for (int i = 0; i < kLoads; ++i)
            if (p.load(i % 2 == 0 ? b : a) != kResultOk)
                refused.fetch_add(1);
        done.store(true);
    });

    const int32 n = 32;
    const auto x = sine(n, 1000.0, 48000.0, 0.5);
    int blocks = 0, mixed = 0;
    while (!done.load() || blocks < 100)
    {
        Block<double> block(2, 2, n);
        block.setInput(0, x);
        block.setInput(1, x);
        block.run(p.audio.get());
        ++blocks;
        const Values t = p.targets();
        bool whole = true;
        for (double v : t)
            whole = whole && v == t[0] && (v == 0.25 || v == 0.75);
        mixed += !whole;
    }
    loader.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(mixed, 0) << "of " << blocks << " blocks";

    // The last load (a) is adopted by the next block: no bypass, and the
    // 0.25 levels from its first sample.
    Block<double> block(2, 2, n);
    block.setInput(0, x);
    block.setInput(1, x);
    block.run(p.audio.get());
    EXPECT_EQ(p.targets(), uniform(0.25));
    bool copies = true;
    for (int32 k = 0; k < n; ++k)
        copies = copies && block.out[0][k] == x[k];
    EXPECT_FALSE(copies);
}

} // namespace

namespace {

// A host may save the project (getState, user-interface thread) while it
// loads states on another thread and the audio thread processes: every
// record it writes is one whole set.
TEST(StateHandOver, GetStateOnAThirdThreadReportsWholeSets)
{
    Plugin p;
    ASSERT_EQ(p.setup(48000.0), kResultOk);
    const auto a = record(uniform(0.25));
    const auto b = record(uniform(0.75));
    ASSERT_EQ(p.load(a), kResultOk);

    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; !stop.load(); ++i)
            p.load(i % 2 == 0 ? b : a);
    });
    std::thread audio([&] {
        Block<double> block(2, 2, 4);
        while (!stop.load())
            block.run(p.audio.get());
    });
    int mixed = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const Values t = p.targets();
        for (double v : t)
            if (v != t[0])
            {
                ++mixed;
                break;
            }
    }
    stop.store(true);
    loader.join();
    audio.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
