#include "singleinstance.h"

#include <windows.h>

void SingleInstance::allowToForeground(qint64 pid)
{
    // Only the program the player just started may hand the foreground on.
    AllowSetForegroundWindow(DWORD(pid));
}

bool SingleInstance::waitForEnd(qint64 pid, int waitMs)
{
    if (pid <= 0)
        return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return true; // gone already
    // Its files (the program and its libraries) are free once it has ended.
    const DWORD result = WaitForSingleObject(process, DWORD(qMax(0, waitMs)));
    CloseHandle(process);
    return result == WAIT_OBJECT_0;
}
