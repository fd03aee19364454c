// What `cmake --install` and `make package` give a player: the files, their
// places, a valid desktop entry and metadata, and a package that names what
// the program needs.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The three values are macros that must be defined as string literals when this test is compiled.
// The first two lead to the build tree that gets installed and to the source tree with the scripts
// and screenshots.
const QString buildDir = QStringLiteral(OSTREL_BUILD_DIR);
const QString sourceDir = QStringLiteral(OSTREL_SOURCE_DIR);
const QString appstreamId = QStringLiteral(OSTREL_APPSTREAM_ID);
// Used both for the list of expected files and for checking the pixel size of each icon.
const int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The outcome of a finished or failed program. An exit code of -1 stands for a program that did
// not start, ran out of time or crashed, so a comparison with 0 or 1 fails in all these cases.
struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and blocks meanwhile. Standard error is merged into the output, so a
// failing check can print everything the program said.
Run run(const QString &program, const QStringList &arguments, int timeoutMs = 120000,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // False also when the program could not be started, not only after the time limit; both give
    // the same message and leave the exit code at -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished(10000);
        result.output = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    // After a crash exitCode() means nothing, so it is replaced by -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// The files every install holds, relative to its prefix (or the package's root).
QStringList installedFiles()
{
    // The package is compared with exactly this list, so a file newly added to the installation
    // has to be added here too. installTree() only asks that these files exist.
    QStringList files{QStringLiteral("bin/ostrel-reporter"),
                      QStringLiteral("share/applications/ostrel-reporter.desktop"),
                      QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appstreamId),
                      QStringLiteral("share/man/man1/ostrel-reporter.1.gz"),
                      QStringLiteral("share/doc/ostrel-reporter/copyright"),
                      QStringLiteral("share/doc/ostrel-reporter/changelog.gz")};
    for (int size : iconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/ostrel-reporter.png").arg(size);
    return files;
}

// Gives the full path of a tool, or an empty string after a warning that names the package to
// install. The caller decides what an absent tool means: most checks fail, while debianPackage()
// skips when dpkg-deb is absent.
QString tool(const QString &name, const QString &package)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("%s is missing: tools/install-deps.sh installs %s", qPrintable(name), qPrintable(package));
    return path;
}

} // namespace

// Each test works in its own temporary directory and needs no other test to run first, but the
// program and the manual page must have been built in the build tree.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void installTree();
    void manualPageNamesEveryOption();
    void debianPackage();
    void installScriptWithoutRoot();
    void installScriptArchiveUnreachable_data();
    void installScriptArchiveUnreachable();
};

// Installs into a temporary prefix and then checks the result from the outside in: the files, the
// icons, the desktop entry by its validator and its keys, and the metadata by its validator and
// its content.
void TestPackage::installTree()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const Run install = run(QStringLiteral("cmake"),
                            {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    for (const QString &file : installedFiles())
        QVERIFY2(QFileInfo::exists(prefix.filePath(file)), qPrintable(file));
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("bin/ostrel-reporter"))).isExecutable());
    for (int size : iconSizes) {
        const QImage icon(prefix.filePath(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/ostrel-reporter.png").arg(size)));
        // An image that cannot be read is null and has size 0x0, so this also catches a damaged
        // icon.
        QCOMPARE(icon.size(), QSize(size, size));
    }

    const QString desktopFile = prefix.filePath(QStringLiteral("share/applications/ostrel-reporter.desktop"));
    const QString validator = tool(QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils"));
    QVERIFY(!validator.isEmpty());
    const Run validDesktop = run(validator, {desktopFile});
    // The output must be empty as well, because the validator can print hints and still exit with
    // 0.
    QVERIFY2(validDesktop.exitCode == 0 && validDesktop.output.trimmed().isEmpty(),
             qPrintable(validDesktop.output));
    // A desktop entry has the group and key layout of an INI file, so QSettings can read it.
    QSettings entry(desktopFile, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("ostrel-reporter"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("ostrel-reporter"));

    const QString appstream = tool(QStringLiteral("appstreamcli"), QStringLiteral("appstream"));
    QVERIFY(!appstream.isEmpty());
    const QString metainfo = prefix.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appstreamId));
    // Warnings fail the check too; only the network is left out.
    const Run validMetadata = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(validMetadata.exitCode == 0, qPrintable(validMetadata.output));
    QVERIFY2(!validMetadata.output.contains(QStringLiteral("W: ")), qPrintable(validMetadata.output));

    // What a software centre shows: the id after a domain, the licence, the
    // home page and the pictures of docs/screenshots.
    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id, license, homepage, launchable;
    QStringList images;
    // readElementText() moves the reader to the end tag of its element, and the loop goes on from
    // there. If a tag occurs twice the later text wins, except for images, which are collected.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("id"))
            id = xml.readElementText();
        else if (name == QLatin1String("project_license"))
            license = xml.readElementText();
        else if (name == QLatin1String("url") && xml.attributes().value(QLatin1String("type")) == QLatin1String("homepage"))
            homepage = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (name == QLatin1String("image"))
            images << xml.readElementText();
    }
    // atEnd() is true after an error too, so the loop also ends on broken XML; only this check
    // tells the two apart. It also catches a child element inside one of the texts read, which
    // readElementText() reports as an error.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, appstreamId);
    // At least three parts joined by dots, the first in lower case and none beginning with a
    // digit: "org.example.App" passes, "org.app" does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^[a-z][a-z0-9-]*(\\.[A-Za-z_][A-Za-z0-9_-]*){2,}$")).match(id).hasMatch(),
             qPrintable(id));
    QCOMPARE(license, QStringLiteral("GPL-3.0-or-later"));
    QVERIFY2(homepage.startsWith(QStringLiteral("https://")), qPrintable(homepage));
    // The metadata must name the desktop file exactly as it is installed.
    QCOMPARE(launchable, QFileInfo(desktopFile).fileName());
    QVERIFY(!images.isEmpty());
    for (const QString &image : qAsConst(images)) {
        QVERIFY2(image.startsWith(QStringLiteral("https://")), qPrintable(image));
        // Only the last part of the address is used: a picture "…/main.png" must exist as
        // docs/screenshots/main.png. Nothing is downloaded.
        const QString picture = sourceDir + QStringLiteral("/docs/screenshots/") + QUrl(image).fileName();
        QVERIFY2(QFileInfo::exists(picture), qPrintable(picture));
    }
}

