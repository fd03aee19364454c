// Checks the Windows services of the platform layer on Windows or under Wine:
// the Documents folder, finding the game's process by its file name, file
// identity and the long form of paths.
// Run without arguments; "--child" is the sleeping stand-in for the game.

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

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

// Four name checks that each wait up to 10 s take 40 s at worst, so the child outlives them. It
// also ends by itself if the parent dies before terminating it.
const DWORD childLifeMsecs = 60000;
const DWORD pollLimitMsecs = 10000;

int passed = 0;
int failed = 0;

// The first conversion call only measures, the second fills the buffer. The length is passed
// explicitly, so no terminating null is counted into the result. Empty text returns early because
// the API treats a length of 0 as an error.
std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &result[0], size,
                            nullptr, nullptr);
    return result;
}

// The conditional picks which counter to raise. A failure doesn't stop the run, so callers that
// can't go on must return themselves. Flushing each line keeps the results so far visible if a
// later check hangs or crashes.
void check(bool ok, const std::string &what, const std::wstring &detail = std::wstring())
{
    (ok ? passed : failed) += 1;
    std::printf("%s: %s", ok ? "PASS" : "FAIL", what.c_str());
    if (!detail.empty())
        std::printf(" [%s]", utf8(detail).c_str());
    std::printf("\n");
    std::fflush(stdout);
}

// Polls until the process check gives `wanted` or the limit passes.
bool settlesTo(const wchar_t *exeName, bool wanted)
{
    const ULONGLONG end = GetTickCount64() + pollLimitMsecs;
    for (;;) {
        if (Win32Services::processRunning(exeName) == wanted)
            return true;
        // The limit is tested after the query, so at least one query is made.
        if (GetTickCount64() > end)
            return false;
        Sleep(50);
    }
}

std::wstring hex(long value)
{
    wchar_t text[16];
    // The cast makes a negative result print as its bit pattern: -2147024891 gives 0x80070005.
    // That is ten characters plus the null, which fits the 16.
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(value));
    return text;
}

void checkDocumentsFolder()
{
    std::wstring path;
    const long result = Win32Services::documentsFolder(path);
    check(result == 0, "Documents folder query succeeds", L"result " + hex(result));
    check(!path.empty(), "Documents folder path is not empty", path);
    // The emptiness test must come first, since back() on an empty string is undefined.
    check(!path.empty() && path.back() != L'\\' && path.back() != L'/',
          "Documents folder path has no trailing separator", path);
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES
                                          : GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so a missing folder
    // would pass without the first comparison.
    check(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY),
          "Documents folder exists", path);

    // The older shell call must name the same folder while its path is short.
    wchar_t classic[MAX_PATH] = {};
    const HRESULT classicResult
        = SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, classic);
    // The comparison ignores case. CSTR_EQUAL is 2, and 0 means the call failed, so the result
    // can't be tested like that of wcscmp.
    check(classicResult == S_OK && !path.empty()
              && CompareStringOrdinal(path.c_str(), -1, classic, -1, TRUE) == CSTR_EQUAL,
          "Documents folder is the one SHGetFolderPathW names", classic);
}

void checkExtendedPaths()
{
    const std::wstring shortPath = L"C:\\users\\me\\Documents\\warnings.txt";
    check(Win32Services::extendedPath(shortPath.c_str()) == shortPath, "a short path stays as it is");
    // At 300 characters the tail alone exceeds MAX_PATH (260), so each path built from it is long.
    const std::wstring tail(300, L'x');
    check(Win32Services::extendedPath((L"C:/users/" + tail).c_str()) == L"\\\\?\\C:\\users\\" + tail,
          "a long drive path gets the \\\\?\\ prefix and backslashes");
    check(Win32Services::extendedPath((L"\\\\server\\share\\" + tail).c_str())
              == L"\\\\?\\UNC\\server\\share\\" + tail,
          "a long share path gets the \\\\?\\UNC\\ prefix");
    check(Win32Services::extendedPath((L"relative\\" + tail).c_str()) == L"relative\\" + tail,
          "a long relative path stays as it is");
}

// A handle that a check forgets to close takes the slot that the next new
// handle would get, so the next handle's value moves.
void checkHandlesClosed()
{
    // Closed before the loop so that its slot is free again; only the number is kept for
    // comparing.
    const HANDLE before = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(before);
    for (int i = 0; i < 20; ++i)
        Win32Services::processRunning(L"nosuchgame.exe");
    const HANDLE after = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(after);
    // Without the null test, two failed creations would compare equal and pass.
    check(before != nullptr && before == after, "process checks leave no handle open");
}

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A full buffer means the path was cut off, so the size doubles (260, 520, 1040) until the
        // returned length is smaller. An error gives an empty path, which makes the caller's copy
        // fail and be reported.
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Tries for about 5 s (50 times 100 ms), and stops at once if the file is already gone. The file
// goes first because RemoveDirectoryW only removes an empty folder.
void removeWithRetry(const std::wstring &file, const std::wstring &folder)
{
    // The image of a just-ended process can stay mapped for a moment.
    for (int i = 0; i < 50 && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) {
        if (DeleteFileW(file.c_str()))
            break;
        Sleep(100);
    }
    RemoveDirectoryW(folder.c_str());
}

