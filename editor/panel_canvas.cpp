/*
 * Keeps a panel image in memory that GDI can draw into and the program can read directly, since
 * the device context and `bits` share the same pixels. Because GDI may batch its drawing, rgb()
 * and savePng() flush it before they read. If a step of the construction fails, `bits` stays null
 * and valid() reports it.
 */
#include "editor/panel_canvas.h"

#include <gdiplus.h>

#include <cwchar>
#include <vector>

namespace Hardware {

namespace {
// Asks for the size first, as the encoder list needs more room than `count` structures: the
// strings they point to lie in the same buffer.
bool pngEncoder(CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<unsigned char> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(codecs[i].MimeType, L"image/png") == 0)
        {
            clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}
} // namespace

PanelCanvas::PanelCanvas(int width, int height) : w(width), h(height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory, so at width 900 pixel (10, 2) is bits[2
    // * 900 + 10], index 1810.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* memory = nullptr;
    if (dc)
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap)
    {
        bits = static_cast<uint32_t*>(memory);
        previous = SelectObject(dc, bitmap);
    }
}

PanelCanvas::~PanelCanvas()
{
    // The original bitmap is selected back first, so that ours is free to be deleted.
    if (previous)
        SelectObject(dc, previous);
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
}

uint32_t PanelCanvas::rgb(int x, int y) const
{
    GdiFlush();
    // The coordinates are not checked, and the canvas must be valid. The mask drops the unused top
    // byte.
    return bits[y * w + x] & 0xFFFFFFu;
}

bool PanelCanvas::copyFrom(HDC source, int x, int y)
{
    return valid() && BitBlt(dc, 0, 0, w, h, source, x, y, SRCCOPY) != 0;
}

bool PanelCanvas::savePng(const wchar_t* path) const
{
    if (!valid())
        return false;
    GdiFlush();
    CLSID png;
    if (!pngEncoder(png))
        return false;
    // The image wraps `bits` without copying them; a row is w * 4 bytes, 3600 at width 900.
    Gdiplus::Bitmap image(w, h, w * 4, PixelFormat32bppRGB,
                          reinterpret_cast<BYTE*>(bits));
    return image.Save(path, &png, nullptr) == Gdiplus::Ok;
}

} // namespace Hardware
