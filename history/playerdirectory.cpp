/*
 * Keeps one book of records over the match history and draws from it what is known about the
 * players of a loading match. Rows flow from the history through addRows() into the book, first
 * all at once and then as matches are added, and recordsChanged() follows each addition. dossier()
 * joins the loading match with the book, the names and the notes into entries sorted by side. The
 * Dossier functions then turn those entries into translated plain text, returning empty strings
 * for parts with nothing to say, which text() leaves out.
 */
#include "playerdirectory.h"

#include "matchhistory.h"
#include "playernotes.h"
#include "plaintext.h"
#include "scanner/loadingmatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

// A single game has its own text because %n picks a plural form only through a loaded translation;
// untranslated, it would read "1 games".
QString tally(const PlayerRecords::Tally &t)
{
    //: games, then won–lost: "3 games, 2–1"
    if (t.games == 1)
        return QCoreApplication::translate("Dossier", "1 game, %1\u2013%2").arg(t.wins).arg(t.losses);
    //: games, then won–lost: "3 games, 2–1"
    return QCoreApplication::translate("Dossier", "%n games, %1\u2013%2", nullptr, t.games)
        .arg(t.wins)
        .arg(t.losses);
}

} // namespace

QString Dossier::title() const
{
    if (mode.isEmpty())
        return map;
    //: the mode, then the map: "2v2 on Calderis River"
    return tr("%1 on %2").arg(mode, map);
}

QString Dossier::ranking(const Entry &entry)
{
    return tr("ranking %1").arg(entry.ranking);
}

// A side without games is left out, so the result may read "as opponent 3 games, 2–1; as ally 1
// game, 1–0" or hold just one of the two.
QString Dossier::recordText(const Entry &entry)
{
    if (!entry.met)
        return tr("First meeting");
    QStringList parts;
    if (entry.record.against.games > 0)
        parts << tr("as opponent %1").arg(tally(entry.record.against));
    if (entry.record.with.games > 0)
        parts << tr("as ally %1").arg(tally(entry.record.with));
    return parts.join(QStringLiteral("; "));
}

QString Dossier::lastMetText(const Entry &entry)
{
    if (!entry.met)
        return QString();
    const PlayerRecords::Record &record = entry.record;
    // A time of 0 or less means that no date is known; formatting it would show a day around 1970.
    const QString when = record.lastMsecs > 0
        ? QLocale().toString(QDateTime::fromMSecsSinceEpoch(record.lastMsecs).date(),
                             QLocale::ShortFormat)
        : tr("at an unknown date");
    const QString side = record.lastAsOpponent ? tr("against") : tr("with");
    //: when, the map, then "against"/"with" and the result: "Last met 12/3/26 on Mirage (against: Won)"
    return tr("Last met %1 on %2 (%3: %4)")
        .arg(when, MatchFacts::mapName(record.lastMap), side,
             MatchFacts::shownResultText(record.lastResult));
}

QString Dossier::racesText(const Entry &entry)
{
    QStringList races;
    // Holds race numbers, not counts: sorting them by their counts keeps each race tied to its
    // name. With counts of 2 for race 0 and 5 for race 2, race 2 is listed first. The sort is
    // stable, so races with equal counts stay in numeric order.
    std::array<int, MatchFacts::raceCount> order{};
    for (int race = 0; race < MatchFacts::raceCount; ++race)
        order[size_t(race)] = race;
    const auto &counts = entry.record.racesAgainst;
    std::stable_sort(order.begin(), order.end(),
                     [&counts](int a, int b) { return counts[size_t(a)] > counts[size_t(b)]; });
    for (int race : order) {
        if (counts[size_t(race)] > 0)
            races << QStringLiteral("%1 %2").arg(MatchFacts::shownRaceName(race)).arg(counts[size_t(race)]);
    }
    if (races.isEmpty())
        return QString();
    return tr("Races against you: %1").arg(races.join(QStringLiteral(", ")));
}

namespace {

// The tags as the note dialog writes them, read no further than `length`
// characters, so that a huge list costs no more than a short one.
QString boundedTags(const QStringList &tags, int length)
{
    QString joined;
    for (const QString &tag : tags) {
        // Stops only past `length`, so that an overlong list comes out at least one character too
        // long. That surplus is how elided() notices the cut and adds its ellipsis; stopping at
        // exactly `length` would make a shortened list look complete.
        if (joined.size() > length)
            break;
        if (!joined.isEmpty())
            joined += QStringLiteral(", ");
        // The separator can already overshoot: with `length` 100 and 100 characters joined, it
        // makes 102 and leaves -1 to take. The max() is needed because left() returns the whole
        // tag for a negative count.
        joined += tag.left(std::max(0, length + 1 - joined.size()));
    }
    return joined;
}

// Note and tags are bounded separately, so a long note does not push out the tags. The result is
// empty when there are neither. Tags get elided()'s default of one line.
QString noteLines(const MatchStore::PlayerNote &note, int noteLength, int noteLines, int tagsLength)
{
    QStringList parts;
    if (!note.note.isEmpty())
        parts << Dossier::tr("Note: %1").arg(PlainText::elided(note.note, noteLength, noteLines));
    if (!note.tags.isEmpty())
        parts << Dossier::tr("Tags: %1").arg(PlainText::elided(boundedTags(note.tags, tagsLength),
                                                               tagsLength));
    return parts.join(QLatin1Char('\n'));
}

} // namespace

QString Dossier::noteText(const Entry &entry)
{
    return noteLines(entry.note, 160, 3, 100);
}

