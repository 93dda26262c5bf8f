/*
 * Redirects a fixed set of GDI and GDI+ imports to hooks that call the real function and report
 * each success to the active Counter. The constructor finds each table entry's import slot and
 * saves its address twice: in `originals`, where a hook looks up its real function by its own
 * address, and in `patched`, from which the destructor restores the slot. Objects are matched
 * between creation and deletion by handle or pointer value alone. The hooks stay callable without
 * a Counter, but then count nothing.
 */
#include "tests/skin/object_count.h"

#include <gdiplus.h>

#include <cstring>
#include <type_traits>

namespace ObjectCount {

namespace {

namespace Flat = Gdiplus::DllExports;
using Gdiplus::GpStatus;

// Not owned. Null outside a Counter's lifetime and while its constructor is still patching slots;
// hooks then only forward.
Counter* active = nullptr;

// The original of each hooked function, by hook.
std::map<void*, void*> originals;

// F is deduced from the hook passed in, so the result has that hook's signature and calling
// convention. The cast through void* loses all type checking, which is why the static_asserts
// below must cover each hook. A hook is reached through a slot written after its entry was stored,
// so the lookup finds it.
template <typename F>
F original(F hook)
{
    return reinterpret_cast<F>(originals[reinterpret_cast<void*>(hook)]);
}

// Ignoring null lets createFontW pass its result on unchecked: a failed CreateFontW returns null
// and is not counted.
void made(Kind k, void* object)
{
    if (active && object)
        active->made(k, object);
}

void deleted(Kind k, void* object)
{
    if (active && object)
        active->deleted(k, object);
}

HFONT WINAPI createFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitch,
                         LPCWSTR face)
{
    HFONT font = original(&createFontW)(height, width, escapement, orientation, weight, italic,
                                         underline, strikeOut, charSet, outPrecision, clipPrecision,
                                         quality, pitch, face);
    made(kFont, font);
    return font;
}

BOOL WINAPI deleteObject(HGDIOBJ object)
{
    const BOOL done = original(&deleteObject)(object);
    // The handle is no longer valid here and serves only as a lookup key. A failed call leaves the
    // object counted as live.
    if (done)
        deleted(kFont, object);
    return done;
}

GpStatus WINGDIPAPI createPen1(Gdiplus::ARGB colour, Gdiplus::REAL width, Gdiplus::GpUnit unit,
                               Gdiplus::GpPen** pen)
{
    const GpStatus s = original(&createPen1)(colour, width, unit, pen);
    // The out parameter is read only after Ok, since a failed call need not have set it.
    if (s == Gdiplus::Ok)
        made(kPen, *pen);
    return s;
}

GpStatus WINGDIPAPI deletePen(Gdiplus::GpPen* pen)
{
    const GpStatus s = original(&deletePen)(pen);
    if (s == Gdiplus::Ok)
        deleted(kPen, pen);
    return s;
}

GpStatus WINGDIPAPI createSolidFill(Gdiplus::ARGB colour, Gdiplus::GpSolidFill** brush)
{
    const GpStatus s = original(&createSolidFill)(colour, brush);
    if (s == Gdiplus::Ok)
        made(kBrush, *brush);
    return s;
}

// Shares kBrush with createSolidFill because both sorts of brush are deleted through
// GdipDeleteBrush.
GpStatus WINGDIPAPI createLineBrush(const Gdiplus::GpPointF* from, const Gdiplus::GpPointF* to,
                                    Gdiplus::ARGB a, Gdiplus::ARGB b, Gdiplus::GpWrapMode wrap,
                                    Gdiplus::GpLineGradient** brush)
{
    const GpStatus s = original(&createLineBrush)(from, to, a, b, wrap, brush);
    if (s == Gdiplus::Ok)
        made(kBrush, *brush);
    return s;
}

GpStatus WINGDIPAPI deleteBrush(Gdiplus::GpBrush* brush)
{
    const GpStatus s = original(&deleteBrush)(brush);
    if (s == Gdiplus::Ok)
        deleted(kBrush, brush);
    return s;
}

GpStatus WINGDIPAPI createFromHdc(HDC dc, Gdiplus::GpGraphics** graphics)
{
    const GpStatus s = original(&createFromHdc)(dc, graphics);
    if (s == Gdiplus::Ok)
        made(kGraphics, *graphics);
    return s;
}

GpStatus WINGDIPAPI deleteGraphics(Gdiplus::GpGraphics* graphics)
{
    const GpStatus s = original(&deleteGraphics)(graphics);
    if (s == Gdiplus::Ok)
        deleted(kGraphics, graphics);
    return s;
}

// The same DC value may be lent repeatedly: two get and release pairs give made 2, deleted 2 and
// nothing live.
GpStatus WINGDIPAPI getDc(Gdiplus::GpGraphics* graphics, HDC* dc)
{
    const GpStatus s = original(&getDc)(graphics, dc);
    if (s == Gdiplus::Ok)
        made(kBorrowedDc, *dc);
    return s;
}

GpStatus WINGDIPAPI releaseDc(Gdiplus::GpGraphics* graphics, HDC dc)
{
    const GpStatus s = original(&releaseDc)(graphics, dc);
    if (s == Gdiplus::Ok)
        deleted(kBorrowedDc, dc);
    return s;
}

GpStatus WINGDIPAPI createBitmapFromScan0(INT width, INT height, INT stride,
                                          Gdiplus::PixelFormat format, BYTE* scan0,
                                          Gdiplus::GpBitmap** bitmap)
{
    const GpStatus s = original(&createBitmapFromScan0)(width, height, stride, format, scan0, bitmap);
    if (s == Gdiplus::Ok)
        made(kBitmap, *bitmap);
    return s;
}

// Takes any image, so one not made through createBitmapFromScan0 arrives here too;
// Counter::deleted finds no live entry and skips it.
GpStatus WINGDIPAPI disposeImage(Gdiplus::GpImage* image)
{
    const GpStatus s = original(&disposeImage)(image);
    if (s == Gdiplus::Ok)
        deleted(kBitmap, image);
    return s;
}

// Checks the hooks against the declarations they stand in for.
static_assert(std::is_same_v<decltype(&createPen1), decltype(&Flat::GdipCreatePen1)>);
static_assert(std::is_same_v<decltype(&deletePen), decltype(&Flat::GdipDeletePen)>);
static_assert(std::is_same_v<decltype(&createSolidFill), decltype(&Flat::GdipCreateSolidFill)>);
static_assert(std::is_same_v<decltype(&createLineBrush), decltype(&Flat::GdipCreateLineBrush)>);
static_assert(std::is_same_v<decltype(&deleteBrush), decltype(&Flat::GdipDeleteBrush)>);
static_assert(std::is_same_v<decltype(&createFromHdc), decltype(&Flat::GdipCreateFromHDC)>);
static_assert(std::is_same_v<decltype(&deleteGraphics), decltype(&Flat::GdipDeleteGraphics)>);
static_assert(std::is_same_v<decltype(&getDc), decltype(&Flat::GdipGetDC)>);
static_assert(std::is_same_v<decltype(&releaseDc), decltype(&Flat::GdipReleaseDC)>);
static_assert(std::is_same_v<decltype(&createBitmapFromScan0), decltype(&Flat::GdipCreateBitmapFromScan0)>);
static_assert(std::is_same_v<decltype(&disposeImage), decltype(&Flat::GdipDisposeImage)>);
static_assert(std::is_same_v<decltype(&createFontW), decltype(&::CreateFontW)>);
static_assert(std::is_same_v<decltype(&deleteObject), decltype(&::DeleteObject)>);

// `hook` is both the value written into the slot and the key in `originals`. The DLL name is
// matched without regard to case, the function name exactly.
struct Hook
{
    const char* dll;
    const char* function;
    void* hook;
};

// A further function needs a hook, a static_assert and a row here. Row order is also the order of
// names in `missing`.
const Hook hooks[] = {
    {"gdi32.dll", "CreateFontW", reinterpret_cast<void*>(&createFontW)},
    {"gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&deleteObject)},
    {"gdiplus.dll", "GdipCreatePen1", reinterpret_cast<void*>(&createPen1)},
    {"gdiplus.dll", "GdipDeletePen", reinterpret_cast<void*>(&deletePen)},
    {"gdiplus.dll", "GdipCreateSolidFill", reinterpret_cast<void*>(&createSolidFill)},
    {"gdiplus.dll", "GdipCreateLineBrush", reinterpret_cast<void*>(&createLineBrush)},
    {"gdiplus.dll", "GdipDeleteBrush", reinterpret_cast<void*>(&deleteBrush)},
    {"gdiplus.dll", "GdipCreateFromHDC", reinterpret_cast<void*>(&createFromHdc)},
    {"gdiplus.dll", "GdipDeleteGraphics", reinterpret_cast<void*>(&deleteGraphics)},
    {"gdiplus.dll", "GdipGetDC", reinterpret_cast<void*>(&getDc)},
    {"gdiplus.dll", "GdipReleaseDC", reinterpret_cast<void*>(&releaseDc)},
    {"gdiplus.dll", "GdipCreateBitmapFromScan0", reinterpret_cast<void*>(&createBitmapFromScan0)},
    {"gdiplus.dll", "GdipDisposeImage", reinterpret_cast<void*>(&disposeImage)},
};

// The import slot of `function` from `dll` in this program; null if it has none.
void** importSlot(const char* dll, const char* function)
{
    // A null name gives the module of the executable itself, so calls that gdiplus.dll makes into
    // gdi32.dll are not seen. The offsets read below are relative to this base.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return nullptr;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name != 0; ++d)
    {
        // The loader overwrites the FirstThunk array with addresses, so names can only be read
        // from OriginalFirstThunk; a descriptor without it cannot be searched.
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0 ||
            d->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        // Both arrays run in step: if the third name matches, the third slot holds that function's
        // address.
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            // An import by ordinal holds a number instead of the offset of a name, so it must not
            // be followed as one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// The import table may be read-only once loaded, so the page is made writable for the store and
// then given its former protection.
void write(void** slot, void* value)
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    // VirtualProtect requires somewhere to put the old protection, hence the reused variable.
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

// The names must follow the order of Kind, and `kind` must be below kKindCount. They are plural to
// suit messages such as "2 pens left".
const char* nameOf(Kind kind)
{
    static const char* const names[kKindCount] = {"fonts", "pens", "brushes", "graphics",
                                                  "borrowed DCs", "bitmaps"};
    return names[kind];
}

// Only one Counter may exist at a time: a second would find the hooks in the slots and save them
// as originals, so each hook would call itself without end.
Counter::Counter()
{
    for (const Hook& h : hooks)
    {
        void** slot = importSlot(h.dll, h.function);
        if (!slot)
        {
            // A missing import does not stop the others from being hooked. Two misses read
            // "GdipGetDC, GdipReleaseDC".
            missing += std::string(missing.empty() ? "" : ", ") + h.function;
            continue;
        }
        // Both copies are taken before the write, because from then on a call lands in the hook
        // and needs its original.
        originals[h.hook] = *slot;
        patched[slot] = *slot;
        write(slot, h.hook);
    }
    active = this;
}

// Counting stops before the slots are restored, so no hook reaches a Counter being destroyed.
// `originals` keeps its entries.
Counter::~Counter()
{
    active = nullptr;
    for (const auto& [slot, function] : patched)
        write(slot, function);
}

// An address may be reused after deletion: make, delete, make at one address gives made 2, deleted
// 1, one live.
void Counter::made(Kind kind, void* object)
{
    ++tallies[kind].made;
    tallies[kind].live.insert(object);
}

// Each counted deletion uses up a live entry, so `deleted` cannot exceed `made`. A pen made before
// the Counter existed and deleted during its life changes nothing.
void Counter::deleted(Kind kind, void* object)
{
    // DeleteObject also deletes what is not a font; only objects counted as
    // made are counted as deleted.
    if (tallies[kind].live.erase(object))
        ++tallies[kind].deleted;
}

} // namespace ObjectCount
