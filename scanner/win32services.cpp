/*
 * Wraps the shell, file and process calls of Windows behind plain C++ types. Both functions that
 * open a file pass its path through extendedPath first, so long paths work in either. Handles made
 * for a query are closed before it returns; only the one from openForReading goes to the caller,
 * who must close it or pass it on. No state is kept between calls.
 */
#include "win32services.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
// CompareStringOrdinal needs Vista or later.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <tlhelp32.h>

namespace Win32Services {

long documentsFolder(std::wstring &path)
{
    path.clear();
    // The known-folder call gives the folder where it is now (moved to
    // another drive or into OneDrive too) and, unlike SHGetFolderPathW,
    // also when its path is longer than MAX_PATH.
    PWSTR known = nullptr;
    const HRESULT result
        = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &known);
    if (result == S_OK && known)
        path = known;
    // The shell's buffer is the caller's to free even when the call failed; null is accepted.
    CoTaskMemFree(known);
    if (result != S_OK)
        return long(result);
    // Success without a path counts as a failure, so 0 is not returned for it.
    if (path.empty())
        return long(E_FAIL);
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return 0;
}

std::wstring extendedPath(const wchar_t *path)
{
    std::wstring result = path ? path : L"";
    // CreateDirectoryW stops at MAX_PATH - 12 already.
    if (result.size() < MAX_PATH - 12)
        return result;
    // The prefix turns off the usual path parsing, which would have accepted forward slashes.
    for (wchar_t &c : result) {
        if (c == L'/')
            c = L'\\';
    }
    // A path that has the prefix already must not get a second one.
    if (result.compare(0, 4, L"\\\\?\\") == 0)
        return result;
    const bool drive = result.size() >= 3 && result[1] == L':' && result[2] == L'\\';
    if (drive)
        return L"\\\\?\\" + result;
    const bool share = result.compare(0, 2, L"\\\\") == 0 && result.compare(0, 4, L"\\\\.\\") != 0;
    if (share)
        return L"\\\\?\\UNC\\" + result.substr(2);
    return result;
}

void *openForReading(const wchar_t *path)
{
    const std::wstring name = extendedPath(path);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The failure value of CreateFileW is not null, so it is translated for callers that test the
    // pointer.
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

void closeHandle(void *handle)
{
    if (handle)
        CloseHandle(handle);
}

bool processRunning(const wchar_t *exeName)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    bool found = false;
    // The step to the next entry still runs after a hit, but found is kept and ends the loop.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        // Ordinal comparison: file names are not words of the user's language.
        found = CompareStringOrdinal(entry.szExeFile, -1, exeName, -1, TRUE) == CSTR_EQUAL;
    }
    CloseHandle(snapshot);
    return found;
}

bool fileInfo(const wchar_t *path, FileInfo &info)
{
    info = FileInfo();
    // No access asked for: only the file's attributes are read.
    const std::wstring name = extendedPath(path);
    // Backup semantics let a folder be opened as well as a file.
    const HANDLE file
        = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION data = {};
    const bool ok = GetFileInformationByHandle(file, &data) != 0;
    CloseHandle(file);
    if (!ok)
        return false;
    info.volume = data.dwVolumeSerialNumber;
    // The halves are widened before the shift: high 1 and low 2 give 4294967298.
    info.index = (static_cast<unsigned long long>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
    info.size = static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32)
                                       | data.nFileSizeLow);
    info.modified = static_cast<long long>(
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32)
        | data.ftLastWriteTime.dwLowDateTime);
    return true;
}

} // namespace Win32Services
