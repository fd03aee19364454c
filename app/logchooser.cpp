#include "logchooser.h"

#include "settingsdialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace LogChooser {

QString choose(QWidget *parent, const QString &current)
{
    QFileDialog dialog(parent, QStringLiteral("Choose the game's log file"));
    dialog.setObjectName(QStringLiteral("logChooser"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Game log (warnings.txt)"), QStringLiteral("All files (*)")});
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    const QString start = SettingsDialog::chooserStart(current);
    const QFileInfo place(start);
    if (place.isFile()) {
        dialog.setDirectory(place.absolutePath());
        dialog.selectFile(place.fileName());
    } else if (!start.isEmpty()) {
        dialog.setDirectory(start);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace LogChooser
