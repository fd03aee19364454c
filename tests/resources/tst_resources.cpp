/*
 * Tests the pictures that initOstrelResources() makes available under paths such as ":2p_mirage".
 * initTestCase() runs before the other slots, so they can rely on the resources being registered.
 * The two name tables feed the data slots and picturesDiffer(), so a name added there is checked
 * for size, storage, opacity and difference from the rest, and a map also for its "@2x" picture.
 * The last two tests settle which spellings of a path open a picture and which give a null pixmap.
 */
#include "resources/ostrelresources.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QSet>
#include <QtTest>

namespace {

// The bare resource names, without the leading colon; they also serve as the row names in the test
// output.
const char *const mapNames[] = {
    "1v1typhonlowlands", "2p_ashesoftyphon", "2p_bay_of_grots", "2p_calderis_river",
    "2p_calderisdunes", "2p_calderisrefinery", "2p_catachanfort", "2p_fedrid_folly",
    "2p_hive_city", "2p_icestationobelis", "2p_imperial_plaza", "2p_judgmentofcarrion",
    "2p_legishighstratum", "2p_leviathan_eye", "2p_leviathanhive", "2p_lugganath_glacier",
    "2p_mirage", "2p_outerreaches", "2p_paletoothgorge", "2p_plaza_primarus",
    "2p_questsdisaster", "2p_sector95", "2p_smallwhitewalls", "2p_tallarnravine",
    "2p_typhonswamp", "2p_typhonswampredux", "2p_wrazgotsleadfoot", "jarilosforge",
};

const char *const raceNames[] = {
    "race_chaos", "race_eldar", "race_ig", "race_ork", "race_sm", "race_tyranid",
};

// The share of fully opaque pixels: 9800 of them in a 140 by 140 icon give 0.5. The image must
// have pixels, as their number is the divisor.
qreal opaqueShare(const QImage &image)
{
    // A picture without an alpha channel gets alpha 255 here, so it counts as wholly opaque.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            opaque += qAlpha(argb.pixel(x, y)) == 255;
    return qreal(opaque) / (argb.width() * argb.height());
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesLoad_data();
    void picturesLoad();
    void picturesDiffer();
    void sharpMapPictures_data();
    void sharpMapPictures();
    void leadingSlashOpensSameIcon();
    void unknownNamesGiveNullPixmap_data();
    void unknownNamesGiveNullPixmap();
};

void TestResources::initTestCase()
{
    // Programs may call it from several places; a second call must be harmless.
    initOstrelResources();
    initOstrelResources();
}

void TestResources::picturesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("icon");
    for (const char *name : mapNames)
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(128, 128) << false;
    for (const char *name : raceNames)
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(140, 140) << true;
}

void TestResources::picturesLoad()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, icon);

    const QPixmap pixmap(QLatin1Char(':') + name);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);
    // The entry must lie in the resources unpacked; one stored with zlib or zstd would fail here.
    QCOMPARE(QResource(QLatin1Char(':') + name).compressionAlgorithm(), QResource::NoCompression);

    const QImage image = pixmap.toImage();
    if (icon) {
        // An emblem on a transparent ground: clear corners, a solid body.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 139), QPoint(139, 139)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        const qreal share = opaqueShare(image);
        // Of 19600 pixels, more than 3920 and fewer than 17640 must be solid, which rules out an
        // empty icon and a filled square.
        QVERIFY2(share > 0.2 && share < 0.9, qPrintable(QString::number(share)));
    } else {
        // One see-through pixel among the 16384 already gives about 0.99994 and fails.
        QCOMPARE(opaqueShare(image), 1.0);
    }
}

void TestResources::picturesDiffer()
{
    // Pictures with the same pixels fall together into one entry, so a picture stored under two
    // names makes the set too small.
    QSet<QByteArray> seen;
    const auto add = [&seen](const char *name) {
        const QImage image = QPixmap(QLatin1Char(':') + QString::fromLatin1(name))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // This constructor copies the bytes, so the key outlives the image. ARGB32 takes four
        // bytes a pixel and leaves no padding at the row ends that could differ.
        seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes())));
    };
    for (const char *name : mapNames)
        add(name);
    for (const char *name : raceNames)
        add(name);
    // 28 maps and 6 races must leave 34 different pictures.
    QCOMPARE(seen.size(), int(std::size(mapNames) + std::size(raceNames)));
}

void TestResources::sharpMapPictures_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : mapNames)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestResources::sharpMapPictures()
{
    QFETCH(QString, name);
    // For screens at 200 %: the same picture in twice the pixels.
    const QPixmap twice(QLatin1Char(':') + name + QStringLiteral("@2x"));
    QVERIFY(!twice.isNull());
    QCOMPARE(twice.size(), QSize(256, 256));
    QCOMPARE(QResource(QLatin1Char(':') + name + QStringLiteral("@2x")).compressionAlgorithm(),
             QResource::NoCompression);
    // Halving the large picture gives one pixel for each of the plain one's, so the two can be
    // compared point by point.
    const QImage small = twice.toImage()
                             .scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    const QImage plain = QPixmap(QLatin1Char(':') + name).toImage().convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb a = small.pixel(x, y);
            const QRgb b = plain.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    }
    // The mean difference over 49152 channel values, each from 0 to 255. The limit of 20 leaves
    // room for different smoothing.
    const double perChannel = double(difference) / (128 * 128 * 3);
    QVERIFY2(perChannel < 20, qPrintable(QString::number(perChannel)));
}

void TestResources::leadingSlashOpensSameIcon()
{
    const QPixmap plain(QStringLiteral(":race_ork"));
    const QPixmap slashed(QStringLiteral(":/race_ork"));
    QVERIFY(!plain.isNull());
    QCOMPARE(slashed.toImage(), plain.toImage());
    // Without this check the test would also pass if different names opened one and the same
    // picture.
    QVERIFY(plain.toImage() != QPixmap(QStringLiteral(":race_sm")).toImage());
}

void TestResources::unknownNamesGiveNullPixmap_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("unknown map") << QStringLiteral(":6p_calderis");
    // Names are matched by case, and the file extension is not part of them.
    QTest::newRow("map in capitals") << QStringLiteral(":2P_MIRAGE");
    QTest::newRow("race in mixed case") << QStringLiteral(":Race_Ork");
    QTest::newRow("with extension") << QStringLiteral(":2p_mirage.png");
    QTest::newRow("folder on disk") << QStringLiteral(":maps/2p_mirage.png");
    QTest::newRow("empty name") << QStringLiteral(":");
}

void TestResources::unknownNamesGiveNullPixmap()
{
    QFETCH(QString, path);
    QVERIFY(QPixmap(path).isNull());
}

// QPixmap needs a GUI application object, which this main function creates.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
