/*
 * Holds the user-facing side of showing a replay: the two failure sentences and the message box
 * that carries one. revealFile passes revealFileOrTell a callback that builds the box, so a box
 * appears only when there is a problem.
 */
#include "filemanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace FileManager {

void revealFile(const QString &path)
{
    revealFileOrTell(path, [](const QString &problem) {
        auto *box = new QMessageBox(QMessageBox::Information, QCoreApplication::translate("FileManager", "Show replay in folder"), problem,
                                    QMessageBox::Ok, QApplication::activeWindow());
        // Plain text, so a path holding markup characters is shown literally.
        box->setTextFormat(Qt::PlainText);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, so the box lives on the heap and deletes itself when closed.
        box->open();
    });
}

QString missingText(const QString &path)
{
    return QCoreApplication::translate("FileManager", "The replay is not in the archive (any more): %1")
        .arg(QDir::toNativeSeparators(path));
}

QString noFileManagerText(const QString &path)
{
    return QCoreApplication::translate("FileManager", "No file manager could be started to show the replay. It is here: %1")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace FileManager
