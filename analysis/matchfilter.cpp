/*
 * Decides which matches of a history a set of filter settings keeps, by two paths that share their
 * helpers. The direct path judges one record: the cheap settings first, then the period, then the
 * text. The indexed path searches ahead, turning each distinct name and map into a bit mask of the
 * words it holds, so that a row is judged by joining masks and comparing day numbers. Both need
 * the words case-folded, as setText() leaves them, because the search folds only the text it looks
 * through.
 */
#include "matchfilter.h"

#include "matchindex.h"
#include "scanner/match.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

using MatchFacts::localDay;

namespace {

inline ushort folded(ushort c)
{
    // ASCII is settled here without a table: 'Q' (0x51) becomes 'q' (0x71), digits and signs stay
    // as they are.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? ushort(c + ('a' - 'A')) : c;
    return QChar::toCaseFolded(c);
}

// Whether the text holds the case-folded word, ignoring case. QString's own
// case-insensitive search folds every character through the full Unicode
// tables; names and maps are mostly ASCII, which this folds inline, and a
// keystroke searches some ten million characters of a long history.
// Characters beyond the basic plane keep their case.
bool contains(const QString &text, const QString &word)
{
    const int size = text.size();
    const int length = word.size();
    if (length > size)
        return false;
    const ushort *hay = reinterpret_cast<const ushort *>(text.constData());
    const ushort *needle = reinterpret_cast<const ushort *>(word.constData());
    // The word must hold at least one character and be folded already: only the text's side is
    // folded below.
    const ushort first = needle[0];
    // The last start is size - length, which keeps hay[i + j] inside the text: a word of 3 in a
    // text of 5 is tried at 0, 1 and 2.
    for (int i = 0; i <= size - length; ++i) {
        if (folded(hay[i]) != first)
            continue;
        int j = 1;
        while (j < length && folded(hay[i + j]) == needle[j])
            ++j;
        if (j == length)
            return true;
    }
    return false;
}

// The match id a word names, as the list and the export show it (hex
// digits, leading zeros or not); -1 when the word is none.
qint64 matchIdIn(const QString &word)
{
    // Fifteen hex digits are 60 bits, so the value fits a qint64 and is never negative, which
    // leaves -1 free to mean "none".
    if (word.isEmpty() || word.size() > 15)
        return -1;
    // Lower case is enough, as the words come folded. The test also keeps out a sign or a "0x"
    // prefix, which toLongLong() would take.
    for (const QChar c : word) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return -1;
    }
    bool ok = false;
    const qint64 id = word.toLongLong(&ok, 16);
    return ok ? id : -1;
}

} // namespace

void MatchFilter::setText(const QString &text)
{
    textSetting = text;
    words.clear();
    // Blanks at either end would otherwise yield an empty word, which contains() cannot take.
    const QStringList parts
        = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString word = part.toCaseFolded();
        // Compared after folding, so "Ork ork" leaves one word. Each word kept costs a search and,
        // in IndexedFilter, one of 64 bits.
        if (!words.contains(word))
            words.append(word);
    }
}

void MatchFilter::setPeriod(Period period, const QDate &from, const QDate &to)
{
    periodSetting = period;
    // Dates given with another period are dropped, so they cannot make two otherwise equal filters
    // differ in operator==.
    fromDate = period == Period::Between ? from : QDate();
    toDate = period == Period::Between ? to : QDate();
}

bool MatchFilter::isEmpty() const
{
    // The words are asked, not the text, so a text of blanks alone still counts as empty, as does
    // Between with both ends open.
    return words.isEmpty() && modeSetting == Mode::All && resultSetting == Result::All
           && (periodSetting == Period::All
               || (periodSetting == Period::Between && !fromDate.isValid() && !toDate.isValid()))
           && reportSetting == ReportState::All && accountSetting.isEmpty()
           && playerSetting.isEmpty();
}

QDate MatchFilter::firstDay(const QDateTime &now) const
{
    switch (periodSetting) {
    case Period::All:
        return QDate();
    case Period::Today:
        return localDay(now);
    case Period::Last7Days:
        // Today is one of the seven: on the 10th, the first day kept is the 4th. The thirty days
        // below subtract 29 likewise.
        return localDay(now).addDays(-6);
    case Period::Last30Days:
        return localDay(now).addDays(-29);
    case Period::Between:
        break;
    }
    return fromDate;
}

QDate MatchFilter::lastDay(const QDateTime &now) const
{
    switch (periodSetting) {
    case Period::All:
        return QDate();
    case Period::Today:
    case Period::Last7Days:
    case Period::Last30Days:
        // A match dated after "now" (the clock was put back) still counts.
        return QDate();
    case Period::Between:
        break;
    }
    Q_UNUSED(now)
    return toDate;
}

