/*
 * Drives a whole Application, windows included, through what it records and shows about the people
 * met in matches: records per account, notes and tags, the players' window, the dossier of a
 * loading match and the note dialog. For each data row, init() sets up a new home folder and local
 * HTTP server. start() then builds an application whose store lies in that folder, so a second
 * start() in the same test reads what the first one wrote. Most tests feed it the six matches of
 * evening() through addEvening(), and the expected numbers are counted from that list. A change to
 * evening() therefore shifts the figures in many tests.
 */
#include "app/application.h"
#include "app/languages.h"
#include "app/mainwindow.h"
#include "app/trayicon.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/playerdirectory.h"
#include "history/playernotes.h"
#include "history/playersmodel.h"
#include "infowindow/infowindow.h"
#include "players/playernotedialog.h"
#include "matchbuilder.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "players/dossierpanel.h"
#include "players/playerswindow.h"
#include "scanner/loadingmatch.h"
#include "store/matchstore.h"
#include "temphome.h"
#include "testservices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

namespace {

// The last two digits matter: participant() builds player ids from them. The last four show up as
// well, since a player without a name is expected to read as "Player …9004".
const QByteArray accountA = "76561198000001001";
const QByteArray accountB = "76561198000001002";
const QByteArray xeno = "76561198000009001";
const QByteArray yara = "76561198000009002";
const QByteArray zed = "76561198000009003";
const QByteArray newcomer = "76561198000009004";

// Builds a player as a match lists them. A team of -1 marks an observer. The accounts and the
// newcomer get no name here, which the dossier test relies on.
Player participant(const QByteArray &steamId, int slot, int team, int race, bool reporter = false)
{
    // The id is 0x100 plus the slot plus eight times the ID's last two digits, in hex: xeno in
    // slot 1 gives 0x100 + 1 + 8, "109". Steps of eight leave room for slots 0 to 7. accountA and
    // xeno both end in 01, so within a match only the slot keeps their ids apart.
    Player player(QString::number(0x100 + slot + steamId.right(2).toInt() * 8, 16),
                  QString::fromLatin1(steamId), QString::number(slot), QStringLiteral("12"));
    player.team = team;
    player.race = race;
    player.simId = 1000 + slot;
    player.isObserver = team == -1;
    player.isReporter = reporter;
    if (steamId == xeno)
        player.name = QStringLiteral("Xeno");
    else if (steamId == yara)
        player.name = QStringLiteral("Yara");
    else if (steamId == zed)
        player.name = QStringLiteral("Zed");
    return player;
}

// The winner is a team number as given to participant(), or -1 when nobody won. The id also sets
// the time, so a higher id means a later match.
Match played(qint64 id, const QString &map, int winner, const QList<Player> &players,
             bool aborted = false)
{
    Match match = MatchBuilder::match(id, players.size(), winner);
    match.map = map;
    match.aborted = aborted;
    // A minute apart, in the order of their numbers.
    match.registeredAt = QDateTime(QDate(2026, 3, 14), QTime(20, 0).addSecs(int(id) * 60));
    // The time is cut to hundredths: match 1 registers at 20:01 and ends at "20:01:00.00". The
    // date stays the same whatever the id, so ids from 240 on would wrap past midnight and sort
    // before the others.
    match.endedAt = match.registeredAt.time().toString(QStringLiteral("HH:mm:ss.zzz")).left(11);
    for (const Player &player : players)
        match.addPlayer(player);
    return match;
}

// Two accounts played here: A against and with Xeno and Yara, B against Xeno.
QVector<Match> evening()
{
    // Xeno plays race 4, 3 and 1 against or beside A, a different one each time, so his most
    // played race is a tie. Yara plays 5 in both of her matches.
    return {
        // A beats Xeno, loses to him, then wins beside him against Yara and Zed.
        played(1, QStringLiteral("2p_mirage"), 0,
               {participant(accountA, 0, 0, 2, true), participant(xeno, 1, 1, 4)}),
        played(2, QStringLiteral("2p_calderis_river"), 1,
               {participant(accountA, 0, 0, 2, true), participant(xeno, 1, 1, 3)}),
        played(3, QStringLiteral("2p_hive_city"), 0,
               {participant(accountA, 0, 0, 2, true), participant(xeno, 1, 0, 1),
                participant(yara, 2, 1, 5), participant(zed, 3, 1, 0)}),
        // B, another Steam account on this machine, beats Xeno.
        played(4, QStringLiteral("2p_mirage"), 0,
               {participant(accountB, 0, 0, 2, true), participant(xeno, 1, 1, 4)}),
        // A and Yara abandon one: a game, neither won nor lost.
        played(5, QStringLiteral("2p_outer_reaches"), -1,
               {participant(accountA, 0, 0, 2, true), participant(yara, 1, 1, 5)}, true),
        // A only watched: nobody met.
        played(6, QStringLiteral("2p_mirage"), 0,
               {participant(accountA, 0, -1, 2, true), participant(zed, 1, 0, 0),
                participant(newcomer, 2, 1, 1)}),
    };
}

// A 2v2 loading: A and Xeno on the first seats, Yara and a stranger on the others.
LoadingMatch loadingTwoVersusTwo()
{
    // Teams and races are still -1 here, so participant() also sets isObserver on all four. The
    // sides the tests expect can only come from the seats and the number of humans: with four,
    // seats 0 and 1 face seats 2 and 3.
    LoadingMatch loading;
    loading.id = 77;
    loading.map = QStringLiteral("2p_hive_city");
    loading.humans = 4;
    loading.players = {participant(accountA, 0, -1, -1, true), participant(xeno, 1, -1, -1),
                       participant(yara, 2, -1, -1), participant(newcomer, 3, -1, -1)};
    // Seat 2 is Yara. The dossier text is expected to carry this as "ranking 31".
    loading.players[2].ranking = 31;
    return loading;
}

// The tooltip label Qt shows, or null.
QLabel *shownTip()
{
    // Qt's tooltip class is private, so it is found by its class name among the top-level widgets.
    // A tooltip that has been hidden may still exist, hence the check for visibility.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}

// What a reader sees of a label's text, the breaks it may wrap at left out.
QString readText(const QLabel *label)
{
    QString text = label->text();
    // With AutoText a label decides by itself whether its text is markup, using the same
    // mightBeRichText() test. Only text that would be laid out as markup goes through a document;
    // plain text keeps its angle brackets.
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return text.remove(QChar(0x200B));
}

// Runs one SQL statement on the file at path, through a connection of its own. The SQLite driver
// executes a single statement per call, so callers split a list first. QVERIFY leaves by a bare
// return, which is why the function returns void.
void alterStore(const QString &path, const QString &statement)
{
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase() is called. Qt warns that the connection is still in use if either of
        // them is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
}

} // namespace

// Qt Test runs the private slots in the order declared here and takes the rows for a test from the
// slot of the same name ending in _data. init() and cleanup() run around each row, not just around
// each test.
class TestPlayers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordPerAccount_data();
    void recordPerAccount();
    void notesSurviveARestart_data();
    void notesSurviveARestart();
    void windowFilters_data();
    void windowFilters();
    void headersFitInEachLanguage_data();
    void headersFitInEachLanguage();
    void windowFollowsTheChosenAccount();
    void openingAPlayerFiltersTheList();
    void dossierOfALoadingMatch();
    void observerIsNeverAnOpponent_data();
    void observerIsNeverAnOpponent();
    void escapeClearsThenCloses();
    void longNoteKeepsTheWindowsWidth_data();
    void longNoteKeepsTheWindowsWidth();
    void noteFromAMatchInDetail();

private:
    // Every call opens the same storePath(), so the application before it should be destroyed
    // first, as the tests do by keeping it in a scope of its own.
    std::unique_ptr<Application> start();
    QString storePath() const { return home->path() + QStringLiteral("/matches.sqlite"); }
    void addEvening(Application &application);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    // Handed to the application by address. As a member it outlives the application, which each
    // test holds in a local variable.
    TestSeams seams;
};

