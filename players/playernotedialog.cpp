/*
 * Builds a form for one player's note and tags, filled from PlayerNotes in the constructor. The
 * fields are a working copy: nothing reaches the notes until accept(), so Cancel leaves them as
 * they were. openFor() shows the form without blocking its caller, and accept() is where an edit
 * comes out.
 */
#include "playernotedialog.h"

#include "history/playernotes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

PlayerNoteDialog::PlayerNoteDialog(PlayerNotes *notes, const QByteArray &steamId,
                                   const QString &name, QWidget *parent)
    : QDialog(parent)
    , notes(notes)
    , steamId(steamId)
{
    setObjectName(QStringLiteral("playerNoteDialog"));
    //: the title of the note about a player; the player's name
    setWindowTitle(tr("Note about %1").arg(name));
    auto *who = new QLabel(this);
    // A name is chosen by a player, and QLabel would otherwise render anything in it that looks
    // like markup.
    who->setTextFormat(Qt::PlainText);
    who->setText(name);
    who->setToolTip(QString::fromLatin1(steamId));
    noteText = new QPlainTextEdit(this);
    noteText->setObjectName(QStringLiteral("noteText"));
    // Tab goes on to the tags and the buttons; Enter still begins a line.
    noteText->setTabChangesFocus(true);
    tagsText = new QLineEdit(this);
    tagsText->setObjectName(QStringLiteral("noteTags"));
    tagsText->setPlaceholderText(tr("Tags, separated by commas"));
    tagsText->setMaxLength(MatchStore::PlayerNote::maxTagsLength);
    const MatchStore::PlayerNote note = notes->note(steamId);
    noteText->setPlainText(note.note);
    tagsText->setText(PlayerNotes::tagsText(note.tags));

    auto *form = new QFormLayout;
    form->addRow(tr("Player:"), who);
    form->addRow(tr("Note:"), noteText);
    form->addRow(tr("Tags:"), tagsText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    //: said under the note fields
    auto *privacy = new QLabel(tr("Kept on this computer only, never sent."), this);
    layout->addWidget(privacy);
    layout->addWidget(buttons);
    resize(420, 260);
}

PlayerNoteDialog *PlayerNoteDialog::openFor(PlayerNotes *notes, const QByteArray &steamId,
                                         const QString &name, QWidget *parent)
{
    auto *dialog = new PlayerNoteDialog(notes, steamId, name, parent);
    // The returned pointer is good until the dialog closes; after that the dialog is deleted.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->QDialog::open();
    return dialog;
}

void PlayerNoteDialog::accept()
{
    // QPlainTextEdit has no maximum length of its own, so the note is cut here, while the tags
    // were limited by their field. Storing comes before the base call, which closes the dialog.
    notes->setNote(steamId, noteText->toPlainText().left(MatchStore::PlayerNote::maxNoteLength),
                   PlayerNotes::tagsFromText(tagsText->text()));
    QDialog::accept();
}
