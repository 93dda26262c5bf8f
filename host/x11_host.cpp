/*
 * Opens a plain X11 top-level window, looks up a window embedded in it, and turns the server's
 * pixels into packed RGB that cairo can save. An error counter for the whole process ties the
 * parts together: once countXErrors has installed the handler, readWindow compares the count
 * before and after its request to notice a failed one. What readWindow fills is what writePng
 * takes, with the same width and height.
 */
#include "host/x11_host.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstring>

namespace SundraxHost {

namespace {
// Goes up and is not reset, so a failure shows as a difference between two readings.
int errors = 0;

int onError(Display*, XErrorEvent*)
{
    ++errors;
    return 0;
}

// Position of the lowest set bit of a colour mask, and the mask's width.
void maskShape(unsigned long mask, int& shift, int& bits)
{
    shift = bits = 0;
    // With no bit set the first loop below would not end; zero bits make channel() return 0.
    if (mask == 0)
        return;
    // For 0x00FF00, eight shifts reach the first set bit and eight more use up the run: shift 8,
    // bits 8.
    while (!(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1)
    {
        mask >>= 1;
        ++bits;
    }
}

// Scales one colour field to 0..255. Fields of eight bits or more keep their top eight; narrower
// ones are stretched so that full stays full: in a 5-bit field 31 gives 255 and 16 gives 131.
uint32_t channel(unsigned long pixel, int shift, int bits)
{
    if (bits == 0)
        return 0;
    const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return bits >= 8 ? static_cast<uint32_t>(v >> (bits - 8)) : static_cast<uint32_t>(v * 255 / ((1ul << bits) - 1));
}
} // namespace

void countXErrors()
{
    XSetErrorHandler(&onError);
}

int xErrorCount()
{
    return errors;
}

Window openHostWindow(Display* display, int x, int y, int width, int height, const char* title)
{
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                              BlackPixel(display, screen));
    if (window == 0)
        return 0;
    XStoreName(display, window, title);
    // With this protocol a close request arrives as a ClientMessage, which needs no bit in the
    // event mask.
    Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &close, 1);
    // A fixed size, so that a window manager keeps the panel's 900 x 500.
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // Waits until the server has handled the requests above, so their errors have reached the
    // handler by the return.
    XSync(display, False);
    return window;
}

Window firstChild(Display* display, Window parent)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    // XQueryTree lists children from the bottom of the stacking order, so this is the lowest one.
    const Window first = count > 0 ? children[0] : 0;
    if (children)
        XFree(children);
    return first;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes a;
    return XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable;
}

bool readWindow(Display* display, Window window, int width, int height, std::vector<uint32_t>& rgb)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable || a.visual == nullptr)
        return false;
    // XGetImage waits for its reply, so an error it raises is already counted when it returns.
    const int before = errors;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr || errors != before)
    {
        if (image)
            XDestroyImage(image);
        return false;
    }
    int rs, rb, gs, gb, bs, bb;
    maskShape(a.visual->red_mask, rs, rb);
    maskShape(a.visual->green_mask, gs, gb);
    maskShape(a.visual->blue_mask, bs, bb);
    rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            // On a 5-6-5 visual, pixel 0xF800 has red 31 and no green or blue, and becomes
            // 0xFF0000.
            rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                channel(p, rs, rb) << 16 | channel(p, gs, gb) << 8 | channel(p, bs, bb);
        }
    XDestroyImage(image);
    return true;
}

bool writePng(const std::string& path, const std::vector<uint32_t>& rgb, int width, int height)
{
    // The row copies below rely on this size; a shorter vector would be read past its end.
    if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cairo may pad its rows, so each is placed by the stride. RGB24 keeps a pixel in a native
    // 32-bit word with the top byte unused, as `rgb` does.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace SundraxHost
