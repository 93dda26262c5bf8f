// The settings file on Linux: under $XDG_CONFIG_HOME (or ~/.config), read
// only when it is a regular file of bounded size, replaced by renaming a
// freshly written file over it.
#include "editor/zoom_setting.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace Sundrax {

namespace {
constexpr char kFolderName[] = "/Sundrax";
constexpr char kFileName[] = "/panel.conf";

bool absolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// The user's configuration folder, as the XDG base directory rules name it;
// empty when no absolute path can be found.
std::string configHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (absolute(xdg))
        return xdg;
    const char* home = std::getenv("HOME");
    if (absolute(home))
        return std::string(home) + "/.config";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        absolute(found->pw_dir))
        return std::string(found->pw_dir) + "/.config";
    return {};
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

std::string settingsFolder()
{
    const std::string base = configHome();
    return base.empty() ? base : base + kFolderName;
}

std::string settingsFilePath()
{
    const std::string folder = settingsFolder();
    return folder.empty() ? folder : folder + kFileName;
}

bool readSettingsFile(const std::string& path, std::string& text)
{
    // Non-blocking, so that a FIFO put in the file's place cannot hold the
    // user-interface thread; then only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<size_t>(info.st_size) <= kSettingsMaxBytes;
    std::string read;
    char buffer[kSettingsMaxBytes + 1];
    while (ok)
    {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        else if (n == 0)
            break;
        else
        {
            read.append(buffer, static_cast<size_t>(n));
            ok = read.size() <= kSettingsMaxBytes; // grown since fstat
        }
    }
    close(fd);
    if (ok)
        text = read;
    return ok;
}

bool writeSettingsFile(const std::string& folder, const std::string& path, const std::string& text)
{
    // The configuration folder itself is private to the user, as the XDG
    // rules ask; ours inside it is an ordinary folder.
    const std::string base = folder.substr(0, folder.rfind('/'));
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    static std::atomic<unsigned> counter{0};
    const std::string temporary = folder + "/.panel.conf." + std::to_string(getpid()) + "." +
                                  std::to_string(counter++);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, text);
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Sundrax
