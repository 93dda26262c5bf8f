// The editor's mouse zones and drag arithmetic, without any window.

#include "editor/input/zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Panel::ZoneKind;

namespace {

// Borders are probed from both sides, the last pixel inside and the first one outside, so a zone
// that shifts by a single pixel fails here. A miss must give index -1 as well as the kind none.
TEST(EditorZones, EdgesOfEveryZone)
{
    struct Case
    {
        int x, y;
        ZoneKind kind;
        int index;
    };
    // The five preset keys share x 40..859 at 164 px each, so key 0 ends at 203 and key 1 begins
    // at 204. Channel n begins at 40 + 116 * n and is 104 px wide: channel 6 covers 736..839,
    // while 144..155 is a gap that hits nothing.
    const Case cases[] = {
        // appearance keys: y 44..74, x 600..863; a key takes the gap to its right
        {600, 44, ZoneKind::appearanceKey, 0},
        {687, 74, ZoneKind::appearanceKey, 0},
        {688, 50, ZoneKind::appearanceKey, 1},
        {775, 50, ZoneKind::appearanceKey, 1},
        {776, 50, ZoneKind::appearanceKey, 2},
        {863, 50, ZoneKind::appearanceKey, 2},
        {599, 50, ZoneKind::none, -1},
        {864, 50, ZoneKind::none, -1},
        {700, 43, ZoneKind::none, -1},
        {700, 75, ZoneKind::none, -1},
        // preset keys: y 128..157, x 40..859
        {40, 128, ZoneKind::presetKey, 0},
        {203, 157, ZoneKind::presetKey, 0},
        {204, 140, ZoneKind::presetKey, 1},
        {695, 140, ZoneKind::presetKey, 3},
        {696, 140, ZoneKind::presetKey, 4},
        {859, 140, ZoneKind::presetKey, 4},
        {39, 140, ZoneKind::none, -1},
        {860, 140, ZoneKind::none, -1},
        {300, 127, ZoneKind::none, -1},
        {300, 158, ZoneKind::none, -1},
        // rocker: y 396..433, x 706..851
        {706, 396, ZoneKind::rocker, 7},
        {851, 433, ZoneKind::rocker, 7},
        {705, 400, ZoneKind::none, -1},
        {852, 400, ZoneKind::none, -1},
        {780, 395, ZoneKind::none, -1},
        {780, 434, ZoneKind::none, -1},
        // channel controls: y 203..369, 104 px every 116 px from x 40
        {40, 203, ZoneKind::channel, 0},
        {143, 369, ZoneKind::channel, 0},
        {144, 369, ZoneKind::none, -1},
        {150, 250, ZoneKind::none, -1},
        {155, 250, ZoneKind::none, -1},
        {156, 250, ZoneKind::channel, 1},
        {375, 250, ZoneKind::channel, 2},
        {388, 250, ZoneKind::channel, 3},
        {607, 250, ZoneKind::channel, 4},
        {620, 250, ZoneKind::channel, 5},
        {839, 250, ZoneKind::channel, 6},
        {840, 250, ZoneKind::none, -1},
        {92, 202, ZoneKind::none, -1},
        {92, 370, ZoneKind::none, -1},
        // far outside, as a captured mouse reports it
        {-5, 250, ZoneKind::none, -1},
        {92, -300, ZoneKind::none, -1},
    };
    for (const Case& c : cases)
    {
        const Panel::Zone z = Panel::hitTest(c.x, c.y);
        EXPECT_TRUE(z.kind == c.kind && z.index == c.index)
            << "at " << c.x << ", " << c.y << ": kind " << static_cast<int>(z.kind) << " index " << z.index;
        // channelAt has to agree with hitTest on channels and answer -1 elsewhere, even on the
        // rocker, whose zone carries the index 7.
        const int channel = c.kind == ZoneKind::channel ? c.index : -1;
        EXPECT_EQ(Panel::channelAt(c.x, c.y), channel) << "at " << c.x << ", " << c.y;
    }
}

// With the last argument 0, ten panel pixels change the value by 0.06, which is 0.006 per pixel;
// positive distances raise it.
TEST(EditorZones, DragValueMovesUpRaisesAndClamps)
{
    EXPECT_NEAR(Panel::dragValue(0.3, 10, false, 0), 0.36, 1e-12);
    EXPECT_NEAR(Panel::dragValue(0.3, -10, false, 0), 0.24, 1e-12);
    EXPECT_NEAR(Panel::dragValue(0.3, 10, true, 2), 0.305, 1e-12);
    // At 0.006 per pixel, 86 pixels would reach only 0.516, so a last argument of 2 must give a
    // faster drag than 0 does.
    EXPECT_NEAR(Panel::dragValue(0.0, 86, false, 2), 1.0, 1e-12);
    EXPECT_NEAR(Panel::dragValue(0.3, 2.5, false, 0), 0.315, 1e-12) << "a part of a panel pixel";
    // 0.9 + 600 * 0.006 would be 4.5. The limits are compared exactly, because a clamped value has
    // to be the limit itself; NaN has to come out as 0.
    EXPECT_EQ(Panel::dragValue(0.9, 600, false, 0), 1.0);
    EXPECT_EQ(Panel::dragValue(0.1, -600, false, 0), 0.0);
    EXPECT_EQ(Panel::dragValue(std::numeric_limits<double>::quiet_NaN(), 10, false, 0), 0.0);
}

// A window pixel belongs to the panel pixel that holds its centre.
TEST(EditorZones, WindowPixelsToPanelPixels)
{
    struct Case
    {
        int window;
        double scale;
        int panel;
    };
    // The expected value is floor((window + 0.5) / scale). At 1.5, pixel 214 gives 214.5 / 1.5 =
    // 143 and 216 gives 144.33, hence 144. Negative pixels need a true floor: -1 at 2.0 gives
    // -0.25, which must become -1, where truncation would say 0.
    const Case cases[] = {
        {0, 1.0, 0},     {143, 1.0, 143},  {-40, 1.0, -40},  {899, 1.0, 899},
        {0, 2.0, 0},     {1, 2.0, 0},      {2, 2.0, 1},      {287, 2.0, 143},  {288, 2.0, 144},
        {-1, 2.0, -1},   {-2, 2.0, -1},    {-3, 2.0, -2},
        {214, 1.5, 143}, {215, 1.5, 143},  {216, 1.5, 144},
        {0, 0.75, 0},    {107, 0.75, 143}, {108, 0.75, 144},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Panel::panelPixel(c.window, c.scale), c.panel) << c.window << " at " << c.scale;
}

// A delta of 120 is one notch and worth 0.025, and other deltas scale in proportion: -240 takes
// 0.05 away, 60 adds 0.0125.
TEST(EditorZones, WheelNotchesAndRocker)
{
    EXPECT_NEAR(Panel::wheelValue(0.48, 120), 0.505, 1e-12);
    EXPECT_NEAR(Panel::wheelValue(0.48, -240), 0.43, 1e-12);
    EXPECT_NEAR(Panel::wheelValue(0.5, 60), 0.5125, 1e-12) << "a fine wheel's half notch";
    EXPECT_EQ(Panel::wheelValue(0.99, 120), 1.0);
    EXPECT_EQ(Panel::wheelValue(0.01, -120), 0.0);

    // The rocker flips between the two ends: from one half upwards it goes to 0, below that to 1.
    // NaN has to land with the low values, so that a click still yields a usable value.
    EXPECT_EQ(Panel::rockerValue(0.5), 0.0);
    EXPECT_EQ(Panel::rockerValue(1.0), 0.0);
    EXPECT_EQ(Panel::rockerValue(0.3), 1.0);
    EXPECT_EQ(Panel::rockerValue(0.0), 1.0);
    EXPECT_EQ(Panel::rockerValue(std::numeric_limits<double>::quiet_NaN()), 1.0);
}

} // namespace
