#include "commandline.h"
#include "mainwindow.h"
#include "reporting/version.h"
#include "resources/ostrelresources.h"
#include "scanner/logdiscovery.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    initOstrelResources();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    QCoreApplication::setApplicationVersion(programVersion());
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());

    MainWindow::Services services;
    if (!commandLine.logFile.isEmpty()) {
        services.logFile = commandLine.logFile;
        LogDiscovery(commandLine.logFile).serve(services.scan);
    }
    if (commandLine.leagueUrl.isValid() && !commandLine.leagueUrl.isEmpty())
        services.leagueUrl = commandLine.leagueUrl;

    int result = 0;
    {
        MainWindow window(services);
        window.setWindowTitle(QStringLiteral("Vantor - Recent Matches"));
        window.show();
        result = app.exec();
    }
    return result;
}
