/*
 * Starts a child program, waits for it against a deadline and reports how it ended, with a Win32
 * half and a POSIX half chosen at compile time and two file helpers shared by both. Windows takes
 * a single command line, so the arguments are widened, quoted and joined there, while POSIX passes
 * them on as an array. In both halves a failed launch returns the untouched defaults, and an exit
 * code is stored only when the wait saw the child end in time.
 */
#include "tests/tools/run_program.h"

#include <chrono>
#include <cstdio>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ToolTests {

#if defined(_WIN32)
namespace {
std::wstring widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end()); // the build's paths and arguments are ASCII
}

// One argument in the quoting the C runtime's command-line reader undoes.
std::wstring quoted(const std::wstring& arg)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote: one backslash and a quote become 2 * 1
        // + 1 = 3 backslashes and the quote. Before other characters the run is copied as it is.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote comes next, so a trailing run is doubled; otherwise an argument ending in
    // a backslash would escape that quote and run into the next one.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}
} // namespace

std::string nativePath(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    // The call returns 0 on failure and the size it needs when the buffer is too small; either way
    // the path goes back unchanged.
    return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, int deadlineSeconds)
{
    RunResult result;
    const std::wstring exe = widen(nativePath(program));
    std::wstring line = quoted(exe);
    for (const std::string& a : args)
        line += L" " + quoted(widen(a));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return result;
    result.started = true;
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(deadlineSeconds) * 1000) != WAIT_OBJECT_0)
    {
        result.timedOut = true;
        TerminateProcess(pi.hProcess, 1);
        // Termination is asynchronous, so this gives the process up to 10 seconds to be really
        // gone.
        WaitForSingleObject(pi.hProcess, 10000);
    }
    else
    {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        result.exitCode = static_cast<int>(code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}
#else
std::string nativePath(const std::string& path)
{
    return path;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, int deadlineSeconds)
{
    RunResult result;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0)
    {
        execv(program.c_str(), argv.data());
        // Reached only if execv failed. The child must not return into the caller's code, so the
        // parent sees a started run with exit code 127.
        _exit(127);
    }
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 || std::chrono::steady_clock::now() >= deadline)
        {
            // A result of 0 means still running; a negative one is a failed wait, which is not
            // reported as a timeout.
            result.timedOut = done == 0;
            kill(pid, SIGKILL);
            // Collects the killed child so that it does not stay behind as a zombie.
            waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
#endif

bool fileExists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

std::string readFile(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

} // namespace ToolTests