void checkGameProcess()
{
    const wchar_t *const sameNames[] = {L"dow2.exe", L"DOW2.exe", L"DOW2.EXE", L"Dow2.Exe"};
    const wchar_t *const otherNames[] = {L"dow2", L"dow2.ex", L"xdow2.exe", L"dow2.exe.exe",
                                         L"dow2.exe ", L""};

    // A process of that name already running would let the later "is found" checks pass without
    // the child.
    check(!Win32Services::processRunning(L"dow2.exe"), "no dow2.exe runs before the test starts one");

    wchar_t tempRoot[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, tempRoot) == 0) {
        check(false, "temporary folder found");
        return;
    }
    // GetTempPathW ends its path with a backslash, so none is added. The process id keeps runs at
    // the same time apart.
    const std::wstring folder = std::wstring(tempRoot) + L"wincheck-"
        + std::to_wstring(GetCurrentProcessId());
    const std::wstring game = folder + L"\\DOW2.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    const bool copied = CopyFileW(ownPath().c_str(), game.c_str(), FALSE) != 0;
    check(copied, "test program copied to DOW2.exe", game);
    if (!copied) {
        RemoveDirectoryW(folder.c_str());
        return;
    }

    // CreateProcessW may write to its command line, hence a modifiable string. The quotes hold a
    // path with spaces together, so that "--child" arrives as argv[1].
    std::wstring commandLine = L"\"" + game + L"\" --child";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    const bool started = CreateProcessW(game.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                        0, nullptr, folder.c_str(), &startup, &child) != 0;
    // Read before check() prints, since later calls can overwrite the last error.
    const DWORD error = started ? 0 : GetLastError();
    check(started, "DOW2.exe started", started ? std::wstring() : L"error " + std::to_wstring(error));
    if (!started) {
        removeWithRetry(game, folder);
        return;
    }

    for (const wchar_t *name : sameNames)
        check(settlesTo(name, true), "running DOW2.exe is found as " + utf8(name));
    // One query is enough here: the loop above has waited for the process to become visible.
    for (const wchar_t *name : otherNames)
        check(!Win32Services::processRunning(name),
              "running DOW2.exe is not taken for \"" + utf8(name) + "\"");
    // A zero timeout only asks for the state. Had the child ended early, the names not found above
    // would prove nothing.
    check(WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT,
          "DOW2.exe was still running during those checks");

    TerminateProcess(child.hProcess, 1);
    // TerminateProcess returns before the process has ended, so the wait is needed.
    const bool ended = WaitForSingleObject(child.hProcess, pollLimitMsecs) == WAIT_OBJECT_0;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    check(ended, "DOW2.exe ended after TerminateProcess");
    check(settlesTo(L"dow2.exe", false), "ended DOW2.exe is no longer found as dow2.exe");

    removeWithRetry(game, folder);
}

bool writeFile(const std::wstring &path, const char *text)
{
    // CREATE_ALWAYS empties an existing file instead of making a new one beside it, which the
    // rewrite check in checkFileIdentity relies on.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text, DWORD(std::strlen(text)), &written, nullptr) != 0;
    CloseHandle(file);
    return ok;
}

// A log written anew in place keeps its file index; one put in its place by a
// rename has another.
void checkFileIdentity()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring log = std::wstring(folder) + L"wincheck-warnings.txt";
    const std::wstring other = std::wstring(folder) + L"wincheck-warnings-new.txt";
    // Leftovers of an earlier run would break the missing-file check below.
    DeleteFileW(log.c_str());
    DeleteFileW(other.c_str());

    Win32Services::FileInfo first;
    Win32Services::FileInfo again;
    Win32Services::FileInfo replaced;
    check(!Win32Services::fileInfo(log.c_str(), first), "a missing file has no identity");
    check(writeFile(log, "first log\r\n") && Win32Services::fileInfo(log.c_str(), first),
          "a file's identity is read", log);
    // "first log" is 9 bytes, and the line end adds 2. The rewritten text has 28, so the sizes
    // differ below.
    check(first.size == 11, "the file's size is read");
    check(writeFile(log, "rewritten in place, longer\r\n")
              && Win32Services::fileInfo(log.c_str(), again),
          "a file rewritten in place is read again");
    // A file index is unique only within its volume, so both are compared.
    check(again.index == first.index && again.volume == first.volume,
          "a file rewritten in place keeps its identity");
    check(again.size != first.size, "the size follows the file");
    // The new file is written while the old one still exists, so the two can't share an index.
    check(writeFile(other, "renamed over\r\n")
              && MoveFileExW(other.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING)
              && Win32Services::fileInfo(log.c_str(), replaced),
          "a file replaced by a rename is read");
    check(replaced.index != first.index, "a file replaced by a rename has another identity");
    DeleteFileW(log.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before anything else, so the copy started by checkGameProcess runs no checks and
    // starts no further copies.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        Sleep(childLifeMsecs);
        return 0;
    }
    // Plain "\n" line ends, also when the output goes to a Linux pipe.
    _setmode(_fileno(stdout), _O_BINARY);

    checkDocumentsFolder();
    check(!Win32Services::processRunning(L"nosuchgame.exe"), "nosuchgame.exe is not found");
    checkHandlesClosed();
    checkExtendedPaths();
    checkGameProcess();
    checkFileIdentity();

    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // The early returns in checkGameProcess each count a failure first, so a run cut short also
    // exits with 1.
    return failed == 0 ? 0 : 1;
}
