#pragma once
// Where the renderer finds a plug-in bundle when it is not given one: the
// installed bundle (the tool in bin/, the bundles in lib/vst3/ and lib/lv2/
// beside it), else the one the build tree puts beside the tool.

#include <string>

namespace Render {

// The first of the two folders, each relative to the tool's own folder,
// that exists; empty, with a one-line message in `error`, when neither does.
std::string bundleBesideTool(const char* installed, const char* built, std::string& error);

} // namespace Render
