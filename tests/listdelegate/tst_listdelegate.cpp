/*
 * Paints single rows with ListDelegate into an off-screen image and judges the result by its
 * pixels. makeItem builds a model item with chosen roles, paintRow draws it at a fixed place on a
 * white image, and inkBounds or colours then report where ink of a given colour lies or which
 * colours occur. Expected text positions come from textInk, which draws the same words with plain
 * QPainter calls, so they follow the metrics of the font in use. The measuring relies on flat,
 * distinct colours and on text without antialiasing. Size hints and the ranking text are checked
 * without painting.
 */
#include "infowindow/infowindow.h"
#include "infowindow/listdelegate.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {

// Pixels are compared for exact equality, so the background, both pictures and both text colours
// must all differ from one another.
const QRgb background = qRgb(255, 255, 255);
const QRgb pictureColour = qRgb(0, 0, 255);
const QRgb avatarColour = qRgb(255, 0, 0);
const QRgb wonColour = qRgb(33, 100, 33);
const QRgb lostColour = qRgb(100, 33, 33);
// The row sits inside a larger image, so that painting outside it shows.
const QRect rowRect(20, 10, 300, 55);

// NoDecoration leaves the role unset, NullPixmap fills it with an empty pixmap, and NotAPicture
// fills it with a string. Layout expects the same result from all three: no picture and no room
// kept for one.
enum Decoration { NoDecoration, NullPixmap, NotAPicture, Picture };

// The caller owns the returned item until it passes it to a model's appendRow, which takes it
// over. No won flag is set here, so a test that wants the winners' colour must add WonRole itself.
QStandardItem *makeItem(const QString &name, const QString &ranking, Decoration decoration,
                        const QSize &pictureSize = QSize(55, 55), bool avatar = false)
{
    auto *item = new QStandardItem;
    if (avatar) {
        QPixmap picture(55, 55);
        picture.fill(QColor(avatarColour));
        item->setData(picture, InfoWindow::AvatarRole);
    }
    item->setData(name, Qt::DisplayRole);
    item->setData(ranking, InfoWindow::RankingRole);
    switch (decoration) {
    case NoDecoration:
        break;
    case NullPixmap:
        item->setData(QPixmap(), Qt::DecorationRole);
        break;
    case NotAPicture:
        item->setData(QStringLiteral("race_ork"), Qt::DecorationRole);
        break;
    case Picture: {
        QPixmap picture(pictureSize);
        picture.fill(QColor(pictureColour));
        item->setData(picture, Qt::DecorationRole);
        break;
    }
    }
    return item;
}

