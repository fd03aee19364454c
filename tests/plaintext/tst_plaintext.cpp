// Names, maps and answers from outside are shown as they are, never laid out
// as markup: in the list's tooltips, the detail window, the statistics
// window and the message bar.
#include "app/messagebar.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/plaintext.h"
#include "history/steamprofiles.h"
#include "infowindow/infowindow.h"
#include "matchbuilder.h"
#include "matchlist/matchtable.h"
#include "scanner/match.h"
#include "statisticswindow/statisticswindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Bigger than any screen when laid out as markup.
const int hugeWidth = 3000;
// The picture in matchList_data() asks for 12000 by 12000, so it breaks both bounds as soon as
// something lays it out. The other names stay small even as markup and are caught by comparing the
// text that can be read.
const int hugeHeight = 1000;

// What the view asks its delegate for (public in the base class only).
int hintForRow(const QAbstractItemView *view, int row)
{
    // Called through the base class, the virtual function still reaches the view's own version.
    return view->sizeHintForRow(row);
}

int hintForColumn(const QAbstractItemView *view, int column)
{
    return view->sizeHintForColumn(column);
}

// The tooltip label Qt shows, or null.
QLabel *shownTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The class of the tooltip label is private to Qt and can only be recognised by its name.
        // The label may exist while hidden, hence the second condition.
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}

// What a reader sees of a label's text, whether Qt lays it out or not.
QString readText(const QLabel *label)
{
    // Follows Qt's own choice: a label set to AutoText is laid out as soon as its text looks like
    // markup.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    // Markup that gets laid out loses its tags: "<b>x</b>" reads as "x" and no longer contains the
    // name, while "&lt;b&gt;x&lt;/b&gt;" reads as "<b>x</b>" and does.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Hovers `widget` at `pos` and returns the tooltip shown, or null.
QLabel *hover(QWidget *widget, const QPoint &pos)
{
    // The old tooltip must be gone before the new one is asked for; Qt hides it with a delay, and
    // otherwise the loop below could return the tip of the item hovered before.
    QToolTip::hideText();
    static_cast<void>(QTest::qWaitFor([] { return !shownTip(); }, 5000));
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    QLabel *tip = nullptr;
    // A timeout is not an error here: the caller gets null and decides.
    static_cast<void>(QTest::qWaitFor([&tip] { return (tip = shownTip()) != nullptr; }, 5000));
    return tip;
}

// The tooltip of the item at `index` shows the text as it is, small.
void checkItemTip(QAbstractItemView *view, const QModelIndex &index, const QString &name)
{
    const QString tipText = index.data(Qt::ToolTipRole).toString();
    // An item whose tooltip lacks the name passes without a check. The callers therefore count or
    // look for the name themselves, so that a view that shows it nowhere does not pass.
    if (!tipText.contains(name))
        return;
    // Tooltip events of an item view go to its viewport, and visualRect() is in the viewport's
    // coordinates. The item must be in view, which is why the table tests scroll to it first.
    QLabel *tip = hover(view->viewport(), view->visualRect(index).center());
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but the caller
    // carries on with the next item.
    QVERIFY2(tip, qPrintable(tipText));
    QVERIFY2(readText(tip).contains(name), qPrintable(readText(tip)));
    QVERIFY2(tip->sizeHint().width() < hugeWidth && tip->sizeHint().height() < hugeHeight,
             qPrintable(QStringLiteral("%1x%2").arg(tip->sizeHint().width()).arg(tip->sizeHint().height())));
}

// The name must be readable with its tags, and the label must not ask for the space that laid out
// markup would take.
void checkLabel(const QLabel *label, const QString &name)
{
    QVERIFY2(readText(label).contains(name), qPrintable(label->text()));
    QVERIFY(label->sizeHint().width() < hugeWidth);
    QVERIFY(label->sizeHint().height() < hugeHeight);
}

// Checks the tooltip of every cell and then the sizes the view's delegate asks for, since a
// delegate that lays out markup shows in the row heights and column widths.
void checkTable(QTableView *view, const QString &name)
{
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QModelIndex index = view->model()->index(row, column);
            view->scrollTo(index);
            checkItemTip(view, index, name);
        }
        QVERIFY(hintForRow(view, row) < hugeHeight);
    }
    for (int column = 0; column < view->model()->columnCount(); ++column)
        QVERIFY(hintForColumn(view, column) < hugeWidth);
}

