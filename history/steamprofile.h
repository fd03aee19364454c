#pragma once

#include <QByteArray>
#include <QString>

// What the program takes from a Steam Community profile in its XML form.
struct SteamProfile
{
    QString name;       // null when the body names nobody
    QString avatarUrl;  // null when the body has no avatar icon
};

// Longest profile body read; a real one is a few kilobytes.
constexpr qint64 steamProfileMaxBytes = 256 * 1024;

// Cuts the name and the avatar address out of a profile body. The body is
// searched as text, not parsed as XML: each element must stand on one line,
// and its CDATA is taken as it is.
SteamProfile parseSteamProfile(const QByteArray &body);