bool MatchFilter::acceptsSettings(const Match &match) const
{
    switch (modeSetting) {
    case Mode::All:
        break;
    case Mode::OneVsOne:
        if (match.mode() != Match::Mode::OneVsOne)
            return false;
        break;
    case Mode::TwoVsTwo:
        if (match.mode() != Match::Mode::TwoVsTwo)
            return false;
        break;
    case Mode::ThreeVsThree:
        if (match.mode() != Match::Mode::ThreeVsThree)
            return false;
        break;
    }

    if (resultSetting != Result::All) {
        const MatchFacts::Result outcome = MatchFacts::result(match);
        switch (resultSetting) {
        case Result::All:
            break;
        case Result::Won:
            // Only the exact outcome passes: an abandoned match with the user's side named the
            // winner is AbortedWon and is dropped here.
            if (outcome != MatchFacts::Result::Won)
                return false;
            break;
        case Result::Lost:
            if (outcome != MatchFacts::Result::Lost)
                return false;
            break;
        case Result::Aborted:
            // As the list marks them: abandoned, or left before the start.
            if (!MatchFacts::isAborted(outcome) && outcome != MatchFacts::Result::LobbyQuit)
                return false;
            break;
        }
    }

    if (reportSetting != ReportState::All) {
        // `saved` is left at its default of true, so the match is judged as one already written to
        // the store.
        const MatchFacts::ReportState state = MatchFacts::reportState(match);
        switch (reportSetting) {
        case ReportState::All:
            break;
        case ReportState::Waiting:
            if (!MatchFacts::isWaiting(state))
                return false;
            break;
        case ReportState::Refused:
            if (state != MatchFacts::ReportState::Refused)
                return false;
            break;
        case ReportState::Accepted:
            if (state != MatchFacts::ReportState::Sent)
                return false;
            break;
        }
    }

    if (!accountSetting.isEmpty()) {
        const Player *reporter = MatchFacts::reporterOf(match);
        // A match with no reporter marked belongs to no account, so a set account drops it.
        if (!reporter || reporter->steamId != accountSetting)
            return false;
    }
    if (!playerSetting.isEmpty()) {
        const auto &players = match.players;
        // Observers and the reporter are compared too: whoever is in the record counts.
        if (std::none_of(players.begin(), players.end(),
                         [this](const Player &p) { return p.steamId == playerSetting; }))
            return false;
    }
    return true;
}

bool MatchFilter::accepts(const Match &match, const NameLookup &names, const QDateTime &now) const
{
    if (!acceptsSettings(match))
        return false;

    if (periodSetting != Period::All) {
        const QDate first = firstDay(now);
        const QDate last = lastDay(now);
        // The day is worked out only when there is a bound to hold it against. A match without a
        // valid day then fails, while with both ends open it passes.
        if (first.isValid() || last.isValid()) {
            const QDate day = localDay(MatchFacts::matchDateTime(match));
            if (!day.isValid())
                return false;
            if (first.isValid() && day < first)
                return false;
            if (last.isValid() && day > last)
                return false;
        }
    }

    return words.isEmpty() || acceptsText(match, names);
}