// Every option the program knows is in its manual page, so a new option
// cannot be left out of it.
void TestPackage::manualPageNamesEveryOption()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program start where there is no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run help = run(buildDir + QStringLiteral("/app/ostrel-reporter"), {QStringLiteral("--help")},
                         30000, environment);
    QCOMPARE(help.exitCode, 0);
    QStringList options;
    // Takes the long names only, and only at the start or after a space or comma. From "-h,
    // --help" it captures "--help"; the hyphen inside "--log-file" does not begin a second name.
    const QRegularExpression option(QStringLiteral("(?:^|[ ,])(--[a-z][a-z-]*)"));
    for (const QString &line : help.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("  -"))) {
            // Split at double spaces, a line like "  -h, --help    Displays help" has an empty
            // section 0 and "-h, --help" as section 1. The description is left out, so an option
            // mentioned there is not collected.
            auto it = option.globalMatch(line.section(QStringLiteral("  "), 1, 1));
            while (it.hasNext())
                options << it.next().captured(1);
        }
    }
    // Guards the parsing above: if the layout of the help changed and no option were found, the
    // loop over the manual page would have nothing to check and would pass.
    for (const char *known : {"--help", "--version", "--log-file", "--league-url", "--verbose", "--hidden"})
        QVERIFY2(options.contains(QLatin1String(known)), qPrintable(help.output));

    QFile page(buildDir + QStringLiteral("/packaging/ostrel-reporter.1"));
    QVERIFY(page.open(QIODevice::ReadOnly | QIODevice::Text));
    // In roff a minus is written \-.
    const QString text = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    for (const QString &name : qAsConst(options)) {
        // Named on a macro line of its own (.B, .BR, .BI), as an option is.
        const QRegularExpression entry(QStringLiteral("^\\.B[IR]? .*(?<![\\w-])%1(?![\\w-])")
                                           .arg(QRegularExpression::escape(name)),
                                       QRegularExpression::MultilineOption);
        // The name must stand alone: the pattern allows no word character or hyphen on either
        // side, so an option "--log" would not count as documented by "--log-file".
        QVERIFY2(text.contains(entry), qPrintable(name));
    }
}

