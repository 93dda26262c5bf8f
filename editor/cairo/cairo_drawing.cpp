#include "editor/cairo/cairo_drawing.h"

#include <cmath>
#include <cwchar>

namespace Hardware {

namespace {

constexpr double kHalfPixel = 0.5;

double channel(uint32_t argb, int shift)
{
    return static_cast<double>((argb >> shift) & 0xFFu) / 255.0;
}

void setColour(cairo_t* cr, uint32_t argb)
{
    cairo_set_source_rgba(cr, channel(argb, 16), channel(argb, 8), channel(argb, 0),
                          channel(argb, 24));
}

void addStop(cairo_pattern_t* pattern, double offset, uint32_t argb)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, channel(argb, 16), channel(argb, 8),
                                      channel(argb, 0), channel(argb, 24));
}

// Cairo keeps path coordinates in fixed point (24.8 bits): one that is not
// finite, or beyond about 8.4 million pixels, comes out as garbage at the
// panel's edge. A shape with such a coordinate (a control at an enormous or
// non-finite value) lies wholly off the panel or nowhere, and is skipped.
constexpr float kFarthest = 1.0e6f;

bool inRange(float v)
{
    return std::fabs(v) <= kFarthest;   // false for NaN
}

bool inRange(PanelPoint p)
{
    return inRange(p.x) && inRange(p.y);
}

bool inRange(PanelRect r)
{
    return inRange(r.x) && inRange(r.y) && inRange(r.w) && inRange(r.h);
}

} // namespace

CairoFonts::CairoFonts()
{
    // The sans face goes to fontconfig by its own name; the mono face by the
    // name of its metric-compatible stand-in, which fontconfig does not alias.
    char sans[kUtf8Capacity];
    utf16ToUtf8(kSansFace, sans);
    const char* const families[2] = {sans, "Liberation Mono"};
    for (int f = 0; f < 2; ++f)
        for (int bold = 0; bold < 2; ++bold)
        {
            CairoFace& c = faces[f][bold];
            c.face = cairo_toy_font_face_create(
                families[f], CAIRO_FONT_SLANT_NORMAL,
                bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            measure(c.face, c);
        }
    // Fixed options, so the lettering does not depend on the desktop's
    // fontconfig settings: grayscale anti-aliasing, full hinting, whole-pixel
    // advances (GDI lays text out in whole pixels).
    fontOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_ON);
}

CairoFonts::~CairoFonts()
{
    for (auto& family : faces)
        for (CairoFace& f : family)
            cairo_font_face_destroy(f.face);
    cairo_font_options_destroy(fontOptions);
}

void CairoFonts::measure(cairo_font_face_t* face, CairoFace& into)
{
    // Unhinted metrics scale linearly: measure once at a large size.
    constexpr double kSize = 256.0;
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, kSize, kSize);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* linear = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(linear, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, linear);
    cairo_font_extents_t e{};
    cairo_scaled_font_extents(scaled, &e);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(linear);
    into.ascentPerPixel = e.ascent / kSize;
    into.descentPerPixel = e.descent / kSize;
}

const CairoFace& CairoFonts::face(const wchar_t* name, int weight) const
{
    int family;
    if (std::wcscmp(name, kSansFace) == 0)
        family = 0;
    else if (std::wcscmp(name, kMonoFace) == 0)
        family = 1;
    else
        return none;
    return faces[family][weight >= kFontWeightBold ? 1 : 0];
}

CairoLayers::~CairoLayers()
{
    for (Layer& l : layers)
        cairo_surface_destroy(l.surface);
}

cairo_surface_t* CairoLayers::find(const GroupKey& key, double scale, double fx, double fy) const
{
    for (const Layer& l : layers)
        if (l.key == key && l.scale == scale && l.fx == fx && l.fy == fy)
            return l.surface;
    return nullptr;
}

void CairoLayers::keep(const GroupKey& key, double scale, double fx, double fy, cairo_surface_t* layer)
{
    if (layers.size() == CairoLayers::kCapacity)
    {
        cairo_surface_destroy(layers.front().surface);
        layers.erase(layers.begin());
    }
    layers.push_back({key, scale, fx, fy, layer});
}

namespace {

// The drawing state every shape relies on, on a fresh or saved context.
void prepare(cairo_t* cr)
{
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
}

// Room around a group's extent for anti-aliased edges.
constexpr int kLayerMargin = 2;

} // namespace

CairoDrawing::CairoDrawing(cairo_t* context, const CairoFonts& fontFaces, CairoLayers* groupLayers)
    : target(context), cr(context), fonts(fontFaces), layers(groupLayers)
{
    cairo_save(cr);
    cairo_translate(cr, kHalfPixel, kHalfPixel);
    prepare(cr);
}

