// The painter on a real device context (Windows build, runs under Wine).
// Only rasterizer-independent pixels are checked exactly: solid fills away
// from edges and the surface blitted 1:1. Gradients are compared with a
// tolerance of a few levels per channel, enough to tell the colour sets apart.

#include "editor/panel_canvas.h"
#include "editor/skin.h"
#include "editor/skin/background.h"
#include "editor/skin/palette.h"
#include "editor/skin/panel_layout.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

using Hardware::Skin;

// The editor's back buffer: 900 x 500, 32-bit, top-down.
using Canvas = Hardware::PanelCanvas;

// A Skin as the editor view makes it: GDI+ started for it, token handed over.
std::unique_ptr<Skin> startedSkin()
{
    auto skin = std::make_unique<Skin>();
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&skin->gdiplusToken, &input, nullptr);
    return skin;
}

int channel(uint32_t c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// Largest difference of red, green or blue.
int distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
    return d;
}

// Colour of a two-point gradient at pixel (x, y), taken at the pixel's centre.
uint32_t gradientAt(uint32_t from, uint32_t to, float x0, float y0, float x1, float y1, int x, int y)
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

class Panel : public ::testing::Test
{
protected:
    std::unique_ptr<Skin> skin = startedSkin();
    Canvas canvas;
    double values[Mini::kParamCount] = {};

    void SetUp() override
    {
        for (uint32_t p = 0; p < Mini::kParamCount; ++p)
            values[p] = Mini::specs[p].defaultNormalized;
    }

    void paint(int appearance)
    {
        skin->paint(canvas.context(), appearance, values);
    }

    // Is the key with face (x, y, w x 29) lit? Sampled left of its label,
    // where the lit inset and the plain face have clearly different colours.
    bool keyLit(float x, float y, int appearance)
    {
        const int px = static_cast<int>(x) + 6, py = static_cast<int>(y) + 10;
        const uint32_t seen = canvas.rgb(px, py);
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

TEST_F(Panel, SurfaceShowsThroughWhereNothingIsDrawn)
{
    const int spots[][2] = {{560, 60}, {150, 105}, {450, 375}, {700, 445}, {10, 250}, {885, 300}};
    for (int appearance : {0, 1, 2})
    {
        paint(appearance);
        std::vector<uint32_t> surface;
        Hardware::buildBackground(surface, appearance);
        for (const auto& s : spots)
            EXPECT_EQ(canvas.rgb(s[0], s[1]), surface[s[1] * Hardware::kSurfaceWidth + s[0]] & 0xFFFFFFu)
                << "appearance " << appearance << " at (" << s[0] << ", " << s[1] << ")";
    }
}

TEST_F(Panel, ReadoutWindowFrameIsSolid)
{
    for (int appearance : {0, 1, 2})
    {
        paint(appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
        {
            const int x = static_cast<int>(Hardware::columnLeft(j));
            EXPECT_EQ(canvas.rgb(x + 6, 355), 0x081215u) << "column " << j;
            EXPECT_EQ(canvas.rgb(x + 97, 355), 0x081215u) << "column " << j;
        }
    }
}

TEST_F(Panel, LitPresetKeyFollowsTheValues)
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
                      std::end(Mini::presets[c.preset].values), values);
        else
            values[Mini::kFundamental] += 2e-5;
        for (int appearance : {0, 1, 2})
        {
            paint(appearance);
            for (int i = 0; i < Mini::kPresetCount; ++i)
                EXPECT_EQ(keyLit(Hardware::presetKeyLeft(i), Hardware::kPresetKeyY, appearance),
                          i == c.lit)
                    << "preset " << c.preset << ", key " << i << ", appearance " << appearance;
        }
    }
}

TEST_F(Panel, BypassLightsNoPresetKey)
{
    values[Mini::kBypass] = 1.0;
    paint(0);
    for (int i = 0; i < Mini::kPresetCount; ++i)
        EXPECT_FALSE(keyLit(Hardware::presetKeyLeft(i), Hardware::kPresetKeyY, 0)) << i;
}

