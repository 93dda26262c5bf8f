/*
 * Turns the panel's drawing calls into GDI+ shapes and GDI text on one Graphics. Shapes are passed
 * on in panel coordinates, while lettering converts its box and font size itself. A held pen or
 * brush stays in its optional from the hold call to the release, and serves every held shape
 * between them.
 */
#include "editor/gdiplus_drawing.h"

namespace Hardware {

namespace {

Gdiplus::Color colour(uint32_t argb)
{
    // The packed value passes through unchanged, alpha in the top byte: 0x80FF0000 is red at about
    // half opacity.
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

Gdiplus::PointF point(PanelPoint p)
{
    return Gdiplus::PointF(p.x, p.y);
}

} // namespace

void GdiplusDrawing::line(uint32_t argb, float width, PanelPoint a, PanelPoint b)
{
    Gdiplus::Pen pen(colour(argb), width);
    g.DrawLine(&pen, a.x, a.y, b.x, b.y);
}

void GdiplusDrawing::fillRect(uint32_t argb, PanelRect r)
{
    Gdiplus::SolidBrush brush(colour(argb));
    g.FillRectangle(&brush, r.x, r.y, r.w, r.h);
}

void GdiplusDrawing::fillRect(Gradient colours, PanelPoint from, PanelPoint to, PanelRect r)
{
    // The gradient is placed by from and to, not by the rectangle. GDI+ repeats a linear gradient
    // by default, so a shape reaching beyond these points starts the colours over.
    Gdiplus::LinearGradientBrush brush(point(from), point(to), colour(colours.from),
                                       colour(colours.to));
    g.FillRectangle(&brush, r.x, r.y, r.w, r.h);
}

void GdiplusDrawing::fillEllipse(uint32_t argb, PanelRect box)
{
    Gdiplus::SolidBrush brush(colour(argb));
    g.FillEllipse(&brush, box.x, box.y, box.w, box.h);
}

void GdiplusDrawing::fillEllipse(Gradient colours, PanelPoint from, PanelPoint to, PanelRect box)
{
    Gdiplus::LinearGradientBrush brush(point(from), point(to), colour(colours.from),
                                       colour(colours.to));
    g.FillEllipse(&brush, box.x, box.y, box.w, box.h);
}

void GdiplusDrawing::drawEllipse(uint32_t argb, float width, PanelRect box)
{
    Gdiplus::Pen pen(colour(argb), width);
    g.DrawEllipse(&pen, box.x, box.y, box.w, box.h);
}

void GdiplusDrawing::holdPen(uint32_t argb, float width)
{
    // emplace destroys a pen still held, so a second hold replaces the first without a release
    // between them.
    held.emplace(colour(argb), width);
}

void GdiplusDrawing::heldLine(PanelPoint a, PanelPoint b)
{
    // With no pen held the call draws nothing.
    if (held)
        g.DrawLine(&*held, a.x, a.y, b.x, b.y);
}

void GdiplusDrawing::heldArc(PanelRect box, float startDegrees, float sweepDegrees)
{
    // GDI+ measures angles clockwise from the positive x axis: start 0 with sweep 90 runs from the
    // rightmost point to the lowest.
    if (held)
        g.DrawArc(&*held, box.x, box.y, box.w, box.h, startDegrees, sweepDegrees);
}

void GdiplusDrawing::releasePen()
{
    held.reset();
}

void GdiplusDrawing::holdBrush(Gradient colours, PanelPoint from, PanelPoint to)
{
    // The gradient keeps its place on the panel while held, so each ellipse shows the part of it
    // that it covers.
    heldBrush.emplace(point(from), point(to), colour(colours.from), colour(colours.to));
}

void GdiplusDrawing::heldFillEllipse(PanelRect box)
{
    if (heldBrush)
        g.FillEllipse(&*heldBrush, box.x, box.y, box.w, box.h);
}

void GdiplusDrawing::releaseBrush()
{
    heldBrush.reset();
}

// Flush what GDI+ has drawn, borrow its DC, draw with a ClearType font made
// for this one piece of text, restore the DC and give it back.
void GdiplusDrawing::lettering(const wchar_t* text, const wchar_t* face, int size, int weight,
                               uint32_t argb, TextBox box, unsigned flags)
{
    // GDI+ may still be holding back shapes. Without a synchronous flush they could land after the
    // text and cover it.
    g.Flush(Gdiplus::FlushIntentionSync);
    // Until ReleaseHDC the Graphics is busy and refuses other GDI+ calls, so everything in between
    // must be plain GDI.
    HDC dc = g.GetHDC();
    // A negative height asks for the character height without internal leading. A positive one
    // would mean the whole cell and give smaller letters.
    HFONT font = CreateFontW(-scaledFontSize(size, scale), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0, face);
    HGDIOBJ previousFont = SelectObject(dc, font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, gdiColour(argb));
    const TextBox at = scaledTextBox(box, scale);
    RECT rect{at.left, at.top, at.right, at.bottom};
    DrawTextW(dc, text, -1, &rect, flags);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    // The font must be out of the DC before DeleteObject, since GDI does not delete a selected
    // font properly.
    SelectObject(dc, previousFont);
    DeleteObject(font);
    g.ReleaseHDC(dc);
}

} // namespace Hardware
