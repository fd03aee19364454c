// Starts a Windows program under Wine (or Windows) and watches it the way a
// player would: when its main window shows, and how long it takes to close
// once asked to. Used by tools/wincheck/evening.sh.
//
//   winrun.exe TITLE STOPFILE LIMIT_MS PROGRAM [ARGUMENTS...]
//
// Prints "pid N", then "window MS" once a visible top-level window of the
// process has the title TITLE (MS counted from the start), then waits until
// the file STOPFILE exists (or LIMIT_MS passed), asks the program to close
// as the window's close button does (WM_CLOSE to its visible windows), and
// prints "closed MS EXITCODE" with the time the closing took. A program that
// has not ended 10 s later is ended by its handle and "killed" is printed.
// Exits 0 when the window showed and the program closed by itself.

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

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

struct Search
{
    DWORD pid = 0;
    const wchar_t *title = nullptr; // nullptr: any visible window
    HWND found = nullptr;
    int closed = 0;
};

BOOL CALLBACK findWindow(HWND window, LPARAM data)
{
    Search &search = *reinterpret_cast<Search *>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search.pid || !IsWindowVisible(window))
        return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (search.title && std::wcscmp(text, search.title) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK closeWindow(HWND window, LPARAM data)
{
    Search &search = *reinterpret_cast<Search *>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search.pid && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        ++search.closed;
    }
    return TRUE;
}

std::wstring quoted(const wchar_t *argument)
{
    std::wstring result = L"\"";
    for (const wchar_t *c = argument; *c; ++c) {
        if (*c == L'"')
            result += L'\\';
        result += *c;
    }
    return result + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 5) {
        std::fprintf(stderr, "usage: winrun.exe TITLE STOPFILE LIMIT_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const wchar_t *title = argv[1];
    const wchar_t *stopFile = argv[2];
    const ULONGLONG limit = std::wcstoull(argv[3], nullptr, 10);
    std::wstring commandLine = quoted(argv[4]);
    for (int i = 5; i < argc; ++i)
        commandLine += L" " + quoted(argv[i]);

    // The program's output goes to this one's error output.
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    const ULONGLONG start = GetTickCount64();
    if (!CreateProcessW(argv[4], &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        std::printf("failed %lu\n", GetLastError());
        return 2;
    }
    std::printf("pid %lu\n", child.dwProcessId);
    std::fflush(stdout);

    bool shown = false;
    bool ended = false;
    while (!ended && GetTickCount64() - start < limit) {
        if (!shown) {
            Search search;
            search.pid = child.dwProcessId;
            search.title = title;
            EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                shown = true;
                std::printf("window %llu\n", GetTickCount64() - start);
                std::fflush(stdout);
            }
        }
        if (shown && GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES)
            break;
        ended = WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0;
    }
    if (ended) {
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        std::printf("ended early %lu\n", code);
        return 1;
    }

    Search search;
    search.pid = child.dwProcessId;
    const ULONGLONG asked = GetTickCount64();
    EnumWindows(closeWindow, reinterpret_cast<LPARAM>(&search));
    const bool closed = WaitForSingleObject(child.hProcess, 10000) == WAIT_OBJECT_0;
    const ULONGLONG took = GetTickCount64() - asked;
    if (!closed) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, 5000);
        std::printf("killed after %llu ms (%d windows asked to close)\n", took, search.closed);
        return 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    std::printf("closed %llu %lu\n", took, code);
    std::fflush(stdout);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return shown && search.closed > 0 ? 0 : 1;
}
