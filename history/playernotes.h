#pragma once

#include "store/matchstore.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

// The player's own notes and tags about other players, by Steam id: read
// from the store once, changed through it, and never sent anywhere.
class PlayerNotes : public QObject
{
    Q_OBJECT

public:
    // The store outlives the notes; without one (or one that keeps nothing)
    // notes last as long as the program runs.
    explicit PlayerNotes(MatchStore *store, QObject *parent = nullptr);

    // The note about the player; an empty one when there is none.
    MatchStore::PlayerNote note(const QByteArray &steamId) const;
    const QHash<QByteArray, MatchStore::PlayerNote> &all() const { return notes; }

    // Keeps the note and tags (cleaned up; both empty removes the note).
    // False when the store could not keep it: it is kept for this run.
    bool setNote(const QByteArray &steamId, const QString &note, const QStringList &tags);

    // Tags as typed in one line, separated by commas.
    static QStringList tagsFromText(const QString &text);
    static QString tagsText(const QStringList &tags);

signals:
    void changed(const QByteArray &steamId);

private:
    MatchStore *store;
    QHash<QByteArray, MatchStore::PlayerNote> notes;
};
