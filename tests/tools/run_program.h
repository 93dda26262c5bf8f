#pragma once
// Runs one of the build's programs as a user would, with a hard deadline.

#include <string>
#include <vector>

namespace ToolTests {

struct RunResult
{
    bool started = false;
    bool timedOut = false; // stopped at the deadline
    int exitCode = -1;
};

// Starts `program` with `args` and waits for it to end, at most
// `deadlineSeconds`; past that the program is stopped and the run fails.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, int deadlineSeconds);

// A path as this platform's programs take it (under Wine: with its drive).
std::string nativePath(const std::string& path);

bool fileExists(const std::string& path);
std::string readFile(const std::string& path);

} // namespace ToolTests
