// Every text a player reads goes through the translator: with a
// pseudo-translation loaded (each text of the sources as "⟦text⟧", built at
// build time), the windows, menus, dialogs, bars and lists carry the marks
// everywhere but in the outside data they show. And the translations keep
// the placeholders of their sources; complete they are once the translators
// are done (the translations_complete test).

#include "app/desktopshell.h"
#include "app/languages.h"
#include "app/mainwindow.h"
#include "app/messagebar.h"
#include "app/settingsdialog.h"
#include "analysis/localformat.h"
#include "history/matchhistory.h"
#include "history/replaylibrary.h"
#include "infowindow/infowindow.h"
#include "infowindow/listdelegate.h"
#include "scanner/mapnames.h"
#include "temphome.h"
#include "testservices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QScopeGuard>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// These must match the marks that pseudots puts around each text.
const QChar open(0x27e6);
const QChar close(0x27e7);

// The fixture's outside data: what the game, Steam and the player name.
const QString userName = QStringLiteral("Aldric");
const QString rivalName = QStringLiteral("Tessaly");
const QString hiveCity = QStringLiteral("2p_hive_city");
const QString mirage = QStringLiteral("2p_mirage");

// Builds a finished two-player match between the fixture's names. The reporter is in team 0 and
// the rival in team 1, so winner 0 means the reporter won and winner 1 that the rival did.
Match played(qint64 id, const QString &map, bool won)
{
    Match m;
    m.id = id;
    m.humans = 2;
    m.map = map;
    m.frames = 6000;
    m.finished = true;
    m.reporterWon = won;
    m.winner = won ? 0 : 1;
    // The id sets the minute, so small ids give different end times: id 1 ends at 20:01, id 4 at
    // 20:04. From 60 on the minutes repeat.
    m.endDateTime = QDateTime(QDate(2026, 12, 10), QTime(20, int(id % 60)));
    // The ".00" is copied as it stands, so id 1 gives "20:01:00.00".
    m.endedAt = m.endDateTime.time().toString(QStringLiteral("hh:mm:ss.00"));
    Player you(QStringLiteral("a1"), QStringLiteral("76561198000000001"), QStringLiteral("0"),
               QStringLiteral("1000"));
    you.team = 0;
    you.race = 3;
    you.simId = 1000;
    you.isObserver = false;
    you.isReporter = true;
    you.name = userName;
    Player other(QStringLiteral("b2"), QStringLiteral("76561198000000002"), QStringLiteral("1"),
                 QStringLiteral("-1"));
    other.team = 1;
    other.race = 4;
    other.simId = 1001;
    other.isObserver = false;
    other.name = rivalName;
    m.addPlayer(you);
    m.addPlayer(other);
    return m;
}

// One text found on screen, with where it was found for the failure message.
struct Shown
{
    QString where;
    QString text;
};

// The rule: a text shown is marked, but for outside data. What is left once
// the marked parts are taken out (marks may nest: a marked text filled in
// with another) and the fixture's names, maps, ids and paths are taken out
// must hold no letter: digits, dates, times, durations, punctuation and the
// marks that isolate names are all that may stay.
class Rule
{
public:
    // Pieces of text that may appear unmarked. They are removed as exact, case-sensitive
    // substrings, so each spelling that can show up needs its own entry.
    QStringList outside;

    // Keeps the characters found at depth 0, then cuts the outside data from them. A closing mark
    // at depth 0 goes into the rest, so the depth never falls below 0. "⟦Team 1⟧ - won" leaves " -
    // won".
    QString unmarkedRest(QString text) const
    {
        QString rest;
        int depth = 0;
        for (const QChar c : text) {
            if (c == open)
                ++depth;
            else if (c == close && depth > 0)
                --depth;
            else if (depth == 0)
                rest += c;
        }
        // Longest first, so that a name is not cut by a shorter one inside it.
        QStringList data = outside;
        std::sort(data.begin(), data.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &item : qAsConst(data)) {
            if (!item.isEmpty())
                rest.remove(item);
        }
        return rest;
    }

    // An empty text passes, which lets the collectors below append tooltips and names without
    // first checking that they are set.
    bool holds(const QString &text) const
    {
        const QString rest = unmarkedRest(text);
        for (const QChar c : rest) {
            if (c.isLetter())
                return false;
        }
        return true;
    }
};

