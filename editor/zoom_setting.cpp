/*
 * Turns a panel zoom into a short settings text and back, and moves that text to and from disk
 * through the platform functions. Reading is strict: one bad line or byte makes the whole result
 * 1.0. Writing clamps its input first, so that what is written can be read back. No state is kept
 * between calls.
 */
#include "editor/zoom_setting.h"

#include "editor/panel_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sundrax {

namespace {
constexpr char kZoomKey[] = "zoom";
constexpr size_t kZoomKeyLength = sizeof(kZoomKey) - 1;
constexpr long kTenThousandths = 10000;
constexpr size_t kMostDigits = 9; // "4.0000" and more than enough leading zeros

// A plain decimal number: digits, optionally a point and up to four more.
// No sign, no exponent, no spaces; the locale plays no part.
bool readNumber(const char* p, size_t n, double& value)
{
    // The length limit also keeps the sums below within a long: nine digits give at most
    // 999999999, which fits even in 32 bits.
    if (n == 0 || n > kMostDigits)
        return false;
    long whole = 0, fraction = 0, scale = 1;
    size_t i = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
        whole = whole * 10 + (p[i] - '0');
    if (i == 0)
        return false;
    if (i < n)
    {
        if (p[i] != '.' || i + 1 == n || n - i - 1 > 4)
            return false;
        for (++i; i < n; ++i)
        {
            if (p[i] < '0' || p[i] > '9')
                return false;
            fraction = fraction * 10 + (p[i] - '0');
            scale *= 10;
        }
    }
    // For "1.25" whole is 1, fraction 25 and scale 100, which gives 1.25.
    value = whole + static_cast<double>(fraction) / scale;
    return true;
}
} // namespace

double parseZoomSetting(const char* text, size_t size)
{
    if (text == nullptr || size > kSettingsMaxBytes)
        return 1.0;
    double zoom = 1.0;
    bool found = false;
    size_t start = 0;
    while (start < size)
    {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        size_t last = end;
        if (last > start && text[last - 1] == '\r')
            --last;
        const char* line = text + start;
        const size_t length = last - start;
        // Runs before the '#' test, so a tab or a non-ASCII byte in a comment line also discards
        // the whole text.
        for (size_t i = 0; i < length; ++i)
            if (static_cast<unsigned char>(line[i]) < 0x20 || static_cast<unsigned char>(line[i]) > 0x7E)
                return 1.0;
        if (length > 0 && line[0] != '#')
        {
            size_t equals = 0;
            while (equals < length && line[equals] != '=')
                ++equals;
            if (equals == 0 || equals == length)
                return 1.0;
            if (equals == kZoomKeyLength && std::equal(line, line + equals, kZoomKey))
            {
                double value = 0.0;
                // A second zoom line is an error even if it repeats the same value; the two limits
                // themselves are accepted.
                if (found || !readNumber(line + equals + 1, length - equals - 1, value) || value < kMinZoom ||
                    value > kMaxZoom)
                    return 1.0;
                zoom = value;
                found = true;
            }
        }
        start = end + 1;
    }
    return zoom;
}

std::string formatZoomSetting(double zoom)
{
    // NaN is caught first because fmax would turn it into kMinZoom; infinities end at the nearer
    // limit.
    const long n = std::lround((std::isnan(zoom) ? 1.0 : std::fmin(std::fmax(zoom, kMinZoom), kMaxZoom)) *
                               kTenThousandths);
    char number[32];
    // Printing integers keeps the locale's decimal sign out. A zoom of 1.05 gives n = 10500 and
    // "1.0500", where %04ld keeps the leading zero.
    std::snprintf(number, sizeof(number), "%ld.%04ld", n / kTenThousandths, n % kTenThousandths);
    return std::string("# Sundrax panel size, as last chosen\n") + kZoomKey + "=" + number + "\n";
}

double loadZoomSetting()
{
    const std::string path = settingsFilePath();
    std::string text;
    if (path.empty() || !readSettingsFile(path, text))
        return 1.0;
    return parseZoomSetting(text.data(), text.size());
}

bool saveZoomSetting(double zoom)
{
    const std::string folder = settingsFolder();
    if (folder.empty())
        return false;
    return writeSettingsFile(folder, settingsFilePath(), formatZoomSetting(zoom));
}

} // namespace Sundrax
