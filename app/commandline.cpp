#include "commandline.h"

#include "reporting/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Follows the log of Dawn of War II - Retribution, lists every Vantor "
                       "match and reports it to the league."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption logFile(QStringLiteral("log-file"),
                                     QStringLiteral("Follow this game log (warnings.txt)."),
                                     QStringLiteral("path"));
    const QCommandLineOption leagueUrl(
        QStringLiteral("league-url"),
        QStringLiteral("Report to this league service (scheme, host and port)."),
        QStringLiteral("url"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Write the program's debug lines."));
    parser.addOptions({logFile, leagueUrl, verbose});
    parser.process(arguments);

    CommandLine result;
    result.logFile = parser.value(logFile);
    if (parser.isSet(leagueUrl))
        result.leagueUrl = QUrl(parser.value(leagueUrl), QUrl::StrictMode);
    result.verbose = parser.isSet(verbose);
    return result;
}