// Markup is not text: a tooltip's <p style=...> around a path, say.
QString plain(const QString &text)
{
    // Only text that looks like markup goes through the document, because reading plain text as
    // HTML would change its white space and line breaks.
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Widgets that Qt makes and names itself, which Qt's own translation covers:
// the calendar of a date edit, the buttons of a tab bar that scroll, the
// standard buttons of a dialog.
bool qtsOwn(const QWidget *widget)
{
    // Climbs from the widget to its window. The "w != widget" tests exempt what lies inside a spin
    // box, tab bar or button box but not that widget itself, so its own tooltip and accessible
    // name are still checked. A calendar is exempt together with its contents.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QCalendarWidget *>(w)
            || (w != widget && qobject_cast<const QAbstractSpinBox *>(w))
            || (w != widget && qobject_cast<const QTabBar *>(w))
            || (w != widget && qobject_cast<const QDialogButtonBox *>(w)))
            return true;
        // Tested after the checks above, so the window itself is still looked at. Going further
        // would let a dialog be exempted because of where its parent sits in another window.
        if (w->isWindow())
            break;
    }
    return false;
}

// Reads the column headers, row headers and cells of the model's top level. A role without data
// gives an empty string, which the rule accepts. The position goes into each entry so that a
// failure names the cell.
void collectModel(const QAbstractItemModel *model, const QString &where, QList<Shown> *found)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
            found->append({where + QStringLiteral(" column %1 header").arg(column),
                           model->headerData(column, Qt::Horizontal, role).toString()});
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        found->append({where + QStringLiteral(" row %1 header").arg(row),
                       model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString()});
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            found->append({where + QStringLiteral(" cell %1,%2").arg(row).arg(column),
                           model->data(index, Qt::DisplayRole).toString()});
            found->append({where + QStringLiteral(" cell %1,%2 tooltip").arg(row).arg(column),
                           model->data(index, Qt::ToolTipRole).toString()});
        }
    }
}

// Descends into submenus and adds each action's object name to the path, so a failure reads like a
// route through the menus. An action without a tooltip of its own reports one made from its text,
// so that is checked too.
void collectActions(const QList<QAction *> &actions, const QString &where, QList<Shown> *found)
{
    for (const QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString name = where + QLatin1Char('/') + action->objectName();
        found->append({name + QStringLiteral(" text"), action->text()});
        found->append({name + QStringLiteral(" tooltip"), action->toolTip()});
        if (action->menu()) {
            found->append({name + QStringLiteral(" menu title"), action->menu()->title()});
            collectActions(action->menu()->actions(), name, found);
        }
    }
}

// Takes only what this one widget holds; collectWindow calls it for each descendant. The casts are
// separate ifs rather than a chain, so a widget is tested against each kind and adds the texts of
// those that fit.
void collectWidget(const QWidget *widget, QList<Shown> *found)
{
    if (qtsOwn(widget))
        return;
    const QString where = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                          + widget->objectName();
    // The title of a widget inside a window is not displayed, so it is left out.
    if (widget->isWindow())
        found->append({where + QStringLiteral(" title"), widget->windowTitle()});
    found->append({where + QStringLiteral(" tooltip"), widget->toolTip()});
    found->append({where + QStringLiteral(" accessible name"), widget->accessibleName()});
    found->append({where + QStringLiteral(" accessible description"), widget->accessibleDescription()});
    if (auto *label = qobject_cast<const QLabel *>(widget))
        found->append({where + QStringLiteral(" text"), label->text()});
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        found->append({where + QStringLiteral(" text"), button->text()});
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        found->append({where + QStringLiteral(" title"), box->title()});
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        found->append({where + QStringLiteral(" placeholder"), edit->placeholderText()});
    if (auto *combo = qobject_cast<const QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i) {
            found->append({where + QStringLiteral(" item %1").arg(i), combo->itemText(i)});
            found->append({where + QStringLiteral(" item %1 tooltip").arg(i),
                           combo->itemData(i, Qt::ToolTipRole).toString()});
        }
    }
    if (auto *tabs = qobject_cast<const QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            found->append({where + QStringLiteral(" tab %1").arg(i), tabs->tabText(i)});
            found->append({where + QStringLiteral(" tab %1 tooltip").arg(i), tabs->tabToolTip(i)});
        }
    }
    if (auto *menu = qobject_cast<const QMenu *>(widget))
        found->append({where + QStringLiteral(" menu title"), menu->title()});
    // A table's header views are item views on the same model, so the same cells can be listed
    // again under the header's class name.
    if (auto *view = qobject_cast<const QAbstractItemView *>(widget))
        collectModel(view->model(), where, found);
    collectActions(widget->actions(), where, found);
}

