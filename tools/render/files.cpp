#include "tools/render/files.h"

#include "tools/render/text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Render {

namespace {

// The temporary files of this run, removed by the signal handler when the
// user interrupts it. Fixed buffers: the handler may not allocate.
constexpr int kMaxPending = 4;
constexpr size_t kMaxPathBytes = 4096;
char pendingPaths[kMaxPending][kMaxPathBytes];

extern "C" void removePendingAndDie(int signal)
{
    for (auto& path : pendingPaths)
        if (path[0] != '\0')
            unlink(path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void guard(const std::string& path)
{
    for (auto& slot : pendingPaths)
        if (slot[0] == '\0')
        {
            std::snprintf(slot, sizeof slot, "%s", path.c_str());
            break;
        }
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        // A signal the caller has us ignore (a background job) stays ignored.
        struct sigaction current{};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
            current.sa_handler != removePendingAndDie)
            std::signal(signal, removePendingAndDie);
    }
}

void unguard(const std::string& path)
{
    for (auto& slot : pendingPaths)
        if (path == slot)
            slot[0] = '\0';
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A new, empty file with a unique name beside `path`; -1 on failure.
int makeTemporary(const std::string& path, std::string& made)
{
    const size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        made = pattern;
    return fd;
}

std::string fileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        return "is a pipe or socket, not a file";
    return "is not a regular file";
}

} // namespace

int openRegularFile(const std::string& path, std::string& error)
{
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = "cannot read " + quoted(path) + ": it " + fileKind(info.st_mode);
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error)
{
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return false;
    std::vector<uint8_t> content;
    bool ok = true;
    for (;;)
    {
        uint8_t buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (content.size() + static_cast<size_t>(n) > limit)
        {
            error = "cannot read " + quoted(path) + ": it is larger than " + std::to_string(limit) + " bytes";
            ok = false;
            break;
        }
        content.insert(content.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (ok)
        bytes.swap(content);
    return ok;
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::discard()
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
    if (!tempPath.empty())
    {
        unlink(tempPath.c_str());
        unguard(tempPath);
        tempPath.clear();
    }
}

bool PendingFile::create(const std::string& path, std::string& error)
{
    discard();
    finalPath = path;
    if (path.size() + 16 >= kMaxPathBytes)
    {
        error = "cannot write " + quoted(path) + ": the path is too long";
        return false;
    }
    fd = makeTemporary(path, tempPath);
    if (fd < 0)
    {
        error = "cannot create a file in " + quoted(folderOf(path)) + ": " + std::strerror(errno);
        return false;
    }
    guard(tempPath);
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return true;
}

bool PendingFile::write(const std::vector<uint8_t>& bytes, std::string& error)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error = "cannot write " + quoted(finalPath) + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PendingFile::close(std::string& error)
{
    const int closing = fd;
    fd = -1;
    if (closing >= 0 && ::close(closing) != 0)
    {
        error = "cannot write " + quoted(finalPath) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool commitFiles(const std::vector<PendingFile*>& files, std::string& error)
{
    for (const PendingFile* file : files)
    {
        struct stat info{};
        if (stat(file->finalPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            error = "cannot write " + quoted(file->finalPath) + ": it is a folder";
            return false;
        }
    }

    // A file about to be replaced keeps a second name until every rename has
    // succeeded, so that a failed commit can put it back. (Where the file
    // system has no hard links it is replaced without one.)
    struct Done
    {
        PendingFile* file;
        bool existed;
        std::string backup;
    };
    std::vector<Done> done;
    const auto rollBack = [&done]() {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
        {
            if (!it->backup.empty())
                std::rename(it->backup.c_str(), it->file->finalPath.c_str());
            else if (!it->existed)
                unlink(it->file->finalPath.c_str());
        }
    };
    for (PendingFile* file : files)
    {
        std::string backup;
        struct stat info{};
        const bool existed = lstat(file->finalPath.c_str(), &info) == 0;
        if (existed)
        {
            const int fd = makeTemporary(file->finalPath, backup);
            if (fd >= 0)
            {
                ::close(fd);
                unlink(backup.c_str());
                if (link(file->finalPath.c_str(), backup.c_str()) != 0)
                    backup.clear();
            }
        }
        if (std::rename(file->tempPath.c_str(), file->finalPath.c_str()) != 0)
        {
            error = "cannot write " + quoted(file->finalPath) + ": " + std::strerror(errno);
            if (!backup.empty())
                unlink(backup.c_str());
            rollBack();
            return false;
        }
        done.push_back({file, existed, backup});
    }
    for (const Done& d : done)
    {
        if (!d.backup.empty())
            unlink(d.backup.c_str());
        unguard(d.file->tempPath);
        d.file->tempPath.clear();
    }
    return true;
}

} // namespace Render