void TestPlayers::init()
{
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    // Registers a default response for the path that match reports go to, so that a report sent
    // during a test is answered by the local server.
    server->setResponse(QByteArrayLiteral("/ostrel/ostrel-report.php"), HttpResponse());
    seams = TestSeams();
}

void TestPlayers::cleanup()
{
    // The application is gone by now, since it was local to the test. The server stops before the
    // folder is removed.
    server.reset();
    home.reset();
}

std::unique_ptr<Application> TestPlayers::start()
{
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.storePath = storePath();
    return std::make_unique<Application>(services);
}

void TestPlayers::addEvening(Application &application)
{
    MatchHistory *history = application.matchHistory();
    const int before = history->count();
    // The matches are not expected in the history at once, so the helper waits up to five seconds
    // for the count to rise by six. Counting from the value before keeps it right for a history
    // that already holds matches.
    history->takeAll(evening());
    QTRY_COMPARE_WITH_TIMEOUT(history->count(), before + evening().size(), 5000);
}

void TestPlayers::recordPerAccount_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QByteArray>("player");
    QTest::addColumn<QList<int>>("against"); // games, wins, losses
    QTest::addColumn<QList<int>>("with");
    // An empty map doubles as the sign that no record at all is expected. The other columns of
    // such a row are not compared.
    QTest::addColumn<QString>("lastMap"); // empty: never met
    QTest::addColumn<int>("mostPlayedRace");

    // Against him are matches 1, won, and 2, lost, giving {2, 1, 1}. Beside him is match 3, won,
    // giving {1, 1, 0} and the last map. His races 4, 3 and 1 tie at one match each, and 1 is
    // expected, which is both the latest and the lowest number.
    QTest::newRow("A against and with Xeno") << accountA << xeno << QList<int>{2, 1, 1}
                                             << QList<int>{1, 1, 0} << QStringLiteral("2p_hive_city") << 1;
    // Match 3 is a win and match 5 was aborted. The aborted one adds to the games but to neither
    // wins nor losses, so the two need not add up to the games, and it still sets the last map.
    QTest::newRow("A against Yara, once abandoned") << accountA << yara << QList<int>{2, 1, 0}
                                                    << QList<int>{0, 0, 0}
                                                    << QStringLiteral("2p_outer_reaches") << 5;
    // Match 6 is later and on another map, but A was an observer there. The last map therefore
    // stays that of match 3, and the games stay at one.
    QTest::newRow("A against Zed; the match watched is no meeting")
        << accountA << zed << QList<int>{1, 1, 0} << QList<int>{0, 0, 0}
        << QStringLiteral("2p_hive_city") << 0;
    QTest::newRow("B against Xeno, apart from A") << accountB << xeno << QList<int>{1, 1, 0}
                                                  << QList<int>{0, 0, 0} << QStringLiteral("2p_mirage") << 4;
    QTest::newRow("B never met Yara") << accountB << yara << QList<int>{0, 0, 0}
                                      << QList<int>{0, 0, 0} << QString() << -1;
    QTest::newRow("the player watched with is not met") << accountA << newcomer << QList<int>{0, 0, 0}
                                                        << QList<int>{0, 0, 0} << QString() << -1;
}

