/*
 * Switches the start at login on and off through a desktop entry in the user's autostart folder.
 * The file is the whole state: isEnabled() looks for it and setEnabled() writes or removes it, so
 * a change made outside the program shows at the next call. On the way into the file,
 * execArgument() makes the program's path fit for the Exec= line.
 */
#include "autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// An Exec= value for one argument: quoted as the desktop entry rules ask,
// then with the backslashes a desktop file's strings need.
QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString text;
    if (needsQuotes) {
        text += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\'))
                text += QLatin1Char('\\');
            text += c;
        }
        text += QLatin1Char('"');
    } else {
        text = argument;
    }
    // Doubling comes after the quoting, so that the quoting's own backslashes are doubled too: a $
    // in the path becomes \$ and then \\$, and one backslash ends up as four.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A single % starts a field code in Exec=, so 50% is written as 50%%.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return text;
}

} // namespace

namespace Autostart {

QString entryLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/ostrel-reporter.desktop");
}

bool isEnabled()
{
    return QFileInfo::exists(entryLocation());
}

bool setEnabled(bool enabled, const QString &programPath)
{
    const QString path = entryLocation();
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);

    // A line break would end the Exec= line early.
    if (programPath.isEmpty() || programPath.contains(QLatin1Char('\n'))
        || programPath.contains(QLatin1Char('\r')))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The new text takes the place of an older entry at commit(), so a failed write leaves the old
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // TryExec: once the program is removed, the login starts nothing and
    // the desktop passes over the entry.
    QString tryExec = programPath;
    tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // One arg() call fills the three places together, so a %1 inside the path is not taken for a
    // place.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=OSTREL reporter\n"
                                         "Comment=Reports your Vantor matches to the league\n"
                                         "TryExec=%3\n"
                                         "Exec=%1 %2\n"
                                         "Icon=ostrel-reporter\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execArgument(programPath), QLatin1String(startOption), tryExec);
    file.write(entry.toUtf8());
    return file.commit();
}

QString optionText()
{
    return QCoreApplication::translate("Autostart", "&Start with the desktop");
}

} // namespace Autostart
