// Draws the map pictures and race icons that the reporter embeds. It is run by
// hand, `imagegen <folder>` writes <folder>/maps/*.png (each also as *@2x.png,
// twice as large, for screens at 200 %), <folder>/races/*.png and
// the program's icon in its sizes, <folder>/icons/ostrel-reporter-<size>.png;
// the results are kept in resources/ so a normal build never runs it.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Painters work in a square of 128 units, whatever the pixel count. paintMap sets the image's
// device pixel ratio, so coordinates in the drawing code stay the same at scale 2.
constexpr int MapSize = 128;
// The emblem functions write their coordinates for this 140 unit square, with 70 as the middle.
// mirrored reflects about that middle, so a new size would mean redrawing the shapes.
constexpr int IconSize = 140;
// This is the fixed point of the half turn in symmetric. A path that ends here meets its own
// turned copy, which is how the two halves of the road network join.
const QPointF mapCentre(MapSize / 2.0, MapSize / 2.0);

// Bits that a theme combines in its features field. Their values say nothing about drawing order,
// which comes from the two tables in paintMap. Eye has no painter of its own: it changes the shape
// that paintLake draws, so it does nothing without Lake.
enum Feature : unsigned {
    River = 1u << 0, Roads = 1u << 1, Buildings = 1u << 2, Craters = 1u << 3,
    Cliffs = 1u << 4, Dunes = 1u << 5, Trees = 1u << 6, Cracks = 1u << 7,
    Pools = 1u << 8, Tiles = 1u << 9, Walls = 1u << 10, Plates = 1u << 11,
    Pipes = 1u << 12, Lake = 1u << 13, Shore = 1u << 14, Eye = 1u << 15,
};

// One row per map. The name is both the output file name and the source of the random seed, so
// renaming a map also gives it a different picture.
struct MapTheme {
    const char *name;
    // The two ground colours are blended for the terrain. The fluid colour serves more than water:
    // cracks and the middle of the tiled plaza use it too, which is how a theme gets glowing
    // cracks.
    QRgb ground1, ground2, detail, fluid;
    unsigned features;
    int amount; // 1 sparse .. 3 dense
};

// Colours are written as 0xRRGGBB without alpha. That works because QColor ignores the alpha byte
// when built from a QRgb and makes the colour opaque.
const MapTheme mapThemes[] = {
    {"1v1typhonlowlands", 0x5f6b3a, 0x7d8046, 0x6b5a40, 0x3f6356, River | Trees | Pools | Roads, 2},
    {"2p_ashesoftyphon", 0x5a5550, 0x7a746c, 0x3a3633, 0xf0662a, Craters | Cracks | Cliffs, 2},
    {"2p_bay_of_grots", 0xc9ab6e, 0xa88c55, 0x7a5a3a, 0x2f6f95, Shore | Buildings | Roads, 1},
    {"2p_calderis_river", 0xc89a5a, 0xae7d44, 0x8a6a45, 0x3a86a8, River | Cliffs | Roads, 1},
    {"2p_calderisdunes", 0xdcb473, 0xbf8f4f, 0x9c7440, 0x3a86a8, Dunes | Cliffs, 1},
    {"2p_calderisrefinery", 0xbb9560, 0x9e7a4a, 0x77787c, 0x2c2a28, Pipes | Buildings | Roads | Pools, 2},
    {"2p_catachanfort", 0x3f6a2e, 0x2c5224, 0x8f846a, 0x3d6b5a, Trees | Walls | River, 3},
    {"2p_fedrid_folly", 0x6d8a4a, 0x8c9c58, 0x9a9080, 0x4a7aa0, Buildings | Roads | Craters | Trees, 1},
    {"2p_hive_city", 0x54575d, 0x6a6d72, 0x8e939c, 0x7aa83a, Buildings | Roads | Plates, 3},
    {"2p_icestationobelis", 0xdbe8f0, 0xb6cbdb, 0x6f8194, 0x5f9cc8, Buildings | Cracks | Roads, 1},
    {"2p_imperial_plaza", 0xa8a090, 0x8f887a, 0xd4cab2, 0x507090, Tiles | Buildings | Roads, 1},
    {"2p_judgmentofcarrion", 0x4a3a35, 0x624c40, 0x2e2522, 0xa02424, Craters | Cliffs | Cracks, 2},
    {"2p_legishighstratum", 0x484c58, 0x5d6270, 0xa09480, 0xe0b050, Buildings | Roads | Tiles, 2},
    {"2p_leviathan_eye", 0x5a3a5e, 0x74506c, 0xcbb9a2, 0xd0509e, Lake | Eye | Pools | Cracks, 1},
    {"2p_leviathanhive", 0x462c4c, 0x5e3c60, 0xa98aa8, 0x9ad040, Pools | Cracks | Cliffs, 2},
    {"2p_lugganath_glacier", 0xd2e3f0, 0xa5c1d8, 0x8aa4bb, 0x3f7cb4, Cracks | Cliffs | Lake, 2},
    {"2p_mirage", 0xe2c488, 0xcdaa6a, 0xb08a55, 0x3aa6ac, Dunes | Pools | Trees, 1},
    {"2p_outerreaches", 0x6a7080, 0x535968, 0x9aa0ac, 0x3050a0, Craters | Cliffs | Buildings, 2},
    {"2p_paletoothgorge", 0x8c7c63, 0x73644d, 0x5a4c3a, 0x4a7a90, Cliffs | River, 3},
    {"2p_plaza_primarus", 0xb8b2a6, 0x9f998c, 0xe2dac9, 0x5a7aa0, Tiles | Walls | Buildings, 1},
    {"2p_questsdisaster", 0x6a5a48, 0x4c4034, 0x8c8c8c, 0xe87420, Craters | Cracks | Buildings, 2},
    {"2p_sector95", 0x6a6055, 0x58504a, 0x9c8c72, 0xc8b040, Plates | Pipes | Buildings | Roads, 1},
    {"2p_smallwhitewalls", 0xe8eef1, 0xcad6dd, 0x98a1a8, 0x7aa0c0, Walls | Trees | Roads, 1},
    {"2p_tallarnravine", 0xcaa367, 0xb28a52, 0x7a5c3a, 0x4f3824, River | Cliffs | Dunes, 2},
    {"2p_typhonswamp", 0x4e5a35, 0x626c3f, 0x5a4a35, 0x35503f, Pools | Trees | River, 2},
    {"2p_typhonswampredux", 0x66603a, 0x787046, 0x5a4a35, 0x48604a, Pools | Trees | Roads, 3},
    {"2p_wrazgotsleadfoot", 0x9c7150, 0x80583c, 0x6a6258, 0x36342c, Roads | Craters | Buildings, 2},
    {"jarilosforge", 0x3e3a38, 0x4e4845, 0x7a6e66, 0xff7a20, Plates | Cracks | Pipes | Lake | Buildings, 2},
};

