/*
 * Takes the first usable address by precedence; the same scheme and host test also helps decide
 * whether reports can go anywhere.
 */
#include "leagueaddress.h"

#include <QVariant>

namespace {

bool isUsable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

QUrl leagueAddress(const QUrl &built, const QVariant &setting, const QUrl &commandLine)
{
    if (isUsable(commandLine))
        return commandLine;
    if (setting.type() == QVariant::String || setting.type() == QVariant::Url) {
        // StrictMode makes malformed text an invalid URL instead of mending it, so isUsable()
        // turns it down.
        const QUrl fromSetting = setting.type() == QVariant::Url
                                     ? setting.toUrl()
                                     : QUrl(setting.toString().trimmed(), QUrl::StrictMode);
        if (isUsable(fromSetting))
            return fromSetting;
    }
    // Returned untested, so it may itself be unusable.
    return built;
}

bool reportsGoNowhere(const QUrl &league)
{
    if (!isUsable(league))
        return true;
    const QString host = league.host().toLower();
    // The leading dot lets "league.invalid" match but not "notinvalid".
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}
