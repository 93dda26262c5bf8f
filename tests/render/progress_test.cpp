// The progress line: quiet for the first two seconds of a run, then one line
// rewritten in place and wiped at the end; only on a terminal. The logic
// with a clock the test sets; the tool itself on a pseudo-terminal, with an
// input that arrives slowly through a pipe, and with standard input or
// output on a terminal, where no audio can come from or go.

#include "tests/render/render_fixture.h"
#include "tools/render/progress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace RenderTest;
using Render::Progress;
using std::chrono::milliseconds;

std::string contentOf(FILE* file)
{
    std::fflush(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, QuietForTwoSecondsThenOneLineWipedAtTheEnd)
{
    const auto t0 = Progress::Clock::now();
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        Progress progress(file, true, t0, "rendering 'a.wav'");
        progress.update(10, 100, t0 + milliseconds(1900));
        EXPECT_EQ(contentOf(file), "");
        progress.update(50, 100, t0 + milliseconds(2000));
        progress.update(60, 100, t0 + milliseconds(2100)); // too soon after the last
        progress.update(100, 100, t0 + milliseconds(2300));
        EXPECT_EQ(contentOf(file), "\rrendering 'a.wav'  50%\rrendering 'a.wav' 100%");
    }
    EXPECT_EQ(contentOf(file), "\rrendering 'a.wav'  50%\rrendering 'a.wav' 100%\r" + std::string(22, ' ') + "\r");
    std::fclose(file);

    // Not on a terminal, or a render done within the quiet time: nothing.
    for (const bool shown : {false, true})
    {
        FILE* quiet = std::tmpfile();
        ASSERT_NE(quiet, nullptr);
        {
            Progress progress(quiet, shown, t0, "rendering");
            progress.update(100, 100, t0 + milliseconds(shown ? 1000 : 60000));
        }
        EXPECT_EQ(contentOf(quiet), "") << shown;
        std::fclose(quiet);
    }
}

class ProgressOnATerminal : public RenderTool
{
protected:
    void SetUp() override
    {
        RenderTool::SetUp();
        if (HasFatalFailure())
            return;
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    void TearDown() override
    {
        if (terminal >= 0)
            close(terminal);
        if (master >= 0)
            close(master);
        RenderTool::TearDown();
    }

    // What the terminal has shown so far.
    std::string shown()
    {
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(master, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    // Runs the tool with its input arriving through a pipe: half of it, a
    // pause of `pause`, then the rest; standard error on `err`.
    int runWithSlowInput(const std::string& input, milliseconds pause, int err)
    {
        const std::string bytes = readBytes(input);
        int in[2];
        if (pipe2(in, O_CLOEXEC) != 0)
            return -1;
        const pid_t pid = start({"-", out("o.wav")}, {in[0], -1, err});
        close(in[0]);
        std::thread writer([&bytes, pause, fd = in[1]] {
            writeAll(fd, bytes.substr(0, bytes.size() / 2));
            std::this_thread::sleep_for(pause);
            writeAll(fd, bytes.substr(bytes.size() / 2));
            close(fd);
        });
        const int code = finish(pid);
        writer.join();
        return code;
    }

    int master = -1;
    int terminal = -1;
};

// A run that lasts longer than the quiet time shows the line on a terminal
// and wipes it; the same run with standard error in a file shows nothing.
TEST_F(ProgressOnATerminal, ShownOnlyOnATerminalForALongRun)
{
    writeWav(path("in.wav"), pluckedInput(2, 3.0, 0.8));
    ASSERT_EQ(runWithSlowInput(path("in.wav"), milliseconds(2500), terminal), 0);
    const std::string screen = shown();
    EXPECT_NE(screen.find("\rrendering "), std::string::npos) << screen;
    EXPECT_NE(screen.find("%"), std::string::npos) << screen;
    EXPECT_EQ(screen.back(), '\r') << "the line is wiped at the end";

    const std::string errPath = path("stderr.txt");
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_EQ(runWithSlowInput(path("in.wav"), milliseconds(2500), err), 0);
    close(err);
    EXPECT_EQ(readBytes(errPath), "");
}

TEST_F(ProgressOnATerminal, AudioNeitherComesFromNorGoesToATerminal)
{
    writeWav(path("in.wav"), pluckedInput(1, 0.1, 0.8));
    const std::string errPath = path("stderr.txt");
    struct Case
    {
        std::vector<std::string> args;
        bool terminalIn;
        const char* mentions;
    };
    const Case cases[] = {
        {{"-", out("o.wav")}, true, "standard input is a terminal"},
        {{path("in.wav"), "-"}, false, "standard output is a terminal"},
    };
    for (const Case& c : cases)
    {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_EQ(finish(start(c.args, {c.terminalIn ? terminal : -1, c.terminalIn ? -1 : terminal, err})), 1);
        close(err);
        EXPECT_NE(readBytes(errPath).find(c.mentions), std::string::npos) << readBytes(errPath);
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
    EXPECT_EQ(shown(), "");
}

} // namespace
