#pragma once

#include <QString>

// The few services of the operating system that the program needs. One
// implementation file per platform, chosen by the build.
namespace Platform {

// The current user's Documents folder without a trailing separator, or an
// empty string when it cannot be found.
QString documentsFolder();

// Turns one of the game's backslash path suffixes into a native one.
QString nativeSuffix(const QString &windowsSuffix);

// Whether a process whose executable file name is exeName (compared ignoring
// case) is running.
bool isProcessRunning(const QString &exeName);

} // namespace Platform