// Each word must be found, but each may be found in a different place: with "anna river", one word
// can match a player and the other the map.
bool MatchFilter::acceptsText(const Match &match, const NameLookup &names) const
{
    const QString display = MatchFacts::mapName(match.map);
    for (const QString &word : words) {
        // The map and id come first, as they spare the walk through the players. Without the test
        // for id >= 0, a match with id -1 would equal the -1 that matchIdIn() gives for an
        // ordinary word.
        if (contains(match.map, word) || contains(display, word)
            || (match.id >= 0 && matchIdIn(word) == match.id))
            continue;
        bool found = false;
        for (const Player &player : match.players) {
            if (contains(MatchFacts::playerName(player, names), word)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

bool MatchFilter::operator==(const MatchFilter &other) const
{
    // The text is compared as typed, so two texts that differ only in blanks are unequal though
    // they yield the same words.
    return textSetting == other.textSetting && modeSetting == other.modeSetting
           && resultSetting == other.resultSetting && periodSetting == other.periodSetting
           && fromDate == other.fromDate && toDate == other.toDate
           && reportSetting == other.reportSetting && accountSetting == other.accountSetting
           && playerSetting == other.playerSetting;
}

IndexedFilter::IndexedFilter(const MatchFilter &filter, const MatchIndex *index,
                             const NameLookup &names, const QDateTime &now)
    : filter(filter)
    , index(index)
    , names(names)
    , now(now)
{
    everyRow = filter.isEmpty();
    // One bit a word; a longer text is judged the slow way.
    indexed = index && filter.words.size() <= 64;
    // Without an index, or with more than 64 words, the masks stay empty and accepts() hands the
    // row to the plain filter.
    if (everyRow || !indexed)
        return;
    const QDate first = filter.firstDay(now);
    const QDate last = filter.lastDay(now);
    hasFirstDay = filter.periodSetting != MatchFilter::Period::All && first.isValid();
    hasLastDay = filter.periodSetting != MatchFilter::Period::All && last.isValid();
    // As day numbers the bounds compare directly with those of the index. The 0 is only a filler;
    // the flags tell whether a bound exists.
    firstDay = hasFirstDay ? first.toJulianDay() : 0;
    lastDay = hasLastDay ? last.toJulianDay() : 0;
    const int wordCount = filter.words.size();
    // Three words give binary 111. Sixty-four are set apart because shifting a 64-bit value by 64
    // is undefined, and no words give 0, which accepts() takes as nothing to search for.
    allWords = wordCount == 64 ? ~quint64(0) : (quint64(1) << wordCount) - 1;
    for (int word = 0; word < wordCount; ++word) {
        const qint64 id = matchIdIn(filter.words.at(word));
        if (id >= 0)
            idWords.push_back({quint64(1) << word, id});
    }
    learnPeople();
    learnMaps();
}

// Bit n stands for word n: with the words "ann" and "river", "Hanna" gives 1 and "River Anna"
// gives 3.
quint64 IndexedFilter::wordsIn(const QString &text) const
{
    quint64 found = 0;
    for (int word = 0; word < filter.words.size(); ++word) {
        if (contains(text, filter.words.at(word)))
            found |= quint64(1) << word;
    }
    return found;
}

void IndexedFilter::learnPeople() const
{
    const std::vector<MatchIndex::Person> &people = index->people();
    personWords.reserve(people.size());
    // Goes on after the entries already judged. This works because the index adds people at the
    // end and keeps their numbers, so mask n belongs to person n. A mask holds the name as the
    // lookup gave it at this moment.
    for (std::size_t id = personWords.size(); id < people.size(); ++id) {
        const MatchIndex::Person &person = people[id];
        // As MatchFacts::playerName: the lookup's name, else the record's.
        const QString found = names ? names(person.steamId) : QString();
        personWords.push_back(wordsIn(found.isEmpty() ? person.name : found));
    }
}

void IndexedFilter::learnMaps() const
{
    const QVector<QString> &maps = index->maps();
    mapWords.reserve(std::size_t(maps.size()));
    for (auto id = int(mapWords.size()); id < maps.size(); ++id) {
        const QString &map = maps.at(id);
        // A word may be in either form of the map's name, as in acceptsText(), so the two masks
        // are joined.
        mapWords.push_back(wordsIn(map) | wordsIn(MatchFacts::mapName(map)));
    }
}

bool IndexedFilter::accepts(int row, const Match &match) const
{
    if (everyRow)
        return true;
    if (!indexed || row < 0 || row >= index->count())
        return filter.accepts(match, names, now);
    if (!filter.acceptsSettings(match))
        return false;
    if (hasFirstDay || hasLastDay) {
        const qint64 day = index->dayOf(row);
        // noDay is tested only under a bound, so a match of unknown time passes when the period
        // sets none.
        if (day == MatchIndex::noDay || (hasFirstDay && day < firstDay)
            || (hasLastDay && day > lastDay))
            return false;
    }
    if (allWords == 0)
        return true;
    const int map = index->mapOf(row);
    // The index may have grown since the last look; the masks must catch up before this entry is
    // read.
    if (std::size_t(map) >= mapWords.size())
        learnMaps();
    quint64 found = mapWords[std::size_t(map)];
    // Stops once each word has been found: with allWords 3, a map giving 2 and a first player
    // giving 1 end the walk.
    for (const qint32 *person = index->playersBegin(row), *end = index->playersEnd(row);
         person != end && found != allWords; ++person) {
        if (std::size_t(*person) >= personWords.size())
            learnPeople();
        found |= personWords[std::size_t(*person)];
    }
    // An id belongs to the match, not to a name or map, so it is compared for each row. The ids
    // kept are 0 or more, so a match with id -1 equals none.
    for (const auto &idWord : idWords) {
        if (match.id == idWord.second)
            found |= idWord.first;
    }
    return found == allWords;
}
