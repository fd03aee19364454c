// What `cmake --install` and `make package` give a player: the files, their
// places, a valid desktop entry and metadata, and a package that names what
// the program needs.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString buildDir = QStringLiteral(OSTREL_BUILD_DIR);
const QString sourceDir = QStringLiteral(OSTREL_SOURCE_DIR);
const int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, int timeoutMs = 120000,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(10000);
        result.output = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// The files every install holds, relative to its prefix (or the package's root).
QStringList installedFiles()
{
    QStringList files{QStringLiteral("bin/ostrel-reporter"),
                      QStringLiteral("share/applications/ostrel-reporter.desktop"),
                      QStringLiteral("share/metainfo/ostrel-reporter.metainfo.xml")};
    for (int size : iconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/ostrel-reporter.png").arg(size);
    return files;
}

QString tool(const QString &name, const QString &package)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("%s is missing: tools/install-deps.sh installs %s", qPrintable(name), qPrintable(package));
    return path;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void installTree();
    void debianPackage();
    void installScriptWithoutRoot();
};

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
        QCOMPARE(icon.size(), QSize(size, size));
    }

    const QString desktopFile = prefix.filePath(QStringLiteral("share/applications/ostrel-reporter.desktop"));
    const QString validator = tool(QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils"));
    QVERIFY(!validator.isEmpty());
    const Run validDesktop = run(validator, {desktopFile});
    QVERIFY2(validDesktop.exitCode == 0 && validDesktop.output.trimmed().isEmpty(),
             qPrintable(validDesktop.output));
    QSettings entry(desktopFile, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("ostrel-reporter"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("ostrel-reporter"));

    const QString appstream = tool(QStringLiteral("appstreamcli"), QStringLiteral("appstream"));
    QVERIFY(!appstream.isEmpty());
    // The component is named as its desktop file; a domain of its own the
    // project does not have.
    const Run validMetadata = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                              QStringLiteral("--override=cid-desktopapp-is-not-rdns=info"),
                                              prefix.filePath(QStringLiteral("share/metainfo/ostrel-reporter.metainfo.xml"))});
    QVERIFY2(validMetadata.exitCode == 0, qPrintable(validMetadata.output));
}

void TestPackage::debianPackage()
{
    const QString dpkgDeb = tool(QStringLiteral("dpkg-deb"), QStringLiteral("dpkg"));
    if (dpkgDeb.isEmpty())
        QSKIP("not a Debian system");
    QVERIFY(!tool(QStringLiteral("dpkg-shlibdeps"), QStringLiteral("dpkg-dev")).isEmpty());
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const Run cpack = run(QStringLiteral("cpack"),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           buildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out.path()},
                          480000);
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = out.filePath(debs.first());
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
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);

    const Run fields = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Package"),
                                     QStringLiteral("Version"), QStringLiteral("Depends")});
    QCOMPARE(fields.exitCode, 0);
    QVERIFY2(fields.output.contains(QStringLiteral("Package: ostrel-reporter\n")), qPrintable(fields.output));
    QVERIFY2(fields.output.contains(QStringLiteral("Version: 0.3\n")), qPrintable(fields.output));
    for (const char *needed : {"libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5network5",
                               "libqt5sql5-sqlite", "libc6", "libstdc++6"})
        QVERIFY2(fields.output.contains(QLatin1String(needed)), needed);
}

// Without root and without sudo the script says what to run instead of
// stopping with "sudo: command not found".
void TestPackage::installScriptWithoutRoot()
{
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
    QVERIFY(stub(QStringLiteral("id"), "echo 1000\n"));
    QVERIFY(stub(QStringLiteral("dpkg-query"), "exit 1\n"));  // nothing is installed
    QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("grep")), bin.filePath(QStringLiteral("grep"))));
    QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("cat")), bin.filePath(QStringLiteral("cat"))));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin.path());
    const Run script = run(QStandardPaths::findExecutable(QStringLiteral("bash")),
                           {sourceDir + QStringLiteral("/tools/install-deps.sh")}, 30000, environment);
    QCOMPARE(script.exitCode, 1);
    QVERIFY2(script.output.contains(QStringLiteral("apt-get install -y cmake g++")), qPrintable(script.output));
    QVERIFY2(script.output.contains(QStringLiteral("administrator")), qPrintable(script.output));
    QVERIFY2(!script.output.contains(QStringLiteral("command not found")), qPrintable(script.output));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
