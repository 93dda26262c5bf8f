#pragma once
// The panel-snapshot command line, read the same way by the Windows tool
// (wide arguments) and the Linux tool (narrow ones):
//
//   panel-snapshot [--appearance 0|1|2] [--scale S] [--set ID=VALUE ...] OUT.png
//
// ID is a parameter id 0..7 or its name ("threshold", "bypass", "divide 2"
// ...); VALUE is normalized and passed on unclamped. Parameters not set keep
// their defaults. S is the scale the panel is painted at, 0.5 to 4 (2 paints
// it 1800 x 1000), as a view shows it on a HiDPI screen.

#include "params/parameters.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace Snapshot {

constexpr const char* kUsage =
    "usage: panel-snapshot [--appearance 0|1|2] [--scale 0.5..4] [--set ID=VALUE ...] OUT.png";

constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 4.0;

template <typename Char>
struct Options
{
    int appearance = 0;
    double scale = 1.0;
    double values[Mini::kParamCount] = {};
    const Char* output = nullptr;
};

namespace detail {

inline bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
inline bool same(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }
inline const char* find(const char* s, char c) { return std::strchr(s, c); }
inline const wchar_t* find(const wchar_t* s, wchar_t c) { return std::wcschr(s, c); }
inline double number(const char* s, char** end) { return std::strtod(s, end); }
inline double number(const wchar_t* s, wchar_t** end) { return std::wcstod(s, end); }
inline long integer(const char* s, char** end) { return std::strtol(s, end, 10); }
inline long integer(const wchar_t* s, wchar_t** end) { return std::wcstol(s, end, 10); }
inline int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }
inline int lower(wchar_t c) { return static_cast<int>(std::towlower(static_cast<wint_t>(c))); }

template <typename Char>
bool sameName(const Char* typed, const char* name, size_t length)
{
    size_t i = 0;
    for (; i < length && name[i]; ++i)
        if (lower(typed[i]) != lower(static_cast<Char>(name[i])))
            return false;
    return i == length && name[i] == 0;
}

// Parameter id from "3" or a parameter name; -1 if unknown.
template <typename Char>
int parameterId(const Char* text, size_t length)
{
    if (length == 1 && text[0] >= '0' && text[0] <= '7')
        return text[0] - '0';
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        if (sameName(text, Mini::specs[id].name, length))
            return static_cast<int>(id);
    return -1;
}

template <typename Char>
bool parseSet(const Char* arg, Options<Char>& o)
{
    const Char* equals = find(arg, Char('='));
    if (!equals)
        return false;
    const int id = parameterId(arg, static_cast<size_t>(equals - arg));
    Char* end = nullptr;
    const double value = number(equals + 1, &end);
    if (id < 0 || end == equals + 1 || *end != 0)
        return false;
    o.values[id] = value;
    return true;
}

} // namespace detail

// Reads the command line into `o`; false for a bad one.
template <typename Char>
bool parse(int argc, Char** argv, Options<Char>& o)
{
    static constexpr Char appearanceOption[] = {'-', '-', 'a', 'p', 'p', 'e', 'a', 'r',
                                                'a', 'n', 'c', 'e', 0};
    static constexpr Char setOption[] = {'-', '-', 's', 'e', 't', 0};
    static constexpr Char scaleOption[] = {'-', '-', 's', 'c', 'a', 'l', 'e', 0};
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        o.values[id] = Mini::specs[id].defaultNormalized;
    for (int i = 1; i < argc; ++i)
    {
        const Char* arg = argv[i];
        if (detail::same(arg, appearanceOption) && i + 1 < argc)
        {
            Char* end = nullptr;
            o.appearance = static_cast<int>(detail::integer(argv[++i], &end));
            if (*end != 0)
                return false;
        }
        else if (detail::same(arg, scaleOption) && i + 1 < argc)
        {
            Char* end = nullptr;
            const Char* text = argv[++i];
            o.scale = detail::number(text, &end);
            // Not a number fails both comparisons.
            if (end == text || *end != 0 || !(o.scale >= kMinScale && o.scale <= kMaxScale))
                return false;
        }
        else if (detail::same(arg, setOption) && i + 1 < argc)
        {
            if (!detail::parseSet(argv[++i], o))
                return false;
        }
        else if (arg[0] != '-' && !o.output)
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

} // namespace Snapshot