QString Dossier::noteToolTipText(const Entry &entry)
{
    // What the note dialog takes: 2,000 characters of note, 500 of tags.
    return noteLines(entry.note, 2000, 40, 500);
}

QString Dossier::text() const
{
    QStringList paragraphs;
    for (const Entry &entry : players) {
        QStringList lines;
        // The three-argument arg() fills all places in one pass, so a name that contains "%2"
        // stays as it is. Chained calls would replace it.
        lines << QStringLiteral("%1 (%2, %3)")
                     .arg(entry.name,
                          entry.opponent ? tr("opponent")
                                         : entry.observer ? tr("observer") : tr("ally"),
                          ranking(entry));
        for (const QString &line : {recordText(entry), lastMetText(entry), racesText(entry),
                                    noteText(entry)}) {
            if (!line.isEmpty())
                lines << line;
        }
        paragraphs << lines.join(QLatin1Char('\n'));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

PlayerDirectory::PlayerDirectory(MatchHistory *history, PlayerNotes *notes, QObject *parent)
    : QObject(parent)
    , matches(history)
    , playerNotes(notes)
{
    // Reads the existing rows before connecting; later rows come through the signal. The book is
    // updated before recordsChanged() is emitted, because listeners read the new records from it
    // at once.
    addRows(0, history->count());
    connect(history, &MatchHistory::matchesAdded, this, [this](int first, int count) {
        addRows(first, count);
        emit recordsChanged();
    });
}

// Adds the rows from `first` on, clamped to the history: with 10 matches, a first of 8 and a count
// of 5 add rows 8 and 9. The row number goes into the book with the match, and nameOf() uses a
// record's lastRow as an index into the history, so row numbers have to stay valid.
void PlayerDirectory::addRows(int first, int count)
{
    const int end = std::min(first + count, matches->count());
    for (int row = std::max(0, first); row < end; ++row)
        book.add(row, matches->at(row), matches->result(row), matches->endedMsecs(row));
}

// An account without records falls back to the first of the book's accounts. With no accounts at
// all, `chosen` is returned unchanged.
QByteArray PlayerDirectory::accountFor(const QByteArray &chosen) const
{
    if (!chosen.isEmpty() && book.account(chosen))
        return chosen;
    const auto accounts = book.accounts();
    return accounts.empty() ? chosen : accounts.front()->steamId;
}

// Looks the player up in the match of their last meeting, so the history can supply the current
// name. A row out of range, or a match without that id, gives the placeholder instead.
QString PlayerDirectory::nameOf(const PlayerRecords::Record &record) const
{
    if (record.lastRow >= 0 && record.lastRow < matches->count()) {
        for (const Player &player : matches->at(record.lastRow).players) {
            if (player.steamId == record.steamId)
                return matches->nameOf(player);
        }
    }
    return MatchHistory::placeholderName(record.steamId);
}

Dossier PlayerDirectory::dossier(const LoadingMatch &match) const
{
    Dossier dossier;
    dossier.map = MatchFacts::mapName(match.map);
    // Only the number of humans is filled in, which lets the mode be worded by the same code as
    // for a finished match.
    Match probe;
    probe.humans = match.humans;
    dossier.mode = probe.modeText();

    const Player *own = nullptr;
    for (const Player &player : match.players) {
        if (player.isReporter)
            own = &player;
    }
    // Without a reporter in the match, the records of the account that accountFor() falls back to
    // are used.
    const QByteArray account = own ? own->steamId : accountFor(QByteArray());
    // While it loads, the log gives seats, not teams: the game seats the
    // first half of the humans on one team and the rest on the other, and
    // whoever only watches after them.
    const int half = std::max(1, match.humans / 2);
    const auto teamOf = [half](const Player &player) { return player.slot < half ? 0 : 1; };
    const auto watches = [&match](const Player &player) {
        // With the number of humans unknown (0), nobody is taken for an observer.
        return match.humans > 0 && player.slot >= match.humans;
    };
    // A user who watches has no side: the players of both are listed alike.
    const Player *side = own && !watches(*own) ? own : nullptr;

    for (const Player &player : match.players) {
        // Leaves out the user by address and also by Steam id, in case they are listed twice. The
        // address test holds because both loops walk the same unchanged list.
        if (&player == own || player.isAi || (own && player.steamId == own->steamId))
            continue;
        Dossier::Entry entry;
        entry.steamId = player.steamId;
        entry.name = matches->nameOf(player);
        entry.ranking = player.ranking;
        entry.observer = watches(player);
        // For a user in slot 0 of a 2v2, slot 1 is an ally and slots 2 and 3 are opponents.
        // Without a side, everyone who plays counts as an opponent.
        entry.opponent = !entry.observer && (!side || teamOf(player) != teamOf(*side));
        if (const PlayerRecords::Record *record = book.find(account, player.steamId)) {
            entry.met = true;
            entry.record = *record;
        }
        if (playerNotes)
            entry.note = playerNotes->note(player.steamId);
        dossier.players.append(entry);
    }
    // Being stable, the sort keeps the match's own order within opponents, allies and observers.
    std::stable_sort(dossier.players.begin(), dossier.players.end(),
                     [](const Dossier::Entry &a, const Dossier::Entry &b) {
                         const auto order = [](const Dossier::Entry &entry) {
                             return entry.opponent ? 0 : entry.observer ? 2 : 1;
                         };
                         return order(a) < order(b);
                     });
    return dossier;
}
