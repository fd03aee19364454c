/*
 * Shows the players of a coming match side by side, one column each, under a title with a close
 * button. The constructor builds the frame that stays and leaves it hidden; each showDossier()
 * throws the old columns away, builds new ones and shows the panel. The panel edits no note
 * itself: a column's button only emits noteRequested() with that player's id and name.
 */
#include "dossierpanel.h"

#include "history/plaintext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The longest run of characters a label lays out without a break: a pasted
// link or a long name wraps within its column instead of widening the window.
constexpr int longestRun = 20;

// The format is set before the text, so a name that looks like markup is shown as typed. Word wrap
// alone can't split a long run, hence breakable() as well.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(PlainText::breakable(text, longestRun));
    label->setWordWrap(true);
    return label;
}

} // namespace

DossierPanel::DossierPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dossierPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("dossierTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    close = new QToolButton(this);
    close->setObjectName(QStringLiteral("dossierClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    // The button has only an icon, so a screen reader needs this text.
    close->setAccessibleName(tr("Close the players of the coming match"));
    // Closing only hides the panel; its columns stay until the next showDossier().
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    auto *head = new QHBoxLayout;
    head->addWidget(title, 1);
    head->addWidget(close);
    // Stays empty until showDossier() puts the container of the columns in it.
    row = new QHBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 6);
    layout->addLayout(head);
    layout->addLayout(row);
    // Hidden explicitly, so that showing the parent doesn't bring up a panel without players.
    hide();
}

void DossierPanel::showDossier(const Dossier &dossier)
{
    shown = dossier;
    //: above the players of a match that loads; "2v2 on Calderis River"
    title->setText(PlainText::breakable(tr("Coming up: %1").arg(dossier.title()), longestRun));
    // Deleting the container takes its columns, labels and buttons with it and drops it from
    // `row`, so nothing of the last match remains.
    delete players;
    players = new QWidget(this);
    auto *columns = new QHBoxLayout(players);
    columns->setContentsMargins(0, 0, 0, 0);
    for (const Dossier::Entry &entry : dossier.players) {
        auto *box = new QFrame(players);
        box->setObjectName(QStringLiteral("dossierPlayer"));
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 8, 0);
        lines->setSpacing(1);
        QLabel *name = plainLabel(entry.name, box);
        name->setObjectName(QStringLiteral("dossierName"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setToolTip(QString::fromLatin1(entry.steamId));
        lines->addWidget(name);
        // Opponent is tested first, so an entry with both flags reads as an opponent, and one with
        // neither as an ally. Passing both texts to one arg() call keeps a "%1" inside either from
        // being replaced.
        lines->addWidget(plainLabel(QStringLiteral("%1, %2").arg(
                                        entry.opponent   ? tr("Opponent")
                                        : entry.observer ? tr("Observer")
                                                         : tr("Ally"),
                                        Dossier::ranking(entry)),
                                    box));
        QLabel *record = plainLabel(Dossier::recordText(entry), box);
        record->setObjectName(QStringLiteral("dossierRecord"));
        lines->addWidget(record);
        // An empty text gets no label, which would leave a blank line.
        for (const QString &text : {Dossier::lastMetText(entry), Dossier::racesText(entry)}) {
            if (!text.isEmpty())
                lines->addWidget(plainLabel(text, box));
        }
        const QString noteText = Dossier::noteText(entry);
        if (!noteText.isEmpty()) {
            // Cut short here; the tooltip and the note dialog hold the rest.
            QLabel *noteLabel = plainLabel(noteText, box);
            noteLabel->setObjectName(QStringLiteral("dossierNoteText"));
            noteLabel->setToolTip(PlainText::wrappingToolTip(Dossier::noteToolTipText(entry)));
            lines->addWidget(noteLabel);
        }
        auto *note = new QPushButton(entry.note.isEmpty() ? tr("Add note...") : tr("Edit note..."),
                                     box);
        note->setObjectName(QStringLiteral("dossierNote"));
        // The click comes after this call has returned, when the caller's dossier may be gone, so
        // the lambda holds copies rather than a reference to `entry`.
        const QByteArray steamId = entry.steamId;
        const QString who = entry.name;
        connect(note, &QPushButton::clicked, this,
                [this, steamId, who] { emit noteRequested(steamId, who); });
        auto *buttonRow = new QHBoxLayout;
        buttonRow->addWidget(note);
        // Keeps the button at its own width on the left instead of filling the column.
        buttonRow->addStretch(1);
        lines->addLayout(buttonRow);
        // Takes up the spare height, so that columns with fewer lines still start at the top.
        lines->addStretch(1);
        // The same stretch for each box shares the spare width evenly.
        columns->addWidget(box, 1);
    }
    if (dossier.players.isEmpty())
        columns->addWidget(plainLabel(tr("No other player yet."), players));
    row->addWidget(players);
    // Also brings back a panel the player closed during an earlier match.
    show();
}
