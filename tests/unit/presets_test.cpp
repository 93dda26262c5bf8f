#include "params/presets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Mini;

void copyValues(const Preset& p, double (&v)[kParamCount])
{
    std::memcpy(v, p.values, sizeof v);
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
    const Nudge cases[] = {
        {kThreshold, 0.5e-5, 0}, {kThreshold, 2e-5, -1},  {kDivide16, 0.9e-5, 0}, {kDivide16, 1.1e-5, -1},
        {kOutput, 0.9e-5, 0},    {kOutput, -2e-5, -1},    {kBypass, 0.9e-5, 0},   {kBypass, 0.5, -1},
        {kBypass, 2e-5, -1},
    };
    for (const auto& c : cases)
    {
        double v[kParamCount];
        copyValues(presets[0], v);
        v[c.id] += c.by;
        EXPECT_EQ(matchedPreset(v), c.expected) << "id " << c.id << " by " << c.by;
    }
}

TEST(Presets, FindByNumberOrName)
{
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
