// The Cairo painter of the Linux editor on a 900 x 500 RGB24 image surface,
// as the view paints: the checks shared with the GDI+ painter, and what only
// this painter has: the surface copied exactly, the knob groups it keeps,
// the Cairo context it is handed, and its lettering.

#include "editor/cairo/cairo_skin.h"
#include "editor/skin/background.h"
#include "editor/skin/panel_painting.h"
#include "tests/skin/panel_paint_cases.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <limits>

namespace {

using namespace Hardware;

// An image surface of the panel's size (900 x 500 at scale 1) with a
// context on it.
struct Surface
{
    cairo_surface_t* surface;
    cairo_t* cr;

    explicit Surface(cairo_format_t format = CAIRO_FORMAT_RGB24, double scale = 1.0)
        : surface(cairo_image_surface_create(format, panelSizeAt(scale).width, panelSizeAt(scale).height)),
          cr(cairo_create(surface))
    {
    }
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The pixel as stored: 0x00RRGGBB for RGB24, premultiplied ARGB for ARGB32.
    uint32_t at(int x, int y) const
    {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) +
                                   static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

} // namespace

namespace PanelPaint {

struct CairoPainter
{
    CairoSkin skin;
    Surface target;

    void paint(int appearance, const double (&values)[Mini::kParamCount])
    {
        skin.paint(target.cr, appearance, values);
    }
    uint32_t rgb(int x, int y) const { return target.at(x, y) & 0xFFFFFFu; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Cairo, Panel, CairoPainter);

} // namespace PanelPaint

namespace {

using PanelPaint::CairoPainter;

void defaults(double (&values)[Mini::kParamCount])
{
    for (uint32_t p = 0; p < Mini::kParamCount; ++p)
        values[p] = Mini::specs[p].defaultNormalized;
}

// Which pixels the drawing list touches: the list alone on a transparent
// surface, without kept groups.
void drawCoverage(Surface& coverage, int appearance, const double (&values)[Mini::kParamCount],
                  double scale = 1.0)
{
    const CairoFonts fonts;
    cairo_save(coverage.cr);
    cairo_scale(coverage.cr, scale, scale);
    {
        CairoDrawing d(coverage.cr, fonts);
        paintPanel(d, appearance, values);
    }
    cairo_restore(coverage.cr);
}

// Every pixel that no shape or text touches is the generator's pixel,
// exactly: at 100 %, and at other scales the surface made at that size.
TEST(CairoPanel, SurfaceIsExactWhereverNothingIsDrawn)
{
    double values[Mini::kParamCount];
    defaults(values);
    for (const double scale : {1.0, 1.5})
        for (int appearance : {0, 1, 2})
        {
            const PixelSize size = panelSizeAt(scale);
            CairoSkin skin;
            Surface target(CAIRO_FORMAT_RGB24, scale);
            skin.paint(target.cr, appearance, values, scale);
            Surface coverage(CAIRO_FORMAT_ARGB32, scale);
            drawCoverage(coverage, appearance, values, scale);
            std::vector<uint32_t> surface;
            buildBackground(surface, appearance, size.width, size.height, scale);

            int uncovered = 0, wrong = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    if ((coverage.at(x, y) >> 24) == 0)
                    {
                        ++uncovered;
                        const uint32_t expected = surface[static_cast<size_t>(y) * size.width + x];
                        if ((target.at(x, y) & 0xFFFFFFu) != (expected & 0xFFFFFFu) && wrong++ < 5)
                            ADD_FAILURE() << "scale " << scale << ", appearance " << appearance << " at (" << x
                                          << ", " << y << ")";
                    }
            EXPECT_EQ(wrong, 0) << "scale " << scale << ", appearance " << appearance;
            // The check means something only if much of the surface shows.
            EXPECT_GT(uncovered, size.width * size.height * 2 / 5) << "appearance " << appearance;
        }
}

// The fixed parts of the knobs and faders are drawn once and copied to the
// other controls and later paints. The copies must land where drawing them
// would: the panel equals the drawing list drawn shape by shape, but for the
// rounding of the layer (a few levels where the knobs' faint shadow discs
// overlap).
TEST(CairoPanel, KeptControlPartsMatchDrawingEachControl)
{
    constexpr int kRoundingLevels = 4;
    double values[Mini::kParamCount];
    defaults(values);
    for (const double scale : {1.0, 2.0, 1.5})
        for (int appearance : {0, 1, 2})
        {
            const PixelSize size = panelSizeAt(scale);
            CairoSkin skin;
            Surface kept(CAIRO_FORMAT_RGB24, scale);
            skin.paint(kept.cr, appearance, values, scale);   // draws the group, then copies it
            values[Mini::kThreshold] = 0.9;
            skin.paint(kept.cr, appearance, values, scale);   // copies only

            Surface direct(CAIRO_FORMAT_RGB24, scale);
            skin.background(appearance, scale);
            cairo_set_source_surface(direct.cr, skin.backgroundSurface(), 0, 0);
            cairo_paint(direct.cr);
            drawCoverage(direct, appearance, values, scale);

            int largest = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    largest = std::max(largest, PanelPaint::distance(kept.at(x, y), direct.at(x, y)));
            EXPECT_LE(largest, kRoundingLevels) << "scale " << scale << ", appearance " << appearance;
            values[Mini::kThreshold] = Mini::specs[Mini::kThreshold].defaultNormalized;
        }
}

// A paint leaves the context as the view set it up, changes no value, and
// keeps the context usable whatever the values (Cairo stops drawing for
// good on a context in an error state).
TEST(CairoPanel, PaintLeavesContextAndValuesAlone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][Mini::kParamCount] = {
        {0.48, 0.65, 0.45, 0.2, 0, 0, 0.7142857142857143, 0},
        {std::nan(""), inf, -inf, 1e30, -1e30, 1e300, -2.5, std::nan("")},
    };
    for (const auto& input : cases)
        for (int appearance : {0, 1, 2})
        {
            CairoPainter painter;
            cairo_t* cr = painter.target.cr;
            cairo_set_source_rgba(cr, 0.25, 0.5, 0.75, 1.0);
            cairo_set_line_width(cr, 7.0);
            cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            double values[Mini::kParamCount];
            std::memcpy(values, input, sizeof values);

            painter.paint(appearance, values);

            EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(cr));
            EXPECT_EQ(std::memcmp(values, input, sizeof values), 0);
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            EXPECT_TRUE(m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0);
            double r = 0, g = 0, b = 0, a = 0;
            EXPECT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
            EXPECT_TRUE(r == 0.25 && g == 0.5 && b == 0.75 && a == 1.0);
            EXPECT_EQ(cairo_get_line_width(cr), 7.0);
            EXPECT_EQ(cairo_get_operator(cr), CAIRO_OPERATOR_XOR);
            EXPECT_EQ(cairo_get_antialias(cr), CAIRO_ANTIALIAS_NONE);
            EXPECT_FALSE(cairo_has_current_point(cr));
            // The rest of the panel is there.
            for (int j = 0; j < kColumnCount; ++j)
                EXPECT_EQ(painter.rgb(static_cast<int>(columnLeft(j)) + 6, 355), 0x081215u) << j;
        }
}

// A fader cap at an enormous or non-finite value lies off the panel (or
// nowhere) and must not show anywhere on it: the SILVER panel is the same as
// with each cap a hundred travels off the panel, at the end whose readout
// (of the clamped value: 0 for anything not finite) it shows.
TEST(CairoPanel, FarOffValuesLeaveNoTraceOnThePanel)
{
    const double inf = std::numeric_limits<double>::infinity();
    double far[Mini::kParamCount] = {std::nan(""), inf, -inf, 1e30, -1e30, 1e300, -1e9, 0.0};
    double nearer[Mini::kParamCount] = {-100, -100, -100, 100, -100, 100, -100, 0.0};
    CairoPainter farPainter, nearerPainter;
    farPainter.paint(2, far);
    nearerPainter.paint(2, nearer);
    int differing = 0;
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
            if (farPainter.rgb(x, y) != nearerPainter.rgb(x, y) && differing++ < 5)
                ADD_FAILURE() << "differs at (" << x << ", " << y << ")";
    EXPECT_EQ(differing, 0);
}

TEST(CairoSurfaceCache, RebuiltOnlyWhenTheAppearanceChanges)
{
    CairoSkin skin;
    EXPECT_EQ(skin.cachedAppearance(), -1);
    EXPECT_EQ(skin.backgroundSurface(), nullptr);

    std::vector<uint32_t> original, vintage;
    buildBackground(original, 0);
    buildBackground(vintage, 1);
    auto shows = [&](const std::vector<uint32_t>& expected) {
        cairo_surface_t* s = skin.backgroundSurface();
        cairo_surface_flush(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x)
            {
                const auto* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * stride;
                if ((reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu) !=
                    (expected[static_cast<size_t>(y) * kSurfaceWidth + x] & 0xFFFFFFu))
                    return false;
            }
        return true;
    };

    skin.background(0);
    cairo_surface_t* first = skin.backgroundSurface();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(first), CAIRO_FORMAT_RGB24);
    EXPECT_TRUE(shows(original));