// Builds the package in a temporary directory and checks its name, file list, control fields and
// lintian's verdict. Without dpkg-deb the test is skipped; once that is there, the other tools
// must be there too.
void TestPackage::debianPackage()
{
    const QString dpkgDeb = tool(QStringLiteral("dpkg-deb"), QStringLiteral("dpkg"));
    if (dpkgDeb.isEmpty())
        QSKIP("not a Debian system");
    QVERIFY(!tool(QStringLiteral("dpkg-shlibdeps"), QStringLiteral("dpkg-dev")).isEmpty());
    QTemporaryDir out;
    QVERIFY(out.isValid());
    // -B sends the package to the temporary directory, so a package left in the build tree cannot
    // be taken for the new one. Packing gets eight minutes instead of the usual two.
    const Run cpack = run(QStringLiteral("cpack"),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           buildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out.path()},
                          480000);
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = out.filePath(debs.first());
    // The underscore after the version rules out 0.30 or 0.3.1. This line and the Version field
    // below both have to change with the program's version.
    QVERIFY2(debs.first().startsWith(QStringLiteral("ostrel-reporter_0.3_")), qPrintable(debs.first()));

    const Run contents = run(dpkgDeb, {QStringLiteral("-c"), deb});
    QCOMPARE(contents.exitCode, 0);
    QStringList listed;
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString path = line.section(QLatin1Char(' '), -1);
        if (!path.endsWith(QLatin1Char('/')))
            listed << path;
    }
    QStringList expected;
    for (const QString &file : installedFiles())
        expected << QStringLiteral("./usr/") + file;
    // Sorted on both sides because the order within the archive does not matter. A file too many
    // fails just like a missing one.
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);

    // Asked for several fields, dpkg-deb puts the name before each value; for a single field it
    // would print the value alone and the comparisons below would not match.
    const Run fields = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Package"),
                                     QStringLiteral("Version"), QStringLiteral("Section"),
                                     QStringLiteral("Depends")});
    QCOMPARE(fields.exitCode, 0);
    QVERIFY2(fields.output.contains(QStringLiteral("Package: ostrel-reporter\n")), qPrintable(fields.output));
    // The line break belongs to the check: without it "Version: 0.3" would also match 0.3.1.
    QVERIFY2(fields.output.contains(QStringLiteral("Version: 0.3\n")), qPrintable(fields.output));
    // A companion to a game is not a game.
    QVERIFY2(fields.output.contains(QStringLiteral("Section: utils\n")), qPrintable(fields.output));
    // Looked up as plain substrings, since each dependency may carry a version condition. The
    // SQLite driver is a plugin that Qt loads at run time, so a look at the linked libraries alone
    // would not bring it in.
    for (const char *needed : {"libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5network5",
                               "libqt5sql5-sqlite", "libc6", "libstdc++6"})
        QVERIFY2(fields.output.contains(QLatin1String(needed)), needed);

    // Debian's own judgement of the package: the copyright, the changelog,
    // the manual page, the section, the permissions. No error may remain.
    const QString lintian = tool(QStringLiteral("lintian"), QStringLiteral("lintian"));
    QVERIFY(!lintian.isEmpty());
    // A limit of 0 makes lintian show every occurrence of a tag instead of cutting the list short,
    // so a failure prints the whole verdict.
    const Run judged = run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error"),
                                     QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb},
                           480000);
    const QStringList errors = judged.output.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
    QVERIFY2(judged.exitCode == 0 && errors.isEmpty(), qPrintable(judged.output));
}

// Without root and without sudo the script says what to run instead of
// stopping with "sudo: command not found".
void TestPackage::installScriptWithoutRoot()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // Writes an executable script into the directory that becomes the whole PATH. It returns a
    // bool because QVERIFY returns without a value and cannot be used in a function that has a
    // result. Bash is named by its absolute path, so the stub starts although bash is not in that
    // PATH.
    const auto stub = [&bin](const QString &name, const QByteArray &script) {
        QFile file(bin.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#!/bin/bash\n" + script);
        file.close();
        return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    };
    // Answers with an ordinary user's number whatever the arguments are, so the test gives the
    // same result when it is itself run by root.
    QVERIFY(stub(QStringLiteral("id"), "echo 1000\n"));
    QVERIFY(stub(QStringLiteral("dpkg-query"), "exit 1\n"));  // nothing is installed
    QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("grep")), bin.filePath(QStringLiteral("grep"))));
    QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("cat")), bin.filePath(QStringLiteral("cat"))));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces PATH instead of adding to it: a sudo or apt-get on the test machine must not be
    // found. Bash itself is looked up below with the PATH of the test process.
    environment.insert(QStringLiteral("PATH"), bin.path());
    const Run script = run(QStandardPaths::findExecutable(QStringLiteral("bash")),
                           {sourceDir + QStringLiteral("/tools/install-deps.sh")}, 30000, environment);
    QCOMPARE(script.exitCode, 1);
    QVERIFY2(script.output.contains(QStringLiteral("apt-get install -y cmake g++")), qPrintable(script.output));
    QVERIFY2(script.output.contains(QStringLiteral("administrator")), qPrintable(script.output));
    // Also shows that the script called nothing beyond the two stubs and the two linked tools.
    QVERIFY2(!script.output.contains(QStringLiteral("command not found")), qPrintable(script.output));
}