// Records kept match by match as they come agree with those of one pass
// over the stored history at the next start.
void TestPlayers::recordPerAccount()
{
    QFETCH(QByteArray, account);
    QFETCH(QByteArray, player);
    QFETCH(QList<int>, against);
    QFETCH(QList<int>, with);
    QFETCH(QString, lastMap);
    QFETCH(int, mostPlayedRace);

    // The first run builds the records from matches as they arrive, the second from the stored
    // file alone. The application lives inside the loop body, so it is destroyed before the next
    // one opens the store.
    for (int run = 0; run < 2; ++run) {
        const std::unique_ptr<Application> application = start();
        if (run == 0)
            addEvening(*application);
        // On the second run nothing is added, and this wait gives the history time to load before
        // the records are read.
        QTRY_COMPARE_WITH_TIMEOUT(application->matchHistory()->count(), evening().size(), 5000);
        const PlayerRecords::Record *record =
            application->playerDirectory()->records().find(account, player);
        QCOMPARE(record != nullptr, !lastMap.isEmpty());
        if (!record)
            continue;
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the list would otherwise split it into several macro arguments.
        QCOMPARE((QList<int>{record->against.games, record->against.wins, record->against.losses}), against);
        QCOMPARE((QList<int>{record->with.games, record->with.wins, record->with.losses}), with);
        QCOMPARE(record->lastMap, lastMap);
        QCOMPARE(record->mostPlayedRace(), mostPlayedRace);
        application->matchHistory()->flush();
    }
}

void TestPlayers::notesSurviveARestart_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("new file") << QString();
    // The previous version's file has no table for them: it is added.
    QTest::newRow("file of the previous version")
        << QStringLiteral("DROP TABLE player_notes; DROP TABLE replay_pins");
}

