/*
 * Turns the program's arguments into a CommandLine and says which of them a second start cannot
 * hand to the running copy. answerWithoutDisplay() looks at the raw arguments first and builds a
 * QCoreApplication of its own when help or the version is asked for; other starts go on to parse()
 * with the application object they make themselves. Both ways use the same parser, so the help
 * text has one source.
 */
#include "commandline.h"

#include "reporting/version.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Follows the log of Dawn of War II - Retribution, lists every Vantor "
                       "match and reports it to the league."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption logFile(QStringLiteral("log-file"),
                                     QCoreApplication::translate("CommandLine", "Follow this game log (warnings.txt)."),
                                     //: The value's name in the help: --log-file <path>.
                                     QCoreApplication::translate("CommandLine", "path"));
    const QCommandLineOption leagueUrl(
        QStringLiteral("league-url"),
        QCoreApplication::translate("CommandLine", "Report to this league service (scheme, host and port)."),
        //: The value's name in the help: --league-url <url>.
        QCoreApplication::translate("CommandLine", "url"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QCoreApplication::translate("CommandLine", "Write the program's debug lines."));
    const QCommandLineOption hidden(
        QStringLiteral("hidden"),
        QCoreApplication::translate("CommandLine", "Start in the tray without showing the window (when there is a tray)."));
    const QCommandLineOption quit(
        QStringLiteral("quit"),
        QCoreApplication::translate("CommandLine", "Ask the running copy to quit (its reports are kept) and wait until it has "
                       "ended; starts nothing. Exit code 0: none ran, 2: it has ended, 1: it still runs."));
    parser.addOptions({logFile, leagueUrl, verbose, hidden, quit});
    // Does not return for help, the version or a bad option: the lines below see arguments that
    // parsed.
    parser.process(arguments);

    CommandLine result;
    result.logFile = parser.value(logFile);
    // Without the option leagueUrl stays empty, which notForRunningCopy() reads as not given.
    // StrictMode refuses a malformed address where the tolerant mode would try to mend it.
    if (parser.isSet(leagueUrl))
        result.leagueUrl = QUrl(parser.value(leagueUrl), QUrl::StrictMode);
    result.verbose = parser.isSet(verbose);
    result.hidden = parser.isSet(hidden);
    result.quit = parser.isSet(quit);
    return result;
}

void CommandLine::answerWithoutDisplay(int argc, char *argv[])
{
    // --help-all goes on: Qt's own options it lists are those of the
    // window system's application.
    bool asked = false;
    // Starts at 1 because argv[0] is the program. Whole arguments are compared, so --help-all does
    // not match --help.
    for (int i = 1; i < argc && !asked; ++i) {
        const QByteArray argument(argv[i]);
        asked = argument == "--help" || argument == "-h" || argument == "-?"
                || argument == "--version" || argument == "-v";
    }
    if (!asked)
        return;
    // Needed for arguments() and the translations in parse(). The name and version must be set
    // before parse(), since --version prints them.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    QCoreApplication::setApplicationVersion(programVersion());
    parse(QCoreApplication::arguments()); // prints and exits
}

QStringList CommandLine::notForRunningCopy() const
{
    // Sentences come in a fixed order: with both options given the list holds the one on
    // --league-url, then the one on --verbose; with neither it is empty.
    QStringList result;
    // The address is in every report and upload under way: it stays as the
    // running copy started with it.
    if (!leagueUrl.isEmpty())
        result << QCoreApplication::translate("CommandLine", "--league-url was not applied: the running copy keeps the league "
                                 "address it started with. Quit it (File > Exit) and start again "
                                 "with --league-url.");
    if (verbose)
        result << QCoreApplication::translate("CommandLine", "--verbose was not applied: the running copy writes its debug lines "
                                 "only when started with --verbose.");
    return result;
}