// The search for children is recursive and also finds dialogs parented to the window. Those are
// top-level widgets too, so the caller can meet them twice.
void collectWindow(const QWidget *window, QList<Shown> *found)
{
    collectWidget(window, found);
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (const QWidget *child : children)
        collectWidget(child, found);
}

// The placeholders of a text: %1 to %99 and %n (or %Ln), each as often as it comes.
QStringList placeholders(const QString &text)
{
    // Matches "%1", "%12", "%n" and "%Ln". After a percent sign at most two digits are taken, so
    // "%123" counts as "%12".
    static const QRegularExpression placeholder(QStringLiteral("%(\\d{1,2}|L?n)"));
    QStringList found;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    // Sorting lets a translation change the word order while repeats still count: "%2 of %1, %2"
    // gives "%1", "%2", "%2".
    found.sort();
    return found;
}

// One message of a translation source, as readTs finds it.
struct Entry
{
    QString context;
    QString source;
    // Set from the type attribute alone, so an entry can be unfinished although its text is filled
    // in.
    bool unfinished = false;
    QStringList translations; // one, or one a plural form
};

// Reads the messages of a .ts file in file order. The error string must not be null and is written
// only on failure, so the caller passes an empty one and checks it before using the entries: after
// a parse error the list holds what was read up to there.
QVector<Entry> readTs(const QString &path, QString *error)
{
    QVector<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    // Goes through the tokens one by one and reacts only to two element names, so the levels
    // around them need no loops of their own. It relies on a context's name coming before its
    // messages.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Entry entry;
            entry.context = context;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    entry.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    // Taken before the text is read, since moving the reader on drops the
                    // attributes.
                    const QString type = xml.attributes().value(QLatin1String("type")).toString();
                    entry.unfinished = type == QLatin1String("unfinished");
                    QString text;
                    bool forms = false;
                    // The content is either plain text or a row of numerusform elements, and
                    // readElementText would report child elements as an error, so the tokens are
                    // read by hand up to the closing tag.
                    while (!xml.atEnd()) {
                        xml.readNext();
                        if (xml.isCharacters()) {
                            text += xml.text();
                        } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                            forms = true;
                            entry.translations << xml.readElementText();
                        } else if (xml.isEndElement() && xml.name() == QLatin1String("translation")) {
                            break;
                        }
                    }
                    // With plural forms the gathered text is only the white space between them, so
                    // it is dropped. An empty translation element without forms still adds one
                    // empty string, which placeholdersKept passes over and translationsComplete
                    // reports.
                    if (!forms)
                        entry.translations << text;
                } else {
                    xml.skipCurrentElement();
                }
            }
            entries << entry;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

// Returns full paths. The folder is fixed at build time, and a missing or empty one gives an empty
// list, which placeholdersKept_data turns into a failure.
QStringList translationFiles()
{
    const QDir folder(QStringLiteral(OSTREL_TS_DIR));
    QStringList files;
    const QStringList names = folder.entryList({QStringLiteral("ostrel-reporter_*.ts")}, QDir::Files);
    for (const QString &name : names)
        files << folder.filePath(name);
    return files;
}

} // namespace

// Qt Test runs the slots in the order declared, each one once for every row its _data slot adds.
// They share one process, and with it the default locale, the installed translators and the
// settings folder, so a test that changes the locale or the translators has to put them back for
// the next one.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextIsTranslatable();
    void languageNames_data();
    void languageNames();
    void languageChoice();
    void windowFormatsFollowTheLanguage_data();
    void windowFormatsFollowTheLanguage();
    void installFollowsTheChoice();
    void countsTakeTheLanguagesPlural_data();
    void countsTakeTheLanguagesPlural();
    void menuKeysUniqueInEachLanguage_data();
    void menuKeysUniqueInEachLanguage();
    void placeholdersKept_data();
    void placeholdersKept();
    void translationsComplete_data();
    void translationsComplete();

