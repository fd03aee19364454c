/*
 * Suggests a file name, asks for a path, and writes the matches the proxy shows as CSV through a
 * QSaveFile, which replaces the target only on commit().
 */
#include "shownexport.h"

#include "analysis/csvexport.h"
#include "history/matchfilterproxy.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace ShownExport {

QString suggestedPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The ISO date makes the files sort by day; a second export that day is suggested the same
    // name.
    return QDir(folder).filePath(QStringLiteral("ostrel-matches-%1.csv")
                                     .arg(QDate::currentDate().toString(Qt::ISODate)));
}

QString chooseWithDialog(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, QCoreApplication::translate("ShownExport", "Export shown matches"), suggested,
                                        QCoreApplication::translate("ShownExport", "CSV file (*.csv);;All files (*)"));
}

bool write(const QString &path, const MatchFilterProxy &proxy, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A failed writeCsv() skips commit(), so a file already at `path` keeps its content. `error`
    // may be null.
    if (!CsvExport::writeCsv(file, proxy.shownMatches(), proxy.names()) || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace ShownExport
