/*
 * Reads game log lines and steps a match through its states, writing map, players, results and
 * times into a Match on the way. findCandidate() cheaply finds text that may matter in the current
 * state; apply() then reads the line and returns the next state, which the caller passes in with
 * the following line. Plain ASCII lines are read from their bytes by ByteReading, others by the
 * expressions of PatternReading, and both must give equal answers because the same apply templates
 * run on either. The patterns, markers and literal sets are shared, built once and constant
 * afterwards.
 */
#include "logline.h"

#include "gamefolders.h"
#include "logging.h"
#include "match.h"
#include "scanstatus.h"

#include <QRegularExpression>
#include <QStringMatcher>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Patterns are searched for from this index on: the time stamp and what
// follows it are never searched.
constexpr int textStart = 15;

// The literal text each kind of line begins with.
const char modLiteral[] = "MOD -- Initializing mod '";
const char profileLiteral[] = "Found profile: /steam/";
const char sessionLiteral[] = "Created Matchinfo for sessionID ";
const char missionLiteral[] = "GAME -- *** Beginning mission ";
const char participantLiteral[] = "Match Started - [";
const char killLiteral[] = "has been killed (frame ";
const char playerResultLiteral[] = "PlayerInfo - SimID:";
const char resultLiteral[] = "ReportMatchStatsForPVP - reporting game results for match [";
const char aiResultLiteral[] = "ReportMatchStatsForPVP - SimID:";

// A pattern: the literal text that every match of it begins with, so that
// the many lines that match nothing are rejected by a plain search, and the
// expression that follows the literal.
struct Pattern
{
    // The initialisers name the parameter, not the member, so both members are built from the raw
    // text. Escaping matters because several literals hold characters special to an expression,
    // such as the bracket in participantLiteral and the asterisks in missionLiteral.
    Pattern(const char *literal, const char *rest)
        : literal(QString::fromLatin1(literal))
        , expression(QRegularExpression::escape(QLatin1String(literal)) + QLatin1String(rest))
    {
        expression.optimize();
    }

    // The expression searches from the literal's first place without being anchored there, so a
    // literal that the rest does not follow is passed over for a later one. ByteReading::at() does
    // the same by hand. Without the literal the result is an empty match, whose hasMatch() is
    // false.
    QRegularExpressionMatch match(const QString &line) const
    {
        const int at = literal.indexIn(line, textStart);
        if (at < 0)
            return QRegularExpressionMatch();
        return expression.match(line, at);
    }

    QStringMatcher literal;
    QRegularExpression expression;
};