private:
    // A member, so that the folder lasts through all the tests and is deleted with the test
    // object.
    QTemporaryDir settingsDir;
};

void TestTranslations::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    // Affects only settings objects made afterwards, so it has to come before the first test. The
    // plain QSettings objects below then work in the temporary folder where the platform lets this
    // path be set.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
}

// Opens the main window, message bar, detail window, statistics and settings with the
// pseudo-translation loaded, collects their texts and holds each against the rule. Failures are
// gathered, so one run lists them together.
void TestTranslations::everyTextIsTranslatable()
{
    auto *pseudo = new QTranslator(this);
    QVERIFY2(pseudo->load(QStringLiteral(OSTREL_PSEUDO_QM)), OSTREL_PSEUDO_QM);
    // Has to happen before any widget is built, because texts set in a constructor are translated
    // at that moment.
    QVERIFY(QCoreApplication::installTranslator(pseudo));

    // Made before the application, which is given the log path inside it and looks for its folders
    // through HOME.
    TempHome home;
    home.createGameFolders();
    HttpServer server;
    QVERIFY(server.start());
    serveCurrentVersion(server);
    server.setResponse(QByteArrayLiteral("/ostrel/ostrel-report.php"), HttpResponse());
    // The callbacks in the services keep a pointer to this object, so it is declared before the
    // application and is destroyed after it.
    TestSeams seams;
    Application::Services services = testServices(server.url(), home.logFile(), &seams);
    // The log problem goes to the window's message bar, as for a player.
    services.showError = nullptr;
    Application application(services);
    MainWindow &window = *application.window();
    // As main() does: the form's title is a placeholder.
    window.setWindowTitle(MainWindow::tr("Vantor - Recent Matches"));
    MatchHistory *history = application.matchHistory();
    // Ids 1 to 3 are played on one map and id 4 on the other, and only id 2 is lost, so the lists
    // and statistics have two maps and both results to show.
    for (int id = 1; id <= 4; ++id)
        history->take(played(id, id <= 3 ? hiveCity : mirage, id != 2));
    history->flush();
    // With an empty table the check below would pass without having looked at any cell.
    QCOMPARE(matchTableOf(&window)->model()->rowCount(), 4);
    QSettings settings;
    // A build without a league address: the status bar says so, the settings ask for one.
    DesktopShell shell(&window, &settings, QUrl(QStringLiteral("http://league.invalid")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This English text is not among the outside data, apart from the path, so the test passes
    // only if no collected text shows these words without marks.
    window.errorString(QStringLiteral("Cannot open log file: ") + home.logFile());
    QTRY_VERIFY(window.messageBar()->isVisible());

    // The first cell's text serves as the key that opens the detail window for that match.
    const QString key = matchTableOf(&window)->model()->index(0, 0).data().toString();
    InfoWindow *info = window.showInfo(key);
    QVERIFY(info);
    window.showStatisticsWindow();
    auto *statistics = window.findChild<QWidget *>(QStringLiteral("statisticsWindow"));
    QVERIFY(statistics);
    auto *tabs = statistics->findChild<QTabWidget *>();
    QVERIFY(tabs);
    // Every tab once, so that each fills its table.
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // Running the event loop after each switch lets work queued by the switch happen before
        // the texts are collected.
        tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    SettingsDialog *dialog = shell.openSettings();
    QVERIFY(dialog);
    // The statistics are computed a moment after they are asked for.
    QTRY_VERIFY(!statistics->findChild<QLabel *>(QStringLiteral("statisticsSummary"))->text().isEmpty());

    Rule rule;
    // The log path is listed with native and with plain separators, and each map by its raw and
    // its display name, because removal needs the exact spelling.
    rule.outside << userName << rivalName << hiveCity << mirage << mapDisplayName(hiveCity)
                 << mapDisplayName(mirage) << QStringLiteral("76561198000000001")
                 << QStringLiteral("76561198000000002")
                 << QDir::toNativeSeparators(home.logFile()) << home.logFile()
                 // Left as they are: the example address and the log's file name
                 // in the settings, a sample file name and address.
                 << QStringLiteral("https://league.example.org") << QStringLiteral("warnings.txt");
    for (int row = 0; row < history->count(); ++row)
        rule.outside << history->at(row).matchKey();
    // Each language by its own name, in the language choice.
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("ru")})
        rule.outside << Languages::ownName(code);

    QList<Shown> found;
    // Includes windows that are not visible at the moment, so their texts are held to the rule as
    // well.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *top : windows)
        collectWindow(top, &found);
    // Painted, not held by a widget: the ranks and headings of the detail window.
    found.append({QStringLiteral("rank"), ListDelegate::rankText(QStringLiteral("1000"))});
    // "1000" and "-1" are the rank values that the two players in played() carry.
    found.append({QStringLiteral("unranked"), ListDelegate::rankText(QStringLiteral("-1"))});
    found.append({QStringLiteral("heading"), InfoWindow::headingText(0, 0, true)});
    found.append({QStringLiteral("observers heading"), InfoWindow::headingText(-1, 0, false)});

    QStringList unmarked;
    // Markup is stripped before the rule is applied, otherwise the letters in tag names would
    // count as unmarked text. The place goes in front of the text, so the failure says where to
    // look.
    for (const Shown &shown : qAsConst(found)) {
        const QString text = plain(shown.text);
        if (!rule.holds(text))
            unmarked << shown.where + QStringLiteral(": \"") + text + QLatin1Char('"');
    }
    // A dialog with a parent is collected both as a top-level widget and as a descendant of its
    // parent window.
    unmarked.removeDuplicates();
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("not translatable:\n")
                                            + unmarked.join(QLatin1Char('\n'))));
    // The pseudo-translation is what the windows show.
    for (const QWidget *shownWindow : {static_cast<QWidget *>(&window), static_cast<QWidget *>(info),
                                       statistics, static_cast<QWidget *>(dialog)})
        QVERIFY2(shownWindow->windowTitle().startsWith(open), qPrintable(shownWindow->windowTitle()));

    // The rule itself: unmarked words fail it, outside data and marked words pass.
    QVERIFY(!rule.holds(QStringLiteral("Won")));
    // The marked part drops out and " - won" is left, whose letters break the rule.
    QVERIFY(!rule.holds(open + QStringLiteral("Team 1") + close + QStringLiteral(" - won")));
    // The depth runs 1, 2, 1, 0, so only the date and time are left. A plain on/off flag would end
    // the marked part at the first closing mark.
    QVERIFY(rule.holds(open + QStringLiteral("Reported at ") + open + QStringLiteral("x") + close
                       + close + QStringLiteral(" 2026-12-10 20:01")));
    // The names are removed as outside data. The direction isolates around them, U+2068 and
    // U+2069, stay in the rest but are not letters.
    QVERIFY(rule.holds(QChar(0x2068) + userName + QChar(0x2069) + open + QStringLiteral(" vs ") + close
                       + QChar(0x2068) + rivalName + QChar(0x2069)));

    // Closes the dialog by its cancel path. The pseudo-translation is then uninstalled because
    // later tests, such as languageChoice, compare plain English texts.
    dialog->reject();
    QCoreApplication::removeTranslator(pseudo);
}

