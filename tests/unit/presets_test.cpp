/*
 * Checks the preset table against a second copy of its values, then the two lookups built on it:
 * matchedPreset, from a set of values to an index, and findPreset, from a typed number or name to
 * an index. Both answer with a zero-based index, or -1 when nothing fits. The lookup by values is
 * tested first with exact rows and then with single values moved just inside and just outside the
 * tolerance.
 */
#include "params/presets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Mini;

// The array is taken by reference, so sizeof covers all kParamCount doubles. As a plain array
// parameter v would be a pointer, and only its size would be copied.
void copyValues(const Preset& p, double (&v)[kParamCount])
{
    std::memcpy(v, p.values, sizeof v);
}

// The five rows as published for the preset keys, written out here once so
// that a slip in the table fails: every other test reads the table itself.
TEST(Presets, RowsAreThePublishedOnes)
{
    // The array has kPresetCount entries, so a surplus row does not compile, and a preset without
    // a row here has a null label that fails the comparison.
    const struct
    {
        const char* label;
        double values[kParamCount];
    } published[kPresetCount] = {
        {"01  SUNDRAX", {0.48, 0.65, 0.45, 0.2, 0.0, 0.0, 0.7142857142857143, 0.0}},
        {"02  OCTAVE", {0.48, 0.0, 1.0, 0.0, 0.0, 0.0, 0.7142857142857143, 0.0}},
        {"03  DEEP", {0.48, 0.0, 0.0, 0.8, 0.4, 0.2, 0.7142857142857143, 0.0}},
        {"04  FUZZ", {0.48, 1.0, 0.0, 0.0, 0.0, 0.0, 0.7142857142857143, 0.0}},
        {"05  STAIRCASE", {0.48, 0.5, 0.5, 0.5, 0.5, 0.5, 0.7142857142857143, 0.0}},
    };
    for (int i = 0; i < kPresetCount; ++i)
    {
        EXPECT_STREQ(presets[i].label, published[i].label) << "preset " << i;
        for (uint32_t id = 0; id < kParamCount; ++id)
            EXPECT_EQ(presets[i].values[id], published[i].values[id]) << published[i].label << ", id " << id;
    }
}

TEST(Presets, FirstPresetIsTheDefaultColumn)
{
    for (uint32_t i = 0; i < kParamCount; ++i)
        EXPECT_EQ(presets[0].values[i], specs[i].defaultNormalized) << "id " << i;
}

TEST(Presets, EachPresetMatchesItselfAndNoOther)
{
    for (int i = 0; i < kPresetCount; ++i)
    {
        double v[kParamCount];
        copyValues(presets[i], v);
        // matchedPreset returns one index for a given set of values, so two identical rows in the
        // table would make one of them fail.
        EXPECT_EQ(matchedPreset(v), i) << presets[i].label;
    }
}

struct Nudge
{
    uint32_t id;
    double by;
    int expected; // matched preset after nudging preset 0
};

TEST(Presets, MatchToleranceIsOneHundredThousandth)
{
    // Each case moves one value of the first preset. 0.9e-5 still matches and 1.1e-5 does not, a
    // negative step counts the same, and Bypass is compared like the others: switching it alone
    // ends the match.
    const Nudge cases[] = {
        {kThreshold, 0.5e-5, 0}, {kThreshold, 2e-5, -1},  {kDivide16, 0.9e-5, 0}, {kDivide16, 1.1e-5, -1},
        {kOutput, 0.9e-5, 0},    {kOutput, -2e-5, -1},    {kBypass, 0.9e-5, 0},   {kBypass, 0.5, -1},
        {kBypass, 2e-5, -1},
    };
    for (const auto& c : cases)
    {
        double v[kParamCount];
        // Starts from the untouched preset again, so the nudges do not add up.
        copyValues(presets[0], v);
        v[c.id] += c.by;
        EXPECT_EQ(matchedPreset(v), c.expected) << "id " << c.id << " by " << c.by;
    }
}

TEST(Presets, FindByNumberOrName)
{
    // Numbers count from 1, so "5" is index 4, and the whole text has to fit: "12" is not taken as
    // preset 1. Names ignore case but must be complete, without the number that the label puts in
    // front.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"1", 0}, {"5", 4}, {"0", -1}, {"6", -1}, {"12", -1}, {"", -1}, {"octave", 1},
        {"OCTAVE", 1}, {"Staircase", 4}, {"octaves", -1}, {"octav", -1}, {"02  OCTAVE", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findPreset(c.text), c.expected) << "\"" << c.text << "\"";
    EXPECT_EQ(findPreset(nullptr), -1);
}

} // namespace
