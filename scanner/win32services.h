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

// Identity, size and last-write time of the file at path, as
// GetFileInformationByHandle gives them: the volume's serial number, the
// file index (which stays with the file across renames), the size and the
// last-write time in 100 ns ticks. False when the file cannot be opened for
// it; the file stays open to the game meanwhile (all sharing allowed).
struct FileInfo
{
    unsigned long long volume = 0;
    unsigned long long index = 0;
    long long size = 0;
    long long modified = 0;
};
bool fileInfo(const wchar_t *path, FileInfo &info);

} // namespace Win32Services
