#include "plaintext.h"

namespace PlainText {

QString toolTip(const QString &text)
{
    // Qt takes a text for rich text only by a tag or an entity.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

QString inert(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        result += c;
        if (c == QLatin1Char('<') || c == QLatin1Char('&'))
            result += QChar(0x2060);
    }
    return result;
}

} // namespace PlainText