QFont testFont()
{
    // Aliased text of a fixed size: every text pixel has the pen's colour.
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not change with the screen's resolution.
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage paintRow(const QModelIndex &index, QStyle::State state = QStyle::State_Enabled)
{
    QImage image(rowRect.right() + 20, rowRect.bottom() + 20, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(testFont());

    QStyleOptionViewItem option;
    option.rect = rowRect;
    option.state = state;
    // The font is given to both the painter and the option, so the text is the same whichever of
    // them the delegate draws with.
    option.font = testFont();
    ListDelegate delegate;
    delegate.paint(&painter, option, index);
    return image;
}

// The smallest rectangle within `area` that holds every pixel of `colour`, or
// (with an invalid colour) every pixel that is not background.
QRect inkBounds(const QImage &image, const QRect &area, QRgb colour = 0)
{
    // Uniting a null rectangle with another gives the other, so the first hit sets the bounds.
    // Without a hit the result stays null, which callers test with isNull().
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Colour 0 can stand for "any ink" because qRgb sets the alpha to 255 and so never
            // yields 0.
            const bool ink = colour ? pixel == colour : pixel != background;
            if (ink)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Where the ink of `text` lands when drawn into `box` with `flags`.
QRect textInk(const QString &text, const QRect &box, int flags)
{
    // The image has the same size as the one in paintRow, so the bounds found in the two can be
    // compared directly.
    QImage image(rowRect.right() + 20, rowRect.bottom() + 20, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(testFont());
    painter.setPen(Qt::black);
    painter.drawText(box, flags, text);
    painter.end();
    return inkBounds(image, image.rect());
}

QSet<QRgb> colours(const QImage &image, const QRect &area)
{
    QSet<QRgb> found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found.insert(image.pixel(x, y));
    // With the background taken out, text in one colour leaves a set of exactly one entry, and an
    // empty area leaves an empty set.
    found.remove(background);
    return found;
}

// The rows of the two text lines, right of where a picture may be.
QRect nameArea(int indent)
{
    return QRect(QPoint(rowRect.left() + indent, rowRect.top()),
                 QPoint(rowRect.right(), rowRect.top() + 26));
}

QRect rankArea(int indent)
{
    return QRect(QPoint(rowRect.left() + indent, rowRect.top() + 27), rowRect.bottomRight());
}

} // namespace

// Lets QVariant carry the enum, which the Decoration column in layout_data and its QFETCH need. It
// has to stand at global scope, outside the unnamed namespace. The size hint table gets by without
// it because it stores plain ints.
Q_DECLARE_METATYPE(Decoration)

class TestListDelegate : public QObject
{
    Q_OBJECT

private slots:
    void sizeHintFitsTheFont_data();
    void sizeHintFitsTheFont();
    void rankText_data();
    void rankText();
    void layout_data();
    void layout();
    void reporterMarked();
    void heading();
    void textColour_data();
    void textColour();
    void longNameIsCut();
    void stateLeavesNoMarkButFocus();
    void paintsNothingOutsideRow();
};

void TestListDelegate::sizeHintFitsTheFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("decoration");
    QTest::addColumn<QRect>("optionRect");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("height");  // 0: two lines of the font and a margin

    QTest::newRow("plain") << QStringLiteral("Hugo") << int(Picture) << QRect(0, 0, 100, 20) << 12
                           << 48;
    // Neither the 400 letters nor the 900 x 300 rectangle may change the hint: it stays at 200 x
    // 48, as in the plain row.
    QTest::newRow("long name, no picture")
        << QString(400, QLatin1Char('W')) << int(NoDecoration) << QRect(0, 0, 900, 300) << 12 << 48;
    QTest::newRow("empty") << QString() << int(NullPixmap) << QRect() << 12 << 48;
    QTest::newRow("large font") << QStringLiteral("Hugo") << int(Picture) << QRect() << 30 << 0;
}

void TestListDelegate::sizeHintFitsTheFont()
{
    QFETCH(QString, name);
    QFETCH(int, decoration);
    QFETCH(QRect, optionRect);
    QFETCH(int, pixelSize);
    QFETCH(int, height);

    QStandardItemModel model;
    model.appendRow(makeItem(name, QStringLiteral("1500"), Decoration(decoration)));
    QStyleOptionViewItem option;
    option.rect = optionRect;
    option.font = testFont();
    option.font.setPixelSize(pixelSize);
    // Worked out here because it depends on the metrics of the font at hand: a font 35 pixels
    // high, for instance, gives 2 * 35 + 8 = 78.
    if (height == 0)
        height = 2 * QFontMetrics(option.font).height() + 8;
    ListDelegate delegate;
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(200, height));
    // The hint must also work without an item, since an invalid index has no data to offer.
    QCOMPARE(delegate.sizeHint(option, QModelIndex()), QSize(200, height));
}

void TestListDelegate::rankText_data()
{
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<QString>("text");

    QTest::newRow("ranked") << QStringLiteral("1500") << QStringLiteral("rank: 1500");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("rank: 0");
    QTest::newRow("minus one") << QStringLiteral("-1") << QStringLiteral("unranked");
    // The lowest 32-bit integer: any negative number means unranked, not just -1.
    QTest::newRow("far below zero") << QStringLiteral("-2147483648") << QStringLiteral("unranked");
    QTest::newRow("empty") << QString() << QStringLiteral("rank: ");
    // A leading minus is not enough to count as negative; text that is no number is shown as it
    // came.
    QTest::newRow("not a number") << QStringLiteral("-x") << QStringLiteral("rank: -x");
}

void TestListDelegate::rankText()
{
    QFETCH(QString, ranking);
    QFETCH(QString, text);
    QCOMPARE(ListDelegate::rankText(ranking), text);
}

void TestListDelegate::layout_data()
{
    QTest::addColumn<Decoration>("decoration");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("pictureBounds"); // relative to the row
    // The text starts 10 pixels in when there is no picture, and 60 further for each one shown: 70
    // with one, 130 with both.
    QTest::addColumn<int>("indent");
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<bool>("avatar");

    QTest::newRow("race icon") << Picture << QSize(55, 55) << QRect(5, 0, 55, 55) << 70
                               << QStringLiteral("1500") << false;
    QTest::newRow("race icon and avatar") << Picture << QSize(55, 55) << QRect(5, 0, 55, 55) << 130
                                          << QStringLiteral("1500") << true;
    QTest::newRow("avatar alone") << NoDecoration << QSize() << QRect() << 70
                                  << QStringLiteral("1500") << true;
    QTest::newRow("unranked") << Picture << QSize(55, 55) << QRect(5, 0, 55, 55) << 70
                              << QStringLiteral("-1") << false;
    // Shrunk into the row's height; the window scales its pictures into 55 x 55
    // beforehand, so none is wider than that.
    QTest::newRow("taller picture shrinks")
        << Picture << QSize(80, 110) << QRect(5, 0, 40, 55) << 70 << QStringLiteral("1500")
        << false;
    // A small picture is not enlarged. It is centred in height only: (55 - 20) / 2 gives 17, and
    // the left offset stays 5.
    QTest::newRow("smaller picture centred")
        << Picture << QSize(20, 20) << QRect(5, 17, 20, 20) << 70 << QStringLiteral("1500")
        << false;
    QTest::newRow("null pixmap") << NullPixmap << QSize() << QRect() << 10
                                 << QStringLiteral("1500") << false;
    QTest::newRow("no decoration")
        << NoDecoration << QSize() << QRect() << 10 << QStringLiteral("1500") << false;
    QTest::newRow("decoration not a picture")
        << NotAPicture << QSize() << QRect() << 10 << QStringLiteral("1500") << false;
    QTest::newRow("empty ranking") << NoDecoration << QSize() << QRect() << 10 << QString()
                                   << false;
}

void TestListDelegate::layout()
{
    QFETCH(Decoration, decoration);
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, pictureBounds);
    QFETCH(int, indent);
    QFETCH(QString, ranking);
    QFETCH(bool, avatar);

    QStandardItemModel model;
    // The item has no won flag, so its text is painted in the losers' colour. The last check of
    // this test looks for that colour left of the indent.
    model.appendRow(makeItem(QStringLiteral("Hugo"), ranking, decoration, pictureSize, avatar));
    const QImage image = paintRow(model.index(0, 0));

    // The whole image is searched, not just the expected place, so a misplaced picture is found
    // too.
    const QRect picture = inkBounds(image, image.rect(), pictureColour);
    if (pictureBounds.isNull())
        QVERIFY(picture.isNull());
    else
        QCOMPARE(picture, pictureBounds.translated(rowRect.topLeft()));
    // The Steam picture stands right of the race icon, never over it.
    const QRect steam = inkBounds(image, image.rect(), avatarColour);
    // With both pictures the indent is 130 and the avatar starts at 65, five pixels after the race
    // icon, which ends at 59. Alone, with an indent of 70, it starts at 5 and takes the icon's
    // place.
    if (avatar)
        QCOMPARE(steam, QRect(indent - 65, 0, 55, 55).translated(rowRect.topLeft()));
    else
        QVERIFY(steam.isNull());

    // Two lines, each as high as the font, centred in the row: the name on
    // the bottom of its box, the ranking 2 pixels below; both from the indent
    // to 10 pixels before the right edge.
    const int line = QFontMetrics(testFont()).height();
    const int top = rowRect.top() + qMax(2, (rowRect.height() - 2 * line - 2) / 2);
    const int left = rowRect.left() + indent;
    const QRect nameBox(QPoint(left, top), QPoint(rowRect.right() - 10, top + line - 1));
    const QRect rankBox(QPoint(left, top + line + 2),
                        QPoint(rowRect.right() - 10, rowRect.bottom()));
    const QRect name = inkBounds(image, nameArea(indent));
    const QRect rank = inkBounds(image, rankArea(indent));
    // textInk draws in black and the delegate in its own colour. That does not matter here,
    // because just the bounds of the ink are compared.
    QCOMPARE(name, textInk(QStringLiteral("Hugo"), nameBox, Qt::AlignLeft | Qt::AlignBottom));
    QCOMPARE(rank, textInk(ListDelegate::rankText(ranking), rankBox, Qt::AlignLeft));
    // Nothing of the name is cut: it is as tall as when drawn with room to spare.
    QCOMPARE(name.height(), textInk(QStringLiteral("Hugo"), rowRect, Qt::AlignLeft).height());
    // Nothing but the picture left of the indent.
    QVERIFY(
        inkBounds(image, QRect(rowRect.left(), rowRect.top(), indent, rowRect.height()), lostColour)
            .isNull());
}

