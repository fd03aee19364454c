#pragma once

#include <QString>

#include <functional>

namespace FileManager {

// Shows the file in the platform's file manager, selected. Starts it and
// does not wait. When nothing can show it (the replay is gone, or there is no
// file manager), `tell` gets a sentence for the user, naming where the file
// is, at once or a moment later in the caller's thread.
void revealFileOrTell(const QString &path, const std::function<void(const QString &problem)> &tell);

// The same, telling the problem in a message box of its own.
void revealFile(const QString &path);

// The sentences `tell` gets.
QString missingText(const QString &path);
QString noFileManagerText(const QString &path);

} // namespace FileManager
