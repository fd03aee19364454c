#include "languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

// The translations are a static library's resources: named here, they are linked in.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

const QString prefix = QStringLiteral("ostrel-reporter_");
const QString folder = QStringLiteral(":/i18n");

// Qt's own texts (the buttons of a message box, a file dialog): beside the
// program on Windows, where the package brings them, else where Qt keeps them.
QString qtTranslationsPath()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

} // namespace

namespace Languages {

const QString settingsKey = QStringLiteral("language");

QStringList available()
{
    initTranslationResources();
    QStringList codes{QStringLiteral("en")};
    const QStringList files = QDir(folder).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files,
                                                      QDir::Name);
    for (const QString &file : files) {
        const QString code = file.mid(prefix.size()).chopped(3);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    return codes;
}

QString ownName(const QString &code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::C)
        return code;
    if (locale.language() == QLocale::English)
        return QStringLiteral("English");
    QString name = locale.nativeLanguageName();
    if (!name.isEmpty())
        name = locale.toUpper(name.left(1)) + name.mid(1);
    return name.isEmpty() ? code : name;
}

QString chosen(const QSettings &settings)
{
    return settings.value(settingsKey).toString().trimmed();
}

void install(QCoreApplication *application, const QString &choice)
{
    initTranslationResources();
    const QLocale locale = choice.isEmpty() ? QLocale::system() : QLocale(choice);
    if (!choice.isEmpty())
        QLocale::setDefault(locale);
    // English is what the program is written in: no translation, even when
    // the system names other languages after it.
    const QString first = locale.uiLanguages().value(0);
    auto *own = new QTranslator(application);
    if (!first.startsWith(QLatin1String("en")) && locale.language() != QLocale::C
        && own->load(locale, QStringLiteral("ostrel-reporter"), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    auto *qt = new QTranslator(application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsPath()))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace Languages