// The name is used for the map and for the second player, so both ways into the windows are
// covered by one match. The first player gets a plain name, which sets the two apart.
Match markupMatch(const QString &name)
{
    Match match = MatchBuilder::match(0x4242, 2, 1,
                                      {QStringLiteral("76561198000000001 1000 0 R"),
                                       QStringLiteral("76561198000000002 1001 1 -")});
    match.map = name;
    match.players[0].name = QStringLiteral("Me");
    match.players[1].name = name;
    return match;
}

} // namespace

// The last four tests share one set of names. Qt Test looks for a data function named after each
// test, so three of them just pass the call on to matchList_data().
class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void toolTipText_data();
    void toolTipText();
    void elided_data();
    void elided();
    void breakable_data();
    void breakable();
    void matchList_data();
    void matchList();
    void infoWindow_data() { matchList_data(); }
    void infoWindow();
    void statisticsWindow_data() { matchList_data(); }
    void statisticsWindow();
    void messageBar_data() { matchList_data(); }
    void messageBar();
};

void TestPlainText::elided_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");

    const QString cut(QChar(0x2026));
    QTest::newRow("short, kept") << QStringLiteral("walls early") << 20 << 1 << QStringLiteral("walls early");
    QTest::newRow("as long as allowed") << QStringLiteral("walls") << 5 << 1 << QStringLiteral("walls");
    // The ellipsis comes on top of the length: five characters are kept and a sixth is added.
    QTest::newRow("cut") << QStringLiteral("walls early") << 5 << 1 << QStringLiteral("walls") + cut;
    // The first six characters are "walls " with a space at the end, which is dropped before the
    // ellipsis.
    QTest::newRow("cut after a space") << QStringLiteral("walls early") << 6 << 1 << QStringLiteral("walls") + cut;
    QTest::newRow("one line: breaks read as spaces")
        << QStringLiteral("a\nb\r\nc\td") << 20 << 1 << QStringLiteral("a b c d");
    // "\r\n" counts as one break and comes out as "\n". Three lines are there and three are
    // allowed, so nothing is cut and no ellipsis appears.
    QTest::newRow("lines kept") << QStringLiteral("a\r\nb\nc") << 20 << 3 << QStringLiteral("a\nb\nc");
    // Seven characters would fit into 20; here the number of lines alone causes the cut.
    QTest::newRow("lines cut") << QStringLiteral("a\nb\nc\nd") << 20 << 2 << QStringLiteral("a\nb") + cut;
    // The emoji takes two UTF-16 units, so the text is 4 long. A cut at 3 would leave half of it,
    // so the cut moves back to 2.
    QTest::newRow("never half a pair")
        << QStringLiteral("ab\U0001F600") << 3 << 1 << QStringLiteral("ab") + cut;
    // An empty text stays empty and gets no ellipsis.
    QTest::newRow("nothing") << QString() << 5 << 1 << QString();
}

void TestPlainText::elided()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, lines);
    QFETCH(QString, expected);
    QCOMPARE(PlainText::elided(text, length, lines), expected);
}

void TestPlainText::breakable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // '|' for a break

    QTest::newRow("short words") << QStringLiteral("no wall here") << QStringLiteral("no wall here");
    // A break after each full four characters, and none after the last, shorter piece.
    QTest::newRow("a long run") << QStringLiteral("abcdefghij") << QStringLiteral("abcd|efgh|ij");
    // The run before the space has only three letters; counting begins anew after it, so the break
    // falls after "defg".
    QTest::newRow("a space starts again") << QStringLiteral("abc defgh") << QStringLiteral("abc defg|h");
    // Four UTF-16 units would end in the middle of the emoji; the break has to wait until after
    // its second half.
    QTest::newRow("a pair stays whole")
        << QStringLiteral("abc\U0001F600d") << QStringLiteral("abc\U0001F600|d");
    // The accent is a character of its own that combines with the "d" before it. A break after
    // four would part them.
    QTest::newRow("a mark stays with its letter")
        << QStringLiteral("abcd\u0301ef") << QStringLiteral("abcd\u0301|ef");
}

