// Knob and fader geometry, knurl shades, panel positions and colour choices.

#include "editor/skin/knob_geometry.h"
#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"
#include "editor/skin/panel_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Hardware;

// Knob pointer points, 0.5 up, ends of the scale on the end ticks, beyond
// the ends unclamped. Tolerance: 1e-4 px, far below a visible shift.
TEST(Knob, PointerFollowsTheScale)
{
    const float cx = 92.0f, cy = 279.0f;
    struct Case
    {
        double value;
        double degrees;
        float tipX;
        float tipY;
    };
    // At 135 degrees either side of straight up, sine and cosine have the same size, so the tip is
    // 25 * 0.7071 = 17.68 px from the centre on both axes.
    const double s = 25.0 * std::sqrt(0.5);
    // The scale spans 270 degrees, so 1.2 gives 1.2 * 270 - 135 = 189, which is 9 degrees past
    // straight down and hence slightly left of the centre. Y grows downward, so a tip below the
    // centre has the larger y.
    const Case cases[] = {
        {0.0, -135.0, cx - float(s), cy + float(s)},
        {0.5, 0.0, cx, cy - 25.0f},
        {1.0, 135.0, cx + float(s), cy + float(s)},
        {1.2, 189.0, cx - float(25.0 * std::sin(radiansOf(9.0))), cy + float(25.0 * std::cos(radiansOf(9.0)))},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(pointerDegrees(c.value), c.degrees) << c.value;
        const PanelPoint tip = polarPoint(cx, cy, 25.0, radiansOf(pointerDegrees(c.value)));
        EXPECT_NEAR(tip.x, c.tipX, 1e-4) << c.value;
        EXPECT_NEAR(tip.y, c.tipY, 1e-4) << c.value;
    }
    // Pointer and ticks get their angles from separate functions; if one scale changes without the
    // other, the pointer no longer meets its marks.
    EXPECT_DOUBLE_EQ(pointerDegrees(0.0), tickDegrees(0));
    EXPECT_DOUBLE_EQ(pointerDegrees(0.5), tickDegrees(10));
    EXPECT_DOUBLE_EQ(pointerDegrees(1.0), tickDegrees(20));
    EXPECT_TRUE(isMajorTick(0) && isMajorTick(5) && isMajorTick(20));
    EXPECT_FALSE(isMajorTick(1) || isMajorTick(19));
}

TEST(Knob, PolarOffsetsAreRoundedToFloatBeforeTheCentre)
{
    const double r = 29.0, a = radiansOf(37.5);
    const PanelPoint p = polarPoint(440.0f, 279.0f, r, a);
    // Compared exactly, not within a tolerance: the product is computed in double, rounded to
    // float, and only then added. Adding the centre in double and rounding once could change the
    // last bit.
    EXPECT_EQ(p.x, 440.0f + static_cast<float>(r * std::sin(a)));
    EXPECT_EQ(p.y, 279.0f - static_cast<float>(r * std::cos(a)));
}

TEST(Knob, KnurlShades)
{
    EXPECT_EQ(knurlGrey(0), 68);
    int lowest = 255, highest = 0;
    for (int k = 0; k < kKnurlCount; ++k)
    {
        lowest = std::min(lowest, knurlGrey(k));
        highest = std::max(highest, knurlGrey(k));
    }
    EXPECT_EQ(lowest, 20);
    EXPECT_EQ(highest, 73);
    // Both limits are reached at several knurls, so a shifted pattern fails here even if its range
    // stays 20 to 73.
    for (int k : {17, 19, 21})
        EXPECT_EQ(knurlGrey(k), 20) << k;
    for (int k : {41, 43, 45})
        EXPECT_EQ(knurlGrey(k), 73) << k;

    struct Case
    {
        int k;
        int appearance;
        Rgb rgb;
    };
    // The grey is the base of each channel: appearances 0 and 2 add 0, 7 and 9, so 68 becomes 68,
    // 75, 77; appearance 1 adds 10, 6 and -3, giving 78, 74, 65. The unknown -3 is shaded like 0.
    const Case cases[] = {
        {0, 0, {68, 75, 77}}, {0, 2, {68, 75, 77}}, {0, -3, {68, 75, 77}},
        {0, 1, {78, 74, 65}}, {19, 1, {30, 26, 17}}, {43, 0, {73, 80, 82}},
    };
    for (const Case& c : cases)
    {
        const Rgb s = knurlShade(c.k, c.appearance);
        EXPECT_EQ(s.red, c.rgb.red) << c.k << "/" << c.appearance;
        EXPECT_EQ(s.green, c.rgb.green) << c.k << "/" << c.appearance;
        EXPECT_EQ(s.blue, c.rgb.blue) << c.k << "/" << c.appearance;
    }
    EXPECT_EQ(argbOf({68, 75, 77}), 0xFF444B4Du);
}

TEST(Knob, RoundGradientEndsSeventyPercentAcrossTheBottom)
{
    const PanelPoint skirt = roundGradientEnd(56.0f, 243.0f, 72.0f, 72.0f);
    EXPECT_FLOAT_EQ(skirt.x, 56.0f + 50.4f);
    EXPECT_FLOAT_EQ(skirt.y, 315.0f);
    // Unequal sides show that the 70 percent applies to the width: 799.1 + 0.7 * 2.6 = 800.92,
    // while y takes the full height.
    const PanelPoint glint = roundGradientEnd(799.1f, 409.0f, 2.6f, 1.8f);
    EXPECT_FLOAT_EQ(glint.x, 800.92f);
    EXPECT_FLOAT_EQ(glint.y, 410.8f);
}