CairoDrawing::~CairoDrawing()
{
    if (recording)
    {
        cairo_destroy(cr);
        cairo_surface_destroy(recording);
    }
    cairo_restore(target);
}

// Copies a layer's pixels 1:1 to the whole screen pixel (x, y).
void CairoDrawing::copyLayer(cairo_surface_t* layer, int x, int y)
{
    cairo_save(target);
    cairo_identity_matrix(target);
    cairo_set_source_surface(target, layer, x, y);
    cairo_rectangle(target, x, y, cairo_image_surface_get_width(layer),
                    cairo_image_surface_get_height(layer));
    cairo_fill(target);
    cairo_restore(target);
}

// A group is kept only where its pixels can be copied exactly: with layers
// to keep it in, on a context that scales both axes alike and does not turn.
// Its layer is keyed by the scale and by where the group falls within a
// screen pixel, so a copy lands exactly where drawing it would.
void CairoDrawing::beginGroup(GroupKey key, PanelRect extent)
{
    if (!layers || recording || reusing || !inRange(extent))
        return;
    cairo_matrix_t m;
    cairo_get_matrix(target, &m);
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx != m.yy || !(m.xx > 0.0))
        return;
    const double scale = m.xx;
    const double left = m.x0 + scale * extent.x, top = m.y0 + scale * extent.y;
    const double wholeLeft = std::floor(left), wholeTop = std::floor(top);
    groupKey = key;
    groupScale = scale;
    groupFx = left - wholeLeft;
    groupFy = top - wholeTop;
    groupX = static_cast<int>(wholeLeft) - kLayerMargin;
    groupY = static_cast<int>(wholeTop) - kLayerMargin;
    if (cairo_surface_t* kept = layers->find(key, scale, groupFx, groupFy))
    {
        copyLayer(kept, groupX, groupY);
        reusing = true;
        return;
    }

    const int width = static_cast<int>(std::ceil(left + scale * extent.w)) + kLayerMargin - groupX;
    const int height = static_cast<int>(std::ceil(top + scale * extent.h)) + kLayerMargin - groupY;
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(layer) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(layer);
        return;
    }
    recording = layer;
    cr = cairo_create(layer);
    cairo_matrix_t inLayer;
    cairo_matrix_init(&inLayer, scale, 0.0, 0.0, scale, m.x0 - groupX, m.y0 - groupY);
    cairo_set_matrix(cr, &inLayer);
    prepare(cr);
}

void CairoDrawing::endGroup()
{
    if (reusing)
    {
        reusing = false;
        return;
    }
    if (!recording)
        return;
    cairo_destroy(cr);
    cr = target;
    cairo_surface_flush(recording);
    copyLayer(recording, groupX, groupY);
    layers->keep(groupKey, groupScale, groupFx, groupFy, recording);
    recording = nullptr;
}

void CairoDrawing::stroke(uint32_t argb, float width)
{
    setColour(cr, argb);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void CairoDrawing::fillWith(Gradient colours, PanelPoint from, PanelPoint to)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    addStop(pattern, 0.0, colours.from);
    addStop(pattern, 1.0, colours.to);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

// Path of the ellipse in `box`; false (and no path) for an empty or
// non-finite box.
bool CairoDrawing::ellipsePath(PanelRect box)
{
    if (!inRange(box) || !(box.w > 0.0f) || !(box.h > 0.0f))
        return false;
    const double cx = box.x + box.w / 2.0, cy = box.y + box.h / 2.0;
    if (box.w == box.h)
    {
        cairo_arc(cr, cx, cy, box.w / 2.0, 0.0, 2.0 * kPi);
    }
    else
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, box.w / 2.0, box.h / 2.0);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
    return true;
}

void CairoDrawing::line(uint32_t argb, float width, PanelPoint a, PanelPoint b)
{
    if (!drawing() || !inRange(a) || !inRange(b))
        return;
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    stroke(argb, width);
}

void CairoDrawing::fillRect(uint32_t argb, PanelRect r)
{
    if (!drawing() || !inRange(r))
        return;
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    setColour(cr, argb);
    cairo_fill(cr);
}

void CairoDrawing::fillRect(Gradient colours, PanelPoint from, PanelPoint to, PanelRect r)
{
    if (!drawing() || !inRange(r) || !inRange(from) || !inRange(to))
        return;
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    fillWith(colours, from, to);
}

void CairoDrawing::fillEllipse(uint32_t argb, PanelRect box)
{
    if (!drawing() || !ellipsePath(box))
        return;
    setColour(cr, argb);
    cairo_fill(cr);
}

void CairoDrawing::fillEllipse(Gradient colours, PanelPoint from, PanelPoint to, PanelRect box)
{
    if (!drawing() || !inRange(from) || !inRange(to) || !ellipsePath(box))
        return;
    fillWith(colours, from, to);
}

