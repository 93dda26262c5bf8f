#pragma once
// Counts the GDI and GDI+ objects this program makes and deletes, on any
// system (GetGuiResources reports no GDI objects under Wine). While an
// ObjectCount exists, the program's imports of the functions that make and
// delete fonts, pens, brushes, graphics, borrowed device contexts and
// bitmaps are routed through counters: the import address table of the test
// program is patched in place and restored afterwards. The painter is linked
// into the program, so its calls go through that table; what it calls, and
// in what order, is left as it is.

#include <windows.h>

#include <map>
#include <set>
#include <string>

namespace ObjectCount {

enum Kind
{
    kFont,          // CreateFontW / DeleteObject
    kPen,           // GdipCreatePen1 / GdipDeletePen
    kBrush,         // GdipCreateSolidFill, GdipCreateLineBrush / GdipDeleteBrush
    kGraphics,      // GdipCreateFromHDC / GdipDeleteGraphics
    kBorrowedDc,    // GdipGetDC / GdipReleaseDC
    kBitmap,        // GdipCreateBitmapFromScan0 / GdipDisposeImage
    kKindCount
};

const char* nameOf(Kind kind);

struct Tally
{
    long made = 0;
    long deleted = 0;
    std::set<void*> live;
};

class Counter
{
public:
    // Routes the imports through the counters; `hooked()` tells whether
    // every one of them was found.
    Counter();
    ~Counter();
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    bool hooked() const { return missing.empty(); }
    const std::string& notHooked() const { return missing; }
    const Tally& operator[](Kind kind) const { return tallies[kind]; }

    void made(Kind kind, void* object);
    void deleted(Kind kind, void* object);

private:
    Tally tallies[kKindCount];
    std::map<void**, void*> patched;   // import slot -> original function
    std::string missing;
};

} // namespace ObjectCount
