// When two X11 presses make a double-click, and when a repaint tick has
// anything new to show.

#include "editor/input/desktop_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DesktopInput, DoubleClickNeedsTheSecondPressWithin400MsAnd5Px)
{
    struct Case
    {
        uint32_t first, second; // server times, ms
        int dx, dy;
        bool doubleClick;
    };
    // Both limits are inclusive, and distance counts per axis: 5 px across and 5 px up still pair,
    // though the diagonal is about 7 px. In the wrapped row the unsigned difference 0x50 -
    // 0xFFFFFF00 is 0x150, or 336 ms.
    const Case cases[] = {
        {1000, 1000, 0, 0, true},   {1000, 1400, 0, 0, true},   {1000, 1401, 0, 0, false},
        {1000, 1100, 5, -5, true},  {1000, 1100, 6, 0, false},  {1000, 1100, 0, -6, false},
        {0xFFFFFF00u, 0x50, 0, 0, true}, // the 32-bit clock wrapped in between
    };
    for (const Case& c : cases)
    {
        Panel::DoubleClick clicks;
        EXPECT_FALSE(clicks.secondPress(c.first, 300, 200));
        EXPECT_EQ(clicks.secondPress(c.second, 300 + c.dx, 200 + c.dy), c.doubleClick)
            << c.first << " -> " << c.second << " ms, " << c.dx << ", " << c.dy << " px";
    }
}

TEST(DesktopInput, APressAfterADoubleClickOrAnotherButtonStartsANewCount)
{
    Panel::DoubleClick clicks;
    EXPECT_FALSE(clicks.secondPress(100, 10, 10));
    EXPECT_TRUE(clicks.secondPress(150, 10, 10));
    EXPECT_FALSE(clicks.secondPress(200, 10, 10)) << "the third press is a press";
    EXPECT_TRUE(clicks.secondPress(250, 10, 10));

    // 1000 opens a new count. After forget, the press at 1050 has nothing to pair with, although
    // only 50 ms have passed.
    EXPECT_FALSE(clicks.secondPress(1000, 10, 10));
    clicks.forget();
    EXPECT_FALSE(clicks.secondPress(1050, 10, 10));
    // A slow second press counts as a first one for the next.
    EXPECT_FALSE(clicks.secondPress(2000, 10, 10));
    EXPECT_TRUE(clicks.secondPress(2100, 10, 10));
}

TEST(DesktopInput, ShownPanelTellsWhatWouldChange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last value is NaN, which compares unequal even to itself; a plain comparison would
    // report a change at every tick.
    double values[Mini::kParamCount] = {0.48, 0.65, 0.45, 0.2, 0, 0, 0.7142857142857143, nan};
    Panel::ShownPanel shown;
    EXPECT_TRUE(shown.differs(values, 0)) << "nothing painted yet";
    shown.remember(values, 0);
    EXPECT_FALSE(shown.differs(values, 0)) << "a value that stays NaN is unchanged";
    EXPECT_TRUE(shown.differs(values, 1));
    // The next double above 0.2: the smallest possible change counts, so the comparison has no
    // tolerance.
    values[3] = std::nextafter(0.2, 1.0);
    EXPECT_TRUE(shown.differs(values, 0));
    shown.remember(values, 0);
    // Forgetting makes the very set just remembered count as new, as before the first paint.
    shown.forget();
    EXPECT_TRUE(shown.differs(values, 0));
}

} // namespace
