#pragma once

// The SQLite library Qt's SQLite driver runs on, where the program can reach
// it: a shared library the driver loaded (Debian's Qt links the system's
// libsqlite3). A driver with SQLite built in (Qt's own build, as on
// Windows) keeps it to itself: then nothing is found. One implementation
// file per platform, chosen by the build.
namespace SqliteLibrary {

// sqlite3_limit() of that library (its C signature, the handle as void *),
// or null when the driver's SQLite cannot be reached.
using LimitFunction = int (*)(void *db, int id, int newValue);
LimitFunction limitFunction();

// SQLITE_LIMIT_LENGTH: the largest string, blob or row, in bytes.
constexpr int limitLength = 0;

} // namespace SqliteLibrary
