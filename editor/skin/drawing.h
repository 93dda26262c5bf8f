#pragma once
// The drawing calls the front panel is made of. The panel's drawing list
// (panel_painting.h) is written once against this interface; each platform
// implements it with its own drawing library: GDI+ and GDI text on Windows,
// Cairo on Linux.
//
// The calls are those of a painter written straight against GDI+, one for
// one: each shape makes its pen or brush, draws, and drops it, except where
// a pen or a brush is held over several shapes (holdPen, holdBrush). So the
// Windows implementation makes each GDI+ and GDI call of the panel, in
// order, with nothing added or left out.
//
// Coordinates are panel pixels in single precision, x to the right, y
// downward, with a pixel's centre at whole coordinates (as in GDI+). Colours
// are ARGB, 0xAARRGGBB. Pens are solid, with flat caps. Gradients are linear
// between two points, `from` colour at the first, tiled beyond them.

#include "editor/skin/knob_geometry.h"
#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"

#include <cstdint>

namespace Hardware {

// A rectangle or the bounding box of an ellipse: (x, y, width x height).
struct PanelRect
{
    float x;
    float y;
    float w;
    float h;
};

// What a reusable group of shapes looks like: two groups with equal keys
// draw the same pixels, moved by the offset between their extents.
struct GroupKey
{
    uint32_t kind;
    uint32_t a;
    uint32_t b;

    bool operator==(const GroupKey& o) const { return kind == o.kind && a == o.a && b == o.b; }
};

class Drawing
{
public:
    virtual ~Drawing() = default;

    virtual void line(uint32_t argb, float width, PanelPoint a, PanelPoint b) = 0;
    virtual void fillRect(uint32_t argb, PanelRect r) = 0;
    virtual void fillRect(Gradient colours, PanelPoint from, PanelPoint to, PanelRect r) = 0;
    virtual void fillEllipse(uint32_t argb, PanelRect box) = 0;
    virtual void fillEllipse(Gradient colours, PanelPoint from, PanelPoint to, PanelRect box) = 0;
    virtual void drawEllipse(uint32_t argb, float width, PanelRect box) = 0;

    // One pen used for several shapes: made by holdPen, used by heldLine and
    // heldArc, dropped by releasePen. At most one pen is held at a time;
    // other shapes may be drawn while it is held.
    virtual void holdPen(uint32_t argb, float width) = 0;
    virtual void heldLine(PanelPoint a, PanelPoint b) = 0;
    // Arc of the circle inscribed in `box`; angles in degrees, clockwise
    // from the positive x axis.
    virtual void heldArc(PanelRect box, float startDegrees, float sweepDegrees) = 0;
    virtual void releasePen() = 0;

    // Likewise one gradient brush used for several fills: made by holdBrush,
    // used by heldFillEllipse, dropped by releaseBrush.
    virtual void holdBrush(Gradient colours, PanelPoint from, PanelPoint to) = 0;
    virtual void heldFillEllipse(PanelRect box) = 0;
    virtual void releaseBrush() = 0;

    // One line of text in a whole-pixel box, by the rules of GDI's DrawTextW
    // with `flags` (kTextFlagsLeft or kTextFlagsCentred): vertically centred,
    // left-aligned or centred, cut off at the box, never wrapped. `size` is
    // the character height in pixels, `weight` 400 or 700; the colour's alpha
    // is ignored (text is opaque).
    virtual void lettering(const wchar_t* text, const wchar_t* face, int size, int weight,
                           uint32_t argb, TextBox box, unsigned flags) = 0;

    // Not drawing calls: they mark the calls in between as a group whose
    // pixels depend only on `key` and lie within `extent`, such as a knob
    // without its pointer. A painter may draw a group once and copy its
    // pixels wherever an equal group comes again at the same fraction of a
    // pixel; the calls of the group are made all the same. Groups do not
    // nest. By default nothing is kept.
    virtual void beginGroup(GroupKey, PanelRect /*extent*/) {}
    virtual void endGroup() {}
};

// Rectangle with a vertical gradient over its own height.
inline void fillRectVertical(Drawing& d, Gradient colours, PanelRect r)
{
    d.fillRect(colours, {r.x, r.y}, {r.x, r.y + r.h}, r);
}

// Round part lit from the upper left: gradient from the box's top-left
// corner to 70 % across its bottom edge.
inline void fillRound(Drawing& d, Gradient colours, PanelRect box)
{
    d.fillEllipse(colours, {box.x, box.y}, roundGradientEnd(box.x, box.y, box.w, box.h), box);
}

} // namespace Hardware