void TestTranslations::languageNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("English");
    QTest::newRow("German") << QStringLiteral("de") << QStringLiteral("Deutsch");
    QTest::newRow("Russian") << QStringLiteral("ru") << QString::fromUtf8("\u0420\u0443\u0441\u0441\u043a\u0438\u0439");
}

// Checks two things for each code: that it is offered as a language, and that its own name is
// spelt in that language. On failure the message lists the codes that were found.
void TestTranslations::languageNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    // Found from the translations built in, English being the program's own.
    QVERIFY2(Languages::available().contains(code), qPrintable(Languages::available().join(QLatin1Char(' '))));
    QCOMPARE(Languages::ownName(code), name);
}

// Follows the stored choice through two dialogs: "de" is preset, "ru" is chosen and kept, then the
// system default removes the entry.
void TestTranslations::languageChoice()
{
    TempHome home;
    QSettings settings;
    // Earlier tests use the same settings folder, so the test starts by emptying it.
    settings.clear();
    settings.setValue(Languages::settingsKey, QStringLiteral("de"));
    SettingsDialog dialog(&settings, SettingsDialog::Options());
    auto *box = dialog.findChild<QComboBox *>(QStringLiteral("languageBox"));
    QVERIFY(box);
    // The first entry stands for the system's language and carries an empty code. The last step
    // below relies on it being at index 0.
    QCOMPARE(box->itemText(0), QStringLiteral("System default"));
    QCOMPARE(box->itemData(0).toString(), QString());
    QCOMPARE(box->currentText(), QStringLiteral("Deutsch"));
    auto *note = dialog.findChild<QLabel *>(QStringLiteral("languageNote"));
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("The language changes at the next start."));
    // The dialog is never shown, so isVisible() would be false in any case. isHidden() tells
    // whether the note itself has been hidden.
    QVERIFY(note->isHidden());

    // Another language is said to come at the next start, and kept.
    box->setCurrentIndex(box->findData(QStringLiteral("ru")));
    QVERIFY(!note->isHidden());
    dialog.accept();
    // The settings object given to the dialog is read back, so this shows that accepting wrote the
    // code and that Languages::chosen reads the same key.
    QCOMPARE(settings.value(Languages::settingsKey).toString(), QStringLiteral("ru"));
    QCOMPARE(Languages::chosen(settings), QStringLiteral("ru"));

    // The system's language again: nothing kept.
    SettingsDialog again(&settings, SettingsDialog::Options());
    auto *systemBox = again.findChild<QComboBox *>(QStringLiteral("languageBox"));
    QVERIFY(systemBox);
    systemBox->setCurrentIndex(0);
    again.accept();
    // The key has to be gone, not just empty: this asks for its absence, and chosen() then returns
    // an empty code.
    QVERIFY(!settings.contains(Languages::settingsKey));
    QCOMPARE(Languages::chosen(settings), QString());
}

