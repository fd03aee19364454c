#pragma once

#include <string>

// The Windows calls behind the platform layer, kept free of Qt so that they
// can be built and checked on their own with a cross compiler.
namespace Win32Services {

// Fills path with the current user's Documents folder (where it is now, also
// when it was moved, and of any length), without a trailing separator.
// Returns the shell's result code: 0 on success; on any other result path is
// left empty.
long documentsFolder(std::wstring &path);

// The path in the form the file calls accept beyond MAX_PATH characters: an
// absolute path that long gets the \\?\ prefix (\\?\UNC\ for a share), with
// backslashes throughout; any other path comes back as it is.
std::wstring extendedPath(const wchar_t *path);

// Opens an existing file for reading while the game keeps it open: reading,
// writing, renaming and deleting stay allowed to others, so the game never
// finds its log or replay locked by the program. Returns the file's HANDLE,
// or nullptr when it cannot be opened.
void *openForReading(const wchar_t *path);
void closeHandle(void *handle);

// Whether a running process has the executable file name exeName, compared
// ignoring case.
bool processRunning(const wchar_t *exeName);

// Identity, size and last-write time of the file at path, as
// GetFileInformationByHandle gives them: the volume's serial number, the
// file index (which stays with the file across renames), the size and the
// last-write time in 100 ns ticks. False when the file cannot be opened for
// it; the file stays open to the game meanwhile (all sharing allowed). Paths
// beyond MAX_PATH characters work too.
struct FileInfo
{
    unsigned long long volume = 0;
    unsigned long long index = 0;
    long long size = 0;
    long long modified = 0;
};
bool fileInfo(const wchar_t *path, FileInfo &info);

} // namespace Win32Services
