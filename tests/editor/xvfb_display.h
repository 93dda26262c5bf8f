#pragma once
// A private X server for a test process: Xvfb on a display number it picks
// itself, started before the first test and stopped after the last, with
// DISPLAY pointing at it. Every wait for it has a hard deadline, and it dies
// with the test process even if that crashes.

#include <string>

namespace XvfbDisplay {

// Registers the server as a GoogleTest environment; call before RUN_ALL_TESTS.
void install();

// Empty when the server runs; otherwise why it does not.
const std::string& failure();

// A whole window-test program: GoogleTest with the server installed, and the
// user's settings (XDG_CONFIG_HOME) in a folder of this process's own, named
// after `name`, removed at the end. What main returns.
int runAllTests(int argc, char** argv, const std::string& name);

} // namespace XvfbDisplay