void TestPlayers::notesSurviveARestart()
{
    QFETCH(QString, before);
    {
        // Opens the store once so that the file exists with its tables, which the row for the
        // older file then drops. The block closes it again before the file is altered through
        // another connection.
        MatchStore store(storePath());
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
    }
    // For a new file the text is empty and the loop does nothing. Otherwise each DROP TABLE is run
    // by itself.
    for (const QString &statement : before.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        alterStore(storePath(), statement);
    {
        const std::unique_ptr<Application> application = start();
        addEvening(*application);
        PlayerNotes *notes = application->playerNotes();
        QVERIFY(notes->note(yara).isEmpty());
        QSignalSpy changed(notes, &PlayerNotes::changed);
        // Both inputs are untidy on purpose. The note is expected back without its outer spaces.
        // Of the tags "turtle, , Turtle, late game", the blank one goes and so does the second
        // turtle, as case does not count and the first spelling stays.
        QVERIFY(notes->setNote(yara, QStringLiteral(" camps <b>the</b> relic "),
                               PlayerNotes::tagsFromText(QStringLiteral("turtle, , Turtle, late game"))));
        QVERIFY(notes->setNote(zed, QStringLiteral("gone"), {}));
        QVERIFY(notes->setNote(zed, QString(), {})); // removed
        // Removing a note by setting an empty one signals a change like the other two calls do.
        QCOMPARE(changed.count(), 3);
        application->matchHistory()->flush();
    }
    const std::unique_ptr<Application> application = start();
    // Only Yara's note comes back. Zed's was removed before the restart and must not leave an
    // empty entry behind.
    QCOMPARE(application->playerNotes()->all().size(), 1);
    const MatchStore::PlayerNote note = application->playerNotes()->note(yara);
    QCOMPARE(note.note, QStringLiteral("camps <b>the</b> relic"));
    QCOMPARE(note.tags, (QStringList{QStringLiteral("turtle"), QStringLiteral("late game")}));
    // The players' window shows it, as the text it is.
    PlayersWindow *window = application->window()->showPlayersWindow();
    // rowOf() gives a row of the model itself, so the cells are read from the model and not from
    // the sorted and filtered proxy, where the same row number may be another player.
    const int row = window->model()->rowOf(yara);
    QVERIFY(row >= 0);
    QCOMPARE(window->model()->index(row, PlayersModel::NoteColumn).data().toString(),
             QStringLiteral("camps <b>the</b> relic"));
    QCOMPARE(window->model()->index(row, PlayersModel::TagsColumn).data().toString(),
             QStringLiteral("turtle, late game"));
}

void TestPlayers::windowFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown"); // sorted by name

    // These are the three players A has met. The newcomer is missing because A only watched that
    // match.
    const QStringList all{QStringLiteral("Xeno"), QStringLiteral("Yara"), QStringLiteral("Zed")};
    QTest::newRow("nothing typed") << QString() << all;
    QTest::newRow("a name, in any case") << QStringLiteral("xEN") << QStringList{QStringLiteral("Xeno")};
    QTest::newRow("a word of the note") << QStringLiteral("relic") << QStringList{QStringLiteral("Yara")};
    QTest::newRow("markup typed is text") << QStringLiteral("<b>") << QStringList{QStringLiteral("Yara")};
    QTest::newRow("a tag") << QStringLiteral("TURTLE") << QStringList{QStringLiteral("Yara")};
    // Xeno and Yara each match one of the two words, but nobody matches both.
    QTest::newRow("every word must be found") << QStringLiteral("yara xeno") << QStringList();
    QTest::newRow("nobody") << QStringLiteral("nobody") << QStringList();
}

void TestPlayers::windowFilters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    application->playerNotes()->setNote(yara, QStringLiteral("camps <b>the</b> relic"),
                                        {QStringLiteral("turtle")});
    PlayersWindow *window = application->window()->showPlayersWindow();
    // Watches the window's own model for broken model rules, such as wrong row signals, and
    // reports them as test failures while the filter and the sorting are at work.
    QAbstractItemModelTester tester(window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClicks(window->filterEdit(), text);
    // Sorts by name explicitly, so that the comparison does not depend on the order the window
    // opens with.
    window->table()->sortByColumn(PlayersModel::NameColumn, Qt::AscendingOrder);
    QStringList names;
    for (int row = 0; row < window->proxy()->rowCount(); ++row)
        names << window->proxy()->index(row, PlayersModel::NameColumn).data().toString();
    QCOMPARE(names, shown);
}

void TestPlayers::headersFitInEachLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("German") << QStringLiteral("de");
    QTest::newRow("Russian") << QStringLiteral("ru");
}

