#pragma once
// The panel's drawing calls on a Cairo context, for the Linux editor.
//
// Shapes are drawn anti-aliased with the panel's coordinates moved by half a
// pixel, so that a pixel's centre lies at whole coordinates as in GDI+: a
// 1-px line at y = 112 fills row 112 alone. Pens and brushes are only
// colours, widths and patterns here; a held pen is remembered until released.
// A context scaled by the caller (the panel shown larger or smaller) scales
// every shape and pen with it.
//
// Text follows GDI's DrawTextW rules in whole screen pixels (see lettering), with
// Cairo's toy font API: "Arial" goes to fontconfig as it is (its metric
// aliases map it to Liberation Sans), "Consolas" has no alias there and is
// asked for as "Liberation Mono".

#include "editor/skin/drawing.h"

#include <cairo.h>

#include <cstddef>
#include <vector>

namespace Hardware {

// A font face with its design ascent and descent per pixel of size.
struct CairoFace
{
    cairo_font_face_t* face = nullptr;
    double ascentPerPixel = 0.0;
    double descentPerPixel = 0.0;
};

// The font faces of the panel's lettering, made once per painter.
class CairoFonts
{
public:
    CairoFonts();
    ~CairoFonts();
    CairoFonts(const CairoFonts&) = delete;
    CairoFonts& operator=(const CairoFonts&) = delete;

    // Face for a panel face name and GDI weight; a face without `face` for a
    // name the panel does not use (the caller then asks fontconfig by name).
    const CairoFace& face(const wchar_t* name, int weight) const;
    const cairo_font_options_t* options() const { return fontOptions; }

    // Design ascent and descent of `face` per pixel of size.
    static void measure(cairo_font_face_t* face, CairoFace& into);

private:
    CairoFace faces[2][2];          // [sans, mono][normal, bold]
    CairoFace none;
    cairo_font_options_t* fontOptions = nullptr;
};

// The pixels of drawn groups (see Drawing::beginGroup), kept by a painter
// from one paint to the next: a few, one per key, scale and fraction of a
// screen pixel.
class CairoLayers
{
public:
    CairoLayers() = default;
    ~CairoLayers();
    CairoLayers(const CairoLayers&) = delete;
    CairoLayers& operator=(const CairoLayers&) = delete;

    // The layer drawn for `key` at `scale` and the fraction (fx, fy) of a
    // screen pixel; null if none.
    cairo_surface_t* find(const GroupKey& key, double scale, double fx, double fy) const;
    // Keeps `layer` (taking over its reference), dropping the oldest when full.
    void keep(const GroupKey& key, double scale, double fx, double fy, cairo_surface_t* layer);

private:
    static constexpr std::size_t kCapacity = 8;
    struct Layer
    {
        GroupKey key;
        double scale;
        double fx;
        double fy;
        cairo_surface_t* surface;
    };
    std::vector<Layer> layers;
};

class CairoDrawing final : public Drawing
{
public:
    // Draws on `cr` until destroyed; the context's state is restored then.
    // With `layers`, groups are drawn once and their pixels reused.
    CairoDrawing(cairo_t* cr, const CairoFonts& fonts, CairoLayers* layers = nullptr);
    ~CairoDrawing() override;
    CairoDrawing(const CairoDrawing&) = delete;
    CairoDrawing& operator=(const CairoDrawing&) = delete;

    void line(uint32_t argb, float width, PanelPoint a, PanelPoint b) override;
    void fillRect(uint32_t argb, PanelRect r) override;
    void fillRect(Gradient colours, PanelPoint from, PanelPoint to, PanelRect r) override;
    void fillEllipse(uint32_t argb, PanelRect box) override;
    void fillEllipse(Gradient colours, PanelPoint from, PanelPoint to, PanelRect box) override;
    void drawEllipse(uint32_t argb, float width, PanelRect box) override;
    void holdPen(uint32_t argb, float width) override;
    void heldLine(PanelPoint a, PanelPoint b) override;
    void heldArc(PanelRect box, float startDegrees, float sweepDegrees) override;
    void releasePen() override;
    void holdBrush(Gradient colours, PanelPoint from, PanelPoint to) override;
    void heldFillEllipse(PanelRect box) override;
    void releaseBrush() override;
    void lettering(const wchar_t* text, const wchar_t* face, int size, int weight, uint32_t argb,
                   TextBox box, unsigned flags) override;
    void beginGroup(GroupKey key, PanelRect extent) override;
    void endGroup() override;

private:
    void stroke(uint32_t argb, float width);
    void fillWith(Gradient colours, PanelPoint from, PanelPoint to);
    bool ellipsePath(PanelRect box);
    void copyLayer(cairo_surface_t* layer, int x, int y);
    bool drawing() const { return !reusing; }

    cairo_t* target;               // the context the panel is drawn on
    cairo_t* cr;                   // where shapes go now: `target`, or a group's layer
    const CairoFonts& fonts;
    CairoLayers* layers;

    // The group under way: its key, its scale, its place in whole screen
    // pixels and fraction, and whether its pixels are being drawn into a new
    // layer or were copied.
    GroupKey groupKey{};
    double groupScale = 1.0;
    int groupX = 0;
    int groupY = 0;
    double groupFx = 0.0;
    double groupFy = 0.0;
    cairo_surface_t* recording = nullptr;
    bool reusing = false;

    bool brushHeld = false;
    Gradient brushColours{};
    PanelPoint brushFrom{};
    PanelPoint brushTo{};
    bool penHeld = false;
    uint32_t heldColour = 0;
    float heldWidth = 0.0f;
};

} // namespace Hardware