// The readers fetch the groups by number, so a group added in the middle shifts their captured()
// calls. A change here needs the same change in the ByteReading method of that name, where there
// is one.
struct Patterns
{
    Pattern mod{modLiteral, "(\\w+)'"};
    Pattern profile{profileLiteral, "(\\d+)"};
    Pattern session{sessionLiteral, "(\\d+)"};
    Pattern mission{missionLiteral, "(\\S+) \\((\\d) Humans, (\\d) Computers\\)"};
    // The groups are the profile in hexadecimal, the steam number, the slot and the ranking. The
    // expression has no end anchor, so a ranking of 12345 is taken as 1234.
    Pattern participant{participantLiteral,
                        "[0-9a-f]{8}:([0-9a-f]{8}) /steam/(\\d+)\\], slot =\\s+(\\d), "
                        "ranking =\\s+(-?\\d{1,4})"};
    Pattern kill{killLiteral, "(\\d+)"};
    Pattern playerResult{playerResultLiteral,
                         "(\\d+), raceID:(\\d), teamID:(\\d), uid:\\d:(\\d+), "
                         "result:\\d:PS_(WON|KILLED|CONCEDED|PLAYING|ABORTED)"};
    Pattern result{resultLiteral, "[0-9a-f]+:([0-9a-f]+)\\]"};
    Pattern aiResult{aiResultLiteral,
                     "(\\d+), raceID:(\\d), teamID:(\\d), "
                     "uid:\\[[0-9a-f]+:([0-9a-f]+)\\], AI player, ignoring"};
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

// Compiles the patterns when the program starts rather than at the first line.
const bool patternsReady = (patterns(), true);

const char quitLiteral[] = "GameApp::Quit(0)";
const QLatin1String quitMarker(quitLiteral);
const QLatin1String automatchStart(
    "WorldwideAutomatchService::OnStartComplete - detected successful game start");
const QLatin1String missionStart("GAME -- Starting mission...");
const QLatin1String notNetwork("ReportMatchStats - not a network game, nothing to do");
const QLatin1String noStats(
    "ReportMatchStats - Failed to read player stats for ranked games. Do not report.");
const QLatin1String missionEnd("GAME -- Ending mission");
const QLatin1String abortSuffix("'Abort'");
const QLatin1String recordingEnd("PerformanceRecorder::EndRecording");

// Texts looked for anywhere in a decoded line, their searches prepared once.
struct Markers
{
    QStringMatcher quit{QString(quitMarker)};
    QStringMatcher missionEnd{QString(::missionEnd)};
    QStringMatcher recordingEnd{QString(::recordingEnd)};
};

const Markers &markers()
{
    static const Markers prepared;
    return prepared;
}

const bool markersReady = (markers(), true);

bool holds(const QString &line, const QStringMatcher &text)
{
    return text.indexIn(line) >= 0;
}

int decimal(const QString &text)
{
    return text.toInt(nullptr, 10);
}

// Finds where the first of a few literals occurs in the bytes of one or many
// lines, skipping ahead by up to the shortest literal's length on three bytes
// at a time (Wu and Manber's way), so that a line of noise costs a handful of
// table looks. Each literal is looked for by the window of that length whose
// last three bytes are least like the words and spaces of ordinary lines.
class LiteralSet
{
public:
    // Picks a window for each literal and fills the tables. The list must not be empty and each
    // text needs at least three bytes, as the hash reads three; the largest skip is stored in a
    // byte, so the shortest text may not exceed 257 bytes.
    explicit LiteralSet(std::initializer_list<const char *> texts)
    {
        for (const char *text : texts)
            literals.push_back({QByteArray(text), 0});
        // All windows share the length of the shortest literal, so that one window end and one
        // skip table serve the whole set. With texts of 16 and 17 bytes the window is 16, and the
        // longer text can place it at offset 0 or 1.
        window = int(literals.front().text.size());
        for (const Literal &literal : literals)
            window = qMin(window, int(literal.text.size()));
        // Three bytes that occur in no window allow this largest skip: with a window of 16 the end
        // moves on by 14, which starts the next window just past the first of those three bytes.
        shift.fill(quint8(window - 2));
        for (int i = 0; i < int(literals.size()); ++i) {
            Literal &literal = literals[size_t(i)];
            const char *text = literal.text.constData();
            int best = 1000;
            // Ties keep the earlier offset. For participantLiteral with a window of 16, offset 0
            // ends in space, dash, space and scores 2 + 1 + 2 = 5, while offset 1 ends in dash,
            // space, bracket and scores 1 + 2 + 0 = 3, so offset 1 is taken.
            for (int offset = 0; offset + window <= literal.text.size(); ++offset) {
                const char *last = text + offset + window - 3;
                const int score = commonness(last[0]) + commonness(last[1]) + commonness(last[2]);
                if (score < best) {
                    best = score;
                    literal.offset = offset;
                }
            }
            const char *w = text + literal.offset;
            // Records how far each three bytes of the window lie from its end. The smallest
            // distance wins when several places share a hash, since a larger skip could jump over
            // a literal. The last three bytes, at j = window - 1, get 0, which tells find() to
            // stop and compare.
            for (int j = 2; j < window; ++j) {
                quint8 &s = shift[hash(w + j - 2)];
                s = qMin(s, quint8(window - 1 - j));
            }
            buckets[hash(w + window - 3)].push_back(i);
        }
    }

    bool foundIn(const char *data, int size) const { return find(data, size) != nullptr; }

    // Where the first of the literals begins, or nullptr. More exactly: the
    // literal whose looked-for window ends first, which lies in the first
    // line that holds any of them (a literal holds no line end).
    const char *find(const char *data, qint64 size) const
    {
        // `end` is the index of the window's last byte, so window - 1 puts the first window at the
        // start of the data; data shorter than the window gives nullptr at once.
        for (qint64 end = window - 1; end < size;) {
            const int h = hash(data + end - 2);
            if (const int s = shift[size_t(h)]) {
                end += s;
                continue;
            }
            if (const char *found = literalEndingAt(data, size, end, h))
                return found;
            // A zero skip without a real match comes from a shared hash or from text that agrees
            // only in part, so the window moves on by a single byte.
            ++end;
        }
        return nullptr;
    }

private:
    struct Literal
    {
        QByteArray text;
        int offset; // of the window that is looked for
    };

    // The literal whose window ends at `end` (its last three bytes hash to
    // `h`), or nullptr.
    const char *literalEndingAt(const char *data, qint64 size, qint64 end, int h) const
    {
        const qint64 windowStart = end - window + 1;
        // Hashes can collide and a literal can reach beyond its window on either side, so both
        // bounds are checked before the whole text is compared. A window at the very start of the
        // data with offset 1 gives start = -1 and is passed over.
        for (int i : buckets[size_t(h)]) {
            const Literal &literal = literals[size_t(i)];
            const qint64 start = windowStart - literal.offset;
            if (start >= 0 && literal.text.size() <= size - start
                && std::memcmp(data + start, literal.text.constData(), size_t(literal.text.size()))
                       == 0)
                return data + start;
        }
        return nullptr;
    }

