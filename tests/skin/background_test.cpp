// The procedural panel surface: generator, reference pixels, rebuilds.

#include "editor/skin/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Hardware::buildBackground;
using Hardware::kSurfacePixels;
using Hardware::kSurfaceWidth;

uint32_t pixelAt(const std::vector<uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<size_t>(y) * kSurfaceWidth + x];
}

TEST(SurfaceNoise, FirstStatesAndNoiseValue)
{
    Hardware::SurfaceNoise noise;
    const double first = noise.next();
    EXPECT_EQ(noise.state >> 24, 64u);
    EXPECT_DOUBLE_EQ(first, 64.0 / 255.0 - 0.5);
    noise.next();
    EXPECT_EQ(noise.state >> 24, 158u);
    noise.next();
    EXPECT_EQ(noise.state >> 24, 188u);
}

struct ReferencePixel
{
    int appearance;
    int x;
    int y;
    uint32_t rgb;
};

// Worked out from the surface formulas apart from this code; none of them
// lies within 0.01 of a truncation step, so the maths library's last bits
// cannot move them.
const ReferencePixel referencePixels[] = {
    // Rail corner with the edge factor, rail middle, light spot, plain panel.
    {0, 0, 0, 0x0A0B0C},     {0, 12, 250, 0x202325},  {0, 320, 15, 0x27353B},
    {0, 450, 250, 0x1D2B31}, {1, 0, 0, 0x000000},     {1, 12, 250, 0x653519},
    {1, 320, 15, 0x3F4536},  {1, 450, 250, 0x373D2E}, {2, 12, 250, 0x202325},
    {2, 320, 15, 0xD4DDE2},  {2, 450, 250, 0xC7D0D5},
    // The five bottom rows, factors 0.8 down to 0.4: one panel column through
    // all of them, then panel and rail pixels of each appearance.
    {0, 450, 495, 0x101B20}, {0, 450, 496, 0x0E181C}, {0, 450, 497, 0x0B1317},
    {0, 450, 498, 0x091013}, {0, 450, 499, 0x080D10}, {0, 12, 499, 0x0C0E0E},
    {0, 887, 497, 0x131516}, {1, 320, 499, 0x131610}, {1, 600, 496, 0x202419},
    {1, 12, 498, 0x2E180B},  {2, 600, 499, 0x484B4D}, {2, 200, 497, 0x6B7073},
    {2, 880, 495, 0x16181A},
    // VINTAGE cheeks fade over four pixels on both sides of each rail: black
    // at the outer columns, then a quarter, a half, three quarters, full.
    {1, 1, 250, 0x170C06},   {1, 2, 250, 0x3C2010},   {1, 3, 250, 0x462411},
    {1, 4, 250, 0x502913},   {1, 21, 250, 0x4F2A14},  {1, 22, 250, 0x2C170A},
    {1, 23, 250, 0x1D1007},  {1, 24, 250, 0x000000},  {1, 875, 250, 0x000000},
    {1, 876, 120, 0x150B05}, {1, 877, 120, 0x2B160A}, {1, 878, 120, 0x5D3218},
    {1, 896, 380, 0x512B14}, {1, 897, 380, 0x2D180B}, {1, 898, 380, 0x1F1008},
    // Fade and bottom edge together.
    {1, 2, 497, 0x1F1007},   {1, 897, 499, 0x150B05},
};

TEST(Background, ReferencePixelsOfEachAppearance)
{
    std::vector<uint32_t> pixels[3];
    for (int a = 0; a < 3; ++a)
        buildBackground(pixels[a], a);
    for (const ReferencePixel& r : referencePixels)
        EXPECT_EQ(pixelAt(pixels[r.appearance], r.x, r.y), 0xFF000000u | r.rgb)
            << "appearance " << r.appearance << " at (" << r.x << ", " << r.y << ")";
}

TEST(Background, EveryPixelOpaqueInEveryAppearance)
{
    for (int appearance : {0, 1, 2})
    {
        std::vector<uint32_t> pixels;
        buildBackground(pixels, appearance);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kSurfacePixels));
        size_t translucent = 0;
        for (uint32_t p : pixels)
            translucent += (p >> 24) != 0xFF;
        EXPECT_EQ(translucent, 0u) << "appearance " << appearance;
    }
}

