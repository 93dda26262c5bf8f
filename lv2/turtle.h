#pragma once
// The bundle's Turtle files, written from the parameter table, the presets
// and the port layout, so no name, range, default or unit is written twice.
// A number that has no exact decimal text throws std::runtime_error.

#include <string>

namespace SundraxLv2 {

// manifest.ttl: both plug-ins (in `binary`, a file name in the bundle), their
// panel (in `uiBinary`) and the presets, each pointing at the file that
// describes it.
std::string manifestTurtle(const std::string& binary, const std::string& uiBinary);

// The plug-ins' description: ports, ranges, defaults, units, their panel.
std::string pluginsTurtle();

// The factory presets, by port symbol, for both plug-ins.
std::string presetsTurtle();

constexpr const char* kPluginsFile = "Sundrax.ttl";
constexpr const char* kPresetsFile = "presets.ttl";

} // namespace SundraxLv2