// English expects the year-first form with a 24-hour clock, not the month-first form common in the
// United States. German and Russian differ in the length of the year but share the decimal comma.
void TestTranslations::windowFormatsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("number");
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("2026-03-13 23:59")
                             << QStringLiteral("0.67");
    QTest::newRow("German") << QStringLiteral("de") << QStringLiteral("13.03.26 23:59")
                            << QStringLiteral("0,67");
    QTest::newRow("Russian") << QStringLiteral("ru") << QStringLiteral("13.03.2026 23:59")
                             << QStringLiteral("0,67");
}

void TestTranslations::windowFormatsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, dateTime);
    QFETCH(QString, number);
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    // Both results are computed before the old locale comes back and compared only afterwards. A
    // failed QCOMPARE leaves the function at once and would otherwise leave the foreign locale in
    // place for later tests.
    const QString shownDateTime = LocalFormat::dateTime(QDateTime(QDate(2026, 3, 13), QTime(23, 59)));
    const QString shownNumber = LocalFormat::number(2.0 / 3.0, 2);
    QLocale::setDefault(before);
    QCOMPARE(shownDateTime, dateTime);
    QCOMPARE(shownNumber, number);
}

void TestTranslations::countsTakeTheLanguagesPlural_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("archive");
    QTest::newRow("English, one") << QStringLiteral("en") << 1 << QStringLiteral("1 replay, ");
    QTest::newRow("English, many") << QStringLiteral("en") << 2 << QStringLiteral("2 replays, ");
    QTest::newRow("German, one") << QStringLiteral("de") << 1 << QStringLiteral("1 Replay, ");
    QTest::newRow("German, many") << QStringLiteral("de") << 2 << QStringLiteral("2 Replays, ");
    // Russian picks the form by the last digits: 21 ends in 1 and takes the singular, 3 takes the
    // form for 2 to 4, and 11 takes the third form although it ends in 1.
    QTest::newRow("Russian, 21") << QStringLiteral("ru") << 21 << QStringLiteral("21 реплей, ");
    QTest::newRow("Russian, 3") << QStringLiteral("ru") << 3 << QStringLiteral("3 реплея, ");
    QTest::newRow("Russian, 11") << QStringLiteral("ru") << 11 << QStringLiteral("11 реплеев, ");
    // 1234 ends in 4 but not in 14, so it takes the same form as 3. The locale also groups the
    // thousands, with a no-break space that the expected text has to contain.
    QTest::newRow("Russian, 1 234")
        << QStringLiteral("ru") << 1234 << QStringLiteral("1\u00a0234 реплея, ");
}

