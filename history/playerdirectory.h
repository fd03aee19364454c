#pragma once

#include "analysis/playerrecords.h"
#include "store/matchstore.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QVector>

class MatchHistory;
class PlayerNotes;
class Player;
struct LoadingMatch;

// Who the user is about to play, from the history: the map, and for every
// other player of the match (opponents first, then allies, then observers) the record with
// and against them, the last meeting, their races and the user's note.
struct Dossier
{
    Q_DECLARE_TR_FUNCTIONS(Dossier)

public:
    struct Entry
    {
        QByteArray steamId;
        QString name; // the name known, else the list's placeholder
        int ranking = 0;
        bool opponent = true;
        bool observer = false; // seated to watch: on neither side
        bool met = false; // false: the first meeting
        PlayerRecords::Record record;
        MatchStore::PlayerNote note;
    };

    QString map; // as players know it
    QString mode; // "1v1", ... or empty
    QVector<Entry> players;

    // "2v2 on Calderis River"
    QString title() const;
    // One player's lines, as plain text.
    static QString ranking(const Entry &entry);
    static QString recordText(const Entry &entry);
    static QString lastMetText(const Entry &entry);
    static QString racesText(const Entry &entry);
    // The note and tags cut short, however long they are (the panel, the
    // notification); the tooltip's text holds as much as the note dialog
    // takes.
    static QString noteText(const Entry &entry);
    static QString noteToolTipText(const Entry &entry);
    // Everything in plain text, a paragraph per player (the notification).
    QString text() const;
};

// Keeps the user's record with every player met up to date with the
// history, and answers for a match about to be played. Built once over the
// whole history, then match by match as they are added.
class PlayerDirectory : public QObject
{
    Q_OBJECT

public:
    // The history and notes outlive the directory.
    PlayerDirectory(MatchHistory *history, PlayerNotes *notes, QObject *parent = nullptr);

    MatchHistory *history() const { return matches; }
    PlayerNotes *notes() const { return playerNotes; }
    const PlayerRecords &records() const { return book; }
    // The account whose records to show: `chosen` when it played here, else
    // the one with the most matches; empty when there is none.
    QByteArray accountFor(const QByteArray &chosen) const;

    // The name the player goes by, from their last meeting's record.
    QString nameOf(const PlayerRecords::Record &record) const;

    Dossier dossier(const LoadingMatch &match) const;

signals:
    // Matches were added: the records changed.
    void recordsChanged();

private:
    void addRows(int first, int count);

    MatchHistory *matches;
    PlayerNotes *playerNotes;
    PlayerRecords book;
};