    // Folds three bytes into 12 bits, the size of both tables. The bytes are made unsigned first
    // so that values from 0x80 up do not spread sign bits. A collision costs time but loses no
    // match, as the smallest skip is stored and the text itself compared.
    static int hash(const char *p)
    {
        return ((quint8(p[0]) << 8) ^ (quint8(p[1]) << 4) ^ quint8(p[2])) & 0xfff;
    }
    static int commonness(char c)
    {
        if ((c >= 'a' && c <= 'z') || c == ' ')
            return 2;
        if ((c >= 'A' && c <= 'Z') || c == '-')
            return 1;
        return 0;
    }

    std::vector<Literal> literals;
    int window = 3;
    std::array<quint8, 0x1000> shift{};
    std::array<std::vector<int>, 0x1000> buckets;
};

// What can matter in each state: the literal that every line of a test
// contains (the quit line counts in every match state).
struct Prechecks
{
    // These lines are for matchModLine() and matchProfileLine(); apply() does nothing in this
    // state.
    LiteralSet initializing{modLiteral, profileLiteral};
    LiteralSet awaiting{sessionLiteral, missionLiteral, quitLiteral, automatchStart.data()};
    LiteralSet loading{missionLiteral, quitLiteral, participantLiteral, missionStart.data()};
    // The session and mission literals are here for beginsNextMatch(); applyInProgress() itself
    // takes nothing from such lines.
    LiteralSet inProgress{sessionLiteral, missionLiteral, quitLiteral, participantLiteral,
                          killLiteral};
    // The bare ReportMatchStats covers resultLiteral, aiResultLiteral, notNetwork and noStats,
    // which all begin with it. A new test in applyReporting() needs its literal covered here too,
    // or findCandidate() passes over its lines.
    LiteralSet reporting{sessionLiteral, missionLiteral, quitLiteral, playerResultLiteral,
                         "ReportMatchStats", missionEnd.data(), recordingEnd.data()};
};

const Prechecks &prechecks()
{
    static const Prechecks sets;
    return sets;
}

const bool prechecksReady = (prechecks(), true);

// What the lines of each kind carry, as the recognition takes it.
struct MissionFields
{
    QString map;
    int humans = 0;
    int computers = 0;
};

struct ResultFields // of a player, or of an AI player
{
    int simId = 0;
    int race = 0;
    int team = 0;
    qint64 key = 0; // the player's profile number
    bool keyRead = false;
    bool won = false;
    bool aborted = false;
};

struct MatchResultFields
{
    qint64 id = 0;
    bool idRead = false;
    QString digits; // as the log writes the number
};

enum class Marker { Quit, MissionEnd, RecordingEnd };

// A decoded line read by the full patterns: the reference for the bytes'
// reading below, and what any line that is not plain ASCII gets.
class PatternReading
{
public:
    // Only a reference is held, so the decoded string has to outlive the reading;
    // beginsNextMatch() uses one beyond the statement that builds it.
    explicit PatternReading(const QString &line)
        : line(line)
    {
    }

    bool session(qint64 *id) const
    {
        const QRegularExpressionMatch m = patterns().session.match(line);
        if (m.hasMatch())
            *id = LogLine::number(m.captured(1), 10);
        return m.hasMatch();
    }

    bool mission(MissionFields *fields) const
    {
        const QRegularExpressionMatch m = patterns().mission.match(line);
        if (!m.hasMatch())
            return false;
        fields->map = m.captured(1);
        fields->humans = decimal(m.captured(2));
        fields->computers = decimal(m.captured(3));
        return true;
    }