void TestPlayers::headersFitInEachLanguage()
{
    QFETCH(QString, language);
    // Keeps a copy of the default locale as it was before the language is installed, for the guard
    // below to put back.
    const QLocale before;
    Languages::install(QCoreApplication::instance(), language);
    // The guard also runs when a check below returns early. It is declared before the application,
    // so it runs after the application is destroyed and no window is left to retranslate. Without
    // it the last language would carry over into the later tests, which compare English texts.
    const auto restore = qScopeGuard([&before] {
        const QList<QTranslator *> installed
            = QCoreApplication::instance()->findChildren<QTranslator *>();
        for (QTranslator *translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(before);
    });
    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    PlayersWindow *window = application->window()->showPlayersWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QHeaderView *header = window->table()->horizontalHeader();
    // The last column stretches to the window's edge.
    for (int column = 0; column < header->count() - 1; ++column) {
        const QString title
            = window->table()->model()->headerData(column, Qt::Horizontal).toString();
        // A section narrower than its size hint would cut off its title. The title is given as the
        // message, so a failure names the column.
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(title));
    }
}

void TestPlayers::windowFollowsTheChosenAccount()
{
    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    MainWindow *main = application->window();
    PlayersWindow *window = main->showPlayersWindow();
    // A played most: its record is shown until another account is chosen.
    QCOMPARE(window->model()->account(), accountA);
    // A has met Xeno, Yara and Zed. B has met Xeno alone, hence the single row further down.
    QCOMPARE(window->model()->rowCount(), 3);
    QComboBox *accounts = main->filterBar()->accountBox();
    // The two accounts follow an entry at index 0 that chooses neither of them. Going back to that
    // entry at the end brings A, the account that played most, back.
    QTRY_COMPARE(accounts->count(), 3);
    accounts->setCurrentIndex(accounts->findData(accountB));
    QCOMPARE(window->model()->account(), accountB);
    QCOMPARE(window->model()->rowCount(), 1);
    const QModelIndex xenoRow = window->model()->index(0, PlayersModel::AgainstRecordColumn);
    QCOMPARE(xenoRow.data().toString(), QStringLiteral("1\u20130"));
    accounts->setCurrentIndex(0);
    QCOMPARE(window->model()->account(), accountA);
}

// Enter on a player narrows the main list to the matches with them, and the
// filter bar says so with a button that takes it away.
void TestPlayers::openingAPlayerFiltersTheList()
{
    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    MainWindow *main = application->window();
    main->show();
    MatchFilterProxy *list = matchTableOf(main)->filterProxy();
    QCOMPARE(list->rowCount(), 6);
    PlayersWindow *window = main->showPlayersWindow();
    // The key press below needs an active window and a focused table, so the test waits for
    // activation and not just for the window to appear.
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->filterEdit()->setText(QStringLiteral("xeno"));
    QCOMPARE(window->proxy()->rowCount(), 1);
    window->table()->setCurrentIndex(window->proxy()->index(0, 0));
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_Return);
    QToolButton *player = main->filterBar()->playerButton();
    // isVisibleTo() tells whether the button itself is shown within the main window, whatever the
    // state of that window, which lies behind the players' window at this point.
    QVERIFY(player->isVisibleTo(main));
    QVERIFY(player->text().contains(QStringLiteral("Xeno")));
    // Every match Xeno played in, whichever account met him.
    QCOMPARE(list->rowCount(), 4);
    QCOMPARE(list->matchFilter().player(), xeno);
    player->click();
    QCOMPARE(list->rowCount(), 6);
    QVERIFY(!player->isVisibleTo(main));
}

