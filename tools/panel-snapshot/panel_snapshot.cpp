// Paints the panel for one appearance and set of parameter values, the way
// the editor does (memory DC, DIB back buffer, Skin::paint), and saves the
// back buffer with GDI+'s own PNG encoder.
//
//   panel-snapshot.exe [--appearance 0|1|2] [--set ID=VALUE ...] OUT.png
//
// ID is a parameter id 0..7 or its name ("threshold", "bypass", "divide 2"
// ...); VALUE is normalized and passed on unclamped. Parameters not set keep
// their defaults. Exit code 0 on success, 1 if the PNG was not written,
// 2 for a bad command line.

#include "editor/panel_canvas.h"
#include "editor/skin.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <memory>

namespace {

struct Options
{
    int appearance = 0;
    double values[Mini::kParamCount] = {};
    const wchar_t* output = nullptr;
};

bool sameName(const wchar_t* typed, const char* name, size_t length)
{
    size_t i = 0;
    for (; i < length && name[i]; ++i)
        if (std::towlower(typed[i]) != std::towlower(static_cast<wchar_t>(name[i])))
            return false;
    return i == length && name[i] == 0;
}

// Parameter id from "3" or a parameter name; -1 if unknown.
int parameterId(const wchar_t* text, size_t length)
{
    if (length == 1 && text[0] >= L'0' && text[0] <= L'7')
        return text[0] - L'0';
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        if (sameName(text, Mini::specs[id].name, length))
            return static_cast<int>(id);
    return -1;
}

bool parseSet(const wchar_t* arg, Options& o)
{
    const wchar_t* equals = std::wcschr(arg, L'=');
    if (!equals)
        return false;
    const int id = parameterId(arg, static_cast<size_t>(equals - arg));
    wchar_t* end = nullptr;
    const double value = std::wcstod(equals + 1, &end);
    if (id < 0 || end == equals + 1 || *end != 0)
        return false;
    o.values[id] = value;
    return true;
}

bool parse(int argc, wchar_t** argv, Options& o)
{
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        o.values[id] = Mini::specs[id].defaultNormalized;
    for (int i = 1; i < argc; ++i)
    {
        const wchar_t* arg = argv[i];
        if (std::wcscmp(arg, L"--appearance") == 0 && i + 1 < argc)
        {
            wchar_t* end = nullptr;
            o.appearance = static_cast<int>(std::wcstol(argv[++i], &end, 10));
            if (*end != 0)
                return false;
        }
        else if (std::wcscmp(arg, L"--set") == 0 && i + 1 < argc)
        {
            if (!parseSet(argv[++i], o))
                return false;
        }
        else if (arg[0] != L'-' && !o.output)
        {
            o.output = arg;
        }
        else
        {
            return false;
        }
    }
    return o.output != nullptr;
}

// Paints as the editor does and saves the back buffer; GDI+ must be running.
bool snapshot(Hardware::Skin& skin, const Options& o)
{
    Hardware::PanelCanvas canvas;
    if (!canvas.valid())
        return false;
    skin.paint(canvas.context(), o.appearance, o.values);
    return canvas.savePng(o.output);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    Options o;
    if (!parse(argc, argv, o))
    {
        std::fwprintf(stderr, L"usage: panel-snapshot [--appearance 0|1|2] [--set ID=VALUE ...] OUT.png\n");
        return 2;
    }
    // As the editor view does: GDI+ started for this painter, the token
    // handed to it, and shut down by the painter when it goes.
    auto skin = std::make_unique<Hardware::Skin>();
    Gdiplus::GdiplusStartupInput startup;
    Gdiplus::GdiplusStartup(&skin->gdiplusToken, &startup, nullptr);
    const bool saved = snapshot(*skin, o);
    skin.reset();
    if (!saved)
    {
        std::fwprintf(stderr, L"panel-snapshot: could not write %ls\n", o.output);
        return 1;
    }
    return 0;
}
