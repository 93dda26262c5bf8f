// Plain values carried as 32-bit floats, and the normalized doubles they
// are read as.
#include "params/plain_floats.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace Mini;

// Whole numbers, halves and quarters such as -12.25 have no rounding error as floats. Widening
// them to double changes nothing, so both readings must agree to the last bit and the comparison
// has no tolerance.
TEST(PlainFloats, ValuesExactInAFloatReadAsATextEntryReadsThem)
{
    const struct
    {
        uint32_t id;
        float plain;
    } cases[] = {{kThreshold, -60.0f}, {kThreshold, -33.0f}, {kThreshold, -6.0f},  {kThreshold, -33.5f},
                 {kThreshold, -20.0f}, {kFundamental, 0.0f}, {kDivide2, 50.0f},    {kDivide16, 100.0f},
                 {kDivide4, 12.5f},    {kDivide8, 65.0f},    {kOutput, -6.0f},     {kOutput, -36.0f},
                 {kOutput, 6.0f},      {kOutput, 0.0f},      {kOutput, -12.25f},   {kBypass, 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(normalizedFromPlainFloat(c.id, c.plain), plainParamToNormalized(c.id, c.plain))
            << specs[c.id].name << " " << c.plain;
}

TEST(PlainFloats, DefaultsAndPresetsComeBackAsTheDoublesTheyWereWrittenFrom)
{
    // A float keeps 24 significant bits, so several normalized doubles can share one float. The
    // reader has to pick the very double that was written, not a close neighbour, which is why
    // this is an exact comparison.
    for (uint32_t id = 0; id < kParamCount; ++id)
        EXPECT_EQ(normalizedFromPlainFloat(id, plainFloat(id, specs[id].defaultNormalized)), specs[id].defaultNormalized)
            << specs[id].name;
    for (const Preset& p : presets)
        for (uint32_t id = 0; id < kParamCount; ++id)
            EXPECT_EQ(normalizedFromPlainFloat(id, plainFloat(id, p.values[id])), p.values[id]) << p.name << " " << id;
    // The float Threshold's default arrives as, and what a plain reading gives.
    EXPECT_EQ(plainFloat(kThreshold, 0.48), -34.08f);
    // The linear mapping alone misses 0.48 by a rounding error even from the double -34.08, so
    // normalizedFromPlainFloat has to do more than call it.
    EXPECT_NE(plainParamToNormalized(kThreshold, -34.08), 0.48);
}

TEST(PlainFloats, EveryFloatReadsAsAValueThatStandsForTheSameFloat)
{
    // The fixed default keeps runs repeatable. SEED in the environment selects another sequence,
    // and the failure messages print the seed so that a failing run can be repeated; text that is
    // not a number counts as 0.
    const unsigned seed = std::getenv("SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SEED"))) : 17u;
    std::mt19937 random(seed);
    for (uint32_t id = 0; id < kBypass; ++id)
    {
        std::uniform_real_distribution<float> plain(static_cast<float>(specs[id].min), static_cast<float>(specs[id].max));
        for (int i = 0; i < 20000; ++i)
        {
            const float f = plain(random);
            const double n = normalizedFromPlainFloat(id, f);
            // Written as two comparisons that must hold, so NaN fails here as well.
            ASSERT_TRUE(n >= 0.0 && n <= 1.0) << "seed " << seed;
            ASSERT_EQ(plainFloat(id, n), f) << specs[id].name << " seed " << seed;
        }
    }
}

TEST(PlainFloats, OutOfRangeAndNotFiniteActAsTheTableClampsThem)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(normalizedFromPlainFloat(kThreshold, std::nanf("")), 0.0);
    EXPECT_EQ(normalizedFromPlainFloat(kThreshold, kInf), 0.0);
    EXPECT_EQ(normalizedFromPlainFloat(kThreshold, -kInf), 0.0);
    // A finite value far above the range is clamped to the top, unlike infinity, which goes to the
    // bottom as in clampNormalized.
    EXPECT_EQ(normalizedFromPlainFloat(kThreshold, 1e30f), 1.0);
    EXPECT_EQ(normalizedFromPlainFloat(kFundamental, -1e-30f), 0.0);
    // Percent rows start at 0, where floats are very dense, so even 1e-30 is read linearly and not
    // flattened to 0.
    EXPECT_EQ(normalizedFromPlainFloat(kFundamental, 1e-30f), plainParamToNormalized(kFundamental, 1e-30f));
    EXPECT_EQ(normalizedFromPlainFloat(9, 0.25f), 0.25);
    // No normalized double maps back to a value this close to 0 on a range
    // that does not start there: the plain reading, found in bounded time.
    EXPECT_EQ(normalizedFromPlainFloat(kOutput, 3.9e-35f), plainParamToNormalized(kOutput, 3.9e-35f));
}

TEST(PlainFloats, ShortestTextReadsBackAsTheSameFloat)
{
    // Whole numbers keep a ".0", and 1234567 is written out in digits without an exponent.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{-34.08f, "-34.08"}, {65.0f, "65.0"}, {0.0f, "0.0"},        {100.0f, "100.0"},
                 {-6.0f, "-6.0"},     {0.005f, "0.005"}, {-0.25f, "-0.25"}, {1234567.0f, "1234567.0"}};
    for (const auto& c : cases)
    {
        char text[kFloatTextSize];
        EXPECT_TRUE(shortestFloatText(c.value, text));
        EXPECT_STREQ(text, c.text);
        // The text need not equal the float's exact value, just lie nearer to it than to any other
        // float: "-34.08" read as a double differs from -34.08f but narrows to it.
        EXPECT_EQ(static_cast<float>(std::strtod(text, nullptr)), c.value);
    }
    // A finite value can be refused too, here a very small one. The buffer is printed if a check
    // fails, so it must hold a terminated string even after a refusal; after infinity it must be
    // empty.
    char text[kFloatTextSize];
    EXPECT_FALSE(shortestFloatText(2.5e-38f, text)) << text;
    EXPECT_FALSE(shortestFloatText(std::numeric_limits<float>::infinity(), text)) << text;
    EXPECT_STREQ(text, "");
}

} // namespace