void TestListDelegate::textColour_data()
{
    QTest::addColumn<QVariant>("won");
    QTest::addColumn<QRgb>("colour");

    QTest::newRow("team won") << QVariant(true) << wonColour;
    QTest::newRow("team lost") << QVariant(false) << lostColour;
    QTest::newRow("no won flag") << QVariant() << lostColour;
}

void TestListDelegate::textColour()
{
    QFETCH(QVariant, won);
    QFETCH(QRgb, colour);

    QStandardItemModel model;
    QStandardItem *item = makeItem(QStringLiteral("Hugo"), QStringLiteral("1500"), Picture);
    // An invalid value is not stored, so the "no won flag" row really leaves the role unset.
    if (won.isValid())
        item->setData(won, InfoWindow::WonRole);
    model.appendRow(item);
    const QImage image = paintRow(model.index(0, 0));

    // An area that starts at 70 excludes the race icon. Comparing whole sets fails on a second
    // colour as well as on missing text.
    QCOMPARE(colours(image, nameArea(70)), QSet<QRgb>{colour});
    QCOMPARE(colours(image, rankArea(70)), QSet<QRgb>{colour});
}

void TestListDelegate::longNameIsCut()
{
    QStandardItemModel model;
    model.appendRow(
        makeItem(QString(200, QLatin1Char('W')), QString(200, QLatin1Char('9')), NoDecoration));
    const QImage image = paintRow(model.index(0, 0));
    // The row's right edge is 319, so the text box ends at 309. The name may stop a little short
    // of that, between 280 and 309, depending on how many letters fit before the ellipsis; the
    // ranking must reach 309 exactly.
    const QRect name = inkBounds(image, nameArea(10));
    const QRect rank = inkBounds(image, rankArea(10));
    // The name ends in an ellipsis within its box; the ranking is cut at it.
    QVERIFY2(name.right() <= rowRect.right() - 10 && name.right() > rowRect.right() - 40,
             qPrintable(QString::number(name.right())));
    QCOMPARE(rank.right(), rowRect.right() - 10);
}

