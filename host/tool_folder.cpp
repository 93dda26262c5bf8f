/*
 * Reads the /proc/self/exe link into a fixed buffer and keeps the path up to its last slash.
 */
#include "host/tool_folder.h"

#include <unistd.h>

namespace SundraxHost {

std::string toolFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "./";
    path[n] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('/') + 1);
}

} // namespace SundraxHost
