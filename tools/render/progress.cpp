/*
 * Rewrites one status line in place by returning to column one, and remembers its widest extent so
 * the destructor can blank it.
 */
#include "tools/render/progress.h"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace Render {

Progress::Progress(FILE* to, bool show, Clock::time_point runStarted, std::string text)
    : out(to), shown(show), quietUntil(runStarted + kQuietTime), label(std::move(text))
{
}

Progress::~Progress()
{
    if (printedWidth == 0)
        return;
    std::fprintf(out, "\r%*s\r", static_cast<int>(printedWidth), "");
    std::fflush(out);
}

void Progress::update(int64_t done, int64_t total, Clock::time_point now)
{
    // The first line waits only for quietUntil; the interval applies once something was printed.
    if (!shown || total <= 0 || now < quietUntil || (printedWidth > 0 && now - lastPrint < kInterval))
        return;
    lastPrint = now;
    const int percent = static_cast<int>(std::min(done, total) * 100 / total);
    const int width = std::fprintf(out, "\r%s %3d%%", label.c_str(), percent);
    // The count includes the carriage return: "rendering" at 42% returns 15 for 14 columns.
    if (width > 1)
        printedWidth = std::max(printedWidth, static_cast<size_t>(width - 1));
    std::fflush(out);
}

bool progressShown()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace Render