void TestPlayers::dossierOfALoadingMatch()
{
    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    application->playerNotes()->setNote(yara, QStringLiteral("<b>rushes</b>"), {QStringLiteral("early")});
    MainWindow *main = application->window();
    main->show();
    QSignalSpy told(main, &MainWindow::dossierShown);
    // One notification, filed so that the next match's replaces it.
    QStringList notified;
    TrayIcon::Seams traySeams;
    traySeams.trayAvailable = [] { return false; };
    // Stands in for the desktop's notifications and keeps topic, title and warning flag in one
    // string. It refers to the list above, which must therefore outlive the tray icon. The icon
    // has to exist before the loading match is shown, or it would miss the signal.
    traySeams.notify = [&notified](const QString &title, const QString &, bool warning,
                                   const QString &topic) {
        notified << QStringLiteral("%1 %2 %3").arg(topic, title).arg(int(warning));
    };
    TrayIcon tray(main, traySeams);

    main->showLoadingMatch(loadingTwoVersusTwo());
    DossierPanel *panel = main->dossierPanel();
    QVERIFY(panel->isVisible());
    const Dossier &dossier = panel->dossier();
    // Four players are loading, and the user is not listed.
    QCOMPARE(dossier.players.size(), 3);
    // Opponents first, then the ally.
    QCOMPARE(dossier.players.at(0).steamId, yara);
    QVERIFY(dossier.players.at(0).opponent);
    QCOMPARE(dossier.players.at(1).steamId, newcomer);
    QVERIFY(dossier.players.at(1).opponent);
    QCOMPARE(dossier.players.at(2).steamId, xeno);
    QVERIFY(!dossier.players.at(2).opponent);

    // The labels are matched to players by position, so the indexes below hold only while the
    // panel creates its boxes in the dossier's order.
    const QList<QLabel *> records = panel->findChildren<QLabel *>(QStringLiteral("dossierRecord"));
    QCOMPARE(records.size(), 3);
    // The abandoned match counts among the two games, but the score stays 1–0.
    QCOMPARE(records.at(0)->text(), QStringLiteral("as opponent 2 games, 1\u20130"));
    // The newcomer was in match 6, which A watched, and that does not count as having met.
    QCOMPARE(records.at(1)->text(), QStringLiteral("First meeting"));
    QCOMPARE(records.at(2)->text(),
             QStringLiteral("as opponent 2 games, 1\u20131; as ally 1 game, 1\u20130"));
    const QList<QLabel *> names = panel->findChildren<QLabel *>(QStringLiteral("dossierName"));
    QCOMPARE(names.at(1)->text(), QStringLiteral("Player \u20269004"));
    // The note is shown as the text it is, never laid out.
    bool noteShown = false;
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        noteShown = noteShown || label->text() == QStringLiteral("Note: <b>rushes</b>\nTags: early");
    }
    QVERIFY(noteShown);

    QCOMPARE(told.count(), 1);
    // Topic, title and a warning flag of 0. The title takes "2v2" from four humans and "Hive City"
    // from 2p_hive_city.
    QCOMPARE(notified, QStringList{QStringLiteral("dossier Coming up: 2v2 on Hive City 0")});
    QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("Coming up: 2v2 on Hive City"));
    const QString text = told.at(0).at(1).toString();
    QVERIFY2(text.startsWith(QStringLiteral("Yara (opponent, ranking 31)\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("First meeting")));

    main->endLoadingMatch();
    QVERIFY(!panel->isVisible());
}

// Seats past the humans' are the observers': on neither side, listed last.
void TestPlayers::observerIsNeverAnOpponent_data()
{
    QTest::addColumn<int>("humans");
    QTest::addColumn<QList<QByteArray>>("seats"); // by slot; accountA is the user
    QTest::addColumn<QStringList>("shown");       // the dossier's players, in order

    // With two humans, seats 0 and 1 face each other and Xeno in seat 2 is past them.
    QTest::newRow("1v1 watched")
        << 2 << QList<QByteArray>{accountA, yara, xeno}
        << QStringList{QStringLiteral("Yara: Opponent"), QStringLiteral("Xeno: Observer")};
    QTest::newRow("observer seated first of the listed")
        << 2 << QList<QByteArray>{yara, accountA, xeno}
        << QStringList{QStringLiteral("Yara: Opponent"), QStringLiteral("Xeno: Observer")};
    QTest::newRow("2v2 watched")
        << 4 << QList<QByteArray>{accountA, xeno, yara, newcomer, zed}
        << QStringList{QStringLiteral("Yara: Opponent"), QStringLiteral("Player \u20269004: Opponent"),
                       QStringLiteral("Xeno: Ally"), QStringLiteral("Zed: Observer")};
    // The user sits past the two humans, so there is no side to share: both players count as
    // opponents. The user is not listed either, so no observer appears.
    QTest::newRow("the user watches")
        << 2 << QList<QByteArray>{yara, xeno, accountA}
        << QStringList{QStringLiteral("Yara: Opponent"), QStringLiteral("Xeno: Opponent")};
}

void TestPlayers::observerIsNeverAnOpponent()
{
    QFETCH(int, humans);
    QFETCH(QList<QByteArray>, seats);
    QFETCH(QStringList, shown);
    const std::unique_ptr<Application> application = start();
    MainWindow *main = application->window();
    main->show();
    LoadingMatch loading;
    loading.id = 78;
    loading.map = QStringLiteral("2p_hive_city");
    loading.humans = humans;
    // Each player gets team -1, the observers and the humans alike, so only the seat number can
    // tell them apart.
    for (int slot = 0; slot < seats.size(); ++slot)
        loading.players << participant(seats.at(slot), slot, -1, -1, seats.at(slot) == accountA);

    main->showLoadingMatch(loading);
    DossierPanel *panel = main->dossierPanel();
    QVERIFY(panel->isVisible());
    QStringList seen;
    for (QFrame *box : panel->findChildren<QFrame *>(QStringLiteral("dossierPlayer"))) {
        const QList<QLabel *> labels = box->findChildren<QLabel *>();
        QVERIFY(labels.size() >= 2);
        // The first label in a box holds the name and the second begins with the role. Only the
        // part up to the first comma is kept, as other details may follow it.
        seen << QStringLiteral("%1: %2").arg(readText(labels.at(0)),
                                             readText(labels.at(1)).section(QLatin1Char(','), 0, 0));
    }
    QCOMPARE(seen, shown);
    // Observers come last, so the last expected entry alone tells whether the dossier's text
    // should mention one.
    QCOMPARE(panel->dossier().text().contains(QStringLiteral("(observer, ")),
             shown.last().endsWith(QStringLiteral("Observer")));
}

void TestPlayers::longNoteKeepsTheWindowsWidth_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("tip"); // what the tooltip reads

    QString link = QStringLiteral("https://example.org/replays?match=");
    // Adds one digit at a time, the current length modulo 10, and so stops at exactly 2000
    // characters. At that length the tooltip is expected to show the whole link without an
    // ellipsis.
    while (link.size() < 2000)
        link += QString::number(link.size() % 10);
    QTest::newRow("a pasted link, as long as the dialog takes")
        << link << QStringList() << QStringLiteral("Note: ") + link;
    QString huge;
    huge.reserve(1 << 20);
    // Over a million letters with no place to wrap. The tooltip is expected to stop after 2000 of
    // them and add an ellipsis.
    for (int i = 0; huge.size() < (1 << 20); ++i)
        huge += QChar(QLatin1Char('a' + i % 26));
    QTest::newRow("a megabyte without a space")
        << huge << QStringList() << QStringLiteral("Note: ") + huge.left(2000) + QChar(0x2026);
    QString lines;
    QStringList tipLines;
    for (int i = 0; lines.size() < (1 << 20); ++i) {
        lines += QStringLiteral("line %1\n").arg(i);
        if (i < 40)
            tipLines << QStringLiteral("line %1").arg(i);
    }
    QTest::newRow("a megabyte of lines")
        << lines << QStringList() << QStringLiteral("Note: ") + tipLines.join(QLatin1Char('\n')) + QChar(0x2026);
    // Each of the first tags is 104 characters and its separator two, so the cut at 500 falls 76
    // characters into the fifth tag.
    QStringList tags;
    for (int i = 0; i < 10000; ++i)
        tags << QStringLiteral("tag%1").arg(i) + QString(100, QLatin1Char('t'));
    QTest::newRow("a megabyte of tags")
        << QString() << tags << QStringLiteral("Tags: ") + tags.join(QStringLiteral(", ")).left(500) + QChar(0x2026);
}

// However long a note, the dossier shows its beginning at once, within the
// window's width, with the rest in its tooltip and the note dialog.
void TestPlayers::longNoteKeepsTheWindowsWidth()
{
    QFETCH(QString, note);
    QFETCH(QStringList, tags);
    QFETCH(QString, tip);

    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    MainWindow *main = application->window();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const int width = main->width();
    // The note goes in directly and not through the dialog, which is how texts far longer than the
    // dialog takes get into the store here.
    QVERIFY(application->playerNotes()->setNote(yara, note, tags));
    QSignalSpy told(main, &MainWindow::dossierShown);

    QElapsedTimer clock;
    clock.start();
    main->showLoadingMatch(loadingTwoVersusTwo());
    // A layout change is posted as an event and not carried out at once. Without these two calls
    // the width would be compared before the new texts could have pushed the window wider. The
    // time limit below covers this work too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    DossierPanel *panel = main->dossierPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(main->width(), width);
    // The window may keep its width for now and still demand more at the next resize. The minimum
    // hint shows that, as a long word that cannot wrap would raise it.
    QVERIFY2(main->minimumSizeHint().width() <= width,
             qPrintable(QString::number(main->minimumSizeHint().width())));

    QLabel *shown = panel->findChild<QLabel *>(QStringLiteral("dossierNoteText"));
    QVERIFY(shown);
    QVERIFY2(shown->minimumSizeHint().width() < width / 3, qPrintable(QString::number(shown->minimumSizeHint().width())));
    const QString begins = tip.section(QLatin1Char('\n'), 0, 0).left(60);
    QVERIFY2(readText(shown).startsWith(begins), qPrintable(readText(shown)));
    QVERIFY2(readText(shown).size() < 300, qPrintable(readText(shown)));
    // The shortest of the expected tooltips has 316 characters, so a label under 300 is cut short
    // in each row and must say so.
    QVERIFY(readText(shown).endsWith(QChar(0x2026)));

    // The tooltip holds as much as the note dialog takes, wrapped to a
    // tooltip's size.
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    // Clears any tooltip left over, so that the one found below belongs to this label. The help
    // event is then sent directly, which spares the test moving the pointer and waiting for the
    // hover delay.
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, shown->rect().center(), shown->mapToGlobal(shown->rect().center()));
    QApplication::sendEvent(shown, &hover);
    QLabel *tipLabel = nullptr;
    QVERIFY(QTest::qWaitFor([&tipLabel] { return (tipLabel = shownTip()) != nullptr; }, 5000));
    // The tooltip may contain zero-width spaces where it is allowed to wrap. readText() takes them
    // out, so the rest must match to the character.
    QCOMPARE(readText(tipLabel), tip);
    const QSize screen = main->screen()->geometry().size();
    QVERIFY2(tipLabel->width() <= screen.width() && tipLabel->height() <= 2 * screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(tipLabel->width()).arg(tipLabel->height())));
    QToolTip::hideText();

    // The notification tells the beginning too.
    QCOMPARE(told.count(), 1);
    const QString text = told.at(0).at(1).toString();
    QVERIFY2(text.size() < 2000, qPrintable(QString::number(text.size())));
    QVERIFY(text.contains(begins));
}