void CairoDrawing::drawEllipse(uint32_t argb, float width, PanelRect box)
{
    if (!drawing() || !ellipsePath(box))
        return;
    stroke(argb, width);
}

void CairoDrawing::holdPen(uint32_t argb, float width)
{
    penHeld = true;
    heldColour = argb;
    heldWidth = width;
}

void CairoDrawing::heldLine(PanelPoint a, PanelPoint b)
{
    if (penHeld)
        line(heldColour, heldWidth, a, b);
}

void CairoDrawing::heldArc(PanelRect box, float startDegrees, float sweepDegrees)
{
    if (!drawing() || !penHeld || !inRange(box) || !(box.w > 0.0f) ||
        !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    const double start = radiansOf(startDegrees), end = radiansOf(startDegrees + sweepDegrees);
    const double cx = box.x + box.w / 2.0, cy = box.y + box.h / 2.0, r = box.w / 2.0;
    if (sweepDegrees >= 0.0f)
        cairo_arc(cr, cx, cy, r, start, end);
    else
        cairo_arc_negative(cr, cx, cy, r, start, end);
    stroke(heldColour, heldWidth);
}

void CairoDrawing::releasePen()
{
    penHeld = false;
}

void CairoDrawing::holdBrush(Gradient colours, PanelPoint from, PanelPoint to)
{
    brushHeld = true;
    brushColours = colours;
    brushFrom = from;
    brushTo = to;
}

void CairoDrawing::heldFillEllipse(PanelRect box)
{
    if (brushHeld)
        fillEllipse(brushColours, brushFrom, brushTo, box);
}

void CairoDrawing::releaseBrush()
{
    brushHeld = false;
}

// GDI's single-line DrawTextW in whole screen pixels. The line's cell is the
// font's design ascent plus descent, each rounded to whole pixels as GDI's
// text metrics are; DT_VCENTER puts its top at top + height / 2 - cell / 2 in
// integers. The line starts at the box's left or, centred, at left +
// (width - advance) / 2, the advance being the sum of the glyphs' whole-pixel
// advances. Everything is cut off at the box. On a scaled context the box
// and the size are taken to screen pixels first (scaledTextBox,
// scaledFontSize) and laid out there by the same rules.
void CairoDrawing::lettering(const wchar_t* text, const wchar_t* face, int size, int weight,
                             uint32_t argb, TextBox box, unsigned flags)
{
    char utf8[kUtf8Capacity];
    utf16ToUtf8(text, utf8);
    // A font of no size would leave the context in an error state and stop
    // the rest of the panel.
    if (!drawing() || utf8[0] == 0 || size <= 0 || box.right <= box.left || box.bottom <= box.top)
        return;

    cairo_save(cr);
    cairo_translate(cr, -kHalfPixel, -kHalfPixel);   // text sits on whole pixels
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    TextBox at = scaledTextBox(box, m.xx);
    const int dx = static_cast<int>(std::lround(m.x0)), dy = static_cast<int>(std::lround(m.y0));
    at = {at.left + dx, at.top + dy, at.right + dx, at.bottom + dy};
    const int pixels = scaledFontSize(size, m.xx);
    cairo_identity_matrix(cr);
    if (pixels <= 0 || at.right <= at.left || at.bottom <= at.top)
    {
        cairo_restore(cr);
        return;
    }

    CairoFace f = fonts.face(face, weight);
    if (f.face)
    {
        cairo_set_font_face(cr, f.face);
    }
    else
    {
        char family[kUtf8Capacity];
        utf16ToUtf8(face, family);
        cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                               weight >= kFontWeightBold ? CAIRO_FONT_WEIGHT_BOLD
                                                         : CAIRO_FONT_WEIGHT_NORMAL);
        CairoFonts::measure(cairo_get_font_face(cr), f);
    }
    cairo_set_font_size(cr, pixels);
    cairo_set_font_options(cr, fonts.options());

    const int ascent = static_cast<int>(std::lround(pixels * f.ascentPerPixel));
    const int descent = static_cast<int>(std::lround(pixels * f.descentPerPixel));
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8, &extents);
    const int advance = static_cast<int>(std::lround(extents.x_advance));
    const int width = at.right - at.left, height = at.bottom - at.top;
    const int x = (flags & kTextFlagCentre) ? at.left + (width - advance) / 2 : at.left;
    const int top = at.top + height / 2 - (ascent + descent) / 2;

    cairo_rectangle(cr, at.left, at.top, width, height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, channel(argb, 16), channel(argb, 8), channel(argb, 0));
    cairo_move_to(cr, x, top + ascent);
    cairo_show_text(cr, utf8);
    cairo_new_path(cr);
    cairo_restore(cr);
}

} // namespace Hardware
