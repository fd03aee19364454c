#include "steamprofile.h"

#include <QRegularExpression>

SteamProfile parseSteamProfile(const QByteArray &body)
{
    static const QRegularExpression namePattern(
        QStringLiteral("<steamID><!\\[CDATA\\[(.+)\\]\\]></steamID>"));
    static const QRegularExpression avatarPattern(
        QStringLiteral("<avatarIcon><!\\[CDATA\\[(.+)\\]\\]></avatarIcon>"));

    SteamProfile profile;
    // Past the cap the body is no profile, and the caller treats it as failed.
    if (body.size() > steamProfileMaxBytes)
        return profile;
    // The whole body: a stray NUL must not hide what follows it.
    const QString text = QString::fromUtf8(body.constData(), body.size());
    const QRegularExpressionMatch name = namePattern.match(text);
    if (name.hasMatch())
        profile.name = name.captured(1);
    const QRegularExpressionMatch avatar = avatarPattern.match(text);
    if (avatar.hasMatch())
        profile.avatarUrl = avatar.captured(1);
    return profile;
}
