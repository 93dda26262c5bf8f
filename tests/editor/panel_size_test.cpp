// The panel's size: host scale, system scale and zoom, the sizes they give,
// and what a host's rectangles are snapped to.

#include "editor/panel_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

using Sundrax::PanelSize;
using Hardware::PixelSize;

namespace {

// Sizes are compared as text, so one failed expectation prints width and height together.
std::string text(PixelSize s)
{
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

TEST(PanelSize, HostScaleReplacesTheSystemsAndTheZoomMultiplies)
{
    PanelSize p;
    EXPECT_EQ(text(p.size()), "900 x 500");
    p.setSystemScale(2.0);
    EXPECT_EQ(text(p.size()), "1800 x 1000") << "the system's setting until a host gives one";
    EXPECT_TRUE(p.setHostScale(1.0));
    EXPECT_EQ(text(p.size()), "900 x 500") << "the host's 1.0 replaces it";
    p.setSystemScale(3.0);
    EXPECT_EQ(text(p.size()), "900 x 500") << "and the system's no longer counts";
    EXPECT_TRUE(p.setHostScale(1.5));
    EXPECT_EQ(text(p.size()), "1350 x 750");
    // 1.5 x 1.25 = 1.875 is exact in binary, so it can be compared with ==. The sides come to
    // 1687.5 and 937.5, and both round up.
    p.setZoom(1.25);
    EXPECT_EQ(p.scale(), 1.875);
    EXPECT_EQ(text(p.size()), "1688 x 938") << "round(900 s) x round(500 s)";
    EXPECT_TRUE(p.setHostScale(2.0));
    EXPECT_EQ(text(p.size()), "2250 x 1250") << "the zoom stays the user's";
    // 2.0 x 3.0 would be 6; the cap applies to the product of host scale and zoom, not to the zoom
    // alone.
    p.setZoom(3.0);
    EXPECT_EQ(text(p.size()), "3600 x 2000") << "never beyond 400 % of 900 x 500";
}

TEST(PanelSize, ScalesAndZoomsOutOfRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    PanelSize p;
    // 0.49 and 4.01 lie just outside the accepted range, whose ends 0.5 and 4.0 are tried below. A
    // refused scale leaves the panel as if the host had given none.
    for (double bad : {0.0, -1.0, 0.49, 4.01, 100.0, nan, inf, -inf})
    {
        EXPECT_FALSE(p.setHostScale(bad)) << bad;
        EXPECT_FALSE(p.hostScaleGiven());
    }
    for (double good : {0.5, 4.0})
        EXPECT_TRUE(PanelSize().setHostScale(good)) << good;

    // An unusable system scale gives 1.0; 12.0 is not pulled down to the upper limit.
    p.setSystemScale(nan);
    EXPECT_EQ(p.screenScale(), 1.0);
    p.setSystemScale(12.0);
    EXPECT_EQ(p.screenScale(), 1.0);

    // Zooms, unlike scales, are clamped to 0.75 through 4.0, infinities included. Only NaN, which
    // has no nearest limit, falls back to 1.0.
    const double zooms[][2] = {{0.1, 0.75}, {0.75, 0.75}, {4.0, 4.0}, {9.0, 4.0}, {-inf, 0.75}, {inf, 4.0}, {nan, 1.0}};
    for (const auto& z : zooms)
    {
        p.setZoom(z[0]);
        EXPECT_EQ(p.zoom(), z[1]) << z[0];
    }
}

TEST(PanelSize, DpiAndXftDpi)
{
    EXPECT_EQ(Sundrax::scaleOfDpi(96), 1.0);
    EXPECT_EQ(Sundrax::scaleOfDpi(192), 2.0);
    EXPECT_EQ(Sundrax::scaleOfDpi(144), 1.5);
    // 12 dpi would be a scale of 0.125 and 9600 dpi one of 100, so both give 1.0 like the values
    // that are no dpi at all.
    for (double bad : {0.0, -96.0, 12.0, 9600.0, std::nan("")})
        EXPECT_EQ(Sundrax::scaleOfDpi(bad), 1.0) << bad;

    EXPECT_EQ(Sundrax::parseDpi("192"), 192.0);
    EXPECT_EQ(Sundrax::parseDpi(" 96.5\t"), 96.5);
    // Blanks around the number are accepted, but signs, exponents, commas, units and a second
    // point are not. The failure is NaN, hence isnan: an equality check could not match it.
    for (const char* bad : {"", " ", "192dpi", "-96", "1e2", "96,5", "9.6.1", ".", static_cast<const char*>(nullptr)})
        EXPECT_TRUE(std::isnan(Sundrax::parseDpi(bad))) << (bad ? bad : "null");
}

// Any rectangle snaps to the 9 : 5 shape between 75 % and 400 %; the side
// that moved decides; a size the panel can take is kept as it is.
TEST(PanelSize, ConstrainSnapsAnyRectangle)
{
    struct Case
    {
        int width, height;
        const char* expected;
    };
    // Each row starts from 900 x 500. With 1200 x 500 the width moved, so the height becomes 1200
    // x 5 / 9 = 667; with 900 x 800 the height moved, so the width becomes 1440. 600 x 500 asks
    // for two thirds and is raised to 75 %. A side that is not positive is ignored, so INT_MIN x
    // 700 follows the height.
    const Case cases[] = {
        {900, 500, "900 x 500"},     {1350, 750, "1350 x 750"},  {1200, 500, "1200 x 667"},
        {900, 800, "1440 x 800"},    {600, 500, "675 x 375"},    {900, 100, "675 x 375"},
        {100000, 500, "3600 x 2000"}, {0, 0, "900 x 500"},       {-50, -50, "900 x 500"},
        {INT_MAX, INT_MAX, "3600 x 2000"}, {INT_MIN, 700, "1260 x 700"}, {1001, 556, "1001 x 556"},
    };
    for (const Case& c : cases)
    {
        const PanelSize p;
        const PixelSize s = p.constrain(c.width, c.height);
        EXPECT_EQ(text(s), c.expected) << c.width << " x " << c.height;
        // Rounded sides are not exactly 9 : 5, so a snapped size fed back must come out the same,
        // or it would creep with each round.
        EXPECT_EQ(text(p.constrain(s.width, s.height)), text(s)) << "a snapped size stays";
    }
    // The lower limit grows with the host scale, 0.75 x 1800 = 1350, while the upper one stays at
    // 400 % of 900 x 500.
    PanelSize hidpi;
    ASSERT_TRUE(hidpi.setHostScale(2.0));
    EXPECT_EQ(text(hidpi.constrain(900, 500)), "1350 x 750") << "75 % of the host's size";
    EXPECT_EQ(text(hidpi.constrain(9000, 5000)), "3600 x 2000");
}

TEST(PanelSize, TakeSizeKeepsTheZoomOfTheSizeAskedFor)
{
    PanelSize p;
    ASSERT_TRUE(p.setHostScale(1.5));
    p.setZoom(1.25);
    // The size is 1688 x 938 after rounding. Working the zoom back from 1688 would give about
    // 1.2504, so this size must be recognised and the zoom left at exactly 1.25.
    const PixelSize asked = p.size();
    EXPECT_FALSE(p.takeSize(asked.width, asked.height)) << "the size the view asked for";
    EXPECT_EQ(p.zoom(), 1.25);

    // 2700 / 900 is a total scale of 3, and dividing by the host's 1.5 leaves a zoom of 2.
    EXPECT_TRUE(p.takeSize(2700, 1500));
    EXPECT_EQ(p.zoom(), 2.0);
    EXPECT_EQ(text(p.size()), "2700 x 1500");
    EXPECT_TRUE(p.takeSize(1, 1));
    EXPECT_EQ(p.zoom(), 0.75);
}

} // namespace
