#pragma once
// The user's last panel zoom, remembered per user in a small text file so
// that new instances open at that size:
//   Windows  %APPDATA%\Sundrax\panel.conf (the roaming application data folder)
//   Linux    $XDG_CONFIG_HOME/Sundrax/panel.conf, ~/.config/Sundrax/panel.conf
//            when XDG_CONFIG_HOME is not set or not an absolute path
// The file holds "key=value" lines; blank lines and lines starting with '#'
// are skipped, keys other than "zoom" ignored:
//   # Sundrax panel size
//   zoom=1.5
//
// A file that is missing, unreadable, not a regular file, larger than
// kSettingsMaxBytes or malformed in any way (a byte that is not printable
// ASCII, a line without '=', a zoom that is not a plain decimal number in
// [0.75, 4]) means 100 %. Only that one file is ever read; writing goes to a
// new file beside it that then replaces it whole.

#include <cstddef>
#include <string>

namespace Sundrax {

constexpr size_t kSettingsMaxBytes = 4096;

// The zoom a settings text holds; 1 when it holds none or anything is wrong.
double parseZoomSetting(const char* text, size_t size);
// The text that parses back to `zoom` (to a ten-thousandth).
std::string formatZoomSetting(double zoom);

// The zoom in the user's settings file; 1 on any failure.
double loadZoomSetting();
// Writes the zoom to the user's settings file, making its folder when
// needed; false when it could not be written (nothing else changes then).
bool saveZoomSetting(double zoom);

// The settings file's path, and the folder the platform keeps such files in
// (empty when there is none); for the tests and the platform files below.
std::string settingsFolder();
std::string settingsFilePath();

// Platform parts (settings_file_posix.cpp, settings_file_windows.cpp): read
// at most kSettingsMaxBytes of a regular file, or replace the file with
// `text`.
bool readSettingsFile(const std::string& path, std::string& text);
bool writeSettingsFile(const std::string& folder, const std::string& path, const std::string& text);

} // namespace Sundrax
