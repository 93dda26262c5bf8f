// Every argument the engine hands to e^x and 10^x in the pinned renders and
// the cross-platform set, against MPFR. The processor is made in this
// process and rendered as the plug-in tests render it; the linker routes
// its calls of the two functions through recorders (--wrap), so the
// arguments are the very ones the engine used.
#include "processor/math/rounded_exp.h"
#include "processor/processor.h"
#include "tests/math/mpfr_reference.h"
#include "tests/support/pinned_renders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

std::unordered_set<uint64_t>* recordingExp = nullptr;
std::unordered_set<uint64_t>* recordingExp10 = nullptr;

void record(std::unordered_set<uint64_t>* into, double x)
{
    if (!into)
        return;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    into->insert(bits);
}

} // namespace

extern "C" {
double __real__ZN7Sundrax7Rounded3expEd(double x);
double __real__ZN7Sundrax7Rounded5exp10Ed(double x);

double __wrap__ZN7Sundrax7Rounded3expEd(double x)
{
    record(recordingExp, x);
    return __real__ZN7Sundrax7Rounded3expEd(x);
}

double __wrap__ZN7Sundrax7Rounded5exp10Ed(double x)
{
    record(recordingExp10, x);
    return __real__ZN7Sundrax7Rounded5exp10Ed(x);
}
}

namespace {

using HardCases::Function;

size_t mismatches(Function f, const std::unordered_set<uint64_t>& args)
{
    size_t wrong = 0;
    for (uint64_t bits : args)
    {
        double x;
        std::memcpy(&x, &bits, sizeof x);
        const double got = f == Function::Exp ? __real__ZN7Sundrax7Rounded3expEd(x)
                                              : __real__ZN7Sundrax7Rounded5exp10Ed(x);
        const double want = MpfrReference::correctlyRounded(f, x);
        if (std::memcmp(&got, &want, sizeof got) != 0 && wrong++ < 5)
            ADD_FAILURE() << (f == Function::Exp ? "e^" : "10^") << std::hexfloat << x << " = " << got
                          << ", correctly rounded " << want;
    }
    return wrong;
}

TEST(RenderArguments, EveryArgumentThePinnedRendersUseRoundsCorrectly)
{
    std::unordered_set<uint64_t> expArgs, exp10Args;
    recordingExp = &expArgs;
    recordingExp10 = &exp10Args;
    Steinberg::FUnknown* unknown = Sundrax::Processor::create(nullptr);
    const auto component = Steinberg::queryTo<Steinberg::Vst::IComponent>(unknown);
    unknown->release();
    ASSERT_TRUE(component);
    ASSERT_EQ(component->initialize(nullptr), Steinberg::kResultOk);
    // The engine's arithmetic does not depend on the sample size or the
    // block size: one render of each case gives every argument.
    for (const PinnedRenders::Pinned& p : PinnedRenders::pinnedCases())
        PinnedRenders::render(component.get(), p.job, Steinberg::Vst::kSample64, p.blocks.back());
    for (const PinnedRenders::Identity& r : PinnedRenders::identitySet())
        if (r.sampleSize == Steinberg::Vst::kSample64)
            PinnedRenders::render(component.get(), r.job, r.sampleSize, r.block);
    recordingExp = recordingExp10 = nullptr;
    component->terminate();

    EXPECT_GT(expArgs.size(), 50u);
    EXPECT_GT(exp10Args.size(), 100000u);
    EXPECT_EQ(mismatches(Function::Exp, expArgs), 0u);
    EXPECT_EQ(mismatches(Function::Exp10, exp10Args), 0u);
    std::printf("distinct arguments: e^x %zu, 10^x %zu\n", expArgs.size(), exp10Args.size());
}

} // namespace
