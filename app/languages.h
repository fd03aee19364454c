#pragma once

#include <QStringList>

class QCoreApplication;
class QSettings;

// The language the program speaks: the system's by default, or one chosen
// in the settings ("language", empty for the system's), taken at start.
namespace Languages {

extern const QString settingsKey;

// The languages there are: English, in which the program is written, and
// every translation built in, by code ("en", "de", "ru").
QStringList available();
// A language by its own name: "English", "Deutsch", "Русский".
QString ownName(const QString &code);
// The choice kept in the settings; empty for the system's language.
QString chosen(const QSettings &settings);

// Installs the program's translation and Qt's own for `choice` (a code, or
// empty for the system's language) and makes its locale the default, so
// dates and numbers in the window follow it. Called before any window.
void install(QCoreApplication *application, const QString &choice);

} // namespace Languages
