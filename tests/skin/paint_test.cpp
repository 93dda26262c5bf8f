// The GDI+ painter on a real device context (Windows build, runs under Wine):
// the checks shared with the Linux painter, and what only GDI+ has, the
// bitmap over the surface buffer, the borrowed device context, GDI text
// and its GDI and GDI+ objects.

#include "editor/panel_canvas.h"
#include "editor/skin.h"
#include "editor/skin/background.h"
#include "tests/skin/object_count.h"
#include "tests/skin/panel_paint_cases.h"

#include <gtest/gtest.h>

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

} // namespace

namespace PanelPaint {

struct GdiplusPainter
{
    std::unique_ptr<Skin> skin = startedSkin();
    Canvas canvas;

    void paint(int appearance, const double (&values)[Mini::kParamCount])
    {
        skin->paint(canvas.context(), appearance, values);
    }
    uint32_t rgb(int x, int y) const { return canvas.rgb(x, y); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Gdiplus, Panel, GdiplusPainter);

} // namespace PanelPaint

namespace {

using PanelPaint::GdiplusPainter;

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

class Lettering : public ::testing::Test
{
protected:
    GdiplusPainter painter;
    double values[Mini::kParamCount] = {0.48, 0.65, 0.45, 0.2, 0, 0, 0.7142857142857143, 0};
};

// Lettering borrows the DC of the Graphics; it must hand it back as it was.
TEST_F(Lettering, LeavesTheDeviceContextAsItWas)
{
    painter.paint(0, values);
    HDC dc = painter.canvas.context();
    const int mode = SetBkMode(dc, OPAQUE);
    const COLORREF colour = SetTextColor(dc, RGB(1, 2, 3));
    const HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    const uint32_t before = painter.rgb(450, 375);
    {
        Gdiplus::Graphics g(dc);
        Skin::text(g, L"", 400.0f, 365.0f, 100.0f, 20.0f, 11, Gdiplus::Color(0xFFFFFFFF), false,
                   true, L"Arial");
        Skin::text(g, L"READOUT", 600.0f, 440.0f, 100.0f, 16.0f, 11, Gdiplus::Color(0xFFFFFFFF),
                   true, false, L"Consolas");
    }
    EXPECT_EQ(painter.rgb(450, 375), before);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    SetBkMode(dc, mode);
    SetTextColor(dc, colour);
}

// GDI text has no alpha: a nearly transparent colour is drawn opaque.
TEST_F(Lettering, IsOpaqueWhateverTheAlpha)
{
    painter.paint(0, values);
    {
        Gdiplus::Graphics g(painter.canvas.context());
        Skin::text(g, L"MMMM", 100.0f, 400.0f, 200.0f, 40.0f, 34, Gdiplus::Color(0x10FF2000), true,
                   false, L"Arial");
    }
    int exact = 0;
    for (int y = 400; y < 440; ++y)
        for (int x = 100; x < 300; ++x)
            exact += painter.rgb(x, y) == 0xFF2000u;
    EXPECT_GT(exact, 50);
}

// Every font, pen, brush, graphics, borrowed DC and bitmap the painter makes
// is deleted again, counted at the calls that make and delete them, over
// paints in every appearance and both rocker states (the surface rebuilt at
// each change). Where the system reports a GDI object count (Windows; Wine
// reports 0), that count must not grow either.
TEST(SkinResources, EveryObjectMadeIsDeleted)
{
    auto skin = startedSkin();
    Canvas canvas;
    double values[Mini::kParamCount] = {0.48, 0.65, 0.45, 0.2, 0, 0, 0.7142857142857143, 0};
    skin->paint(canvas.context(), 0, values);
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    {
        ObjectCount::Counter count;
        ASSERT_TRUE(count.hooked()) << "not found among the imports: " << count.notHooked();
        for (int i = 0; i < 6; ++i)
        {
            values[Mini::kBypass] = i / 3;
            skin->paint(canvas.context(), i % 3, values);
        }
        skin.reset();   // the cached bitmap goes with the painter

        using namespace ObjectCount;
        for (Kind kind : {kFont, kPen, kBrush, kGraphics, kBorrowedDc, kBitmap})
        {
            EXPECT_GT(count[kind].made, 0) << nameOf(kind) << ": none seen, the count is blind";
            EXPECT_EQ(count[kind].deleted, count[kind].made) << nameOf(kind);
            EXPECT_TRUE(count[kind].live.empty()) << count[kind].live.size() << " " << nameOf(kind)
                                                  << " left";
        }
    }
    if (gdiBefore != 0)
    {
        EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
    }
}

} // namespace
