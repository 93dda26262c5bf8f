#pragma once
// The progress line on a terminal: quiet for the first seconds of a run, so
// that short renders print nothing, then one line rewritten in place and
// wiped when the render ends.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Render {

class Progress
{
public:
    using Clock = std::chrono::steady_clock;
    // Quiet for this long after the run started.
    static constexpr std::chrono::milliseconds kQuietTime{2000};
    // At most one new line this often.
    static constexpr std::chrono::milliseconds kInterval{200};

    // Writes to `out` only when `shown`; `label` comes before the
    // percentage ("rendering", "rendering 2/5 'riff.wav'"); it must be
    // printable.
    Progress(FILE* out, bool shown, Clock::time_point runStarted, std::string label);
    // Wipes the line, if one was printed.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(int64_t done, int64_t total, Clock::time_point now = Clock::now());

private:
    FILE* const out;
    const bool shown;
    const Clock::time_point quietUntil;
    const std::string label;
    Clock::time_point lastPrint{};
    size_t printedWidth = 0;
};

// Whether a progress line belongs on standard error: only on a terminal.
bool progressShown();

} // namespace Render
