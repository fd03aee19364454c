/*
 * Translates recorded map names for display through one fixed table, built on first use and only
 * read afterwards. A name missing from the table passes through unchanged, so callers need no
 * check for unknown maps.
 */
#include "mapnames.h"

#include <QHash>

namespace {

// Returns a reference to the single table, which lives until the program ends, so a lookup copies
// none of its entries.
const QHash<QString, QString> &knownMaps()
{
    // Local to the function, so nothing is built before the first call, and C++ guarantees a
    // single construction even when several threads arrive together. Keys match exactly, letter
    // case included: a new entry must be spelled as the log records it, since "2P_Mirage" would
    // not find "2p_mirage".
    static const QHash<QString, QString> names = {
        {QStringLiteral("1v1typhonlowlands"), QStringLiteral("Typhon Lowlands")},
        {QStringLiteral("2p_ashesoftyphon"), QStringLiteral("Ashes of Typhon")},
        {QStringLiteral("2p_bay_of_grots"), QStringLiteral("Bay of Grots")},
        {QStringLiteral("2p_calderis_river"), QStringLiteral("Calderis River")},
        {QStringLiteral("2p_calderisdunes"), QStringLiteral("Calderis Dunes")},
        {QStringLiteral("2p_calderisrefinery"), QStringLiteral("Calderis Refinery")},
        {QStringLiteral("2p_catachanfort"), QStringLiteral("Catachan Fort")},
        {QStringLiteral("2p_fedrid_folly"), QStringLiteral("Fedrid's Folly")},
        {QStringLiteral("2p_hive_city"), QStringLiteral("Hive City")},
        {QStringLiteral("2p_icestationobelis"), QStringLiteral("Ice Station Obelis")},
        {QStringLiteral("2p_imperial_plaza"), QStringLiteral("Imperial Plaza")},
        {QStringLiteral("2p_judgmentofcarrion"), QStringLiteral("Judgment of Carrion")},
        {QStringLiteral("2p_legishighstratum"), QStringLiteral("Legis High Stratum")},
        {QStringLiteral("2p_leviathan_eye"), QStringLiteral("Leviathan's Eye")},
        {QStringLiteral("2p_leviathanhive"), QStringLiteral("Leviathan Hive")},
        {QStringLiteral("2p_lugganath_glacier"), QStringLiteral("Lugganath Glacier")},
        {QStringLiteral("2p_mirage"), QStringLiteral("Mirage")},
        {QStringLiteral("2p_outerreaches"), QStringLiteral("Outer Reaches")},
        {QStringLiteral("2p_paletoothgorge"), QStringLiteral("Paletooth Gorge")},
        {QStringLiteral("2p_plaza_primarus"), QStringLiteral("Plaza Primarus")},
        {QStringLiteral("2p_questsdisaster"), QStringLiteral("Quest's Disaster")},
        {QStringLiteral("2p_sector95"), QStringLiteral("Sector 95")},
        {QStringLiteral("2p_smallwhitewalls"), QStringLiteral("Small White Walls")},
        {QStringLiteral("2p_tallarnravine"), QStringLiteral("Tallarn Ravine")},
        {QStringLiteral("2p_typhonswamp"), QStringLiteral("Typhon Swamp")},
        {QStringLiteral("2p_typhonswampredux"), QStringLiteral("Typhon Swamp Redux")},
        {QStringLiteral("2p_wrazgotsleadfoot"), QStringLiteral("Wrazgot's Leadfoot")},
        {QStringLiteral("jarilosforge"), QStringLiteral("Jarilo's Forge")},
    };
    return names;
}

} // namespace

QString mapDisplayName(const QString &map)
{
    // The second argument is the fallback: "2p_mirage" gives "Mirage", an unlisted "4p_example"
    // comes back as it is, and an empty name stays empty.
    return knownMaps().value(map, map);
}