void TestListDelegate::reporterMarked()
{
    QStandardItemModel model;
    model.appendRow(makeItem(QStringLiteral("Hugo"), QStringLiteral("1500"), Picture));
    QStandardItem *you = makeItem(QStringLiteral("Hugo"), QStringLiteral("1500"), Picture);
    you->setData(true, InfoWindow::ReporterRole);
    model.appendRow(you);
    const QRect plain = inkBounds(paintRow(model.index(0, 0)), nameArea(70));
    // The second item is painted at the same place as the first, since paintRow uses rowRect
    // whatever the index, so the two bounds can be compared.
    const QRect marked = inkBounds(paintRow(model.index(1, 0)), nameArea(70));
    // The extra width is measured in bold with the shorter " (yo", which leaves some slack for
    // blank space around the glyphs.
    QFont bold = testFont();
    bold.setBold(true);
    // "Hugo (you)" in bold, where the others have their name alone.
    QVERIFY(marked.width() > plain.width() + QFontMetrics(bold).horizontalAdvance(QStringLiteral(" (yo")));
    QCOMPARE(marked.left(), plain.left());
}

void TestListDelegate::heading()
{
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Team 2 - won"));
    item->setData(true, InfoWindow::HeadingRole);
    item->setData(true, InfoWindow::WonRole);
    item->setData(QStringLiteral("9"), InfoWindow::RankingRole);
    model.appendRow(item);
    QStyleOptionViewItem option;
    option.font = testFont();
    ListDelegate delegate;
    // A heading is one line high plus 8, so the 48 expected of player rows does not apply to it: a
    // font 14 pixels high gives 22.
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)),
             QSize(200, QFontMetrics(testFont()).height() + 8));

    const QImage image = paintRow(model.index(0, 0));
    // The heading's words in the winners' colour, and no ranking.
    QVERIFY(!inkBounds(image, rowRect, wonColour).isNull());
    QVERIFY(!colours(image, rowRect).contains(lostColour));
    QVERIFY(inkBounds(image, rowRect, pictureColour).isNull());
}

void TestListDelegate::stateLeavesNoMarkButFocus()
{
    QStandardItemModel model;
    model.appendRow(makeItem(QStringLiteral("Hugo"), QStringLiteral("1500"), Picture));
    const QImage plain = paintRow(model.index(0, 0));
    const QStyle::State marks =
        QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected | QStyle::State_MouseOver;
    // Selection and hover must leave the picture identical pixel for pixel, as the delegate is to
    // draw no highlight of its own.
    QCOMPARE(paintRow(model.index(0, 0), marks), plain);
    // The focus alone is framed, within the row, so that keys can be followed.
    const QImage focused = paintRow(model.index(0, 0), marks | QStyle::State_HasFocus);
    QVERIFY(focused != plain);
    // One rectangle around all pixels that differ; if the row contains it, none of them lies
    // outside the row.
    QRect changed;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (focused.pixel(x, y) != plain.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(rowRect.contains(changed));
}

void TestListDelegate::paintsNothingOutsideRow()
{
    QStandardItemModel model;
    model.appendRow(makeItem(QStringLiteral("Hugo"), QStringLiteral("1500"), Picture));
    const QImage image = paintRow(model.index(0, 0));
    // The picture moves 5 pixels right, so the row's area widens by that.
    const QRect ink = inkBounds(image, image.rect());
    QVERIFY(rowRect.adjusted(0, 0, 5, 0).contains(ink));
    // No background: the row's free space stays as it was.
    QCOMPARE(image.pixel(rowRect.left() + 2, rowRect.top() + 27), background);
    // Column 317 lies past the text box, which ends at 309, as column 22 above lies before the
    // picture, which starts at 25.
    QCOMPARE(image.pixel(rowRect.right() - 2, rowRect.bottom() - 2), background);
}

// Pixmaps and fonts need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestListDelegate)
#include "tst_listdelegate.moc"
