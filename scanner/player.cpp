/*
 * Fills a participant from captured texts; fields not set here keep the header's defaults.
 */
#include "player.h"

Player::Player(const QString &relicText, const QString &steamText, const QString &slotText,
               const QString &rankingText)
    : steamId(steamText.toUtf8())
    , relicId(relicText.toUInt(nullptr, 16))
    , slot(slotText.toInt())
    , ranking(rankingText.toInt())
{
}