void TestPlainText::breakable()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Breaks are zero-width spaces, which cannot be seen in the expected texts; the bar stands in
    // for them. All rows use runs of four.
    QCOMPARE(PlainText::breakable(text, 4), QString(expected).replace(QLatin1Char('|'), QChar(0x200B)));
}

void TestPlainText::toolTipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unchanged");

    QTest::newRow("plain") << QStringLiteral("Anna\nSteam id 7656") << true;
    QTest::newRow("a picture") << QStringLiteral("<img width=12000 height=12000>") << false;
    QTest::newRow("bold") << QStringLiteral("<b>x</b>") << false;
    // The text itself contains "&lt;". Shown as rich text without escaping it would read "<b>", so
    // it has to be changed as well.
    QTest::newRow("an entity") << QStringLiteral("&lt;b&gt;") << false;
    QTest::newRow("a lone less-than") << QStringLiteral("a < b") << false;
}

void TestPlainText::toolTipText()
{
    QFETCH(QString, text);
    QFETCH(bool, unchanged);

    const QString tip = PlainText::toolTip(text);
    // Together with the branches below, this means that a changed tooltip must be rich text: one
    // that is not rich has to equal the input.
    QCOMPARE(tip == text, unchanged);
    // Qt takes it as rich text only when it was made so on purpose, and
    // then it reads as the text.
    if (Qt::mightBeRichText(tip)) {
        QTextDocument document;
        document.setHtml(tip);
        QCOMPARE(document.toPlainText(), text);
    } else {
        QCOMPARE(tip, text);
    }
    // The other way to keep a text plain: inert() may add only word joiners (U+2060), which are
    // invisible. Taking them out must give back the input exactly.
    const QString inert = PlainText::inert(text);
    QVERIFY(!Qt::mightBeRichText(inert));
    QCOMPARE(QString(inert).remove(QChar(0x2060)), text);
}

void TestPlainText::matchList_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a huge picture") << QStringLiteral("<img width=12000 height=12000>");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("a table") << QStringLiteral("<table><tr><td>x</td></tr></table>");
}

void TestPlainText::matchList()
{
    QFETCH(QString, name);

    // The order of these declarations matters: each object is given a pointer to the one before
    // and is destroyed ahead of it.
    SteamProfiles profiles;
    MatchHistory history(nullptr, nullptr, &profiles);
    MatchListModel model(&history);
    MatchTable table;
    table.setListModel(&model);
    table.resize(1200, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Taken after the table is on screen, so the row arrives through the model's signals. The next
    // line waits for it.
    history.take(markupMatch(name));
    QTRY_COMPARE(table.model()->rowCount(), 1);

    int tips = 0;
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        const QModelIndex index = table.model()->index(0, column);
        table.scrollTo(index);
        if (index.data(Qt::ToolTipRole).toString().contains(name))
            ++tips;
        checkItemTip(&table, index, name);
        // The cells are drawn as plain text: a cell is as wide as its text.
        QVERIFY(hintForColumn(&table, column) < hugeWidth);
    }
    QVERIFY(tips > 0); // the players' and the map's tooltips name it
    QVERIFY(hintForRow(&table, 0) < hugeHeight);
}