// Stable across Qt versions, unlike qHash, so the pictures never change by themselves.
quint32 seedOf(const char *name)
{
    // This is the 32-bit FNV-1a hash: xor a byte in, then multiply, letting the unsigned product
    // wrap. The cast to quint8 gives the same result whether plain char is signed or not.
    quint32 hash = 2166136261u;
    for (; *name; ++name)
        hash = (hash ^ quint8(*name)) * 16777619u;
    return hash;
}

// Blends linearly: t = 0 gives a, t = 1 gives b. Nothing is clamped, so t has to stay within 0 to
// 1, and the alpha of both inputs is dropped, giving an opaque colour.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Everything a painter needs for one map. It holds the theme by reference, so the theme must
// outlive it, and the start positions are filled in by paintMap after construction because they
// are drawn from the seed.
struct MapContext {
    const MapTheme &theme;
    quint32 seed;
    QPointF starts[2];
    QColor ground, detail, fluid;
    // Scales a painter's basic number by the theme's density. With amount 2, count(3) is 6, and
    // inside symmetric those 6 are drawn in both halves, making 12 on the map.
    int count(int perLevel) const { return perLevel * theme.amount; }
    bool has(unsigned feature) const { return theme.features & feature; }
};

using DrawHalf = std::function<void(QPainter &, QRandomGenerator &)>;

// Draws the same things twice, the second time turned half way round the
// centre, so that both players get the same ground.
void symmetric(QPainter &p, quint32 seed, const DrawHalf &draw)
{
    // Both passes start a new generator from the same seed, so the callback draws identical
    // numbers twice. It must take its randomness from the generator it is given; one captured from
    // outside would move on between passes and break the symmetry.
    for (int half = 0; half < 2; ++half) {
        QRandomGenerator rng(seed);
        p.save();
        // Shifting by the map size and then turning by 180 degrees sends (x, y) to (128 - x, 128 -
        // y). A start at (20, 105) lands on (108, 23), exactly where paintMap puts the other
        // player.
        if (half == 1) {
            p.translate(MapSize, MapSize);
            p.rotate(180);
        }
        draw(p, rng);
        // Undoes the turn, and also the pen and brush the callback set, so neither half influences
        // what is drawn next.
        p.restore();
    }
}

// A spot that leaves the start positions clear.
QPointF freeSpot(const MapContext &m, QRandomGenerator &r, qreal margin)
{
    QPointF spot;
    // Both starts are checked although the callers draw one half at a time: the half turn swaps
    // the starts, so a spot clear of both is still clear once turned. After 40 misses the last
    // spot is used even if it is too close, which keeps the loop finite.
    for (int attempt = 0; attempt < 40; ++attempt) {
        spot = QPointF(margin + r.bounded(MapSize - 2 * margin), margin + r.bounded(MapSize - 2 * margin));
        if (QLineF(spot, m.starts[0]).length() > 20 && QLineF(spot, m.starts[1]).length() > 20)
            break;
    }
    return spot;
}

// Builds an irregular closed shape from corners at equal angles, each between 0.65 and 1.15 times
// the radius from the centre. Pools use the smooth form and cliffs the angular one.
QPainterPath blob(QPointF centre, qreal radius, QRandomGenerator &r, bool smooth)
{
    const int corners = smooth ? 9 : 7;
    QVector<QPointF> pts;
    for (int i = 0; i < corners; ++i) {
        const qreal angle = 2 * M_PI * i / corners;
        const qreal reach = radius * (0.65 + 0.5 * r.generateDouble());
        pts << centre + QPointF(qCos(angle) * reach, qSin(angle) * reach);
    }
    QPainterPath path;
    if (!smooth) {
        path.addPolygon(QPolygonF(pts));
    } else {
        // The curve runs from the middle of one side to the middle of the next, with the corner
        // between them as control point, so neighbouring pieces share a tangent and no kink shows.
        // The loop includes i = corners, whose control point is pts[0], bringing the curve back to
        // its beginning.
        path.moveTo((pts[0] + pts[1]) / 2);
        for (int i = 1; i <= corners; ++i)
            path.quadTo(pts[i % corners], (pts[i % corners] + pts[(i + 1) % corners]) / 2);
    }
    path.closeSubpath();
    return path;
}

