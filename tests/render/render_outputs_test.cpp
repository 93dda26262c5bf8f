// Where sundrax-render's outputs go: several inputs into a folder, standard
// input and output, and output paths that are not plain files (links,
// FIFOs, devices, sockets) or that name one file twice. Every node is made
// in the test's private folder.

#include "tests/render/render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace RenderTest;

// Reads everything from `fd` (non-blocking) until `pid` has exited and the
// data has ended; the child's exit code goes to `code` (-1 past the deadline).
std::string drainWhileRunning(int fd, pid_t pid, int& code)
{
    std::string bytes;
    bool exited = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    code = -1;
    for (;;)
    {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 20);
        char buffer[65536];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(n));
        if (exited && (n == 0 || (n < 0 && errno == EAGAIN)))
            return bytes;
        int status = 0;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid)
        {
            exited = true;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "no end of output before the deadline";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return bytes;
        }
    }
}

bool isSymlinkTo(const fs::path& link, const std::string& target)
{
    std::error_code e;
    return fs::is_symlink(fs::symlink_status(link, e)) && fs::read_symlink(link, e).string() == target;
}

// A named socket, as a server leaves one in a folder.
bool makeSocket(const std::string& path)
{
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (s < 0 || path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return bound;
}

class RenderOutputs : public RenderTool
{
protected:
    void SetUp() override
    {
        RenderTool::SetUp();
        if (HasFatalFailure())
            return;
        writeWav(path("in.wav"), pluckedInput(2, 0.3, 0.8));
        // The three outputs of one run, as plain new files: what every other
        // kind of output path must receive.
        ASSERT_EQ(run({"--preset", "deep", "--save-state", path("ref.state"), "--save-preset", path("ref.vstpreset"),
                       path("in.wav"), path("ref.wav")}),
                  0)
            << lastError;
    }

    // The run's arguments with the output of `slot` (0 audio, 1 state,
    // 2 preset) at `node`, the others as new files in out/.
    std::vector<std::string> argsWith(int slot, const std::string& node) const
    {
        const std::string paths[3] = {slot == 0 ? node : out("o.wav"), slot == 1 ? node : out("o.state"),
                                      slot == 2 ? node : out("o.vstpreset")};
        return {"--preset", "deep", "--save-state", paths[1], "--save-preset", paths[2], path("in.wav"), paths[0]};
    }

    std::string reference(int slot) const
    {
        static const char* const names[3] = {"ref.wav", "ref.state", "ref.vstpreset"};
        return readBytes(path(names[slot]));
    }
};

const char* const kSlotNames[3] = {"OUTPUT", "--save-state", "--save-preset"};

// A symbolic link keeps pointing where it did (through a chain of two, into
// another folder) and its final target gets the new file; a FIFO and a
// character device are written in place and stay what they are.
TEST_F(RenderOutputs, LinksKeepPointingAndDevicesAndFifosAreWrittenInPlace)
{
    fs::create_directory(dir / "elsewhere");
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(kSlotNames[slot]);
        // Link, link, file.
        std::ofstream(path("elsewhere/target")) << "old content";
        fs::create_symlink("target", dir / "elsewhere" / "step");
        fs::create_symlink("../elsewhere/step", dir / "out" / "link");
        ASSERT_EQ(run(argsWith(slot, out("link"))), 0) << lastError;
        EXPECT_TRUE(isSymlinkTo(dir / "out" / "link", "../elsewhere/step"));
        EXPECT_TRUE(isSymlinkTo(dir / "elsewhere" / "step", "target"));
        EXPECT_TRUE(sameContent(readBytes(path("elsewhere/target")), reference(slot)));
        EXPECT_EQ(entriesOf(dir / "elsewhere"), (std::set<std::string>{"step", "target"}));
        fs::remove_all(dir / "elsewhere");
        fs::create_directory(dir / "elsewhere");

        // A FIFO, read while the tool writes it.
        ASSERT_EQ(mkfifo(out("fifo").c_str(), 0644), 0);
        const int reader = open(out("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        int code = -1;
        const std::string received = drainWhileRunning(reader, start(argsWith(slot, out("fifo")), {}), code);
        close(reader);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(sameContent(received, reference(slot)));
        struct stat info{};
        EXPECT_TRUE(lstat(out("fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));

        // A character device: the null device's numbers, made here.
        if (mknod(out("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        {
            ASSERT_EQ(run(argsWith(slot, out("null"))), 0) << lastError;
            EXPECT_TRUE(lstat(out("null").c_str(), &info) == 0 && S_ISCHR(info.st_mode));
        }
        else
            std::printf("no device node made here (%s): the device row is not run\n", std::strerror(errno));

        // Every row also wrote the other two outputs, and nothing else.
        std::set<std::string> expected{"fifo", "o.wav", "o.state", "o.vstpreset", "link"};
        if (fs::exists(dir / "out" / "null"))
            expected.insert("null");
        expected.erase(slot == 0 ? "o.wav" : slot == 1 ? "o.state" : "o.vstpreset");
        EXPECT_EQ(entriesOf(dir / "out"), expected);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
    }
}

TEST_F(RenderOutputs, OtherNodesAreRefusedWithOneLineAndNothingWritten)
{
    ASSERT_TRUE(makeSocket(out("socket")));
    fs::create_symlink("missing", dir / "out" / "dangling");
    fs::create_directory(dir / "out" / "folder");
    fs::create_symlink("folder", dir / "out" / "to-folder");
    const std::set<std::string> before = entriesOf(dir / "out");
    struct Case
    {
        const char* node;
        const char* mentions;
    };
    const Case cases[] = {
        {"socket", "is a socket"},
        {"dangling", "symbolic link to a file that does not exist"},
        {"to-folder", "is a folder"},
    };
    for (int slot = 0; slot < 3; ++slot)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(kSlotNames[slot]) + " " + c.node);
            EXPECT_EQ(run(argsWith(slot, out(c.node))), 1);
            EXPECT_EQ(lastError.rfind("sundrax-render: ", 0), 0u) << lastError;
            EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << lastError;
            EXPECT_NE(lastError.find(c.mentions), std::string::npos) << lastError;
            EXPECT_EQ(entriesOf(dir / "out"), before);
            EXPECT_TRUE(isSymlinkTo(dir / "out" / "dangling", "missing"));
            EXPECT_TRUE(fs::is_empty(dir / "out" / "folder"));
        }
}

// Two outputs that the file system resolves to one file: refused before
// anything is loaded or rendered (--list-params prints nothing), every file
// left as it was.
TEST_F(RenderOutputs, OutputsNamingOneFileAreRefusedBeforeRendering)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    writeWav(path("a/take.wav"), pluckedInput(1, 0.1, 0.5));
    writeWav(path("b/take.aiff"), pluckedInput(1, 0.1, 0.5), kRate, SF_FORMAT_PCM_16);
    std::ofstream(out("kept")) << "kept";
    fs::create_symlink("kept", dir / "out" / "kept-link");
    fs::create_hard_link(dir / "out" / "kept", dir / "out" / "kept-hard");
    const std::string in = path("in.wav");
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {"OUTPUT and --save-state, one new name", {"--save-state", out("x"), in, out("x")}, "same file"},
        {"the same name spelt two ways", {"--save-preset", out("../out/x"), in, out("x")}, "same file"},
        {"--save-state and --save-preset through a link",
         {"--save-state", out("kept-link"), "--save-preset", out("kept")},
         "same file"},
        {"OUTPUT and --save-preset through a hard link", {"--save-preset", out("kept-hard"), in, out("kept")},
         "same file"},
        {"two inputs with one name into a folder", {path("a/take.wav"), path("b/take.aiff"), "--out-dir", out("")},
         "same file"},
        {"a folder output over its input", {path("a/take.wav"), "--out-dir", path("a")}, "would replace the input"},
    };
    const std::set<std::string> before = entriesOf(dir / "out");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--list-params");
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << lastError;
        EXPECT_NE(lastError.find(c.mentions), std::string::npos) << lastError;
        EXPECT_EQ(lastOutput, "") << "rendering had begun";
        EXPECT_EQ(entriesOf(dir / "out"), before);
        EXPECT_EQ(readBytes(out("kept")), "kept");
        EXPECT_EQ(entriesOf(dir / "a"), std::set<std::string>{"take.wav"});
    }
}

// Each input is rendered on its own, exactly as a run of its own would;
// inputs that fail are reported one line each and skipped, the exit status
// says so, and the settings files are written once something was.
TEST_F(RenderOutputs, SeveralInputsGoIntoTheFolderAndFailuresAreSkipped)
{
    fs::create_directories(dir / "in");
    writeWav(path("in/stereo.wav"), pluckedInput(2, 0.4, 0.8));
    writeWav(path("in/mono.aiff"), pluckedInput(1, 0.3, 0.6), 44100, SF_FORMAT_PCM_16);
    std::ofstream(path("in/text.wav")) << "not audio";
    for (const char* name : {"stereo.wav", "mono.aiff"})
        ASSERT_EQ(run({"--preset", "octave", path(std::string("in/") + name), path(std::string("alone-") + name)}), 0)
            << lastError;

    ASSERT_EQ(run({"--preset", "octave", "--save-state", out("used.state"), path("in/stereo.wav"), path("in/text.wav"),
                   path("in/missing.wav"), path("in/mono.aiff"), "--out-dir", out("")}),
              1);
    EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 2) << lastError;
    EXPECT_NE(lastError.find("sundrax-render: skipped '" + path("in/text.wav") + "': "), std::string::npos)
        << lastError;
    EXPECT_NE(lastError.find("sundrax-render: skipped '" + path("in/missing.wav") + "': "), std::string::npos)
        << lastError;
    EXPECT_EQ(entriesOf(dir / "out"), (std::set<std::string>{"stereo.wav", "mono.wav", "used.state"}));
    EXPECT_TRUE(sameBytes(out("stereo.wav"), path("alone-stereo.wav")));
    EXPECT_TRUE(sameBytes(out("mono.wav"), path("alone-mono.aiff")));
    EXPECT_EQ(fs::file_size(out("used.state")), 72u);

    // All good: exit 0. All bad: nothing at all is written.
    fs::create_directory(dir / "again");
    EXPECT_EQ(run({path("in/stereo.wav"), path("in/mono.aiff"), "--out-dir", path("again")}), 0) << lastError;
    EXPECT_EQ(entriesOf(dir / "again"), (std::set<std::string>{"stereo.wav", "mono.wav"}));
    fs::create_directory(dir / "none");
    EXPECT_EQ(run({"--save-state", path("none/used.state"), path("in/text.wav"), path("in/missing.wav"), "--out-dir",
                   path("none")}),
              1);
    EXPECT_TRUE(fs::is_empty(dir / "none"));
}

// "-" reads standard input and writes standard output, pipes or files, with
// the bytes a render from file to file gives.
TEST_F(RenderOutputs, StandardInputAndOutputCarryTheSameWav)
{
    const std::string input = readBytes(path("in.wav"));
    ASSERT_GT(input.size(), 65536u) << "the input must not fit in one pipe buffer";
    const std::string expected = readBytes(path("ref.wav"));

    // Pipe to pipe, the input written while the tool reads.
    int in[2];
    int outPipe[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
    const pid_t pid = start({"--preset", "deep", "-", "-"}, {in[0], outPipe[1], -1});
    close(in[0]);
    close(outPipe[1]);
    std::thread writer([&input, fd = in[1]] {
        writeAll(fd, input);
        close(fd);
    });
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    int code = -1;
    const std::string piped = drainWhileRunning(outPipe[0], pid, code);
    writer.join();
    close(outPipe[0]);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(sameContent(piped, expected));

    // File to file through redirection.
    const int fileIn = open(path("in.wav").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(run({"--preset", "deep", "-", "-"}, fileIn), 0) << lastError;
    close(fileIn);
    EXPECT_TRUE(sameContent(lastOutput, expected));
}

} // namespace
