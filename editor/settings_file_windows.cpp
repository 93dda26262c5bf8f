// The settings file on Windows: in the user's roaming application data
// folder, read only when it is a file on disk of bounded size, replaced by
// moving a freshly written file over it.
#include "editor/zoom_setting.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <string>

namespace Sundrax {

namespace {
constexpr wchar_t kFolderName[] = L"\\Sundrax";
constexpr wchar_t kFileName[] = L"\\panel.conf";

// Empty for text that is not valid UTF-8, which callers treat as a failure. The length -1 makes
// the count include the terminating null, so "abc" gives 4 and the string is cut back to 3.
std::wstring wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::string narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// The roaming application data folder, or empty when Windows cannot name it; the path functions
// below then return empty too.
std::wstring appData()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == 0)
        return {};
    return path;
}
} // namespace

std::string settingsFolder()
{
    const std::wstring base = appData();
    return base.empty() ? std::string() : narrow(base + kFolderName);
}

std::string settingsFilePath()
{
    const std::wstring base = appData();
    return base.empty() ? std::string() : narrow(base + kFolderName + kFileName);
}

// `text` is assigned only after the whole file was read within the limit, so a failure leaves the
// caller's string as it was.
bool readSettingsFile(const std::string& path, std::string& text)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return false;
    // Sharing read, write and delete keeps this handle from shutting out other processes that open
    // the file meanwhile.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    // The type check turns away pipes and devices before anything is read. With the high half of
    // the size zero, the low half is the full size.
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
              !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && info.nFileSizeHigh == 0 &&
              info.nFileSizeLow <= kSettingsMaxBytes;
    std::string read;
    // One byte more than the limit, so that a file grown too large shows itself by overrunning it.
    char buffer[kSettingsMaxBytes + 1];
    while (ok)
    {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof(buffer), &n, nullptr))
            ok = false;
        else if (n == 0)
            break;
        else
        {
            read.append(buffer, n);
            ok = read.size() <= kSettingsMaxBytes; // grown since it was measured
        }
    }
    CloseHandle(file);
    if (ok)
        text = read;
    return ok;
}

bool writeSettingsFile(const std::string& folder, const std::string& path, const std::string& text)
{
    const std::wstring folderName = wide(folder), fileName = wide(path);
    if (folderName.empty() || fileName.empty())
        return false;
    // Creates only the last folder of the path, so its parent must exist. A folder that is already
    // there is fine.
    if (!CreateDirectoryW(folderName.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    static std::atomic<unsigned> counter{0};
    // The process id separates running programs and the counter separates writes within one;
    // CREATE_NEW refuses a name already in use. Lying in the target's folder, the file can be
    // moved into place by a rename.
    const std::wstring temporary = folderName + L"\\panel.conf." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                   std::to_wstring(counter++) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure, so a truncated file never replaces the settings.
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    // Closed before the move and on failure too: the handle shares nothing, so while it is open
    // the file can be neither renamed nor deleted.
    const bool closed = CloseHandle(file) != 0;
    // Until the move succeeds the previous settings file stays untouched; on any failure only the
    // temporary file is deleted.
    if (!ok || !closed || !MoveFileExW(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Sundrax
