#include "application.h"
#include "commandline.h"
#include "desktopshell.h"
#include "languages.h"
#include "mainwindow.h"
#include "messagebar.h"
#include "reporting/version.h"
#include "resources/ostrelresources.h"
#include "singleinstance.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The program's debug lines stay quiet unless asked for; QT_LOGGING_RULES is
// read after these rules and so still switches them on or off.
void setDebugLines(bool verbose)
{
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("ostrel.*.debug=true")
                                             : QStringLiteral("ostrel.*.debug=false"));
}

// What became of the options a second start passed on, or could not.
void tellNotApplied(const SingleInstance &instance, const CommandLine &commandLine)
{
    const QList<SingleInstance::Answer> answers = instance.answers();
    for (const SingleInstance::Answer &answer : answers)
        std::fprintf(stderr, "ostrel-reporter: %s\n", qPrintable(answer.text));
    for (const QString &text : commandLine.notForRunningCopy())
        std::fprintf(stderr, "ostrel-reporter: %s\n", qPrintable(text));
}

// A dark desktop as Fusion draws it, for the pictures of the program on one
// (OSTREL_PALETTE=dark, set by `make screenshots`); a desktop's own dark
// theme reaches the program through its platform theme.
void useDarkPalette()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 38, 41));
    dark.setColor(QPalette::AlternateBase, QColor(49, 54, 59));
    dark.setColor(QPalette::Text, QColor(239, 240, 241));
    dark.setColor(QPalette::Button, QColor(58, 58, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(49, 54, 59));
    dark.setColor(QPalette::ToolTipText, QColor(239, 240, 241));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    dark.setColor(QPalette::Link, QColor(61, 174, 233));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    QApplication::setPalette(dark);
}

} // namespace

int main(int argc, char *argv[])
{
    CommandLine::answerWithoutDisplay(argc, argv);
    // Without TZ, the C library looks at /etc/localtime again at every local
    // time conversion; a long history makes tens of thousands of them.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    initOstrelResources();
    // Scaled as the desktop asks, 150 % staying 150 %, with sharp pictures.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    if (qEnvironmentVariable("OSTREL_PALETTE") == QLatin1String("dark"))
        useDarkPalette();
    // The system's proxy (on Linux http_proxy, https_proxy and no_proxy) for every request.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    QCoreApplication::setApplicationVersion(programVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("ostrel-reporter"));
    Languages::install(&app, Languages::chosen(QSettings()));
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());
    setDebugLines(commandLine.verbose);
    QApplication::setWindowIcon(TrayIcon::programIcon());

    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (commandLine.quit) {
        // The installer and the uninstaller ask so before they touch the files.
        switch (instance.quitRunning()) {
        case SingleInstance::QuitOutcome::NoneRunning:
            return 0;
        case SingleInstance::QuitOutcome::Ended:
            std::fprintf(stderr, "OSTREL reporter was asked to quit and has ended.\n");
            return 2;
        case SingleInstance::QuitOutcome::StillRunning:
            std::fprintf(stderr, "OSTREL reporter still runs: it did not quit when asked.\n");
            return 1;
        }
    }
    SingleInstance::Request request;
    request.logFile = commandLine.logFile;
    request.notes = commandLine.notForRunningCopy();
    switch (instance.start(request)) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::NoLock:
        std::fprintf(stderr, "ostrel-reporter: cannot write %s; a second copy would not be noticed.\n",
                     qPrintable(instance.lockFilePath()));
        break;
    case SingleInstance::Outcome::OtherShown:
        // The running copy shows the same texts in its window.
        std::fprintf(stderr, "OSTREL reporter already runs; its window has been brought to the front.\n");
        tellNotApplied(instance, commandLine);
        return 0;
    case SingleInstance::Outcome::OtherSilent:
        std::fprintf(stderr, "OSTREL reporter already runs, but does not answer.\n");
        tellNotApplied(instance, commandLine);
        QMessageBox::information(nullptr, QStringLiteral("OSTREL reporter"),
                                 QCoreApplication::translate("main", "OSTREL reporter already runs."));
        return 0;
    }

    QSettings settings;
    int result = 0;
    {
        Application application(Application::servicesFor(commandLine, settings));
        MainWindow &window = *application.window();
        window.setWindowTitle(MainWindow::tr("Vantor - Recent Matches"));
        DesktopShell shell(&window, &settings, application.services().leagueUrl);
        QObject::connect(&instance, &SingleInstance::showRequested, shell.trayIcon(),
                         &TrayIcon::showWindow);
        QObject::connect(&instance, &SingleInstance::quitRequested, &window, &MainWindow::quit);
        QObject::connect(&instance, &SingleInstance::noteReceived, &window, [&window](const QString &text) {
            window.messageBar()->showMessage(QStringLiteral("secondStart:") + text, text);
        });
        // Started with the desktop: into the tray, where there is one.
        if (!commandLine.hidden || !shell.trayIcon()->isShown())
            window.show();
        instance.setLogFileHandler([&commandLine](const QString &path) {
            return SingleInstance::followLogFile(commandLine.logFile, path);
        });
        instance.listen();
        result = app.exec();
    }
    return result;
}