    bool participant(Player *player, QString *steamId) const
    {
        const QRegularExpressionMatch m = patterns().participant.match(line);
        if (!m.hasMatch())
            return false;
        *player = Player(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
        *steamId = m.captured(2);
        return true;
    }

    bool kill(int *frames) const
    {
        const QRegularExpressionMatch m = patterns().kill.match(line);
        if (m.hasMatch())
            *frames = decimal(m.captured(1));
        return m.hasMatch();
    }

    // KILLED, CONCEDED and PLAYING are accepted but set neither flag, so such a player still gets
    // ids and team while the winner stays unchanged.
    bool playerResult(ResultFields *fields) const
    {
        const QRegularExpressionMatch m = patterns().playerResult.match(line);
        if (!m.hasMatch())
            return false;
        takeResult(m, 10, fields);
        const QString result = m.captured(5);
        fields->won = result == QLatin1String("WON");
        fields->aborted = result == QLatin1String("ABORTED");
        return true;
    }

    bool aiResult(ResultFields *fields) const
    {
        const QRegularExpressionMatch m = patterns().aiResult.match(line);
        if (m.hasMatch())
            takeResult(m, 16, fields);
        return m.hasMatch();
    }

    bool result(MatchResultFields *fields) const
    {
        const QRegularExpressionMatch m = patterns().result.match(line);
        if (!m.hasMatch())
            return false;
        fields->digits = m.captured(1);
        fields->id = LogLine::number(fields->digits, 16, &fields->idRead);
        return true;
    }

    // The line must come without its line end: a trailing carriage return would make the suffix
    // tests fail, and two of them move the state on.
    bool endsWith(QLatin1String text) const { return line.endsWith(text); }

    bool contains(Marker marker) const
    {
        switch (marker) {
        case Marker::Quit:
            return holds(line, markers().quit);
        case Marker::MissionEnd:
            return holds(line, markers().missionEnd);
        case Marker::RecordingEnd:
            return holds(line, markers().recordingEnd);
        }
        return false;
    }

    QString stamp() const { return LogLine::timeStamp(line); }
    QString text() const { return line; }

private:
    static void takeResult(const QRegularExpressionMatch &m, int keyBase, ResultFields *fields)
    {
        fields->simId = decimal(m.captured(1));
        fields->race = decimal(m.captured(2));
        fields->team = decimal(m.captured(3));
        fields->key = LogLine::number(m.captured(4), keyBase, &fields->keyRead);
    }

    const QString &line;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// What the patterns take for white space in plain ASCII: tab, line feed,
// vertical tab, form feed, carriage return and space.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The value QString::toUInt(base) gives a run of digits: false when it does
// not fit 32 bits.
bool unsignedValue(const char *from, const char *to, int base, qint64 *value)
{
    // Checking after each digit keeps v far below the 64-bit limit however long the run is.
    // 4294967295 is accepted, while 4294967296 sets the value to 0 and returns false, as does an
    // empty run.
    quint64 v = 0;
    for (const char *p = from; p < to; ++p) {
        const int digit = isDigit(*p) ? *p - '0' : *p - 'a' + 10;
        v = v * quint64(base) + quint64(digit);
        if (v > 0xffffffffu) {
            *value = 0;
            return false;
        }
    }
    *value = qint64(v);
    return from < to;
}

// The value QString::toInt() gives a run of decimal digits (0 when it does
// not fit), with a minus sign before them when `negative`.
int intValue(const char *from, const char *to, bool negative = false)
{
    // The negative range reaches one further: 2147483648 gives 0 on its own, but with the minus
    // sign it gives -2147483648.
    qint64 v = 0;
    for (const char *p = from; p < to; ++p) {
        v = v * 10 + (*p - '0');
        if (v > qint64(INT_MAX) + (negative ? 1 : 0))
            return 0;
    }
    return int(negative ? -v : v);
}

// Reads a plain ASCII line from its position on, one element of a pattern
// at a time; each call moves on past what it read, and false means the
// pattern does not match here.
class Cursor
{
public:
    Cursor(const char *from, const char *end)
        : p(from)
        , end(end)
    {
    }

    // Moves on only when the whole text is there, which lets a caller try several alternatives in
    // turn from the same place.
    bool text(const char *literal, int size)
    {
        if (end - p < size || std::memcmp(p, literal, size_t(size)) != 0)
            return false;
        p += size;
        return true;
    }
    template<int N>
    bool text(const char (&literal)[N])
    {
        return text(literal, N - 1);
    }
    // One or more characters of a class (as many as there are); they lie in
    // [*from, position()).
    template<typename Class>
    bool run(Class inClass, const char **from)
    {
        *from = p;
        // Takes all it can and gives nothing back, unlike an expression. That is enough here
        // because what follows a run in the patterns cannot belong to its class: a map name of
        // non-space characters ends at the space before the bracket.
        while (p < end && inClass(*p))
            ++p;
        return p > *from;
    }
    // Exactly `count` characters of a class.
    template<typename Class>
    bool exactly(Class inClass, int count, const char **from)
    {
        if (end - p < count)
            return false;
        for (int i = 0; i < count; ++i) {
            if (!inClass(p[i]))
                return false;
        }
        *from = p;
        p += count;
        return true;
    }
    // Takes one digit only: a slot of 12 reads as 1 and the line then fails on the comma that must
    // follow.
    bool digit(int *value)
    {
        if (p >= end || !isDigit(*p))
            return false;
        *value = *p++ - '0';
        return true;
    }
    bool spaces()
    {
        const char *from = nullptr;
        return run(isSpace, &from);
    }
    const char *position() const { return p; }

private:
    const char *p;
    const char *end;
};

// A plain ASCII line read from its bytes, exactly as the patterns read it:
// each pattern is tried at every place its literal begins, from the text's
// start on, and the first place where the rest follows counts.
class ByteReading
{
public:
    ByteReading(const char *data, int size)
        : data(data)
        , size(size)
    {
    }

    bool session(qint64 *id) const
    {
        return at(sessionLiteral, [&](Cursor &c) {
            const char *digits = nullptr;
            if (!c.run(isDigit, &digits))
                return false;
            unsignedValue(digits, c.position(), 10, id);
            return true;
        });
    }

    bool mission(MissionFields *fields) const
    {
        return at(missionLiteral, [&](Cursor &c) {
            const char *map = nullptr;
            int humans = 0;
            int computers = 0;
            if (!c.run([](char ch) { return !isSpace(ch); }, &map))
                return false;
            const char *mapEnd = c.position();
            if (!c.text(" (") || !c.digit(&humans) || !c.text(" Humans, ")
                || !c.digit(&computers) || !c.text(" Computers)"))
                return false;
            fields->map = QString::fromLatin1(map, int(mapEnd - map));
            fields->humans = humans;
            fields->computers = computers;
            return true;
        });
    }

    bool participant(Player *player, QString *steamId) const
    {
        return at(participantLiteral, [&](Cursor &c) {
            const char *ignored = nullptr;
            const char *profile = nullptr;
            const char *steam = nullptr;
            const char *ranking = nullptr;
            int slot = 0;
            if (!c.exactly(isHexDigit, 8, &ignored) || !c.text(":")
                || !c.exactly(isHexDigit, 8, &profile) || !c.text(" /steam/")
                || !c.run(isDigit, &steam))
                return false;
            const char *steamEnd = c.position();
            if (!c.text("], slot =") || !c.spaces() || !c.digit(&slot) || !c.text(", ranking =")
                || !c.spaces())
                return false;
            // A minus sign counts only before a digit; at most four digits
            // count.
            const bool negative = c.text("-");
            if (!c.run(isDigit, &ranking))
                return false;
            const char *rankingEnd = qMin(c.position(), ranking + 4);
            *player = Player();
            player->steamId = QByteArray(steam, int(steamEnd - steam));
            unsignedValue(profile, profile + 8, 16, &player->relicId);
            player->slot = slot;
            player->ranking = intValue(ranking, rankingEnd, negative);
            *steamId = QString::fromLatin1(steam, int(steamEnd - steam));
            return true;
        });
    }

    bool kill(int *frames) const
    {
        return at(killLiteral, [&](Cursor &c) {
            const char *digits = nullptr;
            if (!c.run(isDigit, &digits))
                return false;
            *frames = intValue(digits, c.position());
            return true;
        });
    }

    bool playerResult(ResultFields *fields) const
    {
        return at(playerResultLiteral, [&](Cursor &c) {
            // Filled apart from the caller's fields, because takeIds() writes as it goes and a
            // later part of the line may still fail.
            ResultFields read;
            const char *key = nullptr;
            int ignored = 0;
            if (!takeIds(c, &read) || !c.text(", uid:") || !c.digit(&ignored) || !c.text(":")
                || !c.run(isDigit, &key))
                return false;
            const char *keyEnd = c.position();
            if (!c.text(", result:") || !c.digit(&ignored) || !c.text(":PS_"))
                return false;
            // A text() that succeeds has already moved the cursor, so once WON is read, ABORTED
            // must not be tried at the place after it. The other three results only have to be
            // present.
            read.won = c.text("WON");
            read.aborted = !read.won && c.text("ABORTED");
            if (!read.won && !read.aborted && !c.text("KILLED") && !c.text("CONCEDED")
                && !c.text("PLAYING"))
                return false;
            read.keyRead = unsignedValue(key, keyEnd, 10, &read.key);
            *fields = read;
            return true;
        });
    }

    bool aiResult(ResultFields *fields) const
    {
        return at(aiResultLiteral, [&](Cursor &c) {
            ResultFields read;
            const char *key = nullptr;
            const char *ignored = nullptr;
            if (!takeIds(c, &read) || !c.text(", uid:[") || !c.run(isHexDigit, &ignored)
                || !c.text(":") || !c.run(isHexDigit, &key))
                return false;
            const char *keyEnd = c.position();
            if (!c.text("], AI player, ignoring"))
                return false;
            read.keyRead = unsignedValue(key, keyEnd, 16, &read.key);
            *fields = read;
            return true;
        });
    }

    bool result(MatchResultFields *fields) const
    {
        return at(resultLiteral, [&](Cursor &c) {
            const char *ignored = nullptr;
            const char *digits = nullptr;
            if (!c.run(isHexDigit, &ignored) || !c.text(":") || !c.run(isHexDigit, &digits))
                return false;
            const char *digitsEnd = c.position();
            if (!c.text("]"))
                return false;
            fields->digits = QString::fromLatin1(digits, int(digitsEnd - digits));
            fields->idRead = unsignedValue(digits, digitsEnd, 16, &fields->id);
            return true;
        });
    }

    bool endsWith(QLatin1String text) const
    {
        return size >= text.size()
               && std::memcmp(data + size - text.size(), text.data(), size_t(text.size())) == 0;
    }

    bool contains(Marker marker) const
    {
        switch (marker) {
        case Marker::Quit:
            return find(quitMarker, 0) != nullptr;
        case Marker::MissionEnd:
            return find(missionEnd, 0) != nullptr;
        case Marker::RecordingEnd:
            return find(recordingEnd, 0) != nullptr;
        }
        return false;
    }

    QString stamp() const { return QString::fromLatin1(data, qMin(size, 11)); }
    QString text() const { return QString::fromLatin1(data, size); }

private:
    // Where `literal` next begins at or after index `from`; nullptr when
    // nowhere.
    const char *find(QLatin1String literal, int from) const
    {
        const int length = literal.size();
        for (int i = from; i <= size - length;) {
            // The count is the number of places where the literal still fits: with size 40, length
            // 16 and i = 15 there are 10, from 15 to 24. A hit can therefore be compared in full
            // without reading past the line.
            const void *hit = std::memchr(data + i, literal.data()[0], size_t(size - length - i + 1));
            if (!hit)
                return nullptr;
            i = int(static_cast<const char *>(hit) - data);
            if (std::memcmp(data + i + 1, literal.data() + 1, size_t(length - 1)) == 0)
                return data + i;
            ++i;
        }
        return nullptr;
    }

    // Tries `rest` after each place the literal begins, from the text's
    // start on, until it matches there.
    template<int N, typename Rest>
    bool at(const char (&literal)[N], Rest rest) const
    {
        const QLatin1String text(literal, N - 1);
        // Goes on from one byte after the last place, with a fresh cursor, so an incomplete record
        // earlier in the line does not hide a complete one behind it.
        for (const char *p = find(text, textStart); p; p = find(text, int(p - data) + 1)) {
            Cursor cursor(p + text.size(), data + size);
            if (rest(cursor))
                return true;
        }
        return false;
    }

    // "<sim>, raceID:<digit>, teamID:<digit>", as both result lines have it.
    static bool takeIds(Cursor &c, ResultFields *fields)
    {
        const char *sim = nullptr;
        if (!c.run(isDigit, &sim))
            return false;
        fields->simId = intValue(sim, c.position());
        return c.text(", raceID:") && c.digit(&fields->race) && c.text(", teamID:")
               && c.digit(&fields->team);
    }

    const char *data;
    int size;
};

// Works with either reading, so both have to offer the same methods. The match is touched only
// when the line fits, and a later mission line overwrites the earlier map and counts.
template<typename Reading>
bool applyMissionLine(const Reading &line, Match &match)
{
    MissionFields mission;
    if (!line.mission(&mission))
        return false;
    match.map = mission.map;
    match.humans = mission.humans;
    match.computers = mission.computers;
    return true;
}

template<typename Reading>
bool applyParticipantLine(const Reading &line, Match &match, const QByteArray &reporterSteamId,
                          const LogLine::Actions &actions)
{
    Player player;
    QString steamId;
    if (!line.participant(&player, &steamId))
        return false;
    player.isReporter = player.hasSteamId(reporterSteamId);
    match.addPlayer(player);
    if (actions.requestSteamLookup)
        actions.requestSteamLookup(steamId);
    return true;
}

void applyPlayerResult(const ResultFields &result, Match &match)
{
    // A failed read leaves the key at 0, which would equal the number of a participant logged as
    // 00000000.
    if (!result.keyRead)
        return; // names nobody
    for (Player &player : match.players) {
        // The lines write this number in different bases: a participant line's 0000002a was stored
        // as 42 and so equals a result line's decimal uid of 42. Participants have to be added
        // before their results, as an unknown number changes nothing.
        if (player.relicId != result.key)
            continue;
        player.isObserver = false;
        player.simId = result.simId;
        player.race = result.race;
        player.team = result.team;
        if (result.won)
            match.winner = player.team;
        else if (result.aborted)
            match.aborted = true;
    }
}

// Finds the player as applyPlayerResult() does, but by a number the line writes in hexadecimal.
// The line names no outcome, so winner and aborted stay as they are.
void applyAiResult(const ResultFields &result, Match &match)
{
    for (Player &player : match.players) {
        if (!result.keyRead || player.relicId != result.key)
            continue;
        qCDebug(lcScanner) << "id: " << result.key << " team: " << result.team;
        player.isObserver = false;
        player.simId = result.simId;
        player.race = result.race;
        player.team = result.team;
        player.isAi = true;
    }
}

// Session and mission lines gather data in match before the game starts. Only a line ending with
// automatchStart leaves this state, and not for a Last Stand match, which is reset so that the
// wait goes on.
template<typename Reading>
ScanStatus applyAwaiting(const Reading &line, Match &match)
{
    qint64 session = 0;
    if (line.session(&session))
        match.id = session;
    if (applyMissionLine(line, match))
        return ScanStatus::AwaitingMatchStart;
    if (line.endsWith(automatchStart)) {
        if (match.mode() == Match::Mode::LastStand) {
            match.reset();
            return ScanStatus::AwaitingMatchStart;
        }
        return ScanStatus::GameLoading;
    }
    return ScanStatus::AwaitingMatchStart;
}

template<typename Reading>
ScanStatus applyLoading(const Reading &line, Match &match, const QByteArray &reporterSteamId,
                        const LogLine::Actions &actions)
{
    if (applyMissionLine(line, match)
        || applyParticipantLine(line, match, reporterSteamId, actions))
        return ScanStatus::GameLoading;
    if (line.endsWith(missionStart))
        return ScanStatus::GameInProgress;
    return ScanStatus::GameLoading;
}

// Participants are still accepted once the game runs. The first kill line supplies the frame count
// and moves on to ReportingResult, where kill lines are not read, so later ones do not change it.
template<typename Reading>
ScanStatus applyInProgress(const Reading &line, Match &match, const QByteArray &reporterSteamId,
                           const LogLine::Actions &actions)
{
    if (applyParticipantLine(line, match, reporterSteamId, actions))
        return ScanStatus::GameInProgress;
    int frames = 0;
    if (line.kill(&frames)) {
        match.frames = frames;
        return ScanStatus::ReportingResult;
    }
    return ScanStatus::GameInProgress;
}

template<typename Reading>
QDateTime dateOf(const Reading &line, const LogLine::Actions &actions)
{
    return actions.dateOfLine ? actions.dateOfLine(line.stamp()) : QDateTime();
}

template<typename Reading>
ScanStatus applyReporting(const Reading &line, Match &match, const LogLine::Actions &actions)
{
    ResultFields player;
    if (line.playerResult(&player)) {
        applyPlayerResult(player, match);
        return ScanStatus::ReportingResult;
    }
    ResultFields ai;
    if (line.aiResult(&ai))
        applyAiResult(ai, match);

    MatchResultFields result;
    if (line.result(&result)) {
        match.endedAt = line.stamp();
        match.endDateTime = dateOf(line, actions);
        // Replaces the id a session line may have given. This number is read as hexadecimal, that
        // one as decimal, and one that does not fit 32 bits sets the id to 0.
        match.id = result.id;
        if (!result.idRead)
            qCDebug(lcScanner) << "error: conversion failed for value: " << result.digits;
        return ScanStatus::ReportingResult;
    }
    if (line.endsWith(notNetwork) || line.endsWith(noStats)) {
        qCDebug(lcScanner) << line.text();
        return ScanStatus::ReportingResult;
    }
    // The match stays filled in, with finished set, while the state goes back to
    // AwaitingMatchStart. Nothing here resets it, so the caller has to take the result before
    // later lines write to the same object.
    if (line.contains(Marker::MissionEnd)) {
        match.finished = true;
        if (line.endsWith(abortSuffix))
            match.aborted = true;
        return ScanStatus::AwaitingMatchStart;
    }
    if (line.contains(Marker::RecordingEnd) && actions.archiveReplay)
        actions.archiveReplay(GameFolders::replayFileName(match.matchKey(), match.map),
                              dateOf(line, actions));
    return ScanStatus::ReportingResult;
}

template<typename Reading>
ScanStatus applyReading(ScanStatus state, const Reading &line, Match &match,
                        const QByteArray &reporterSteamId, const LogLine::Actions &actions)
{
    switch (state) {
    case ScanStatus::AwaitingMatchStart:
        return applyAwaiting(line, match);
    case ScanStatus::GameLoading:
        return applyLoading(line, match, reporterSteamId, actions);
    case ScanStatus::GameInProgress:
        return applyInProgress(line, match, reporterSteamId, actions);
    case ScanStatus::ReportingResult:
        return applyReporting(line, match, actions);
    default:
        return state;
    }
}

bool isPlainAscii(const char *data, int size)
{
    // Eight bytes at a time.
    quint64 any = 0;
    // OR-ing all bytes together leaves a high bit set if any byte had one, so a single test at the
    // end is enough. An empty line counts as plain. memcpy lets the words be read from unaligned
    // data.
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i)
        any |= static_cast<unsigned char>(data[i]);
    return (any & 0x8080808080808080u) == 0;
}

bool isPlainAscii(const QString &line)
{
    for (const QChar c : line) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

namespace LogLine {

// Plain bytes are not decoded here. Others are decoded with the system's local encoding and are
// then read by the patterns.
Text::Text(const char *data, int size)
    : bytes(data)
    , length(size)
    , plain(isPlainAscii(data, size))
{
    if (!plain)
        text = QString::fromLocal8Bit(data, size);
}

Text::Text(const QString &line)
    : text(line)
    , plain(isPlainAscii(line))
{
    if (plain) {
        held = line.toLatin1();
        bytes = held.constData();
        length = held.size();
    }
}

Text Text::patternsOnly(const QString &line)
{
    // Only the string is set, so even a plain ASCII line goes to the patterns, provided a default
    // Text is not plain. This allows the byte reading to be compared with its reference.
    Text reading;
    reading.text = line;
    return reading;
}

QString Text::toString() const
{
    return plain ? QString::fromLatin1(bytes, length) : text;
}

QString timeStamp(const QString &line)
{
    return line.left(11);
}

bool matchModLine(const QString &line, QString *modName)
{
    const QRegularExpressionMatch m = patterns().mod.match(line);
    if (m.hasMatch() && modName)
        *modName = m.captured(1);
    return m.hasMatch();
}

bool matchProfileLine(const QString &line, QByteArray *steamId)
{
    const QRegularExpressionMatch m = patterns().profile.match(line);
    if (m.hasMatch() && steamId)
        *steamId = m.captured(1).toLatin1();
    return m.hasMatch();
}

// apply() does not look for this text, so it has to be asked for separately; the candidate sets of
// the match states include it for that reason.
bool isQuitLine(const Text &line)
{
    if (line.isPlain())
        return ByteReading(line.data(), line.size()).contains(Marker::Quit);
    return PatternReading(line.decoded()).contains(Marker::Quit);
}

// Returns the state for the next line, which may be the one passed in. Both branches run the same
// templates and differ only in how the line is read.
ScanStatus apply(ScanStatus state, const Text &line, Match &match,
                 const QByteArray &reporterSteamId, const Actions &actions)
{
    if (line.isPlain()) {
        return applyReading(state, ByteReading(line.data(), line.size()), match, reporterSteamId,
                            actions);
    }
    return applyReading(state, PatternReading(line.decoded()), match, reporterSteamId, actions);
}

bool mayMatter(ScanStatus state, const char *data, int size)
{
    return findCandidate(state, data, size) != nullptr;
}

// A hit is only a candidate: it points at where a literal begins, not at the start of its line,
// and the fields behind it may still not fit. nullptr means that apply() would find nothing to act
// on in this data, be it one line or many.
const char *findCandidate(ScanStatus state, const char *data, qint64 size)
{
    const Prechecks &sets = prechecks();
    switch (state) {
    case ScanStatus::Initializing:
        return sets.initializing.find(data, size);
    case ScanStatus::AwaitingMatchStart:
        return sets.awaiting.find(data, size);
    case ScanStatus::GameLoading:
        return sets.loading.find(data, size);
    case ScanStatus::GameInProgress:
        return sets.inProgress.find(data, size);
    case ScanStatus::ReportingResult:
        return sets.reporting.find(data, size);
    default:
        return nullptr;
    }
}

// In these two states apply() ignores session and mission lines, so this is how a caller learns
// that a new match begins although no missionEnd was read. The values read are thrown away; the
// line has to be applied in AwaitingMatchStart for them to be kept.
bool beginsNextMatch(ScanStatus state, const Text &line)
{
    // While a match loads, a mission line only overwrites its map and
    // counts, and a session line means nothing.
    if (state != ScanStatus::GameInProgress && state != ScanStatus::ReportingResult)
        return false;
    qint64 session = 0;
    MissionFields mission;
    if (line.isPlain()) {
        const ByteReading reading(line.data(), line.size());
        return reading.session(&session) || reading.mission(&mission);
    }
    const PatternReading reading(line.decoded());
    return reading.session(&session) || reading.mission(&mission);
}

QByteArray recordingEndMarker()
{
    return QByteArray(recordingEnd.data(), recordingEnd.size());
}

// The value is at most 32 bits wide but returned as qint64, so ffffffff in base 16 stays
// 4294967295 instead of turning negative. Text that does not convert, the empty string included,
// gives 0 and sets `ok` to false if it is given.
qint64 number(const QString &digits, int base, bool *ok)
{
    bool converted = false;
    const uint value = digits.toUInt(&converted, base);
    if (ok)
        *ok = converted;
    return converted ? qint64(value) : 0;
}

} // namespace LogLine