    // Same appearance: the surface is not touched.
    cairo_surface_flush(first);
    cairo_image_surface_get_data(first)[0] ^= 0xFF;
    cairo_surface_mark_dirty(first);
    skin.background(0);
    EXPECT_EQ(skin.backgroundSurface(), first);
    EXPECT_FALSE(shows(original));

    skin.background(1);
    EXPECT_EQ(skin.cachedAppearance(), 1);
    EXPECT_TRUE(shows(vintage));
    skin.background(0);
    EXPECT_EQ(skin.cachedAppearance(), 0);
    EXPECT_TRUE(shows(original));
}

class CairoLettering : public ::testing::Test
{
protected:
    static constexpr uint32_t kPaper = 0x00102030;
    Surface target;
    const CairoFonts fonts;

    void SetUp() override
    {
        cairo_set_source_rgb(target.cr, 0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0);
        cairo_paint(target.cr);
    }

    // Pixels that changed inside and outside the whole-pixel box.
    std::pair<int, int> changed(TextBox box) const
    {
        int inside = 0, outside = 0;
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x)
                if ((target.at(x, y) & 0xFFFFFFu) != kPaper)
                {
                    const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                    ++(in ? inside : outside);
                }
        return {inside, outside};
    }
};

// One line, cut off at the box on every side: no wrapping, nothing outside.
TEST_F(CairoLettering, CutOffAtItsBox)
{
    const TextBox box = textBox(100.4f, 200.7f, 120.0f, 10.0f);
    {
        CairoDrawing d(target.cr, fonts);
        d.lettering(L"A LINE FAR TOO LONG AND TOO TALL FOR ITS BOX", kSansFace, 34, kFontWeightBold,
                    0xFFFFFFFF, box, kTextFlagsCentred);
    }
    const auto [inside, outside] = changed(box);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// Empty text, an empty box or a font of no size draw nothing and leave the
// context usable.
TEST_F(CairoLettering, NothingToDrawDrawsNothing)
{
    {
        CairoDrawing d(target.cr, fonts);
        d.lettering(L"", kSansFace, 11, kFontWeightNormal, 0xFFFFFFFF, {10, 10, 200, 40}, kTextFlagsLeft);
        d.lettering(L"TEXT", kSansFace, 11, kFontWeightNormal, 0xFFFFFFFF, {10, 10, 10, 40}, kTextFlagsLeft);
        d.lettering(L"TEXT", kMonoFace, 0, kFontWeightNormal, 0xFFFFFFFF, {10, 10, 200, 40}, kTextFlagsLeft);
        d.lettering(L"TEXT", kMonoFace, -5, kFontWeightNormal, 0xFFFFFFFF, {10, 10, 200, 40}, kTextFlagsLeft);
    }
    EXPECT_EQ(cairo_status(target.cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(changed({0, 0, 0, 0}).second, 0);
}

// Text is opaque whatever the alpha of its colour, as GDI draws it.
TEST_F(CairoLettering, IsOpaqueWhateverTheAlpha)
{
    {
        CairoDrawing d(target.cr, fonts);
        d.lettering(L"MMMM", kSansFace, 34, kFontWeightBold, 0x10FF2000, {100, 400, 300, 440},
                    kTextFlagsLeft);
    }
    int exact = 0;
    for (int y = 400; y < 440; ++y)
        for (int x = 100; x < 300; ++x)
            exact += (target.at(x, y) & 0xFFFFFFu) == 0xFF2000u;
    EXPECT_GT(exact, 50);
}

} // namespace
