#pragma once

#include <QString>

// Starting the program with the user's desktop session: an entry in the
// XDG autostart folder on Linux, the Run key of the registry on Windows.
namespace Autostart {

// Where the entry is kept (a file path, or the registry key and value name).
QString entryLocation();
bool isEnabled();
// Writes an entry that starts `programPath`, or removes it; false when that
// fails. The entry starts the program with startOption, into the tray.
bool setEnabled(bool enabled, const QString &programPath);
// The setting's name as the player's system calls the start of a session
// ("Start with Windows" where the installer offers the same).
QString optionText();
// The option the entry passes: start hidden in the tray.
inline const char startOption[] = "--hidden";

} // namespace Autostart