void TestPlainText::infoWindow()
{
    QFETCH(QString, name);

    const Match match = markupMatch(name);
    InfoWindow window(match);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Found by object name, here and in the tests below; renaming a widget in the window breaks
    // the lookup.
    auto *mapName = window.findChild<QLabel *>(QStringLiteral("mapNameLabel"));
    QVERIFY(mapName);
    checkLabel(mapName, name);
    QLabel *tip = hover(mapName, mapName->rect().center());
    QVERIFY(tip);
    QVERIFY2(readText(tip).contains(name), qPrintable(tip->text()));
    QVERIFY(tip->sizeHint().width() < hugeWidth);

    auto *list = window.findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY(list);
    bool listed = false;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // The list must show the name exactly, with nothing added or removed, in at least one row.
        listed = listed || index.data().toString() == name;
        checkItemTip(list, index, name);
        QVERIFY(hintForRow(list, row) < hugeHeight);
    }
    QVERIFY(listed);
    QVERIFY(hintForColumn(list, 0) < hugeWidth);
    // Covers labels not named here as well, so one added to the window later is held to the same
    // bounds.
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        QVERIFY2(label->sizeHint().width() < hugeWidth, qPrintable(label->objectName()));
        QVERIFY2(label->sizeHint().height() < hugeHeight, qPrintable(label->objectName()));
    }
}

void TestPlainText::statisticsWindow()
{
    QFETCH(QString, name);

    SteamProfiles profiles;
    MatchHistory history(nullptr, nullptr, &profiles);
    MatchListModel model(&history);
    MatchFilterProxy proxy;
    proxy.setListModel(&model);
    history.take(markupMatch(name));
    QTRY_COMPARE(proxy.rowCount(), 1);

    StatisticsWindow window(&proxy);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.refresh();
    auto *opponents = window.findChild<QTableView *>(QStringLiteral("opponentTable"));
    QVERIFY(opponents);
    // Waits for the rows, as they need not be there when refresh() returns.
    QTRY_VERIFY(opponents->model()->rowCount() > 0);
    bool shown = false;
    for (int row = 0; row < opponents->model()->rowCount(); ++row) {
        for (int column = 0; column < opponents->model()->columnCount(); ++column) {
            const QModelIndex index = opponents->model()->index(row, column);
            shown = shown || index.data().toString().contains(name);
        }
    }
    QVERIFY(shown);
    // Every table of the window, the opponents' and the maps' among them.
    auto *tabs = window.findChild<QTabWidget *>();
    QVERIFY(tabs);
    int checked = 0;
    for (int page = 0; page < tabs->count(); ++page) {
        // Only the current page is visible, and a tooltip can be tried only on a visible table.
        tabs->setCurrentIndex(page);
        for (QTableView *view : tabs->widget(page)->findChildren<QTableView *>()) {
            QTRY_VERIFY(view->isVisible());
            ++checked;
            checkTable(view, name);
        }
        // findChildren() looks below the page but leaves out the page itself, so a tab that is
        // directly a table needs this second look.
        if (auto *view = qobject_cast<QTableView *>(tabs->widget(page))) {
            QTRY_VERIFY(view->isVisible());
            ++checked;
            checkTable(view, name);
        }
    }
    // Keeps the loop from passing with few or no tables found.
    QVERIFY(checked >= 4);
}

void TestPlainText::messageBar()
{
    QFETCH(QString, name);

    MessageBar bar;
    // The name goes into both the message and its details, which are shown by two separate labels.
    // The first argument is the key by which entry() finds the message below.
    bar.showMessage(QStringLiteral("report"), QStringLiteral("Report not sent: ") + name,
                    QStringLiteral("The league answered: ") + name);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QWidget *entry = bar.entry(QStringLiteral("report"));
    QVERIFY(entry);
    auto *text = entry->findChild<QLabel *>(QStringLiteral("messageText"));
    QVERIFY(text);
    checkLabel(text, name);
    // The message label also has a tooltip, and that has to show the name as text too.
    QLabel *tip = hover(text, text->rect().center());
    QVERIFY(tip);
    QVERIFY2(readText(tip).contains(name), qPrintable(tip->text()));
    QVERIFY(tip->sizeHint().width() < hugeWidth);
    QVERIFY(tip->sizeHint().height() < hugeHeight);
    auto *details = entry->findChild<QLabel *>(QStringLiteral("messageDetails"));
    QVERIFY(details);
    checkLabel(details, name);
}

// Widgets need a full QApplication, which this macro sets up.
QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
