#include "sqlitelibrary.h"

#include <windows.h>

namespace SqliteLibrary {

LimitFunction limitFunction()
{
    // A Qt built with the system's SQLite loads sqlite3.dll; Qt's own build
    // has SQLite inside its driver, out of reach.
    HMODULE library = GetModuleHandleW(L"sqlite3.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<LimitFunction>(
        reinterpret_cast<void *>(GetProcAddress(library, "sqlite3_limit")));
}

} // namespace SqliteLibrary