TEST(Background, UnknownAppearanceGivesOriginal)
{
    std::vector<uint32_t> original, unknown, negative;
    buildBackground(original, 0);
    buildBackground(unknown, 7);
    buildBackground(negative, -1);
    EXPECT_EQ(unknown, original);
    EXPECT_EQ(negative, original);
}

// A rebuild replaces the whole buffer: a longer one is cut, stale pixels of
// another appearance are overwritten, and the grain restarts every time.
TEST(Background, RebuildIsIndependentOfThePreviousBuffer)
{
    std::vector<uint32_t> fresh;
    buildBackground(fresh, 0);

    std::vector<uint32_t> reused(kSurfacePixels + 1000, 0x12345678u);
    buildBackground(reused, 0);
    EXPECT_EQ(reused, fresh);

    buildBackground(reused, 1);
    EXPECT_NE(reused, fresh);
    buildBackground(reused, 0);
    EXPECT_EQ(reused, fresh);
}

TEST(Background, SilverRailsMatchOriginalPanelsDiffer)
{
    std::vector<uint32_t> original, silver;
    buildBackground(original, 0);
    buildBackground(silver, 2);
    for (int y : {0, 7, 250, 499})
        for (int x : {0, 12, 24, 875, 899})
            EXPECT_EQ(pixelAt(silver, x, y), pixelAt(original, x, y)) << x << ", " << y;
    EXPECT_NE(pixelAt(silver, 25, 250), pixelAt(original, 25, 250));
    EXPECT_NE(pixelAt(silver, 874, 250), pixelAt(original, 874, 250));
}

// At other scales the same generator makes the surface at the size shown:
// at scale 1 it is the surface itself; at 200 % every 2 x 2 block averages
// to the 100 % pixel but for the grain (finer, with its own steps), the rails
// stay 25 panel pixels wide, and the darkened rows keep their steps.
TEST(Background, SurfaceAtTheSizeShown)
{
    std::vector<uint32_t> original, same;
    buildBackground(original, 0);
    buildBackground(same, 0, 900, 500, 1.0);
    EXPECT_EQ(same, original);

    for (int appearance : {0, 1, 2})
    {
        SCOPED_TRACE("appearance " + std::to_string(appearance));
        std::vector<uint32_t> small, large;
        buildBackground(small, appearance);
        buildBackground(large, appearance, 1800, 1000, 2.0);
        ASSERT_EQ(large.size(), 1800u * 1000u);
        auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
        double signedSum = 0.0, largest = 0.0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 900; ++x)
                for (int shift : {0, 8, 16})
                {
                    int total = 0;
                    for (int dy : {0, 1})
                        for (int dx : {0, 1})
                            total += channel(large[static_cast<size_t>(2 * y + dy) * 1800 + 2 * x + dx], shift);
                    const double d = total / 4.0 - channel(pixelAt(small, x, y), shift);
                    signedSum += d;
                    // The VINTAGE cheeks' wood grain changes faster than a
                    // panel pixel: at 200 % it shows detail 100 % cannot.
                    const bool cheek = appearance == 1 && (x < 25 || x > 874);
                    if (!cheek)
                        largest = std::max(largest, std::fabs(d));
                }
        // The finer grain moves a block by a few levels; on average the two
        // pictures agree, and no feature moved or changed its width.
        EXPECT_LT(std::fabs(signedSum / (900.0 * 500.0 * 3.0)), 0.25);
        EXPECT_LE(largest, 4.0);
    }

    // The VINTAGE cheek still fades to black at both of its sides, now over
    // eight screen pixels: black at the outer column and at the last one
    // before the panel, lit just inside.
    std::vector<uint32_t> vintage;
    buildBackground(vintage, 1, 1800, 1000, 2.0);
    const auto rgb = [&](int x) { return vintage[500 * 1800 + x] & 0xFFFFFFu; };
    EXPECT_EQ(rgb(0), 0u);
    EXPECT_NE(rgb(2), 0u);
    EXPECT_NE(rgb(47), 0u);
    EXPECT_EQ(rgb(49), 0u);
    EXPECT_NE(rgb(50), 0u) << "the panel begins at panel pixel 25";
}

} // namespace
