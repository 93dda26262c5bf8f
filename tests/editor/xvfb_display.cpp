#include "tests/editor/xvfb_display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace XvfbDisplay {

namespace {
constexpr int kStartDeadlineMs = 30000; // a loaded machine can be slow to start it
constexpr int kStopDeadlineMs = 5000;
// Large enough for editors shown at up to 200 % side by side, with room
// above and below them for drags that leave the window.
constexpr const char* kScreen = "3840x2400x24";

std::string why = "not started";

class Server : public ::testing::Environment
{
public:
    void SetUp() override { why = start(); }
    void TearDown() override { stop(); }

private:
    std::string start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return "no pipe";
        pid = fork();
        if (pid < 0)
            return "cannot fork";
        if (pid == 0)
        {
            // The child: dies with the test, holds none of its descriptors
            // (ctest waits for its output pipes to close), writes its display
            // number to the pipe once it accepts connections, and does not reset
            // when the last client leaves (a new one would be refused meanwhile).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != fds[1])
                    close(fd);
            const std::string numberFd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", numberFd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartDeadlineMs);
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                   std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
        {
            stop();
            return "Xvfb did not start within " + std::to_string(kStartDeadlineMs / 1000) + " s (is it installed?)";
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return {};
    }

    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopDeadlineMs);
        while (waitpid(pid, nullptr, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
    }

    pid_t pid = -1;
};
} // namespace

void install()
{
    ::testing::AddGlobalTestEnvironment(new Server);
}

const std::string& failure()
{
    return why;
}

int runAllTests(int argc, char** argv, const std::string& name)
{
    ::testing::InitGoogleTest(&argc, argv);
    install();
    const std::string config = ::testing::TempDir() + name + "-config-" + std::to_string(getpid());
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return status;
}

} // namespace XvfbDisplay
