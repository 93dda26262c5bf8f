#pragma once
// Texts for the one-line error messages: whatever a user typed or a file
// held is shown so that it cannot break the line or steer the terminal.

#include <string>

namespace Render {

// `text` in single quotes, with control characters (C0, DEL, C1), bytes that
// are not valid UTF-8 and backslashes written as escapes: \n, \t, \r, \\,
// \xNN.
std::string quoted(const std::string& text);

// `line` with its control characters and stray bytes escaped as quoted()
// does, backslashes left as they are: the last guard before a message is
// printed, for texts that come from elsewhere (the system's loader).
std::string printableLine(const std::string& line);

} // namespace Render
