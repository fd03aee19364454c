#pragma once

#include <QByteArray>
#include <QDialog>

class PlayerNotes;
class QLineEdit;
class QPlainTextEdit;

// The user's note and tags about one player, kept when accepted.
class PlayerNoteDialog : public QDialog
{
    Q_OBJECT

public:
    PlayerNoteDialog(PlayerNotes *notes, const QByteArray &steamId, const QString &name,
                     QWidget *parent = nullptr);

    // Opens the dialog over `parent` without waiting; it deletes itself.
    static PlayerNoteDialog *openFor(PlayerNotes *notes, const QByteArray &steamId,
                                  const QString &name, QWidget *parent);

    QPlainTextEdit *noteEdit() const { return noteText; }
    QLineEdit *tagsEdit() const { return tagsText; }

    void accept() override;

private:
    PlayerNotes *notes;
    QByteArray steamId;
    QPlainTextEdit *noteText;
    QLineEdit *tagsText;
};