// Lays the opaque base that the other painters draw over. One generator feeds both noise layers
// and the specks, so changing the number of draws in one step alters the steps after it.
void paintGround(QPainter &p, const MapContext &m)
{
    QRandomGenerator r(m.seed);
    const QColor a(m.theme.ground1), b(m.theme.ground2);
    // Fills a tiny image with random blends of the two ground colours and enlarges it smoothly.
    // The number of cells sets the grain: 6 gives patches about 21 units wide, 26 gives patches of
    // about 5.
    const auto noise = [&](int cells) {
        QImage img(cells, cells, QImage::Format_RGB32);
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
                img.setPixelColor(x, y, mix(a, b, r.generateDouble()));
        return img.scaled(MapSize, MapSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    p.drawImage(0, 0, noise(6));
    // The fine layer is laid at 30 percent so the broad patches stay visible beneath it. The
    // opacity must go back to 1 or later drawing would be faint as well.
    p.setOpacity(0.3);
    p.drawImage(0, 0, noise(26));
    p.setOpacity(1);
    for (int i = 0; i < 700; ++i) {
        const QColor c = r.bounded(2) ? m.ground.lighter(125) : m.ground.darker(125);
        p.fillRect(QRectF(r.bounded(MapSize), r.bounded(MapSize), 1, 1), withAlpha(c, 90));
    }
}

void paintDunes(QPainter &p, const MapContext &m)
{
    // Each feature mixes its own constant into the seed and so has its own sequence of numbers.
    // Changing how many numbers one painter uses therefore leaves the others' drawing as it was.
    QRandomGenerator r(m.seed ^ 0x11);
    // Crests drop by 0.2 units for every unit to the right, about 26 across the map. Starting at
    // -30 lets the first ones slide in from above, otherwise the upper right corner would stay
    // bare.
    for (qreal y0 = -30; y0 < MapSize + 10; y0 += 9 + r.bounded(6.0)) {
        const qreal amp = 2 + r.bounded(4.0), freq = 0.04 + r.bounded(0.05), phase = r.bounded(6.3);
        QPainterPath crest(QPointF(-2, y0 + amp * qSin(phase)));
        for (int x = 2; x <= MapSize + 2; x += 3)
            crest.lineTo(x, y0 + amp * qSin(x * freq + phase) + x * 0.2);
        // The wide dark line sits slightly below the thin light one, which reads as a lit ridge
        // with its shaded side underneath.
        p.strokePath(crest.translated(0, 1.6), QPen(m.ground.darker(118), 2.6));
        p.strokePath(crest, QPen(m.ground.lighter(114), 1.1));
    }
}

void paintPlates(QPainter &p, const MapContext &m)
{
    // Tiles the map with 8 by 8 plates. The shade is translucent, so the ground noise shows
    // through.
    QRandomGenerator r(m.seed ^ 0x12);
    for (int y = 0; y < MapSize; y += 16)
        for (int x = 0; x < MapSize; x += 16) {
            const QColor shade = r.bounded(2) ? m.ground.lighter(112) : m.ground.darker(112);
            p.fillRect(QRect(x, y, 16, 16), withAlpha(shade, 120));
            // Seams are drawn along the top and left edges only; the plates below and to the right
            // supply the other two sides, so no seam is doubled.
            p.fillRect(QRect(x, y, 16, 1), withAlpha(m.ground.darker(150), 160));
            p.fillRect(QRect(x, y, 1, 16), withAlpha(m.ground.darker(150), 160));
            p.fillRect(QRect(x + 2, y + 2, 1, 1), m.ground.lighter(150));
            p.fillRect(QRect(x + 13, y + 13, 1, 1), m.ground.lighter(150));
        }
}

void paintShore(QPainter &p, const MapContext &m)
{
    // The sea fills the upper left corner and, by the half turn, the lower right. The starts lie
    // near the other two corners, so the water does not reach them.
    symmetric(p, m.seed ^ 0x13, [&](QPainter &p, QRandomGenerator &r) {
        const qreal reach = 46 + r.bounded(14.0);
        // The straight sides run 2 units outside the map so that the thin surf line along them
        // falls out of view and only the ragged coast shows it.
        QPainterPath sea(QPointF(-2, -2));
        sea.lineTo(reach, -2);
        for (int i = 1; i < 6; ++i) {
            // Five coast points at 15 degree steps, each moved in or out by up to 15 percent of
            // the reach.
            const qreal angle = M_PI / 2 * i / 6, jitter = reach * (0.85 + 0.3 * r.generateDouble());
            sea.lineTo(qCos(angle) * jitter, qSin(angle) * jitter);
        }
        sea.lineTo(-2, reach);
        sea.closeSubpath();
        // The beach is stroked before the water. The fill then hides the inner half of the 7 unit
        // line and leaves 3.5 units of sand outside the coast.
        p.strokePath(sea, QPen(m.ground.lighter(125), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QRadialGradient depth(QPointF(0, 0), reach * 1.1);
        depth.setColorAt(0, m.fluid.darker(135));
        depth.setColorAt(1, m.fluid.lighter(115));
        p.fillPath(sea, depth);
        p.strokePath(sea, QPen(m.fluid.lighter(150), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}

void paintTiles(QPainter &p, const MapContext &m)
{
    // The lowest bit of the seed picks a round or a square plaza, so the choice is fixed for each
    // map name. Both forms are centred and already look the same after a half turn, so symmetric
    // isn't needed.
    const bool round = m.seed & 1;
    QPainterPath plaza;
    if (round)
        plaza.addEllipse(mapCentre, 34, 34);
    else
        plaza.addRect(QRectF(34, 34, 60, 60));
    p.fillPath(plaza, m.detail);
    // The clip keeps the grid lines inside the plaza. It has to be restored before the border is
    // stroked, or the outer half of the border would be cut away.
    p.save();
    p.setClipPath(plaza);
    for (int i = 2; i < MapSize; i += 8) {
        p.fillRect(QRectF(i, 0, 1, MapSize), withAlpha(m.detail.darker(135), 150));
        p.fillRect(QRectF(0, i, MapSize, 1), withAlpha(m.detail.darker(135), 150));
    }
    p.restore();
    p.strokePath(plaza, QPen(m.detail.darker(150), 2));
    p.setPen(QPen(m.detail.darker(150), 1.5));
    p.setBrush(m.detail.lighter(112));
    p.drawEllipse(mapCentre, 8, 8);
    p.setBrush(m.fluid);
    p.drawEllipse(mapCentre, 4, 4);
}

void paintCraters(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x14, [&](QPainter &p, QRandomGenerator &r) {
        for (int i = 0; i < m.count(3); ++i) {
            const QPointF c = freeSpot(m, r, 6);
            const qreal radius = 3 + r.bounded(6.0);
            // Dark in the middle with a light edge, so the circle reads as a hollow with a raised
            // rim.
            QRadialGradient bowl(c, radius);
            bowl.setColorAt(0, m.ground.darker(160));
            bowl.setColorAt(0.7, m.ground.darker(125));
            bowl.setColorAt(1, m.ground.lighter(120));
            p.setBrush(bowl);
            p.setPen(QPen(m.ground.lighter(140), 1));
            p.drawEllipse(c, radius, radius);
        }
    });
}

void paintCracks(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x15, [&](QPainter &p, QRandomGenerator &r) {
        for (int i = 0; i < m.count(2); ++i) {
            QPointF at = freeSpot(m, r, 4);
            qreal heading = r.bounded(2 * M_PI);
            QPainterPath crack(at);
            // The crack wanders: each of its 6 to 10 steps turns by up to 0.6 radians either way
            // and goes 3 to 7 units on. The step count is drawn once in the loop's initialiser;
            // drawing it in the condition would use up a number on every pass. Only the first
            // point is kept clear of the starts.
            for (int step = 0, steps = 6 + r.bounded(5); step < steps; ++step) {
                heading += r.bounded(1.2) - 0.6;
                at += QPointF(qCos(heading), qSin(heading)) * (3 + r.bounded(4.0));
                crack.lineTo(at);
            }
            // A wide, faint stroke under a thin, bright one makes the crack seem to glow.
            p.strokePath(crack, QPen(withAlpha(m.fluid, 80), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.strokePath(crack, QPen(m.fluid.lighter(125), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    });
}

// The river is mirrored point by point instead of through symmetric, so it is one continuous path.
// Two separately drawn halves would overlap at the centre, and the translucent highlight would
// show a brighter spot there.
void paintRiver(QPainter &p, const MapContext &m)
{
    QRandomGenerator r(m.seed ^ 0x16);
    const auto mirror = [](QPointF pt) { return QPointF(MapSize, MapSize) - pt; };
    const QPointF from(-4, 14 + r.bounded(36.0));
    const QPointF bend(26 + r.bounded(20.0), r.bounded(60.0));
    const QPointF tangent(12 + r.bounded(12.0), -10 + r.bounded(20.0));
    QPainterPath river(from);
    // The control points on either side of the centre are the centre minus and plus the same
    // tangent, so the river passes through without a kink. If it enters at (-4, 30), it leaves at
    // (132, 98).
    river.cubicTo(bend, mapCentre - tangent, mapCentre);
    river.cubicTo(mapCentre + tangent, mirror(bend), mirror(from));
    // Amount 1 to 3 gives a width of 8, 10 or 12. The bank is stroked 4 units wider beneath it and
    // shows 2 units on each side.
    const qreal width = 6 + 2 * m.theme.amount;
    p.strokePath(river, QPen(m.ground.darker(135), width + 4, Qt::SolidLine, Qt::RoundCap));
    p.strokePath(river, QPen(m.fluid, width, Qt::SolidLine, Qt::RoundCap));
    p.strokePath(river, QPen(withAlpha(m.fluid.lighter(135), 110), width / 3, Qt::SolidLine, Qt::RoundCap));
}

void paintPools(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x17, [&](QPainter &p, QRandomGenerator &r) {
        for (int i = 0; i < m.count(2); ++i) {
            const QPainterPath pool = blob(freeSpot(m, r, 8), 4 + r.bounded(6.0), r, true);
            // The bank goes first and the water covers its inner half, leaving a rim of 1.5 units.
            p.strokePath(pool, QPen(m.ground.darker(140), 3));
            p.fillPath(pool, m.fluid);
            p.strokePath(pool, QPen(withAlpha(m.fluid.lighter(140), 120), 1));
        }
    });
}

// The lake is drawn once around the centre, as both of its shapes look the same after a half turn.
// Moving the origin to the centre lets the coordinates below be written around zero.
void paintLake(QPainter &p, const MapContext &m)
{
    const bool eye = m.has(Eye);
    p.save();
    p.translate(mapCentre);
    // The eye lies along the diagonal from the lower left to the upper right, pointing at the two
    // starts. A plain lake gets an angle from the seed; 180 degrees cover every position of an
    // ellipse.
    p.rotate(eye ? -45 : (m.seed % 180));
    const QRectF lake = eye ? QRectF(-30, -15, 60, 30) : QRectF(-20, -13, 40, 26);
    QPainterPath shape;
    if (eye) {
        shape.moveTo(lake.left(), 0);
        // A quadratic curve rises only half way to its control point. The control point is 33
        // units out, so each lid reaches 16.5 units from the axis.
        shape.quadTo(0, -2.2 * lake.height() / 2, lake.right(), 0);
        shape.quadTo(0, 2.2 * lake.height() / 2, lake.left(), 0);
    } else {
        shape.addEllipse(lake);
    }
    p.strokePath(shape, QPen(m.detail, 4));
    QRadialGradient glow(QPointF(0, 0), lake.width() / 2);
    glow.setColorAt(0, m.fluid.lighter(160));
    glow.setColorAt(1, m.fluid.darker(125));
    p.fillPath(shape, glow);
    if (eye) {
        p.setPen(Qt::NoPen);
        p.setBrush(m.fluid.darker(110));
        p.drawEllipse(QPointF(0, 0), 11, 11);
        p.setBrush(QColor(0x1a0a1a));
        p.drawEllipse(QPointF(0, 0), 3, 9.5);
    }
    p.restore();
}

// Joins the starts through the centre. Only the road of the first start is described; the half
// turn supplies the second player's road, and the two meet at the centre.
void paintRoads(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x18, [&](QPainter &p, QRandomGenerator &r) {
        const QPointF s = m.starts[0];
        const qreal turn = 50 + r.bounded(28.0);
        QPainterPath road(s);
        road.lineTo(s.x(), turn);
        road.lineTo(mapCentre.x() - 10, turn);
        road.lineTo(mapCentre);
        // Begins a second branch, which leaves through the bottom edge. Keeping both branches in
        // one path means the dark edge is finished for the whole path before the surface goes on,
        // so it doesn't cut across the fork.
        road.moveTo(mapCentre);
        road.lineTo(mapCentre.x() - 20, mapCentre.y() + 30 + r.bounded(10.0));
        road.lineTo(mapCentre.x() - 20, MapSize + 4);
        p.strokePath(road, QPen(m.detail.darker(135), 7, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.strokePath(road, QPen(m.detail, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.strokePath(road, QPen(withAlpha(m.detail.lighter(140), 150), 0.8, Qt::DashLine));
    });
}

// Fades a light patch out to nothing at 16 units around each start. paintMap calls it after the
// flat features, so it softens whatever they left under a start, such as the end of a road.
void paintStartPads(QPainter &p, const MapContext &m)
{
    for (const QPointF &s : m.starts) {
        QRadialGradient pad(s, 16);
        pad.setColorAt(0, withAlpha(m.ground.lighter(135), 200));
        pad.setColorAt(1, withAlpha(m.ground.lighter(135), 0));
        p.fillRect(QRectF(s - QPointF(16, 16), QSizeF(32, 32)), pad);
    }
}

void paintCliffs(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x19, [&](QPainter &p, QRandomGenerator &r) {
        for (int i = 0; i < m.count(2); ++i) {
            const QPointF c = freeSpot(m, r, 10);
            const QPainterPath rock = blob(c, 6 + r.bounded(8.0), r, false);
            p.fillPath(rock, m.detail.darker(115));
            p.strokePath(rock, QPen(m.detail.darker(150), 1));
            // Qt applies the last call first: move the centre to the origin, shrink to 60 percent,
            // move back. A point 10 units right of the centre ends up 6 units right of it, so the
            // rock gets a smaller, lighter top within its own outline.
            QTransform top = QTransform::fromTranslate(c.x(), c.y()).scale(0.6, 0.6).translate(-c.x(), -c.y());
            p.fillPath(top.map(rock), m.detail.lighter(118));
        }
    });
}

void paintWalls(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x1a, [&](QPainter &p, QRandomGenerator &r) {
        // Draws the left and top walls of a square, and the half turn adds the right and bottom
        // ones. The gap is measured to each side of the middle, so a gate is 14 units between line
        // ends, of which the square caps take 5.5.
        const qreal half = 32 + r.bounded(6.0), gap = 7;
        const qreal lo = mapCentre.x() - half, hi = mapCentre.x() + half;
        QPainterPath wall(QPointF(lo, mapCentre.y() + half));
        wall.lineTo(lo, mapCentre.y() + gap);
        wall.moveTo(lo, mapCentre.y() - gap);
        wall.lineTo(lo, lo);
        wall.lineTo(mapCentre.x() - gap, lo);
        wall.moveTo(mapCentre.x() + gap, lo);
        wall.lineTo(hi, lo);
        p.strokePath(wall, QPen(m.detail.darker(140), 5.5, Qt::SolidLine, Qt::SquareCap));
        p.strokePath(wall, QPen(m.detail, 3.5, Qt::SolidLine, Qt::SquareCap));
        // The two upper corners are enough, because the half turn places the same towers on the
        // lower ones.
        for (const QPointF &tower : {QPointF(lo, lo), QPointF(hi, lo)}) {
            p.setPen(QPen(m.detail.darker(140), 1));
            p.setBrush(m.detail.lighter(110));
            p.drawRect(QRectF(tower - QPointF(4.5, 4.5), QSizeF(9, 9)));
        }
    });
}

void paintBuildings(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x1b, [&](QPainter &p, QRandomGenerator &r) {
        for (int i = 0; i < m.count(5); ++i) {
            const QPointF c = freeSpot(m, r, 9);
            const int w = 5 + r.bounded(10), h = 5 + r.bounded(10);
            // Centres are rounded to multiples of 3, so separate houses tend to line up as in a
            // planned town. A centre at 50 moves to 51.
            const QRect rect(qRound(c.x() / 3) * 3 - w / 2, qRound(c.y() / 3) * 3 - h / 2, w, h);
            const QColor roof = mix(m.detail, m.ground, r.bounded(0.4));
            p.fillRect(rect, roof.darker(140));
            p.fillRect(rect.adjusted(1, 1, -1, -1), roof);
            // The ridge follows the longer side of the roof; a square roof gets a vertical one.
            if (w > h)
                p.fillRect(QRect(rect.left() + 2, rect.center().y(), w - 4, 1), roof.lighter(125));
            else
                p.fillRect(QRect(rect.center().x(), rect.top() + 2, 1, h - 4), roof.lighter(125));
        }
    });
}

void paintPipes(QPainter &p, const MapContext &m)
{
    symmetric(p, m.seed ^ 0x1c, [&](QPainter &p, QRandomGenerator &r) {
        // The number of pipes is fixed at two per half and doesn't follow the theme's amount.
        for (int i = 0; i < 2; ++i) {
            QPointF at = freeSpot(m, r, 12);
            QPainterPath pipe(at);
            for (int leg = 0; leg < 3; ++leg) {
                const qreal len = (10 + r.bounded(20.0)) * (r.bounded(2) ? 1 : -1);
                // Legs alternate between horizontal and vertical, and the random sign lets a pipe
                // turn back either way. After the loop the position is the pipe's open end, where
                // the tank is drawn over it.
                at += (leg % 2) ? QPointF(0, len) : QPointF(len, 0);
                pipe.lineTo(at);
            }
            p.strokePath(pipe, QPen(m.detail.darker(150), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.strokePath(pipe, QPen(m.detail.lighter(120), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const qreal radius = 4 + r.bounded(3.0);
            p.setPen(QPen(m.detail.darker(150), 1.2));
            p.setBrush(m.detail);
            p.drawEllipse(at, radius, radius);
            p.setBrush(m.detail.lighter(125));
            p.drawEllipse(at, radius / 2, radius / 2);
        }
    });
}

void paintTrees(QPainter &p, const MapContext &m)
{
    // Tinting the leaves with a fifth of the ground colour makes the same green suit both desert
    // and snow maps.
    const QColor leaf = mix(QColor(0x2a4f20), m.ground, 0.2);
    symmetric(p, m.seed ^ 0x1d, [&](QPainter &p, QRandomGenerator &r) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < m.count(3); ++i) {
            const QPointF c = freeSpot(m, r, 6);
            // Each spot becomes a clump of 4 to 9 crowns scattered up to 7 units from it, each
            // with a small light dot in its middle.
            for (int t = 0, n = 4 + r.bounded(6); t < n; ++t) {
                const QPointF at = c + QPointF(r.bounded(14.0) - 7, r.bounded(14.0) - 7);
                const qreal radius = 2 + r.bounded(2.5);
                p.setBrush(leaf.darker(100 + r.bounded(30)));
                p.drawEllipse(at, radius, radius);
                p.setBrush(leaf.lighter(135));
                p.drawEllipse(at, radius / 3, radius / 3);
            }
        }
    });
}

// Drawn directly instead of through symmetric because the two players have different colours. The
// broad dark ring goes under the narrower white one and leaves a thin dark rim that shows on any
// ground.
void paintStartMarkers(QPainter &p, const MapContext &m)
{
    const QColor colours[2] = {QColor(0xe0, 0x3a, 0x2e), QColor(0x2f, 0x7f, 0xe6)};
    for (int i = 0; i < 2; ++i) {
        p.setPen(QPen(QColor(0, 0, 0, 140), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m.starts[i], 7, 7);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(colours[i]);
        p.drawEllipse(m.starts[i], 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(m.starts[i], 2, 2);
    }
}

// At `scale` 2 the same picture in twice the pixels, for screens at 200 %.
QImage paintMap(const MapTheme &theme, int scale = 1)
{
    // The starts stay at the origin here and must be set before the first painter runs, since
    // freeSpot and paintRoads rely on them.
    MapContext m{theme, seedOf(theme.name), {}, mix(QColor(theme.ground1), QColor(theme.ground2), 0.5),
                 QColor(theme.detail), QColor(theme.fluid)};
    QRandomGenerator r(m.seed ^ 0x20);
    // The first start lies in the lower left, x from 18 to 26 and y from 102 to 110. The second is
    // its half turn, which symmetric depends on to treat both players alike.
    m.starts[0] = QPointF(18 + r.bounded(8.0), 102 + r.bounded(8.0));
    m.starts[1] = QPointF(MapSize, MapSize) - m.starts[0];

    QImage image(MapSize * scale, MapSize * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter maps 128 units onto the full pixel width. The seed doesn't
    // depend on the scale, so both sizes get the same layout.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintGround(p, m);
    // The order of this table is the painting order. Roads come last so that they cross rivers and
    // pools instead of being washed over.
    const std::pair<unsigned, void (*)(QPainter &, const MapContext &)> flat[] = {
        {Plates, paintPlates}, {Dunes, paintDunes}, {Shore, paintShore}, {Tiles, paintTiles},
        {Craters, paintCraters}, {Cracks, paintCracks}, {River, paintRiver}, {Pools, paintPools},
        {Lake, paintLake}, {Roads, paintRoads}};
    for (const auto &[feature, paint] : flat)
        if (m.has(feature))
            paint(p, m);
    paintStartPads(p, m);

    // Things that stand up from the ground share one layer so they cast one
    // consistent shadow towards the lower right.
    QImage raised(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Size and ratio must match the main image, or the layer would be drawn back at the wrong
    // scale. The fill matters too, as a new QImage holds undefined pixels.
    raised.setDevicePixelRatio(scale);
    raised.fill(Qt::transparent);
    QPainter rp(&raised);
    rp.setRenderHint(QPainter::Antialiasing);
    const std::pair<unsigned, void (*)(QPainter &, const MapContext &)> tall[] = {
        {Cliffs, paintCliffs}, {Walls, paintWalls}, {Buildings, paintBuildings}, {Pipes, paintPipes},
        {Trees, paintTrees}};
    for (const auto &[feature, paint] : tall)
        if (m.has(feature))
            paint(rp, m);
    rp.end();
    QImage shadow = raised;
    QPainter sp(&shadow);
    // SourceIn keeps the new colour only where the layer already has paint, in proportion to its
    // alpha. This turns the copy into a translucent black silhouette with soft edges, while the
    // original layer stays unchanged.
    sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    sp.fillRect(shadow.rect(), QColor(0, 0, 0, 110));
    sp.end();
    p.drawImage(QPointF(2, 2), shadow);
    p.drawImage(0, 0, raised);

    // The darkening starts about 55 units from the centre and is close to full strength in the
    // corners, some 90 units out. The start markers and the frame are drawn afterwards so that it
    // doesn't dim them.
    QRadialGradient vignette(mapCentre, MapSize * 0.72);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 80));
    p.fillRect(image.rect(), vignette);
    paintStartMarkers(p, m);
    // Without antialiasing the frame's lines fill whole pixels and stay crisp. An outlined
    // rectangle extends one pen width beyond its given size, hence MapSize - 1.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(0x14, 0x14, 0x14));
    p.drawRect(0, 0, MapSize - 1, MapSize - 1);
    p.setPen(QColor(255, 255, 255, 50));
    p.drawRect(1, 1, MapSize - 3, MapSize - 3);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// A race icon as data: the emblem functions supply shapes and colours, and paintEmblem renders
// them with one common style. The body runs from light at the top to dark at the bottom.
struct Emblem {
    QPainterPath shape;
    QColor light, dark, outline;
    QPainterPath inlay; // drawn over the shape, outlined
    QColor inlayColour;
    QColor rim; // an inner band along the edge, if valid
};

// Maps x to 140 - x, so 40 becomes 100. Emblems draw their left or right half and use this for the
// other.
QPainterPath mirrored(const QPainterPath &path)
{
    return QTransform(-1, 0, 0, 1, IconSize, 0).map(path);
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    path.closeSubpath();
    return path;
}

Emblem chaosEmblem()
{
    QPainterPath star;
    star.addEllipse(QPointF(70, 70), 22, 22);
    for (int k = 0; k < 8; ++k) {
        // The arrow is built pointing up from the origin, then turned in steps of 45 degrees and
        // moved to the middle. Uniting the parts matters because paintEmblem strokes the outline,
        // which would otherwise run through the overlaps.
        const QTransform turn = QTransform::fromTranslate(70, 70).rotate(k * 45);
        QPainterPath shaft;
        shaft.addRect(-5, -48, 10, 48);
        star = star.united(turn.map(shaft)).united(turn.map(polygon({{0, -63}, {14, -42}, {-14, -42}})));
    }
    QPainterPath eye;
    eye.addEllipse(QPointF(70, 70), 9, 9);
    return {star.simplified(), QColor(0xff4a36), QColor(0x8a0808), QColor(0x160404), eye, QColor(0x160404), {}};
}

Emblem eldarEmblem()
{
    QPainterPath outer, inner, blade, gem;
    outer.addEllipse(QPointF(70, 70), 56, 54);
    inner.addEllipse(QPointF(70, 48), 46, 46);
    blade.moveTo(70, 8);
    blade.quadTo(100, 62, 70, 112);
    blade.quadTo(40, 62, 70, 8);
    gem.addEllipse(QPointF(70, 64), 7, 11);
    // The circle cut out sits higher than the outer ellipse, so it removes the top and leaves a
    // crescent open upwards, with the blade standing in it.
    return {outer.subtracted(inner).united(blade).simplified(), QColor(0x5ae8d8), QColor(0x1268a0),
            QColor(0x04202c), gem, QColor(0xd8fff8), {}};
}

Emblem imperialEmblem()
{
    // Two-headed eagle: the wings' feathers step down towards the body.
    const QPainterPath wing = polygon({{64, 58}, {40, 42}, {4, 30}, {14, 50}, {4, 56}, {18, 70}, {8, 78},
                                       {26, 88}, {20, 98}, {44, 100}, {62, 90}});
    QPainterPath head;
    head.addEllipse(QPointF(48, 22), 10, 10);
    const QPainterPath beak = polygon({{40, 15}, {24, 23}, {40, 29}});
    const QPainterPath neck = polygon({{46, 28}, {54, 16}, {72, 44}, {72, 54}, {64, 54}});
    const QPainterPath body = polygon({{58, 46}, {82, 46}, {84, 92}, {70, 126}, {56, 92}});
    QPainterPath bands;
    for (qreal y : {66.0, 78.0, 90.0})
        bands.addRect(62, y, 16, 4);
    const QPainterPath feather = polygon({{58, 66}, {18, 47}, {20, 44}, {60, 62}});
    bands.addPath(feather);
    bands.addPath(mirrored(feather));
    // Only the left wing, head, beak and neck are given as points. The body is drawn whole because
    // it spans the middle and joins the two halves.
    const QPainterPath half = wing.united(head).united(beak).united(neck);
    return {half.united(mirrored(half)).united(body).simplified(), QColor(0xe6d592), QColor(0x6e6a2e),
            QColor(0x1e1c0a), bands, QColor(0x3a3818), {}};
}

Emblem orkEmblem()
{
    QPainterPath skull, jaw;
    skull.addEllipse(QPointF(70, 60), 48, 44);
    jaw.addRoundedRect(QRectF(40, 80, 60, 44), 10, 10);
    const QPainterPath eye = polygon({{34, 54}, {64, 64}, {60, 80}, {38, 74}});
    const QPainterPath eyes = eye.united(mirrored(eye));
    QPainterPath teeth;
    teeth.addRect(46, 102, 48, 5);
    for (qreal x : {58.0, 69.0, 80.0})
        teeth.addRect(x, 96, 4, 20);
    const QPainterPath nose = polygon({{70, 80}, {63, 94}, {77, 94}});
    // The eyes are cut out and then passed on as the inlay, which fills the same holes in red. The
    // nose and the gaps between the teeth are so narrow that the outline stroke fills them, and
    // they appear in the outline colour.
    const QPainterPath shape = skull.united(jaw).subtracted(eyes).subtracted(nose).subtracted(teeth.simplified());
    return {shape.simplified(), QColor(0x7cc832), QColor(0x2a6410), QColor(0x0c1c04), eyes,
            QColor(0xe83a1a), {}};
}

Emblem marineEmblem()
{
    QPainterPath shield(QPointF(20, 18));
    shield.lineTo(120, 18);
    shield.lineTo(120, 68);
    shield.cubicTo(120, 100, 96, 118, 70, 130);
    shield.cubicTo(44, 118, 20, 100, 20, 68);
    shield.closeSubpath();
    const QPainterPath chevron = polygon({{70, 38}, {104, 72}, {104, 94}, {70, 60}, {36, 94}, {36, 72}});
    // The only emblem with a valid rim colour, so the only one that gets the inner band.
    return {shield, QColor(0x3c70e8), QColor(0x0e2a7c), QColor(0x080c22), chevron, QColor(0xf0c040),
            QColor(0xe0ac30)};
}

Emblem tyranidEmblem()
{
    QPainterPath claw(QPointF(-13, 0));
    claw.cubicTo(-15, -40, -6, -80, 16, -100);
    claw.cubicTo(4, -74, 12, -40, 13, 0);
    claw.closeSubpath();
    // The claw is modelled upright at the origin, then flipped, turned 40 degrees clockwise and
    // moved to the base. Its tip at (16, -100) ends near (122, 33), leaning right, and mirrored
    // gives the left claw.
    const QPainterPath right = QTransform::fromTranslate(70, 120).rotate(40).scale(-1, 1).map(claw);
    QPainterPath middle(QPointF(58, 120));
    middle.quadTo(62, 60, 70, 20);
    middle.quadTo(78, 60, 82, 120);
    QPainterPath claws;
    claws.addEllipse(QPointF(70, 116), 28, 16);
    claws = claws.united(right).united(mirrored(right)).united(middle);
    QPainterPath ridges;
    for (qreal x : {56.0, 70.0, 84.0})
        ridges.addEllipse(QPointF(x, 116), 4, 4);
    return {claws.simplified(), QColor(0xc884f0), QColor(0x4a146c), QColor(0x16041f), ridges,
            QColor(0xf0c8ff), {}};
}

QImage paintEmblem(const Emblem &e)
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(e.outline, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The outline is stroked first and the body covers its inner half, so 4.5 units show outside
    // the shape and its corners keep their form.
    p.strokePath(e.shape, outline);
    QLinearGradient body(0, 10, 0, 130);
    body.setColorAt(0, e.light);
    body.setColorAt(1, e.dark);
    p.fillPath(e.shape, body);
    p.save();
    // The clip cuts the 12 unit rim stroke down to a 6 unit band inside the edge and holds the
    // light sheen on the upper part within the shape.
    p.setClipPath(e.shape);
    if (e.rim.isValid())
        p.strokePath(e.shape, QPen(e.rim, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillRect(QRectF(0, 0, IconSize, 52), QColor(255, 255, 255, 40));
    p.restore();
    p.strokePath(e.inlay, QPen(e.outline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(e.inlay, e.inlayColour);
    return image;
}

// The program's icon: a bronze ring (the O of OSTREL) around a red arrow
// going up, the report on its way, on a dark tile. Drawn on a 256 grid and
// scaled, with bolder lines at the small sizes so it reads at 16 pixels.
QImage paintProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    // Thickens strokes but leaves the geometry alone. At 16 pixels the bronze ring's 24 units
    // would be 1.5 pixels wide; with the factor 1.5 they become 2.25.
    const qreal bold = size <= 24 ? 1.5 : size <= 48 ? 1.2 : 1.0;

    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    QLinearGradient steel(0, 8, 0, 248);
    steel.setColorAt(0, QColor(0x3a4656));
    steel.setColorAt(1, QColor(0x121820));
    p.fillPath(tile, steel);
    p.strokePath(tile, QPen(QColor(0x07090c), 6 * bold));

    QRadialGradient glow(QPointF(128, 120), 110);
    glow.setColorAt(0, QColor(255, 140, 60, 70));
    glow.setColorAt(1, QColor(255, 140, 60, 0));
    p.fillPath(tile, glow);

    QLinearGradient bronze(0, 40, 0, 216);
    bronze.setColorAt(0, QColor(0xf6d27a));
    bronze.setColorAt(1, QColor(0xa8661e));
    p.setBrush(Qt::NoBrush);
    // The dark ring is wider than the bronze one by 10 units, leaving a 5 unit edge on both sides
    // before the bold factor.
    p.setPen(QPen(QColor(0x1a1208), 34 * bold));
    p.drawEllipse(QPointF(128, 128), 80, 80);
    p.setPen(QPen(QBrush(bronze), 24 * bold));
    p.drawEllipse(QPointF(128, 128), 80, 80);

    const QPainterPath arrow = polygon({{128, 58}, {178, 116}, {146, 116}, {146, 190},
                                        {110, 190}, {110, 116}, {78, 116}});
    QLinearGradient red(0, 58, 0, 190);
    red.setColorAt(0, QColor(0xff6a3d));
    red.setColorAt(1, QColor(0xb3220e));
    p.strokePath(arrow, QPen(QColor(0x1a0604), 10 * bold, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(arrow, red);

    // The sheen is a plain rectangle, so the clip is what gives it the tile's rounded corners.
    // Nothing is drawn after it, so the clip isn't undone.
    p.setClipPath(tile);
    p.fillRect(QRectF(8, 8, 240, 96), QColor(255, 255, 255, 22));
    p.end();
    return image;
}

// Reports a failed write and returns false without stopping, leaving it to the caller to go on
// with the remaining pictures.
bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // A QCoreApplication is enough because the drawing goes to QImage and uses no text, so no
    // display is needed. Adding text would require a QGuiApplication for the fonts.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exit codes: 2 for wrong arguments, 1 when a folder or picture could not be written, 0 when
    // everything was saved.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: imagegen <output folder>\n");
        return 2;
    }
    QDir out(args.at(1));
    // mkpath also succeeds when the folder exists, so the tool can be run again over earlier
    // results. It creates missing parents, including the output folder itself.
    if (!out.mkpath(QStringLiteral("maps")) || !out.mkpath(QStringLiteral("races"))
        || !out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "imagegen: cannot create folders in %s\n", qPrintable(args.at(1)));
        return 1;
    }
    bool ok = true;
    for (const MapTheme &theme : mapThemes) {
        // The &= operator always evaluates its right side, so one failed file doesn't stop the
        // others from being drawn, yet the failure still reaches the exit code. Rewriting it with
        // && could skip them.
        ok &= save(paintMap(theme), out.filePath(QStringLiteral("maps/%1.png").arg(QLatin1String(theme.name))));
        ok &= save(paintMap(theme, 2),
                   out.filePath(QStringLiteral("maps/%1@2x.png").arg(QLatin1String(theme.name))));
    }
    // Pairs each file name with the function that builds its emblem, so a new race needs one such
    // function and one entry here.
    const std::pair<const char *, Emblem (*)()> races[] = {
        {"race_chaos", chaosEmblem}, {"race_eldar", eldarEmblem}, {"race_ig", imperialEmblem},
        {"race_ork", orkEmblem},     {"race_sm", marineEmblem},   {"race_tyranid", tyranidEmblem}};
    for (const auto &[name, emblem] : races)
        ok &= save(paintEmblem(emblem()), out.filePath(QStringLiteral("races/%1.png").arg(QLatin1String(name))));
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok &= save(paintProgramIcon(size), out.filePath(QStringLiteral("icons/ostrel-reporter-%1.png").arg(size)));
    return ok ? 0 : 1;
}
