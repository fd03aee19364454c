/*
 * Decides which log the scanner follows. candidates() takes the file from the command line, else
 * the one in the settings, else gathers Documents folders from Steam libraries, Wine prefixes and
 * the desktop and turns each into a log path; logFilePath() then picks the one written last. The
 * way back, from a log to its Documents folder, is documentsOf(), which lets serve() point the
 * scanner at the replays beside the log. Steam libraries come from libraryPaths(), a small reader
 * for Steam's text format that works on bytes alone and leaves the disk checks to
 * steamLibraries().
 */
#include "logdiscovery.h"

#include "gamefolders.h"
#include "logscanner.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The leading slash belongs to the suffix: documentsOf() cuts right before it, so the folder it
// returns has no slash at its end.
const char gameLogSuffix[] = "/My Games/Dawn of War II - Retribution/logfiles/warnings.txt";
const char gameAppId[] = "56400";
const char settingsKey[] = "logFile";
// A real libraryfolders.vdf has a few KB; a bigger file is damage.
constexpr qint64 libraryFileLimit = 1024 * 1024;

// Where Steam keeps itself: native, Flatpak and Snap installs.
QStringList steamRoots(const QString &home)
{
    static const char *const roots[] = {
        "/.steam/steam",
        "/.steam/root",
        "/.local/share/Steam",
        "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
        "/.var/app/com.valvesoftware.Steam/.steam/steam",
        "/.var/app/com.valvesoftware.Steam/data/Steam",
        "/snap/steam/common/.local/share/Steam",
        "/snap/steam/common/.steam/steam",
    };
    QStringList result;
    for (const char *root : roots)
        result << home + QLatin1String(root);
    return result;
}

// The Documents folders of the users of a Wine prefix.
QStringList prefixDocuments(const QString &prefix)
{
    // A prefix that does not exist lists no users and adds nothing, so callers need not check it
    // first. The Documents folders themselves are not checked either: "/home/a/.wine" with a user
    // "a" gives "/home/a/.wine/drive_c/users/a/Documents".
    const QDir users(prefix + QStringLiteral("/drive_c/users"));
    QStringList result;
    const QStringList names = users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        result << users.filePath(name) + QStringLiteral("/Documents");
    return result;
}

// Adds a path once, however it is reached: ~/.steam/steam is a link to
// ~/.local/share/Steam, Wine links a user's Documents to the desktop's.
void addUnique(QStringList &list, const QString &path)
{
    // The canonical path is empty for a path that does not exist. The cleaned path stands in for
    // it then, so two routes through links to a missing file stay two entries.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString identity = canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    if (!list.contains(identity))
        list << identity;
}

// The few tokens of Valve's KeyValues text.
class VdfTokens
{
public:
    enum Kind { End, Text, Open, Close };

    explicit VdfTokens(const QByteArray &data)
        : data(data)
    {
    }

