/*
 * Runs a modal file dialog, placed by what SettingsDialog::chooserStart() makes of the current
 * path, and returns the one file picked.
 */
#include "logchooser.h"

#include "settingsdialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace LogChooser {

QString choose(QWidget *parent, const QString &current)
{
    QFileDialog dialog(parent, QCoreApplication::translate("LogChooser", "Choose the game's log file"));
    dialog.setObjectName(QStringLiteral("logChooser"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QCoreApplication::translate("LogChooser", "Game log (warnings.txt)"), QCoreApplication::translate("LogChooser", "All files (*)")});
    // Added to the flags already set, since setFilter() replaces them all.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    const QString start = SettingsDialog::chooserStart(current);
    const QFileInfo place(start);
    // For /a/warnings.txt the dialog opens in /a with that name selected; an empty start leaves
    // its directory alone.
    if (place.isFile()) {
        dialog.setDirectory(place.absolutePath());
        dialog.selectFile(place.fileName());
    } else if (!start.isEmpty()) {
        dialog.setDirectory(start);
    }
    // The second test keeps first() from running on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace LogChooser