TEST(Fader, CapPositionOnTheTicks)
{
    const float top = kFaderTopY;
    struct Case
    {
        double value;
        float pos;
    };
    // The travel is 86 px, upward as the value grows, and is not clamped: -0.25 gives 326 + 21.5 =
    // 347.5, below the bottom tick.
    const Case cases[] = {
        {0.0, 326.0f}, {0.5, 283.0f}, {1.0, 240.0f}, {-0.25, 347.5f}, {1.5, 197.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faderPosition(top, c.value), c.pos) << c.value;
    // Ticks count downward from the top, so value 0 meets tick 10 and value 1 meets tick 0.
    EXPECT_EQ(faderPosition(top, 0.0), faderTickY(top, 10));
    EXPECT_EQ(faderPosition(top, 1.0), faderTickY(top, 0));
    EXPECT_FLOAT_EQ(faderPosition(top, 0.5), faderTickY(top, 5));
    // Single precision throughout: the value is rounded to float first.
    EXPECT_EQ(faderPosition(top, 0.1), (top + 86.0f) - 86.0f * 0.1f);
}

TEST(Layout, ColumnsAndKeys)
{
    const float lefts[kColumnCount] = {40, 156, 272, 388, 504, 620, 736};
    for (int j = 0; j < kColumnCount; ++j)
    {
        EXPECT_EQ(columnLeft(j), lefts[j]);
        EXPECT_EQ(columnCentre(j), lefts[j] + 52.0f);
    }
    EXPECT_EQ(appearanceKeyLeft(2), 776.0f);
    EXPECT_EQ(presetKeyLeft(4) + kPresetKeyWidth, 852.0f);
}

TEST(Layout, FooterLineIsDedicationDotCredit)
{
    const std::wstring footer = kFooterLine;
    // An assertion that stops the test, because substr throws if the text is shorter than its
    // start position.
    ASSERT_EQ(footer.size(), 78u);
    EXPECT_EQ(footer.substr(36, 5), L"  \u00B7  ");
    EXPECT_EQ(footer.find(L'\u00B7'), 38u);
    EXPECT_EQ(footer.find(L'\u00B7', 39), std::wstring::npos);
}

TEST(Lettering, TextBoxTruncatesEveryEdge)
{
    // Rounding to nearest would give 59 and 379 for the horizontal edges; 58.9 + 320 = 378.9 must
    // end at 378.
    const TextBox b = textBox(58.9f, 25.5f, 320.0f, 43.0f);
    EXPECT_EQ(b.left, 58);
    EXPECT_EQ(b.top, 25);
    EXPECT_EQ(b.right, 378);
    EXPECT_EQ(b.bottom, 68);
}

TEST(Lettering, GdiColourDropsAlphaAndSwapsRedBlue)
{
    EXPECT_EQ(gdiColour(0xFFBEC19Bu), 0x009BC1BEu);
    EXPECT_EQ(gdiColour(0x05123456u), 0x00563412u);
}

TEST(Palette, AppearancesAndFallback)
{
    EXPECT_EQ(lookOf(-1), kOriginal);
    EXPECT_EQ(lookOf(3), kOriginal);
    // Comparing addresses shows that the fallback is the table's own entry, not a copy.
    EXPECT_EQ(&paletteOf(99), &palettes[kOriginal]);
    EXPECT_EQ(paletteOf(2).readoutUnderline, 0xFFF9FDFDu);
    EXPECT_EQ(paletteOf(0).readoutUnderline, 0xFF67715Eu);
    EXPECT_EQ(paletteOf(1).footerText, paletteOf(0).footerText);
}

TEST(Palette, KeysLitTheSameWayInEveryAppearance)
{
    for (int a : {0, 1, 2})
    {
        const KeyColours lit = keyColoursOf(a, true);
        EXPECT_EQ(lit.label, 0xFFF1DCA7u) << a;
        // The start of the lit inset is the one colour here that depends on the appearance.
        EXPECT_EQ(lit.litInset.from, a == 1 ? 0xFF635E3Fu : 0xFF2B474Eu) << a;
        EXPECT_EQ(lit.litInset.to, 0xFF122226u) << a;
        EXPECT_EQ(keyColoursOf(a, false).label, a == 0 ? 0xFFDBE2DEu : 0xFF27302Bu) << a;
    }
    EXPECT_EQ(keyColoursOf(2, false).face.from, 0xFFE3EAECu);
    EXPECT_EQ(keyColoursOf(5, false).face.from, 0xFF41525Au);
}

TEST(Palette, LampByStateAndAppearance)
{
    EXPECT_EQ(lampColoursOf(true, 0).lens.from, 0xFFB9FFA1u);
    EXPECT_EQ(lampColoursOf(true, 2).lens.from, 0xFFB9FFA1u);
    EXPECT_EQ(lampColoursOf(true, 1).lens.from, 0xFFFFDF79u);
    for (int a : {0, 1, 2})
    {
        EXPECT_EQ(lampColoursOf(false, a).lens.from, 0xFF4C4524u);
        // Zero includes the alpha byte, so the glow of an unlit lamp is fully transparent.
        EXPECT_EQ(lampColoursOf(false, a).glow, 0u);
    }
}

TEST(Rocker, OnBelowHalfNanCountsAsOff)
{
    EXPECT_TRUE(processing(0.0));
    EXPECT_TRUE(processing(0.4999));
    EXPECT_FALSE(processing(0.5));
    // Every ordered comparison with NaN is false, so testing for below 0.5 yields off; the negated
    // test for 0.5 or above would turn NaN on.
    EXPECT_FALSE(processing(std::nan("")));
}

} // namespace