void TestPackage::installScriptArchiveUnreachable_data()
{
    QTest::addColumn<QByteArray>("update");  // what the stand-in "apt-get update" does
    QTest::addColumn<bool>("unreachable");

    // With exec, sleep takes the place of the stub's shell, so a signal that ends the stub ends
    // the sleep too. Its 600 seconds are far beyond the time the test allows the script.
    QTest::newRow("archive never answers") << QByteArray("exec sleep 600\n") << true;
    QTest::newRow("update fails")
        << QByteArray("echo 'E: Could not resolve deb.debian.org'; exit 100\n") << true;
    // The exit code is 0 here, just as in the last row, so only the printed warnings can tell the
    // script that the archive was not reached.
    QTest::newRow("update only warns")
        << QByteArray("echo 'W: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease'\n"
                      "echo 'W: Some index files failed to download.'; exit 0\n")
        << true;
    // The update succeeds and the install still fails, so the message must not put the blame on
    // the connection.
    QTest::newRow("archive answers, package unknown") << QByteArray("exit 0\n") << false;
}

// As root, with a stand-in apt-get whose install fails as without package
// lists: the script updates them within its time limit and, when that does
// not help, ends with words that say why, instead of hanging.
void TestPackage::installScriptArchiveUnreachable()
{
    QFETCH(QByteArray, update);
    QFETCH(bool, unreachable);

    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const auto stub = [&bin](const QString &name, const QByteArray &script) {
        QFile file(bin.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#!/bin/bash\n" + script);
        file.close();
        return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    };
    const QString calls = bin.filePath(QStringLiteral("apt-get.calls"));
    QVERIFY(stub(QStringLiteral("id"), "echo 0\n"));
    QVERIFY(stub(QStringLiteral("dpkg-query"), "exit 1\n"));
    // Logs its arguments as one line per call and then looks for "update" among them. If found, it
    // runs the row's commands, each of which ends the stub; otherwise it goes on to the failed
    // install. The commands are put on one line: "echo x; exit 0\n" becomes "{ echo x; exit 0; }".
    // Without trimmed() the last line break would become a second semicolon, which is a syntax
    // error in bash.
    QVERIFY(stub(QStringLiteral("apt-get"),
                 "echo \"$*\" >> '" + calls.toUtf8() + "'\n"
                 "for argument; do [ \"$argument\" = update ] && { " + update.trimmed().replace('\n', "; ") + "; }; done\n"
                 "echo 'E: Unable to locate package lintian'; exit 100\n"));
    // The real tools have to be linked because PATH holds nothing else. The first row's stub needs
    // sleep as well.
    for (const char *real : {"grep", "cat", "tee", "mktemp", "rm", "sleep", "timeout"}) {
        const QString name = QLatin1String(real);
        QVERIFY2(QFile::link(QStandardPaths::findExecutable(name), bin.filePath(name)), real);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin.path());
    // Keeps the row whose update never answers short, well within the 60000 ms given to the
    // script.
    environment.insert(QStringLiteral("OSTREL_APT_UPDATE_TIMEOUT"), QStringLiteral("2"));
    // A hanging archive would keep the script past this bound.
    const Run script = run(QStandardPaths::findExecutable(QStringLiteral("bash")),
                           {sourceDir + QStringLiteral("/tools/install-deps.sh")}, 60000, environment);
    QCOMPARE(script.exitCode, 1);
    if (unreachable) {
        QVERIFY2(script.output.contains(QStringLiteral("The package archive cannot be reached")), qPrintable(script.output));
        // ... and what to run once it can.
        QVERIFY2(script.output.contains(QStringLiteral("apt-get install -y cmake g++")), qPrintable(script.output));
    } else {
        QVERIFY2(script.output.contains(QStringLiteral("apt-get could not install")), qPrintable(script.output));
    }

    // Every call to the archive gives up soon and does not try again.
    QFile log(calls);
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList made = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One call more when the update succeeds. After an update that failed, hung or only warned,
    // the script has to stop and not call apt-get again.
    QCOMPARE(made.size(), unreachable ? 2 : 3);
    for (const QString &call : made) {
        QVERIFY2(call.contains(QStringLiteral("Acquire::Retries=0")), qPrintable(call));
        QVERIFY2(call.contains(QStringLiteral("Acquire::http::Timeout=15")), qPrintable(call));
    }
}

// No application with a display is needed: QImage reads the icons without one, and the program
// itself runs as a separate process.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