void TestTranslations::countsTakeTheLanguagesPlural()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, archive);
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    QTranslator translator;
    // The English rows run without a translation file, so they check the text the program gives by
    // itself.
    if (language != QLatin1String("en")) {
        QVERIFY(translator.load(QStringLiteral(":/i18n/ostrel-reporter_") + language
                                + QStringLiteral(".qm")));
        QCoreApplication::installTranslator(&translator);
    }
    const QString shown = ReplayLibrary::archiveText(count, 3000000);
    QCoreApplication::removeTranslator(&translator);
    QLocale::setDefault(before);
    // Only the count and its noun are compared; what follows the comma does not matter here.
    QVERIFY2(shown.startsWith(archive), qPrintable(shown));
}

// Installs German, notes the results, undoes the installation and only then compares, so a failed
// comparison cannot leave German active for the tests that follow.
void TestTranslations::installFollowsTheChoice()
{
    const QLocale before;
    Languages::install(QCoreApplication::instance(), QStringLiteral("de"));
    const QLocale::Language language = QLocale().language();
    // Qt's own texts come in the language too.
    const QString ctrl = QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText);
    // The installed translators are found as children of the application object. Translators with
    // another parent, such as the pseudo-translation, are not touched.
    const QList<QTranslator *> installed = QCoreApplication::instance()->findChildren<QTranslator *>();
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(before);
    QCOMPARE(language, QLocale::German);
    QCOMPARE(ctrl, QStringLiteral("Strg+F"));
}

// The rows come from the languages the program offers, so a newly added one is checked without a
// change here.
void TestTranslations::menuKeysUniqueInEachLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &code : Languages::available())
        QTest::newRow(qPrintable(code)) << code;
}