    // Fills `text` only for a Text token; for a brace it keeps what it held. A comment is
    // recognised only where a token could begin, so slashes inside a quoted path stay part of it.
    Kind next(QByteArray *text)
    {
        for (;;) {
            while (at < data.size() && isSpace(data.at(at)))
                ++at;
            if (at >= data.size())
                return End;
            if (data.at(at) == '/' && at + 1 < data.size() && data.at(at + 1) == '/') {
                while (at < data.size() && data.at(at) != '\n')
                    ++at;
                continue;
            }
            break;
        }
        const char c = data.at(at);
        if (c == '{') {
            ++at;
            return Open;
        }
        if (c == '}') {
            ++at;
            return Close;
        }
        text->clear();
        if (c == '"') {
            ++at;
            while (at < data.size()) {
                char d = data.at(at++);
                if (d == '"')
                    return Text;
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string and a doubled backslash becomes one. Before any character but n and t
                // the backslash is just dropped.
                if (d == '\\' && at < data.size()) {
                    d = data.at(at++);
                    if (d == 'n')
                        d = '\n';
                    else if (d == 't')
                        d = '\t';
                }
                text->append(d);
            }
            return End; // a string without its end: the rest is damage
        }
        // The first character is no space, brace or quote here, so at least one is taken and the
        // reading moves on.
        while (at < data.size() && !isSpace(data.at(at)) && data.at(at) != '{'
               && data.at(at) != '}' && data.at(at) != '"')
            text->append(data.at(at++));
        return Text;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Only a reference: the bytes must outlive the tokens.
    const QByteArray &data;
    int at = 0;
};

bool isNumber(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

LogDiscovery::Places LogDiscovery::Places::system()
{
    Places places;
    places.documents = GameFolders::documentsPath();
#ifdef Q_OS_WIN
    // The game runs natively: its log is in the Documents folder.
    places.wine = false;
#else
    places.home = QDir::homePath();
    places.winePrefix = qEnvironmentVariable("WINEPREFIX");
#endif
    return places;
}

// Made absolute at once, so a later change of the working directory does not matter. An empty name
// stays empty, which candidates() reads as no file given.
LogDiscovery::LogDiscovery(const QString &commandLineFile)
    : commandLineFile(commandLineFile.isEmpty() ? QString()
                                                : QFileInfo(commandLineFile).absoluteFilePath())
{
}

LogDiscovery::LogDiscovery(const QString &commandLineFile, const Places &places)
    : LogDiscovery(commandLineFile)
{
    this->places = places;
    fixedPlaces = true;
}

LogDiscovery::Places LogDiscovery::currentPlaces() const
{
    // Without fixed places the system is asked at each call, so nothing found earlier is held on
    // to.
    return fixedPlaces ? places : Places::system();
}

QStringList LogDiscovery::candidates() const
{
    if (!commandLineFile.isEmpty())
        return {commandLineFile};
    const QString chosen = chosenFile();
    // Returned even when the file is missing: a chosen log is not replaced by a search.
    if (!chosen.isEmpty())
        return {chosen};

    const Places where = currentPlaces();
    QStringList documents;
    if (where.wine) {
        const QStringList libraries = steamLibraries(where.home);
        for (const QString &library : libraries) {
            documents << prefixDocuments(library + QStringLiteral("/steamapps/compatdata/")
                                         + QLatin1String(gameAppId) + QStringLiteral("/pfx"));
        }
        if (!where.winePrefix.isEmpty())
            documents << prefixDocuments(where.winePrefix);
        if (!where.home.isEmpty())
            documents << prefixDocuments(where.home + QStringLiteral("/.wine"));
    }
    // Added whatever came before, so the list is never empty, and logFilePath() relies on that
    // when it takes the last entry.
    documents << where.documents;

    QStringList result;
    for (const QString &folder : qAsConst(documents))
        addUnique(result, GameFolders::logFilePath(folder));
    return result;
}

QString LogDiscovery::logFilePath() const
{
    const QStringList all = candidates();
    QString newest;
    QDateTime newestTime;
    for (const QString &candidate : all) {
        const QFileInfo info(candidate);
        if (!info.isFile())
            continue;
        const QDateTime written = info.lastModified();
        // The first file found is taken as it is, since newestTime holds no time yet. With equal
        // times the earlier candidate stays, so the order of candidates() decides.
        if (newest.isEmpty() || written > newestTime) {
            newest = candidate;
            newestTime = written;
        }
    }
    return newest.isEmpty() ? all.last() : newest;
}

QString LogDiscovery::documentsFolder() const
{
    return documentsOfLog(logFilePath());
}

QString LogDiscovery::documentsOfLog(const QString &logPath) const
{
    // A null string marks "not the game's own place". A folder that was found is never null,
    // because documentsOf() asks for at least one character before the suffix.
    const QString documents = documentsOf(logPath, QString());
    return documents.isNull() ? currentPlaces().documents : documents;
}

QString LogDiscovery::chosenFile()
{
    const QSettings settings(QStringLiteral("OSTREL"), QStringLiteral("ostrel-reporter"));
    const QVariant value = settings.value(QLatin1String(settingsKey));
    // Only a text that names a file counts; anything else in the settings is
    // left alone and the log is found automatically.
    if (value.userType() != QMetaType::QString)
        return QString();
    const QString path = value.toString();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

void LogDiscovery::setChosenFile(const QString &path)
{
    QSettings settings(QStringLiteral("OSTREL"), QStringLiteral("ostrel-reporter"));
    // Removing the key brings back the automatic search. Otherwise the path is stored absolute,
    // because chosenFile() passes over a relative one.
    if (path.isEmpty())
        settings.remove(QLatin1String(settingsKey));
    else
        settings.setValue(QLatin1String(settingsKey), QFileInfo(path).absoluteFilePath());
    settings.sync();
}

QString LogDiscovery::documentsOf(const QString &logPath, const QString &fallback)
{
    const QLatin1String suffix(gameLogSuffix);
    // Either separator: a path the user typed on Windows may hold both.
    const QString path = QString(logPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.size() <= suffix.size() || !path.endsWith(suffix, Qt::CaseInsensitive))
        return fallback;
    // Each separator was replaced by one character, so the lengths agree and the cut can be made
    // in the path as given, with its own separators. "/home/a/Documents" followed by the suffix
    // gives back "/home/a/Documents".
    return logPath.left(logPath.size() - suffix.size());
}

QStringList LogDiscovery::steamLibraries(const QString &home)
{
    QStringList result;
    // With no home the roots would be looked for at the top of the file system.
    if (home.isEmpty())
        return result;
    const QStringList roots = steamRoots(home);
    for (const QString &root : roots) {
        if (!QFileInfo(root).isDir())
            continue;
        addUnique(result, root);
        for (const char *name : {"/steamapps/libraryfolders.vdf", "/config/libraryfolders.vdf"}) {
            QFile file(root + QLatin1String(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // A file over the limit is cut off here; libraryPaths() then returns the paths it read
            // before the cut.
            const QStringList paths = libraryPaths(file.read(libraryFileLimit));
            for (const QString &path : paths) {
                // A library can be listed while its folder is absent, as on a drive that is not
                // mounted; it is left out for this look.
                if (QFileInfo(path).isDir())
                    addUnique(result, path);
            }
        }
    }
    return result;
}

QStringList LogDiscovery::libraryPaths(const QByteArray &libraryFolders)
{
    // Two forms are about: "libraryfolders" { "1" { "path" "/games" ... } }
    // and the older "LibraryFolders" { "1" "/games" }. Keys it does not know
    // are skipped, and damage ends the reading with what was read so far.
    QStringList result;
    VdfTokens tokens(libraryFolders);
    int depth = 0;
    QByteArray key;
    QByteArray value;
    for (;;) {
        // Reads a key, then what follows it: a text makes a pair, an opening brace begins the
        // key's block. The two buffers are separate so that the key is still there when its value
        // has come.
        const VdfTokens::Kind first = tokens.next(&key);
        if (first == VdfTokens::End)
            break;
        if (first == VdfTokens::Open) {
            ++depth;
            continue;
        }
        if (first == VdfTokens::Close) {
            // A stray closing brace must not take the depth below zero, or the entries after it
            // would be judged at the wrong level.
            depth = qMax(0, depth - 1);
            continue;
        }
        const VdfTokens::Kind second = tokens.next(&value);
        if (second == VdfTokens::End)
            break;
        if (second == VdfTokens::Open) {
            ++depth;
            continue;
        }
        if (second == VdfTokens::Close) {
            depth = qMax(0, depth - 1);
            continue;
        }
        // In the newer form "libraryfolders" { makes the depth 1 and "1" { makes it 2, where
        // "path" counts. In the older form the pair "1" "/games" stands at depth 1 itself, and the
        // number as key tells it from other settings there.
        const bool isPath = (depth >= 2 && key.compare("path", Qt::CaseInsensitive) == 0)
                            || (depth == 1 && isNumber(key));
        const QString path = QDir::cleanPath(QString::fromUtf8(value));
        // Numbers and other values that are no absolute path fall out here, as does an empty one.
        if (isPath && QDir::isAbsolutePath(path) && !result.contains(path))
            result << path;
    }
    return result;
}

void LogDiscovery::serve(ScanEnvironment &environment) const
{
    // The functions hold a copy, so they work on after this object is gone. The copy keeps the
    // command line's file and fixed places, but the settings and the disk are read at each call,
    // so a newly chosen log is followed without calling serve() again.
    const LogDiscovery discovery = *this;
    environment.logFilePath = [discovery] { return discovery.logFilePath(); };
    // The replays are those beside the log the scanner follows: no search
    // for it again at every match. `more` passes on whatever else the
    // scanner hands the archive.
    environment.archiveReplay = [discovery](const QString &log, const QString &name,
                                            const QDateTime &ended, const auto &...more) {
        return GameFolders::archiveReplay(name, ended, discovery.documentsOfLog(log), more...);
    };
    environment.replayModified = [discovery](const QString &log) {
        return GameFolders::replayModified(discovery.documentsOfLog(log));
    };
}
