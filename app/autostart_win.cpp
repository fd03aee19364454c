/*
 * Switches the start at login on and off through one value under the user's Run key, which holds
 * the command line to start. The value's presence is the state that isEnabled() reads.
 */
#include "autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

const QString runKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString valueName = QStringLiteral("OSTREL reporter");

} // namespace

namespace Autostart {

QString entryLocation()
{
    return runKey + QLatin1Char('\\') + valueName;
}

bool isEnabled()
{
    return QSettings(runKey, QSettings::NativeFormat).contains(valueName);
}

bool setEnabled(bool enabled, const QString &programPath)
{
    QSettings run(runKey, QSettings::NativeFormat);
    if (enabled) {
        if (programPath.isEmpty())
            return false;
        // The quotes keep a path with spaces in one piece; the start option stands outside them as
        // an argument of its own.
        run.setValue(valueName, QLatin1Char('"') + QDir::toNativeSeparators(programPath)
                                    + QStringLiteral("\" ") + QLatin1String(startOption));
    } else {
        run.remove(valueName);
    }
    // Writes the change out now, so that status() can tell a refused one.
    run.sync();
    return run.status() == QSettings::NoError;
}

QString optionText()
{
    return QCoreApplication::translate("Autostart", "&Start with Windows");
}

} // namespace Autostart
