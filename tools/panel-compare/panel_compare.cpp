// Compares the Linux panel (this build's Cairo painter) with a picture of the
// Windows panel made under Wine by panel-snapshot.exe with the same options,
// prints the figures and writes a side-by-side figure.
//
//   panel-compare WINE.png FIGURE.png [--appearance 0|1|2] [--set ID=VALUE ...]
//
// Three regions of the panel are told apart with the drawing list itself:
//   - surface: pixels no shape or text touches; the Linux panel must show the
//     generator's pixels there exactly;
//   - text boxes, where the fonts' rendering differs by design;
//   - shape edges: a band of 1 px on each side of every shape's outline (every
//     line, rectangle and ellipse edge, widened by the pen), where Cairo
//     anti-aliases and Wine's GDI+ does not;
//   - interiors: the rest, the inside of fills and gradients, where the two
//     panels should agree closely.
// The figure shows, top to bottom: the Wine panel, the Linux panel, and their
// difference (x8, grey) with text and edges greyed out in blue.
//
// Exit code 0 when the surface is exact, 1 when not, 2 for a bad command
// line or an unreadable picture.

#include "editor/cairo/cairo_skin.h"
#include "editor/skin/background.h"
#include "editor/skin/panel_layout.h"
#include "editor/skin/panel_painting.h"
#include "tools/panel-snapshot/snapshot_options.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace Hardware;

constexpr float kEdgeBand = 1.0f;   // px on each side of an outline

// Draws on another Drawing, in opaque white, either the band around each
// shape's outline (text left out) or each text's whole box (shapes left out).
class EdgeMask final : public Drawing
{
public:
    enum Part { kEdges, kTextBoxes };

    EdgeMask(Drawing& target, Part part) : d(target), edges(part == kEdges) {}

    void line(uint32_t, float width, PanelPoint a, PanelPoint b) override
    {
        if (edges)
            d.line(kWhite, width + 2.0f * kEdgeBand, a, b);
    }
    void fillRect(uint32_t, PanelRect r) override { outline(r); }
    void fillRect(Gradient, PanelPoint, PanelPoint, PanelRect r) override { outline(r); }
    void fillEllipse(uint32_t, PanelRect box) override { drawEllipse(0, 0.0f, box); }
    void fillEllipse(Gradient, PanelPoint, PanelPoint, PanelRect box) override
    {
        drawEllipse(0, 0.0f, box);
    }
    void drawEllipse(uint32_t, float width, PanelRect box) override
    {
        if (edges)
            d.drawEllipse(kWhite, width + 2.0f * kEdgeBand, box);
    }
    void holdPen(uint32_t, float width) override { d.holdPen(kWhite, width + 2.0f * kEdgeBand); }
    void heldLine(PanelPoint a, PanelPoint b) override
    {
        if (edges)
            d.heldLine(a, b);
    }
    void heldArc(PanelRect box, float start, float sweep) override
    {
        if (edges)
            d.heldArc(box, start, sweep);
    }
    void releasePen() override { d.releasePen(); }
    void holdBrush(Gradient, PanelPoint, PanelPoint) override {}
    void heldFillEllipse(PanelRect box) override { drawEllipse(0, 0.0f, box); }
    void releaseBrush() override {}
    void lettering(const wchar_t*, const wchar_t*, int, int, uint32_t, TextBox box, unsigned) override
    {
        if (edges)
            return;
        // Whole pixels left..right-1, top..bottom-1; pixel centres at whole
        // coordinates.
        d.fillRect(kWhite, {box.left - 0.5f, box.top - 0.5f, static_cast<float>(box.right - box.left),
                            static_cast<float>(box.bottom - box.top)});
    }

private:
    static constexpr uint32_t kWhite = 0xFFFFFFFF;

    void outline(PanelRect r)
    {
        if (!edges)
            return;
        const float w = 2.0f * kEdgeBand;
        d.line(kWhite, w, {r.x - kEdgeBand, r.y}, {r.x + r.w + kEdgeBand, r.y});
        d.line(kWhite, w, {r.x - kEdgeBand, r.y + r.h}, {r.x + r.w + kEdgeBand, r.y + r.h});
        d.line(kWhite, w, {r.x, r.y}, {r.x, r.y + r.h});
        d.line(kWhite, w, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h});
    }

    Drawing& d;
    bool edges;
};

struct Image
{
    cairo_surface_t* surface = nullptr;

