#pragma once

#include <string>

// The Windows calls behind the platform layer, kept free of Qt so that they
// can be built and checked on their own with a cross compiler.
namespace Win32Services {

// Fills path with the current user's Documents folder, without a trailing
// separator. Returns the shell's result code: 0 on success; on any other
// result path is left empty.
long documentsFolder(std::wstring &path);

// Whether a running process has the executable file name exeName, compared
// ignoring case.
bool processRunning(const wchar_t *exeName);

} // namespace Win32Services
