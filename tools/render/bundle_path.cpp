/*
 * Appends each candidate path to the tool's folder with no separator added, and takes the first
 * that stat, following links, reports as a directory.
 */
#include "tools/render/bundle_path.h"

#include "host/tool_folder.h"

#include <sys/stat.h>

namespace Render {

std::string bundleBesideTool(const char* installed, const char* built, std::string& error)
{
    const std::string folder = SundraxHost::toolFolder();
    for (const std::string& bundle : {folder + installed, folder + built})
    {
        struct stat info{};
        if (stat(bundle.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return bundle;
    }
    // Without a slash, npos + 1 wraps to 0 and the whole text is kept.
    const std::string name = std::string(installed).substr(std::string(installed).find_last_of('/') + 1);
    error = "no " + name + " in " + folder + installed + " or beside the tool; give --plugin";
    return std::string();
}

} // namespace Render
