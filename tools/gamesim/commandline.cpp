/*
 * Turns the program's arguments into an Options for the planner and writer. Option values are
 * checked one by one as they are copied, and the first bad one ends the parse with a message and
 * the usage text. The positional arguments come next: each goes through parseKind and becomes one
 * MatchRequest, in the order given. The caller must use the options only when the result is 0,
 * since a failed parse can leave them partly filled.
 */
#include "commandline.h"

#include <QCommandLineParser>

#include <cstdio>

namespace GameSim {

// A const array at namespace scope is private to its source file unless declared extern, and
// main.cpp prints this text too.
extern const char usageText[];
const char usageText[]
    = "usage: dow2.exe --home DIR [options] KIND...\n"
      "Writes DIR/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt\n"
      "and playback/temp.rec the way the game does.\n"
      "\n"
      "KIND: 1v1, 2v2, 3v3, laststand, ai, observers, aborted, quit, vanish,\n"
      "      optionally suffixed with :won or :lost (the reporter's side) and,\n"
      "      for 1v1/2v2/3v3/observers/aborted, :absent (reporter not playing).\n"
      "      quit and vanish end the log and must come last.\n"
      "\n"
      "options:\n"
      "  --mod NAME        mod name in the log (default Vantor)\n"
      "  --steam-id N      the profile's Steam id (default 76561198000000001)\n"
      "  --seed N          seed for everything random (default 1)\n"
      "  --first-id N      first match number, decimal or 0x-hex (default 0x1000)\n"
      "  --pace MS         pause after each line; 0 writes at once with simulated\n"
      "                    time stamps ending now (default 0)\n"
      "  --append          append to the existing log, without a new header\n"
      "  --hold MS         keep running this long after writing; -1 until stdin\n"
      "                    closes or SIGTERM (default 0)\n"
      "  --summary FILE    write a JSON description of the matches written\n"
      "  --noise N         N times as many lines of noise (default 1)\n"
      "  --replay-size N   replays of N bytes (default: 512 KB to 3 MB)\n";

namespace {

// Reads one KIND argument: the word before the first colon picks the kind, and each further part
// is a suffix. "2v2:lost:absent" gives Team2 with outcome 0 and absent set. The request may be
// half filled when this returns false, so the caller drops it.
bool parseKind(const QString &argument, MatchRequest *request)
{
    static const struct
    {
        const char *word;
        Kind kind;
    } kinds[] = {{"1v1", Kind::Duel},        {"2v2", Kind::Team2},
                 {"3v3", Kind::Team3},       {"laststand", Kind::LastStand},
                 {"ai", Kind::Ai},           {"observers", Kind::Observers},
                 {"aborted", Kind::Aborted}, {"quit", Kind::Quit},
                 {"vanish", Kind::Vanish}};
    // Empty parts are kept, so there is a first part even for an empty argument, and "1v1:" is
    // refused because its empty suffix matches nothing.
    const QStringList parts = argument.split(QLatin1Char(':'));
    bool known = false;
    for (const auto &k : kinds) {
        if (parts.first() == QLatin1String(k.word)) {
            request->kind = k.kind;
            known = true;
        }
    }
    if (!known)
        return false;
    request->word = parts.first();
    // The other kinds refuse ":absent", so their matches have the reporter among the players.
    const bool canBeAbsent = request->kind == Kind::Duel || request->kind == Kind::Team2
                             || request->kind == Kind::Team3 || request->kind == Kind::Observers
                             || request->kind == Kind::Aborted;
    // The outcome starts at -1, and each word is taken only while the opposite one has not been
    // set. "1v1:won:lost" therefore falls through to the refusal, while a repeated ":won" does no
    // harm.
    for (int i = 1; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String("won") && request->outcome != 0)
            request->outcome = 1;
        else if (parts.at(i) == QLatin1String("lost") && request->outcome != 1)
            request->outcome = 0;
        else if (parts.at(i) == QLatin1String("absent") && canBeAbsent)
            request->absent = true;
        else
            return false;
    }
    return true;
}

// Accepts 1 to 19 ASCII digits. The longest such number still fits an unsigned 64-bit integer,
// whose largest value has 20 digits. The explicit range keeps out the digits of other scripts,
// which QChar::isDigit() would let through.
bool isDecimal(const QString &text)
{
    if (text.isEmpty() || text.size() > 19)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

int parseArguments(const QStringList &arguments, Options *options)
{
    // Gives back the exit code for a bad command line, so that callers can report and return in
    // one statement.
    auto fail = [](const QString &message) {
        std::fprintf(stderr, "dow2.exe: %s\n\n%s", qPrintable(message), usageText);
        return 2;
    };
    QCommandLineParser parser;
    // An option built without a value name is a plain switch; those with one, such as DIR or N,
    // take a value.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption append(QStringLiteral("append"));
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption mod(QStringLiteral("mod"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption steamId(QStringLiteral("steam-id"), QString(), QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("N"));
    const QCommandLineOption firstId(QStringLiteral("first-id"), QString(), QStringLiteral("N"));
    const QCommandLineOption pace(QStringLiteral("pace"), QString(), QStringLiteral("MS"));
    const QCommandLineOption hold(QStringLiteral("hold"), QString(), QStringLiteral("MS"));
    const QCommandLineOption summary(QStringLiteral("summary"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption noise(QStringLiteral("noise"), QString(), QStringLiteral("N"));
    const QCommandLineOption replaySize(QStringLiteral("replay-size"), QString(), QStringLiteral("N"));
    parser.addOptions({help, append, home, mod, steamId, seed, firstId, pace, hold, summary, noise,
                       replaySize});
    // Unlike process(), parse() does not end the program on an error, which leaves the message and
    // exit code to this function.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Tested before the values are, so --help wins over a bad value elsewhere, though not over an
    // unknown option, which has failed above.
    if (parser.isSet(help))
        return 1;
    options->append = parser.isSet(append);

    const auto bad = [&fail](const QCommandLineOption &option, const QString &value) {
        return fail(QStringLiteral("bad value '%1' for --%2").arg(value, option.names().first()));
    };
    bool ok = true;
    if (parser.isSet(home)) {
        options->home = parser.value(home);
        if (options->home.isEmpty())
            return bad(home, options->home);
    }
    if (parser.isSet(mod)) {
        options->mod = parser.value(mod);
        // The name goes into a log line as it is, and a line break in it would split that line in
        // two.
        if (options->mod.isEmpty() || options->mod.contains(QLatin1Char('\n'))
            || options->mod.contains(QLatin1Char('\r')))
            return bad(mod, options->mod);
    }
    if (parser.isSet(steamId)) {
        options->steamId = parser.value(steamId);
        if (!isDecimal(options->steamId))
            return bad(steamId, options->steamId);
    }
    if (parser.isSet(seed)) {
        options->seed = parser.value(seed).toULongLong(&ok, 10);
        if (!ok)
            return bad(seed, parser.value(seed));
    }
    if (parser.isSet(firstId)) {
        // Base 0 follows the C prefixes: "4096" and "0x1000" are the same number, and a leading
        // zero means octal, so "010" is 8. The upper limit leaves room to count on from the first
        // number without leaving the positive 32-bit range.
        options->firstId = parser.value(firstId).toLongLong(&ok, 0);
        if (!ok || options->firstId < 0 || options->firstId >= 0x7fff0000)
            return bad(firstId, parser.value(firstId));
    }
    if (parser.isSet(pace)) {
        options->pace = parser.value(pace).toInt(&ok, 10);
        if (!ok || options->pace < 0)
            return bad(pace, parser.value(pace));
    }
    if (parser.isSet(hold)) {
        options->hold = parser.value(hold).toInt(&ok, 10);
        // -1 is the one negative value let through; it stands for waiting on stdin.
        if (!ok || options->hold < -1)
            return bad(hold, parser.value(hold));
    }
    if (parser.isSet(summary)) {
        options->summary = parser.value(summary);
        if (options->summary.isEmpty())
            return bad(summary, options->summary);
    }
    if (parser.isSet(noise)) {
        options->noise = parser.value(noise).toInt(&ok, 10);
        if (!ok || options->noise < 1 || options->noise > 1000)
            return bad(noise, parser.value(noise));
    }
    if (parser.isSet(replaySize)) {
        // 0 is a real size and gives empty replays. The default of -1 cannot be typed, so it
        // reliably means that the option was not given.
        options->replaySize = parser.value(replaySize).toInt(&ok, 10);
        if (!ok || options->replaySize < 0)
            return bad(replaySize, parser.value(replaySize));
    }

    // The check looks at the request before this one, so quit or vanish may come last but not
    // earlier: "1v1 quit 2v2" fails at "2v2". Giving no kind at all is accepted.
    for (const QString &argument : parser.positionalArguments()) {
        MatchRequest request;
        if (!parseKind(argument, &request))
            return fail(QStringLiteral("unknown match kind '%1'").arg(argument));
        if (!options->matches.isEmpty()
            && (options->matches.last().kind == Kind::Quit
                || options->matches.last().kind == Kind::Vanish))
            return fail(QStringLiteral("nothing can follow quit or vanish"));
        options->matches.append(request);
    }
    if (options->home.isEmpty())
        return fail(QStringLiteral("--home is required"));
    return 0;
}

} // namespace GameSim
