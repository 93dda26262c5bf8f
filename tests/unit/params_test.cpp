/*
 * Tables of cases with worked-out results pin down the conversions between normalized values in
 * [0, 1], plain values in a row's own unit, and display text. The linear mappings are checked in
 * both directions at the ends of the ranges, beyond them and for values that are not finite, then
 * the text writer and reader follow. The read-back test joins the two text functions and takes
 * ranges and units from specs, so it follows the table, whereas the literal cases fail when a
 * range such as -60 to -6 changes.
 */
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace Mini;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ClampCase
{
    double in;
    double expected;
};

TEST(Params, ClampBringsEveryValueIntoRange)
{
    // Infinity of either sign goes to 0 like NaN, while the largest finite double goes to 1.
    // Finiteness therefore has to be decided before the upper bound is compared, or +inf would
    // come out as 1.
    const ClampCase cases[] = {
        {kNaN, 0.0}, {kInf, 0.0}, {-kInf, 0.0}, {-0.5, 0.0}, {0.0, 0.0},
        {0.25, 0.25}, {1.0, 1.0}, {1.5, 1.0}, {std::numeric_limits<double>::max(), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampNormalized(c.in), c.expected) << "in " << c.in;
}

struct MapCase
{
    uint32_t id;
    double in;
    double expected;
};

TEST(Params, NormalizedToPlainIsLinearOverTheRowAndClamped)
{
    // Threshold runs from -60 to -6 and Output from -36 to 6, so the Output default of 5/7 gives
    // -36 + 42 * 5/7 = -6. Ids 8 and up have no row: -7.5 comes back as it went in, not even
    // clamped.
    const MapCase cases[] = {
        {kThreshold, 0.0, -60.0}, {kThreshold, 1.0, -6.0},   {kOutput, 1.0, 6.0},
        {kOutput, 0.0, -36.0},    {kFundamental, 0.5, 50.0}, {kThreshold, kNaN, -60.0},
        {kThreshold, kInf, -60.0}, {kThreshold, -kInf, -60.0}, {kFundamental, 1.5, 100.0},
        {kFundamental, -0.2, 0.0}, {kBypass, 0.3, 0.3},      {kOutput, kOutputDefaultNormalized, -6.0},
        {8, 0.3, 0.3},            {9, 0.3, 0.3},             {0xFFFFFFFFu, -7.5, -7.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(normalizedParamToPlain(c.id, c.in), c.expected, 1e-12) << "id " << c.id << " in " << c.in;
}

TEST(Params, PlainToNormalizedIsLinearOverTheRowAndClamped)
{
    // The inverse subtracts the minimum and divides by the width: -20 on Threshold gives (-20 +
    // 60) / 54 = 40/54. Plain values outside the row end at 0 or 1, but +inf gives 0, not the top.
    const MapCase cases[] = {
        {kThreshold, -70.0, 0.0}, {kThreshold, 0.0, 1.0},           {kOutput, -6.0, 5.0 / 7.0},
        {kThreshold, -20.0, 40.0 / 54.0}, {kDivide16, 100.0, 1.0},  {kDivide2, 45.0, 0.45},
        {kThreshold, kNaN, 0.0},  {kThreshold, kInf, 0.0},          {kBypass, 0.7, 0.7},
        {9, 42.0, 42.0},          {8, -3.0, -3.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(plainParamToNormalized(c.id, c.in), c.expected, 1e-12) << "id " << c.id << " in " << c.in;
    // NaN needs its own check because it compares unequal to everything, so EXPECT_NEAR could not
    // accept it.
    EXPECT_TRUE(std::isnan(plainParamToNormalized(9, kNaN))) << "ids above 7 pass their value through untouched";
}

struct TextCase
{
    uint32_t id;
    double normalized;
    const char* text;
};

TEST(Params, DisplayTexts)
{
    // Threshold at 0.48 is -60 + 0.48 * 54 = -34.08, shown rounded as -34.1. Values are clamped
    // before they are printed, so Output at 2.0 reads as its maximum, and Bypass turns on at 0.5
    // exactly.
    const TextCase cases[] = {
        {kThreshold, 0.48, "-34.1 dBFS"}, {kFundamental, 0.65, "65.0 %"}, {kOutput, kOutputDefaultNormalized, "-6.0 dB"},
        {kDivide8, 0.0, "0.0 %"},         {kDivide16, 1.0, "100.0 %"},    {kThreshold, kNaN, "-60.0 dBFS"},
        {kOutput, 2.0, "6.0 dB"},         {kBypass, 0.5, "On"},           {kBypass, 0.49, "Off"},
        {kBypass, 1.0, "On"},             {kBypass, kNaN, "Off"},         {kBypass, 0.0, "Off"},
    };
    for (const auto& c : cases)
    {
        // The buffer starts with other text, so a call that returned true without writing anything
        // would fail the comparison below.
        char text[kValueTextSize] = "unchanged";
        ASSERT_TRUE(formatValue(c.id, c.normalized, text)) << "id " << c.id;
        EXPECT_STREQ(text, c.text) << "id " << c.id << " value " << c.normalized;
    }
    char text[kValueTextSize] = "unchanged";
    EXPECT_FALSE(formatValue(8, 0.5, text));
}

// Every continuous row shows one decimal, a space and its unit, and reading
// the text back lands within the display's half step of the value.
TEST(Params, DisplayTextsReadBackWithinDisplayPrecision)
{
    // The loop relies on the continuous rows having the ids below kBypass. Bypass itself shows a
    // word without number or unit and would fail these checks.
    for (uint32_t id = 0; id < kBypass; ++id)
        for (double n : {0.0, 0.001, 0.123, 0.48, 0.5, 0.777, 0.999, 1.0})
        {
            char text[kValueTextSize];
            ASSERT_TRUE(formatValue(id, n, text));
            const std::string s(text);
            const std::string unitTail = std::string(" ") + specs[id].unit;
            // Guards the subtraction below, which is unsigned and would wrap round if the text
            // were shorter than its unit.
            ASSERT_GT(s.size(), unitTail.size());
            EXPECT_EQ(s.substr(s.size() - unitTail.size()), unitTail) << s;
            const std::string number = s.substr(0, s.size() - unitTail.size());
            const size_t dot = number.find('.');
            ASSERT_NE(dot, std::string::npos) << s;
            EXPECT_EQ(number.size() - dot - 1, 1u) << s;

            // Starts outside the normalized range, so a parse that reports success without storing
            // a value cannot pass for any n.
            double back = -1.0;
            ASSERT_TRUE(parseValue(id, text, back)) << s;
            // Rounding to one decimal moves the plain value by up to 0.05. On Threshold, 54 wide,
            // that is 0.05 / 54, about 0.00093 normalized; the extra 1e-12 below absorbs rounding
            // in the arithmetic.
            const double halfStepNormalized = 0.05 / (specs[id].max - specs[id].min);
            EXPECT_NEAR(back, n, halfStepNormalized + 1e-12) << s;
        }
}

struct ParseCase
{
    uint32_t id;
    const char* text;
    bool ok;
    double expected; // for a refused text: the sentinel, which must survive
};

TEST(Params, ReadingTexts)
{
    // No accepted text in the table yields 0.375, so finding it afterwards shows that the caller's
    // value was left alone.
    constexpr double kSentinel = 0.375;
    // Numbers out of range are accepted and clamped: "250" on a percent row gives 1, and "1e1" is
    // 10 dB, above Output's 6, so also 1. "inf" and "nan" count as numbers too and end at 0
    // instead of being refused.
    const ParseCase cases[] = {
        // Bypass: "On" exactly, or a leading number above 0; always accepted.
        {kBypass, "On", true, 1.0},
        {kBypass, "on", true, 0.0},
        {kBypass, "Off", true, 0.0},
        {kBypass, " On", true, 0.0},
        {kBypass, "On ", true, 0.0},
        {kBypass, "2", true, 1.0},
        {kBypass, "0.1", true, 1.0},
        {kBypass, "-1", true, 0.0},
        {kBypass, "0", true, 0.0},
        {kBypass, "", true, 0.0},
        {kBypass, "abc", true, 0.0},
        // Continuous rows: a leading number in the row's unit, the rest ignored.
        {kThreshold, "-20 dBFS", true, (-20.0 + 60.0) / 54.0},
        {kThreshold, "  -20", true, (-20.0 + 60.0) / 54.0},
        {kThreshold, "-70", true, 0.0},
        {kThreshold, "inf", true, 0.0},
        {kThreshold, "nan", true, 0.0},
        {kFundamental, "50 %", true, 0.5},
        {kFundamental, "250", true, 1.0},
        {kOutput, "-6 dB", true, 5.0 / 7.0},
        {kOutput, "1e1", true, 1.0},
        {kThreshold, "abc", false, kSentinel},
        {kThreshold, "", false, kSentinel},
        {kDivide4, "dB -3", false, kSentinel},
        {8, "0.5", false, kSentinel},
        {9, "On", false, kSentinel},
    };
    for (const auto& c : cases)
    {
        // Set again for each case, otherwise a refused text would be compared with the result of
        // the case before it.
        double n = kSentinel;
        EXPECT_EQ(parseValue(c.id, c.text, n), c.ok) << "id " << c.id << " text \"" << c.text << "\"";
        EXPECT_NEAR(n, c.expected, 1e-12) << "id " << c.id << " text \"" << c.text << "\"";
    }
}

} // namespace
