// The procedural panel surface: generator, reference pixels, rebuilds.

#include "editor/skin/background.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Rail corner with the edge factor, rail middle, light spot, plain panel.
const ReferencePixel referencePixels[] = {
    {0, 0, 0, 0x0A0B0C},     {0, 12, 250, 0x202325},  {0, 320, 15, 0x27353B},
    {0, 450, 250, 0x1D2B31}, {1, 0, 0, 0x000000},     {1, 12, 250, 0x653519},
    {1, 320, 15, 0x3F4536},  {1, 450, 250, 0x373D2E}, {2, 12, 250, 0x202325},
    {2, 320, 15, 0xD4DDE2},  {2, 450, 250, 0xC7D0D5},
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

} // namespace
