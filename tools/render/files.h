#pragma once
// Files the renderer reads and writes, with the tool's rules: a path that
// names a folder or a device is refused with a clear reason, and nothing is
// written in place unless the whole run succeeds. Every output is built
// under a temporary name beside its final path; commitFiles() renames them
// all into place at the end, or none.

#include <cstdint>
#include <string>
#include <vector>

namespace Render {

// Opens a regular file for reading. -1 with a one-line message in `error`
// when it does not exist, is a folder, a device or a pipe, or cannot be
// opened.
int openRegularFile(const std::string& path, std::string& error);

// The whole content of a regular file of at most `limit` bytes.
bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error);

class PendingFile
{
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~PendingFile();

    // Creates the temporary file in the folder of `path`, with the
    // permissions a new file gets.
    bool create(const std::string& path, std::string& error);
    int descriptor() const { return fd; }
    const std::string& path() const { return finalPath; }
    bool write(const std::vector<uint8_t>& bytes, std::string& error);
    // Closes the descriptor; false when the data did not reach the file.
    bool close(std::string& error);

private:
    friend bool commitFiles(const std::vector<PendingFile*>& files, std::string& error);
    void discard();

    std::string finalPath;
    std::string tempPath;
    int fd = -1;
};

// Renames every file into place, in order. Nothing is renamed when a final
// path names a folder; a rename that fails after others succeeded puts the
// earlier files back as they were. Every file must be closed.
bool commitFiles(const std::vector<PendingFile*>& files, std::string& error);

} // namespace Render
