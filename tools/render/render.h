#pragma once
// One render: input file or demo, through a processor, into the output file.

#include "tools/render/options.h"

#include <string>

namespace Render {

// False with a one-line message in `error`; the output is then left untouched.
bool render(const Options& options, std::string& error);

} // namespace Render
