#pragma once
// Checks of a painted panel that hold for both painters, as a typed test
// suite: the Windows build runs it on the GDI+ painter (under Wine), the
// native build on the Cairo painter. A painter type gives
//   void paint(int appearance, const double (&values)[8]);
//   uint32_t rgb(int x, int y);    // 0x00RRGGBB of the last paint
//
// Only rasterizer-independent pixels are checked exactly: solid fills away
// from edges and the surface copied 1:1. Gradients are compared with a
// tolerance of a few levels per channel, enough to tell the colour sets
// apart.

#include "editor/skin/background.h"
#include "editor/skin/palette.h"
#include "editor/skin/panel_layout.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

namespace PanelPaint {

inline int channel(uint32_t c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// Largest difference of red, green or blue.
inline int distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
    return d;
}

// Colour of a two-point gradient at pixel (x, y), taken at the pixel's centre.
inline uint32_t gradientAt(uint32_t from, uint32_t to, float x0, float y0, float x1, float y1,
                           int x, int y)
{
    const double dx = x1 - x0, dy = y1 - y0;
    double t = ((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    uint32_t c = 0;
    for (int shift : {0, 8, 16})
    {
        const double v = channel(from, shift) + (channel(to, shift) - channel(from, shift)) * t;
        c |= static_cast<uint32_t>(std::lround(v)) << shift;
    }
    return c;
}

constexpr int kGradientTolerance = 6;   // colour levels

enum class Lamp { Green, Amber, Dark, Other };

inline Lamp lampOf(uint32_t c)
{
    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    if (g > r + 40 && g > b + 40)
        return Lamp::Green;
    if (r > g + 40 && g > b + 40)
        return Lamp::Amber;
    if (std::max({r, g, b}) < 70)
        return Lamp::Dark;
    return Lamp::Other;
}

template <typename Painter>
class Panel : public ::testing::Test
{
protected:
    Painter painter;
    double values[Mini::kParamCount] = {};

    void SetUp() override
    {
        for (uint32_t p = 0; p < Mini::kParamCount; ++p)
            values[p] = Mini::specs[p].defaultNormalized;
    }

    void paint(int appearance) { painter.paint(appearance, values); }
    uint32_t rgb(int x, int y) { return painter.rgb(x, y); }

    // Is the key with face (x, y, w x 29) lit? Sampled left of its label,
    // where the lit inset and the plain face have clearly different colours.
    bool keyLit(float x, float y, int appearance)
    {
        const int px = static_cast<int>(x) + 6, py = static_cast<int>(y) + 10;
        const uint32_t seen = rgb(px, py);
        const Hardware::KeyColours lit = Hardware::keyColoursOf(appearance, true);
        const uint32_t litColour =
            gradientAt(lit.litInset.from, lit.litInset.to, x + 2, y + 2, x + 2, y + 27, px, py);
        const uint32_t faceColour =
            gradientAt(lit.face.from, lit.face.to, x, y, x, y + 29, px, py);
        const bool nearLit = distance(seen, litColour) <= kGradientTolerance;
        const bool nearFace = distance(seen, faceColour) <= kGradientTolerance;
        EXPECT_NE(nearLit, nearFace) << std::hex << "key at " << x << ": 0x" << seen
                                     << " lit 0x" << litColour << " face 0x" << faceColour;
        return nearLit;
    }
};

TYPED_TEST_SUITE_P(Panel);

TYPED_TEST_P(Panel, SurfaceShowsThroughWhereNothingIsDrawn)
{
    const int spots[][2] = {{560, 60}, {150, 105}, {450, 375}, {700, 445}, {10, 250}, {885, 300}};
    for (int appearance : {0, 1, 2})
    {
        this->paint(appearance);
        std::vector<uint32_t> surface;
        Hardware::buildBackground(surface, appearance);
        for (const auto& s : spots)
            EXPECT_EQ(this->rgb(s[0], s[1]),
                      surface[s[1] * Hardware::kSurfaceWidth + s[0]] & 0xFFFFFFu)
                << "appearance " << appearance << " at (" << s[0] << ", " << s[1] << ")";
    }
}

// The frame between the window (X + 5 .. X + 99) and its inner gradient
// (X + 7 .. X + 97); pixels X + 6 and X + 98 are whole inside the frame
// whether or not the edges are anti-aliased.
TYPED_TEST_P(Panel, ReadoutWindowFrameIsSolid)
{
    for (int appearance : {0, 1, 2})
    {
        this->paint(appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
        {
            const int x = static_cast<int>(Hardware::columnLeft(j));
            EXPECT_EQ(this->rgb(x + 6, 355), 0x081215u) << "column " << j;
            EXPECT_EQ(this->rgb(x + 98, 355), 0x081215u) << "column " << j;
        }
    }
}

TYPED_TEST_P(Panel, LitPresetKeyFollowsTheValues)
{
    struct Case
    {
        int preset;        // loaded preset, -1 for the defaults moved off every preset
        int lit;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{-1, -1}})
    {
        if (c.preset >= 0)
            std::copy(std::begin(Mini::presets[c.preset].values),
                      std::end(Mini::presets[c.preset].values), this->values);
        else
            this->values[Mini::kFundamental] += 2e-5;
        for (int appearance : {0, 1, 2})
        {
            this->paint(appearance);
            for (int i = 0; i < Mini::kPresetCount; ++i)
                EXPECT_EQ(this->keyLit(Hardware::presetKeyLeft(i), Hardware::kPresetKeyY, appearance),
                          i == c.lit)
                    << "preset " << c.preset << ", key " << i << ", appearance " << appearance;
        }
    }
}

TYPED_TEST_P(Panel, BypassLightsNoPresetKey)
{
    this->values[Mini::kBypass] = 1.0;
    this->paint(0);
    for (int i = 0; i < Mini::kPresetCount; ++i)
        EXPECT_FALSE(this->keyLit(Hardware::presetKeyLeft(i), Hardware::kPresetKeyY, 0)) << i;
}

TYPED_TEST_P(Panel, SelectedAppearanceKeyIsLit)
{
    for (int appearance : {0, 1, 2, 5})
    {
        this->paint(appearance);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(this->keyLit(Hardware::appearanceKeyLeft(i), Hardware::kAppearanceKeyY,
                                   appearance),
                      i == appearance)
                << "key " << i << ", appearance " << appearance;
    }
}

TYPED_TEST_P(Panel, RockerLampByAppearanceAndBypass)
{
    struct Case
    {
        int appearance;
        double bypass;
        Lamp lamp;
    };
    const Case cases[] = {
        {0, 0.0, Lamp::Green}, {1, 0.0, Lamp::Amber}, {2, 0.0, Lamp::Green},
        {0, 0.3, Lamp::Green}, {1, 0.3, Lamp::Amber}, {0, 0.5, Lamp::Dark},
        {1, 1.0, Lamp::Dark},  {2, 1.0, Lamp::Dark},  {1, std::nan(""), Lamp::Dark},
    };
    for (const Case& c : cases)
    {
        this->values[Mini::kBypass] = c.bypass;
        this->paint(c.appearance);
        const uint32_t lens = this->rgb(801, 411);
        EXPECT_EQ(lampOf(lens), c.lamp)
            << "appearance " << c.appearance << ", bypass " << c.bypass << std::hex << ": 0x" << lens;
    }
}

// The knob cap, left of its centre (inside the innermost ring, clear of the
// pointer), shows the cap gradient of the appearance's colour set.
TYPED_TEST_P(Panel, KnobsInOriginalAndVintage)
{
    for (int appearance : {0, 1})
    {
        this->paint(appearance);
        const Hardware::KnobColours own = Hardware::knobColoursOf(appearance);
        const Hardware::KnobColours other = Hardware::knobColoursOf(1 - appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
        {
            const float cx = Hardware::columnCentre(j), cy = Hardware::kKnobCentreY;
            const int px = static_cast<int>(cx) - 4, py = static_cast<int>(cy) - 1;
            const uint32_t seen = this->rgb(px, py);
            const float l = cx - 28, t = cy - 29;
            EXPECT_LE(distance(seen, gradientAt(own.cap.from, own.cap.to, l, t, l + 39.2f, t + 56, px, py)),
                      kGradientTolerance)
                << "appearance " << appearance << ", column " << j;
            EXPECT_GT(distance(seen, gradientAt(other.cap.from, other.cap.to, l, t, l + 39.2f, t + 56, px, py)),
                      kGradientTolerance)
                << "appearance " << appearance << ", column " << j;
        }
    }
}

// Faders only in SILVER: the slot is a solid fill where the knob's shadow
// lies in the other appearances.
TYPED_TEST_P(Panel, FadersInSilver)
{
    std::fill(std::begin(this->values), std::begin(this->values) + Mini::kBypass, 0.0);
    for (int appearance : {0, 1, 2})
    {
        this->paint(appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
        {
            const int x = static_cast<int>(Hardware::columnCentre(j)) + 1;
            const bool slot = this->rgb(x, 262) == 0x0C151Au && this->rgb(x, 300) == 0x0C151Au;
            EXPECT_EQ(slot, appearance == 2) << "appearance " << appearance << ", column " << j;
        }
    }
}

// Values reach the knob and fader unclamped; non-finite ones must not stop
// the rest of the panel (the readout shows the clamped value, 0).
TYPED_TEST_P(Panel, NonFiniteValuesStillPaintThePanel)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (int j = 0; j < Hardware::kColumnCount; ++j)
        this->values[j] = j % 3 == 0 ? std::nan("") : (j % 3 == 1 ? inf : -inf);
    for (int appearance : {0, 1, 2})
    {
        this->paint(appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
            EXPECT_EQ(this->rgb(static_cast<int>(Hardware::columnLeft(j)) + 6, 355), 0x081215u)
                << "appearance " << appearance << ", column " << j;
        EXPECT_EQ(lampOf(this->rgb(801, 411)), appearance == 1 ? Lamp::Amber : Lamp::Green);
    }
}

REGISTER_TYPED_TEST_SUITE_P(Panel, SurfaceShowsThroughWhereNothingIsDrawn, ReadoutWindowFrameIsSolid,
                            LitPresetKeyFollowsTheValues, BypassLightsNoPresetKey,
                            SelectedAppearanceKeyIsLit, RockerLampByAppearanceAndBypass,
                            KnobsInOriginalAndVintage, FadersInSilver,
                            NonFiniteValuesStillPaintThePanel);

} // namespace PanelPaint
