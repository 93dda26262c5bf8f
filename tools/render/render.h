#pragma once
// One run of the tool: every input (or the demo) through a processor into
// its output, and the state and preset files asked for.

#include "tools/render/options.h"

#include <functional>
#include <string>

namespace Render {

// Reports every failure as one line through `report`; true when everything
// was written. A run with one output writes all its files or none; with an
// output folder, an input that fails is skipped and the others are written.
bool render(const Options& options, const std::function<void(const std::string&)>& report);

// The same, with the first failure's line in `error`.
bool render(const Options& options, std::string& error);

} // namespace Render
