#pragma once

#include <QString>

namespace FileManager {

// Shows the file in the platform's file manager, selected. Starts it and
// does not wait; no result.
void revealFile(const QString &path);

} // namespace FileManager
