/*
 * Holds notes about players in memory, loaded from the store at construction, so that lookups do
 * not reach the store. setNote() cleans its input, compares it with what is held, writes it to the
 * store, updates the memory and then announces the change.
 */
#include "playernotes.h"

#include "logging.h"

#include <QDateTime>

PlayerNotes::PlayerNotes(MatchStore *store, QObject *parent)
    : QObject(parent)
    , store(store)
{
    if (!store)
        return;
    const QVector<MatchStore::PlayerNote> kept = store->playerNotes();
    notes.reserve(kept.size());
    for (const MatchStore::PlayerNote &note : kept)
        notes.insert(note.steamId, note);
}

MatchStore::PlayerNote PlayerNotes::note(const QByteArray &steamId) const
{
    const auto found = notes.constFind(steamId);
    if (found != notes.constEnd())
        return *found;
    // Carries the id even when nothing is known, so a caller can tell whom the empty note is
    // about.
    MatchStore::PlayerNote empty;
    empty.steamId = steamId;
    return empty;
}

bool PlayerNotes::setNote(const QByteArray &steamId, const QString &text, const QStringList &tags)
{
    if (steamId.isEmpty())
        return false;
    MatchStore::PlayerNote note;
    note.steamId = steamId;
    note.note = text.trimmed();
    note.tags = MatchStore::cleanTags(tags);
    note.changedAt = QDateTime::currentDateTimeUtc();
    // Needs `this->`, as the local `note` hides the method. The time of change is left out of the
    // comparison, so saving the same text again neither writes nor signals.
    const MatchStore::PlayerNote before = this->note(steamId);
    if (before.note == note.note && before.tags == note.tags)
        return true;
    const bool kept = store && store->savePlayerNote(note);
    if (!kept)
        qCDebug(lcHistory) << "note not stored:" << (store ? store->lastError() : QString());
    // Memory follows the new note even when storing failed; the return value alone tells the
    // difference.
    if (note.isEmpty())
        notes.remove(steamId);
    else
        notes.insert(steamId, note);
    // Comes after the update because listeners fetch the new text through note().
    emit changed(steamId);
    return kept;
}

QStringList PlayerNotes::tagsFromText(const QString &text)
{
    return MatchStore::cleanTags(text.split(QLatin1Char(',')));
}

QString PlayerNotes::tagsText(const QStringList &tags)
{
    return tags.join(QStringLiteral(", "));
}