// A player's row in a match's detail takes a note, which the players'
// window then shows.
void TestPlayers::noteFromAMatchInDetail()
{
    const std::unique_ptr<Application> application = start();
    addEvening(*application);
    MainWindow *main = application->window();
    // Match 1 is A against Xeno.
    InfoWindow *info = main->showInfo(Match::keyFor(1));
    QVERIFY(info);
    auto *list = info->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY(list);
    QListWidgetItem *row = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(InfoWindow::SteamIdRole).toString().toLatin1() == xeno)
            row = list->item(i);
    }
    QVERIFY(row);
    // The action is triggered without naming a player, so the row has to be the current one first.
    list->setCurrentItem(row);
    auto *action = list->findChild<QAction *>(QStringLiteral("playerNoteAction"));
    QVERIFY(action);
    // This call has to return while the dialog is still open. A dialog that ran its own event loop
    // here would hold the test up before it could type anything.
    action->trigger();
    PlayerNoteDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = info->findChild<PlayerNoteDialog *>()) != nullptr);
    // From the keyboard: Tab leaves the note for the tags, typing no tab.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->noteEdit()->setFocus();
    QTRY_VERIFY(dialog->noteEdit()->hasFocus());
    QTest::keyClick(dialog->noteEdit(), Qt::Key_Tab);
    QTRY_VERIFY(dialog->tagsEdit()->hasFocus());
    QVERIFY(!dialog->noteEdit()->toPlainText().contains(QLatin1Char('\t')));
    dialog->noteEdit()->setPlainText(QStringLiteral("walls early"));
    dialog->tagsEdit()->setText(QStringLiteral("eldar, eldar"));
    dialog->accept();
    // Read straight after accept(), so the dialog must have stored the note by the time that call
    // returns. The tag typed twice is kept once.
    const MatchStore::PlayerNote note = application->playerNotes()->note(xeno);
    QCOMPARE(note.note, QStringLiteral("walls early"));
    QCOMPARE(note.tags, QStringList{QStringLiteral("eldar")});
    PlayersWindow *window = main->showPlayersWindow();
    QCOMPARE(window->model()->index(window->model()->rowOf(xeno), PlayersModel::NoteColumn).data().toString(),
             QStringLiteral("walls early"));
}

// Escape empties the search first, then closes the window.
void TestPlayers::escapeClearsThenCloses()
{
    const std::unique_ptr<Application> application = start();
    PlayersWindow *window = application->window()->showPlayersWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->filterEdit()->setFocus();
    QTest::keyClicks(window->filterEdit(), QStringLiteral("xe"));
    QTest::keyClick(window->filterEdit(), Qt::Key_Escape);
    // The first Escape must be used up by clearing the text. If it also reached the window, the
    // window would close and the next check would fail.
    QCOMPARE(window->filterEdit()->text(), QString());
    QVERIFY(window->isVisible());
    QTest::keyClick(window->filterEdit(), Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
}

// Supplies main() with a QApplication, which the windows need. The moc file is included afterwards
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPlayers)
#include "tst_players.moc"
