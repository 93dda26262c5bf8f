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

} // namespace XvfbDisplay