    explicit Image(cairo_format_t format)
        : surface(cairo_image_surface_create(format, kPanelWidth, kPanelHeight))
    {
    }
    explicit Image(cairo_surface_t* s) : surface(s) {}
    ~Image() { cairo_surface_destroy(surface); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool ok() const
    {
        return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
               cairo_image_surface_get_width(surface) == kPanelWidth &&
               cairo_image_surface_get_height(surface) == kPanelHeight;
    }
    uint32_t at(int x, int y) const
    {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) +
                                   static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

int channelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// Distribution of the per-pixel difference (largest of red, green, blue).
struct Figures
{
    long pixels = 0;
    long sum = 0;
    int largest = 0;
    long histogram[256] = {};

    void add(int d)
    {
        ++pixels;
        sum += d;
        largest = std::max(largest, d);
        ++histogram[d];
    }
    double share(int within) const
    {
        long n = 0;
        for (int i = 0; i <= within; ++i)
            n += histogram[i];
        return pixels ? 100.0 * n / pixels : 0.0;
    }
    int percentile(double p) const
    {
        long n = 0;
        for (int i = 0; i < 256; ++i)
            if ((n += histogram[i]) >= p / 100.0 * pixels)
                return i;
        return 255;
    }
    void print(const char* name) const
    {
        std::printf("%-16s %7ld px (%5.1f %%)  mean %5.2f  p95 %3d  p99 %3d  max %3d  "
                    "<=2: %5.1f %%  <=8: %5.1f %%\n",
                    name, pixels, 100.0 * pixels / kSurfacePixels,
                    pixels ? static_cast<double>(sum) / pixels : 0.0, percentile(95.0),
                    percentile(99.0), largest, share(2), share(8));
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: panel-compare WINE.png FIGURE.png [--appearance 0|1|2] [--set ID=VALUE ...]\n");
        return 2;
    }
    // The panel options, read as panel-snapshot reads them, FIGURE.png last.
    std::vector<char*> snapshotArgs{argv[0]};
    snapshotArgs.insert(snapshotArgs.end(), argv + 3, argv + argc);
    snapshotArgs.push_back(argv[2]);
    Snapshot::Options<char> o;
    if (!Snapshot::parse(static_cast<int>(snapshotArgs.size()), snapshotArgs.data(), o))
    {
        std::fprintf(stderr, "panel-compare: bad panel options\n");
        return 2;
    }

    Image wine(cairo_image_surface_create_from_png(argv[1]));
    if (!wine.ok())
    {
        std::fprintf(stderr, "panel-compare: %s is not a 900 x 500 PNG\n", argv[1]);
        return 2;
    }

    Image linux(CAIRO_FORMAT_RGB24), covered(CAIRO_FORMAT_ARGB32), edgeBands(CAIRO_FORMAT_ARGB32),
        textBoxes(CAIRO_FORMAT_ARGB32);
    {
        CairoSkin skin;
        cairo_t* cr = cairo_create(linux.surface);
        skin.paint(cr, o.appearance, o.values);
        cairo_destroy(cr);

        CairoFonts fonts;
        cr = cairo_create(covered.surface);
        {
            CairoDrawing d(cr, fonts);
            paintPanel(d, o.appearance, o.values);
        }
        cairo_destroy(cr);
        for (auto [image, part] : {std::pair{&edgeBands, EdgeMask::kEdges},
                                   std::pair{&textBoxes, EdgeMask::kTextBoxes}})
        {
            cr = cairo_create(image->surface);
            {
                CairoDrawing d(cr, fonts);
                EdgeMask mask(d, part);
                paintPanel(mask, o.appearance, o.values);
            }
            cairo_destroy(cr);
        }
    }
    std::vector<uint32_t> surface;
    buildBackground(surface, o.appearance);

    Figures surfaceLinux, surfaceWine, interiors, edges, texts, whole;
    Image figure(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanelWidth, 3 * kPanelHeight));
    cairo_surface_flush(figure.surface);
    unsigned char* out = cairo_image_surface_get_data(figure.surface);
    const int stride = cairo_image_surface_get_stride(figure.surface);
    auto put = [&](int x, int y, uint32_t rgb) {
        reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * stride)[x] = rgb;
    };
    auto marked = [](const Image& image, int x, int y) { return (image.at(x, y) >> 24) != 0; };
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x)
        {
            const uint32_t w = wine.at(x, y) & 0xFFFFFF, l = linux.at(x, y) & 0xFFFFFF;
            const int d = channelDistance(w, l);
            whole.add(d);
            const bool text = marked(textBoxes, x, y);
            const bool edge = !text && marked(edgeBands, x, y);
            if (text)
            {
                texts.add(d);
            }
            else if (edge)
            {
                edges.add(d);
            }
            else if (marked(covered, x, y))
            {
                interiors.add(d);
            }
            else
            {
                const uint32_t s = surface[static_cast<size_t>(y) * kSurfaceWidth + x] & 0xFFFFFF;
                surfaceLinux.add(channelDistance(l, s));
                surfaceWine.add(channelDistance(w, s));
            }
            const uint32_t grey = static_cast<uint32_t>(std::min(255, 8 * d));
            put(x, y, w);
            put(x, y + kPanelHeight, l);
            put(x, y + 2 * kPanelHeight,
                text || edge ? 0x202040 + (grey / 4) * 0x010101 : grey * 0x010101);
        }
    cairo_surface_mark_dirty(figure.surface);
    const bool written = cairo_surface_write_to_png(figure.surface, o.output) == CAIRO_STATUS_SUCCESS;

    std::printf("appearance %d; difference = largest of |red|, |green|, |blue| in levels\n",
                o.appearance);
    surfaceLinux.print("surface, Linux");
    surfaceWine.print("surface, Wine");
    interiors.print("interiors");
    edges.print("shape edges");
    texts.print("text boxes");
    whole.print("whole panel");
    if (!written)
        std::fprintf(stderr, "panel-compare: could not write %s\n", o.output);
    return surfaceLinux.largest == 0 ? 0 : 1;
}
