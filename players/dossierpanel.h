#pragma once

#include "history/playerdirectory.h"

#include <QFrame>

class QLabel;
class QToolButton;
class QHBoxLayout;

// A slim panel above the match list while a match loads and is played: who
// the user is about to play, from the history. Goes when the match ends or
// the user closes it.
class DossierPanel : public QFrame
{
    Q_OBJECT

public:
    explicit DossierPanel(QWidget *parent = nullptr);

    void showDossier(const Dossier &dossier);
    const Dossier &dossier() const { return shown; }
    QLabel *titleLabel() const { return title; }
    QToolButton *closeButton() const { return close; }

signals:
    // The user asks to write a note about the player.
    void noteRequested(const QByteArray &steamId, const QString &name);

private:
    Dossier shown;
    QLabel *title;
    QToolButton *close;
    QWidget *players = nullptr;
    QHBoxLayout *row;
};