TEST_F(Panel, SelectedAppearanceKeyIsLit)
{
    for (int appearance : {0, 1, 2, 5})
    {
        paint(appearance);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(keyLit(Hardware::appearanceKeyLeft(i), Hardware::kAppearanceKeyY, appearance),
                      i == appearance)
                << "key " << i << ", appearance " << appearance;
    }
}

enum class Lamp { Green, Amber, Dark, Other };

Lamp lampOf(uint32_t c)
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

TEST_F(Panel, RockerLampByAppearanceAndBypass)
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
        values[Mini::kBypass] = c.bypass;
        paint(c.appearance);
        const uint32_t lens = canvas.rgb(801, 411);
        EXPECT_EQ(lampOf(lens), c.lamp)
            << "appearance " << c.appearance << ", bypass " << c.bypass << std::hex << ": 0x" << lens;
    }
}

// The knob cap, left of its centre (inside the innermost ring, clear of the
// pointer), shows the cap gradient of the appearance's colour set.
TEST_F(Panel, KnobsInOriginalAndVintage)
{
    for (int appearance : {0, 1})
    {
        paint(appearance);
        const Hardware::KnobColours own = Hardware::knobColoursOf(appearance);
        const Hardware::KnobColours other = Hardware::knobColoursOf(1 - appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
        {
            const float cx = Hardware::columnCentre(j), cy = Hardware::kKnobCentreY;
            const int px = static_cast<int>(cx) - 4, py = static_cast<int>(cy) - 1;
            const uint32_t seen = canvas.rgb(px, py);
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
TEST_F(Panel, FadersInSilver)
{
    std::fill(std::begin(values), std::begin(values) + Mini::kBypass, 0.0);
    for (int appearance : {0, 1, 2})
    {
        paint(appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
        {
            const int x = static_cast<int>(Hardware::columnCentre(j)) + 1;
            const bool slot = canvas.rgb(x, 262) == 0x0C151Au && canvas.rgb(x, 300) == 0x0C151Au;
            EXPECT_EQ(slot, appearance == 2) << "appearance " << appearance << ", column " << j;
        }
    }
}

// Values reach the knob and fader unclamped; non-finite ones must not stop
// the rest of the panel (the readout shows the clamped value, 0).
TEST_F(Panel, NonFiniteValuesStillPaintThePanel)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (int j = 0; j < Hardware::kColumnCount; ++j)
        values[j] = j % 3 == 0 ? std::nan("") : (j % 3 == 1 ? inf : -inf);
    for (int appearance : {0, 1, 2})
    {
        paint(appearance);
        for (int j = 0; j < Hardware::kColumnCount; ++j)
            EXPECT_EQ(canvas.rgb(static_cast<int>(Hardware::columnLeft(j)) + 6, 355), 0x081215u)
                << "appearance " << appearance << ", column " << j;
        EXPECT_EQ(lampOf(canvas.rgb(801, 411)), appearance == 1 ? Lamp::Amber : Lamp::Green);
    }
}

TEST(SkinCache, FreshSkinIsEmpty)
{
    const Skin skin;
    EXPECT_EQ(skin.gdiplusToken, 0u);
    EXPECT_EQ(skin.cachedAppearance, -1);
    EXPECT_TRUE(skin.pixels.empty());
    EXPECT_EQ(skin.backgroundBitmap, nullptr);
}

TEST(SkinCache, RebuiltOnlyWhenTheAppearanceChanges)
{
    auto skin = startedSkin();
    std::vector<uint32_t> original, vintage;
    Hardware::buildBackground(original, 0);
    Hardware::buildBackground(vintage, 1);

    skin->background(0);
    ASSERT_NE(skin->backgroundBitmap, nullptr);
    EXPECT_EQ(skin->cachedAppearance, 0);
    EXPECT_EQ(skin->pixels, original);
    Gdiplus::Bitmap* first = skin->backgroundBitmap.get();
    EXPECT_EQ(first->GetWidth(), 900u);
    EXPECT_EQ(first->GetHeight(), 500u);
    Gdiplus::Color c;
    first->GetPixel(450, 250, &c);
    EXPECT_EQ(c.GetValue(), original[250 * 900 + 450]);

    // Same appearance: the same bitmap over the same, untouched buffer.
    skin->pixels[0] = 0xFF123456u;
    skin->background(0);
    EXPECT_EQ(skin->backgroundBitmap.get(), first);
    EXPECT_EQ(skin->pixels[0], 0xFF123456u);
    skin->pixels[0] = original[0];

    skin->background(1);
    EXPECT_EQ(skin->cachedAppearance, 1);
    EXPECT_EQ(skin->pixels, vintage);
    skin->backgroundBitmap->GetPixel(12, 250, &c);
    EXPECT_EQ(c.GetValue(), vintage[250 * 900 + 12]);

    skin->background(0);
    EXPECT_EQ(skin->cachedAppearance, 0);
    EXPECT_EQ(skin->pixels, original);
    skin->backgroundBitmap->GetPixel(12, 250, &c);
    EXPECT_EQ(c.GetValue(), original[250 * 900 + 12]);
}

// Lettering borrows the DC of the Graphics; it must hand it back as it was.
TEST_F(Panel, TextLeavesTheDeviceContextAsItWas)
{
    paint(0);
    const int mode = SetBkMode(canvas.context(), OPAQUE);
    const COLORREF colour = SetTextColor(canvas.context(), RGB(1, 2, 3));
    const HGDIOBJ font = GetCurrentObject(canvas.context(), OBJ_FONT);
    const uint32_t before = canvas.rgb(450, 375);
    {
        Gdiplus::Graphics g(canvas.context());
        Skin::text(g, L"", 400.0f, 365.0f, 100.0f, 20.0f, 11, Gdiplus::Color(0xFFFFFFFF), false,
                   true, L"Arial");
        Skin::text(g, L"READOUT", 600.0f, 440.0f, 100.0f, 16.0f, 11, Gdiplus::Color(0xFFFFFFFF),
                   true, false, L"Consolas");
    }
    EXPECT_EQ(canvas.rgb(450, 375), before);
    EXPECT_EQ(GetBkMode(canvas.context()), OPAQUE);
    EXPECT_EQ(GetTextColor(canvas.context()), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(canvas.context(), OBJ_FONT), font);
    SetBkMode(canvas.context(), mode);
    SetTextColor(canvas.context(), colour);
}

// GDI text has no alpha: a nearly transparent colour is drawn opaque.
TEST_F(Panel, TextIsOpaqueWhateverTheAlpha)
{
    paint(0);
    {
        Gdiplus::Graphics g(canvas.context());
        Skin::text(g, L"MMMM", 100.0f, 400.0f, 200.0f, 40.0f, 34, Gdiplus::Color(0x10FF2000), true,
                   false, L"Arial");
    }
    int exact = 0;
    for (int y = 400; y < 440; ++y)
        for (int x = 100; x < 300; ++x)
            exact += canvas.rgb(x, y) == 0xFF2000u;
    EXPECT_GT(exact, 50);
}

TEST(SkinResources, NoGdiObjectLeakedOverManyPaints)
{
    auto skin = startedSkin();
    Canvas canvas;
    double values[Mini::kParamCount] = {0.48, 0.65, 0.45, 0.2, 0, 0, 0.7142857142857143, 0};
    skin->paint(canvas.context(), 0, values);
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (before == 0)
        GTEST_SKIP() << "this system reports no GDI object count";
    for (int i = 0; i < 60; ++i)
    {
        values[Mini::kBypass] = i % 2;
        skin->paint(canvas.context(), i % 3, values);
    }
    skin->paint(canvas.context(), 0, values);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

} // namespace
