// e^x and 10^x against GNU MPFR's correctly rounded results: the hard cases
// the long scan found and a fresh scan, a uniform grid and random arguments
// over the ranges the engine uses and their margins, random arguments over
// the whole range, whole powers of ten and the special values. Also the
// parts on their own: the error of the fast path against its bound, and the
// accurate path everywhere, subnormal results included.
#include "processor/math/rounded_exp.h"
#include "tests/math/hard_case_scan.h"
#include "tests/math/mpfr_reference.h"
#include "tests/support/math_arguments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {

using HardCases::Function;
using MpfrReference::correctlyRounded;

double evaluate(Function f, double x)
{
    return f == Function::Exp ? Sundrax::Rounded::exp(x) : Sundrax::Rounded::exp10(x);
}

const char* nameOf(Function f)
{
    return f == Function::Exp ? "e^x" : "10^x";
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Every argument's result against MPFR; the first few mismatches described.
::testing::AssertionResult allMatch(Function f, const std::vector<double>& args, const char* what)
{
    size_t mismatches = 0;
    std::string first;
    for (double x : args)
    {
        const double got = evaluate(f, x);
        const double want = correctlyRounded(f, x);
        if (!sameBits(got, want) && mismatches++ < 5)
        {
            char line[160];
            std::snprintf(line, sizeof line, "\n  %s(%a) = %a, correctly rounded %a", nameOf(f), x, got, want);
            first += line;
        }
    }
    std::printf("%s, %s: %zu arguments, %zu mismatches\n", nameOf(f), what, args.size(), mismatches);
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " of " << args.size() << " " << what << first;
}

std::vector<double> uniformGrid(double lo, double hi, int count)
{
    std::vector<double> v;
    for (int i = 0; i <= count; ++i)
        v.push_back(lo + (hi - lo) * (static_cast<double>(i) / count));
    return v;
}

std::vector<double> randomIn(double lo, double hi, int count, uint64_t seed)
{
    std::mt19937_64 r(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v;
    for (int i = 0; i < count; ++i)
        v.push_back(d(r));
    return v;
}

// Random bit patterns: every exponent equally likely.
std::vector<double> randomBits(int count, uint64_t seed)
{
    std::mt19937_64 r(seed);
    std::vector<double> v;
    for (int i = 0; i < count; ++i)
    {
        const uint64_t bits = r();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        v.push_back(x);
    }
    return v;
}

struct Range
{
    Function f;
    double lo, hi;   // the engine's range with margins
    double wideLo, wideHi; // every argument with a result between 0 and infinity
};

const Range kRanges[] = {
    {Function::Exp, -1.0, 1.0, -746.0, 710.0},
    {Function::Exp10, -4.0, 1.0, -325.0, 310.0},
};

TEST(RoundedExp, MatchesMpfrOverTheEngineRangesAndBeyond)
{
    for (const Range& r : kRanges)
    {
        EXPECT_TRUE(allMatch(r.f, uniformGrid(r.lo, r.hi, 1000000), "uniform grid"));
        EXPECT_TRUE(allMatch(r.f, randomIn(r.lo, r.hi, 2000000, 11), "random"));
        EXPECT_TRUE(allMatch(r.f, randomIn(r.wideLo, r.wideHi, 300000, 12), "random, whole range"));
        EXPECT_TRUE(allMatch(r.f, randomBits(100000, 13), "random bits"));
    }
}

TEST(RoundedExp, MatchesMpfrOnHardCases)
{
    // The long scan's cases (all within 2^-30 of a last place of a middle),
    // and a fresh, shorter scan of each range.
    EXPECT_TRUE(allMatch(Function::Exp, MathArguments::expHardCases(), "kept hard cases"));
    EXPECT_TRUE(allMatch(Function::Exp10, MathArguments::exp10HardCases(), "kept hard cases"));
    for (const Range& r : kRanges)
    {
        std::vector<double> found;
        for (const HardCases::Case& c : HardCases::scan(r.f, r.lo, r.hi, 128, 20, 99))
            found.push_back(c.x);
        EXPECT_GT(found.size(), 100u) << "the scan found too few cases to mean anything";
        EXPECT_TRUE(allMatch(r.f, found, "scanned hard cases"));
    }
}

TEST(RoundedExp, MatchesMpfrOnSharedArgumentsAndSpecialValues)
{
    // The arguments the Windows build evaluates too (its results are
    // compared with these bit for bit), which include whole powers of ten
    // (10^23 lies exactly halfway), every rate's coefficients and the
    // special values.
    EXPECT_TRUE(allMatch(Function::Exp, MathArguments::expArguments(), "shared arguments"));
    EXPECT_TRUE(allMatch(Function::Exp10, MathArguments::exp10Arguments(), "shared arguments"));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Sundrax::Rounded::exp(inf), inf);
    EXPECT_EQ(Sundrax::Rounded::exp(-inf), 0.0);
    EXPECT_TRUE(std::isnan(Sundrax::Rounded::exp10(std::nan(""))));
    EXPECT_EQ(Sundrax::Rounded::exp10(23.0), 1e23);
    EXPECT_EQ(Sundrax::Rounded::exp10(-324.0), 0.0);
    EXPECT_EQ(Sundrax::Rounded::exp10(309.0), inf);
}

TEST(RoundedExp, FastPathStaysWithinItsBound)
{
    // The rounding test assumes the double-double is within 2^-69 of the
    // exact value; its analysis gives 2^-72.8. The worst seen must stay
    // below 2^-71.
    for (const Range& r : kRanges)
    {
        double worst = 0.0;
        for (double x : randomIn(r.lo, r.hi, 300000, 21))
        {
            const Sundrax::Rounded::Detail::FastResult fast = r.f == Function::Exp
                                                                  ? Sundrax::Rounded::Detail::fastExp(x)
                                                                  : Sundrax::Rounded::Detail::fastExp10(x);
            worst = std::max(worst, MpfrReference::relativeError(r.f, x, fast.hi, fast.lo, fast.scale));
        }
        std::printf("%s: fast path worst relative error 2^%.2f\n", nameOf(r.f), std::log2(worst));
        EXPECT_LT(worst, 0x1p-71) << nameOf(r.f);
    }
}

TEST(RoundedExp, AccuratePathAloneIsCorrectAndDecided)
{
    // Normal and subnormal results, near overflow and underflow.
    for (const Range& r : kRanges)
    {
        std::vector<double> args = randomIn(r.wideLo, r.wideHi, 30000, 31);
        for (double x : randomIn(r.lo, r.hi, 30000, 32))
            args.push_back(x);
        for (double x : r.f == Function::Exp ? MathArguments::expHardCases() : MathArguments::exp10HardCases())
            args.push_back(x);
        size_t wrong = 0, undecided = 0;
        for (double x : args)
        {
            if (std::fabs(x) < 0x1p-60)
                continue;
            bool decided = false;
            const double got = r.f == Function::Exp ? Sundrax::Rounded::Detail::slowExp(x, &decided)
                                                    : Sundrax::Rounded::Detail::slowExp10(x, &decided);
            wrong += !sameBits(got, correctlyRounded(r.f, x));
            undecided += !decided;
        }
        EXPECT_EQ(wrong, 0u) << nameOf(r.f);
        EXPECT_EQ(undecided, 0u) << nameOf(r.f);
    }
}

TEST(RoundedExp, HardCasesTakeTheAccuratePath)
{
    // The kept cases lie far closer to a middle than the fast path's bound:
    // each one must leave it undecided (or the bound would be wrong).
    for (Function f : {Function::Exp, Function::Exp10})
        for (double x : f == Function::Exp ? MathArguments::expHardCases() : MathArguments::exp10HardCases())
        {
            const auto fast = f == Function::Exp ? Sundrax::Rounded::Detail::fastExp(x)
                                                 : Sundrax::Rounded::Detail::fastExp10(x);
            EXPECT_FALSE(fast.decided) << nameOf(f) << "(" << x << ")";
        }
}

} // namespace