// Alt and a letter reach every menu of the window and every entry of a menu,
// one letter for one entry, in each language.
void TestTranslations::menuKeysUniqueInEachLanguage()
{
    QFETCH(QString, language);
    const QLocale before;
    Languages::install(QCoreApplication::instance(), language);
    // The checks below can return early, so the clean-up sits in a guard that runs on each way
    // out. It is declared before the application and window and therefore runs after they are
    // destroyed, so they never lose their translators while in use.
    const auto uninstall = qScopeGuard([&before] {
        const QList<QTranslator *> installed = QCoreApplication::instance()->findChildren<QTranslator *>();
        for (QTranslator *translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(before);
    });
    TempHome home;
    home.createGameFolders();
    HttpServer server;
    QVERIFY(server.start());
    serveCurrentVersion(server);
    TestSeams seams;
    Application application(testServices(server.url(), home.logFile(), &seams));
    MainWindow &window = *application.window();
    QSettings settings;
    DesktopShell shell(&window, &settings, QUrl(QStringLiteral("http://league.invalid")));

    // Maps each key to the text that took it first, so that a clash names both entries. QVERIFY2
    // returns from this lambda only, not from the test.
    const auto checkKeys = [](const QList<QAction *> &entries, const QString &where) {
        QHash<QKeySequence, QString> taken;
        for (const QAction *entry : entries) {
            // A separator has no text to choose, and a hidden entry cannot be reached, so its
            // letter may be used by another.
            if (entry->isSeparator() || !entry->isVisible())
                continue;
            // "&File" gives Alt+F, while a text without a marked letter gives an empty sequence
            // and fails the next check.
            const QKeySequence key = QKeySequence::mnemonic(entry->text());
            QVERIFY2(!key.isEmpty(), qPrintable(where + QStringLiteral(": no key for ") + entry->text()));
            QVERIFY2(!taken.contains(key),
                     qPrintable(where + QStringLiteral(": ") + taken.value(key) + QStringLiteral(" and ")
                                + entry->text() + QStringLiteral(" share ") + key.toString()));
            taken.insert(key, entry->text());
        }
    };
    const QList<QAction *> menus = window.menuBar()->actions();
    checkKeys(menus, QStringLiteral("menu bar"));
    // A failure inside the lambda does not stop the test by itself; without this check it would go
    // on to the menus.
    if (QTest::currentTestFailed())
        return;
    for (const QAction *menu : menus) {
        // The next line uses the menu, so an entry of the bar without one has to stop the test
        // here.
        QVERIFY(menu->menu());
        checkKeys(menu->menu()->actions(), menu->text());
        if (QTest::currentTestFailed())
            return;
    }
}

// One row for each translation file, also used by translationsComplete_data. Requiring two files
// makes a wrong folder fail here instead of leaving the tests without rows.
void TestTranslations::placeholdersKept_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = translationFiles();
    QVERIFY(files.size() >= 2);
    for (const QString &path : files)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void TestTranslations::placeholdersKept()
{
    QFETCH(QString, path);
    QString error;
    const QVector<Entry> entries = readTs(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!entries.isEmpty());
    // Collected over the whole file, so that a translator sees the wrong entries together and not
    // one for each run.
    QStringList wrong;
    for (const Entry &entry : entries) {
        const QStringList wanted = placeholders(entry.source);
        for (const QString &translation : entry.translations) {
            // Not translated yet: the source is shown, with its placeholders.
            if (translation.isEmpty())
                continue;
            QStringList have = placeholders(translation);
            // A plural form for one may say "one" instead of %n.
            for (const QString &count : {QStringLiteral("%n"), QStringLiteral("%Ln")}) {
                // For a source "%n file(s)" the form "one file" has no placeholder, so "%n" is
                // added and the lists agree. This holds only for entries with several forms and
                // only for the count: a lost "%1" is still reported.
                if (entry.translations.size() > 1 && wanted.contains(count)
                    && !have.contains(count)) {
                    have << count;
                    have.sort();
                }
            }
            // Both lists are sorted, so this catches a missing placeholder, an extra one and a
            // wrong number of repeats, but not a different order.
            if (have != wanted)
                wrong << entry.context + QStringLiteral(": \"") + entry.source + QStringLiteral("\" -> \"")
                             + translation + QLatin1Char('"');
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestTranslations::translationsComplete_data()
{
    // Both tests go through the same files.
    placeholdersKept_data();
}

void TestTranslations::translationsComplete()
{
    // Translations may lag behind during normal work, so the test is skipped unless this variable
    // is set. Its value does not matter.
    if (!qEnvironmentVariableIsSet("OSTREL_TRANSLATIONS_COMPLETE"))
        QSKIP("run by the translations_complete test");
    QFETCH(QString, path);
    QString error;
    const QVector<Entry> entries = readTs(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!entries.isEmpty());
    QStringList missing;
    for (const Entry &entry : entries) {
        // One empty form is enough: a Russian entry with two of its three forms filled in still
        // counts as missing.
        bool empty = entry.translations.isEmpty();
        for (const QString &translation : entry.translations)
            empty = empty || translation.isEmpty();
        if (entry.unfinished || empty)
            missing << entry.context + QStringLiteral(": ") + entry.source;
    }
    // The texts the sources hold now, not only those the file last kept.
    QSet<QString> kept;
    // The unit separator keeps the two parts apart; joined directly, "ab" with "c" and "a" with
    // "bc" would give the same key. The context belongs to the key because the same source text in
    // two contexts is translated separately.
    for (const Entry &entry : entries)
        kept.insert(entry.context + QLatin1Char('\x1f') + entry.source);
    // The error string can be used again because it was just found to be empty.
    const QVector<Entry> current = readTs(QStringLiteral(OSTREL_SOURCES_TS), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!current.isEmpty());
    // Catches texts added to the program since the translation file was last updated, which the
    // first loop cannot see. The hint in the message tells them apart from entries that only lack
    // a translation.
    for (const Entry &entry : current) {
        if (!kept.contains(entry.context + QLatin1Char('\x1f') + entry.source))
            missing << entry.context + QStringLiteral(": ") + entry.source
                           + QStringLiteral(" (not in the file: run the update_translations target)");
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 not translated:\n")
                                               .arg(missing.size())
                                               .arg(entries.size())
                                           + missing.join(QLatin1Char('\n'))));
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
