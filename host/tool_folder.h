#pragma once

#include <string>

namespace SundraxHost {

// The folder of the running executable, with a trailing slash ("./" when it
// cannot be found). Tools find the bundle the build tree puts beside them.
std::string toolFolder();

} // namespace SundraxHost
