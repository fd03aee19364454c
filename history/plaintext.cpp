/*
 * Turns arbitrary text into strings that Qt shows literally, cut short or made breakable on
 * request. The functions hold no state. Their order matters when combined: cut with elided(), then
 * add break points with breakable(), and escape last, since cutting or breaking escaped text could
 * split an entity such as "&amp;".
 */
#include "plaintext.h"

#include <algorithm>

namespace PlainText {

namespace {

const QChar ellipsis(0x2026);
const QChar zeroWidthSpace(0x200B);

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

} // namespace

QString toolTip(const QString &text)
{
    // Qt takes a text for rich text only by a tag or an entity.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        return text;
    // Without pre-wrap, HTML would fold line breaks and runs of spaces into single spaces.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

QString wrappingToolTip(const QString &text)
{
    // The tooltip wraps rich text only, and only where a word may break.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + breakable(text, 24).toHtmlEscaped()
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

QString elided(const QString &text, int length, int lines)
{
    // A negative length counts as 0, which leaves a lone ellipsis for a text that is not empty.
    const int end = std::min(text.size(), std::max(0, length));
    QString result;
    result.reserve(end + 1);
    int line = 1;
    int at = 0;
    for (; at < end; ++at) {
        const QChar c = text.at(at);
        if (isLineBreak(c)) {
            // "\r\n" is one break.
            if (c == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n'))
                continue;
            if (lines <= 1) {
                result += QLatin1Char(' ');
                continue;
            }
            if (++line > lines)
                break;
            result += QLatin1Char('\n');
            continue;
        }
        result += c == QLatin1Char('\t') ? QChar(QLatin1Char(' ')) : c;
    }
    if (at == text.size())
        return result;
    // Never half a surrogate pair.
    if (!result.isEmpty() && result.at(result.size() - 1).isHighSurrogate())
        result.chop(1);
    while (!result.isEmpty() && result.at(result.size() - 1).isSpace())
        result.chop(1);
    return result + ellipsis;
}

QString breakable(const QString &text, int run)
{
    QString result;
    // The max() keeps a `run` of 0 from dividing by zero.
    result.reserve(text.size() + text.size() / std::max(1, run) + 1);
    int since = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == zeroWidthSpace) {
            since = 0;
        } else if (since >= run && !c.isLowSurrogate() && !c.isMark()) {
            // With `run` 3, "abcdefg" is split as "abc", "def", "g". A low surrogate or a
            // combining mark puts the break off to the next character, so that no pair or accented
            // letter is torn apart.
            result += zeroWidthSpace;
            since = 0;
        }
        result += c;
        if (!c.isSpace() && c != zeroWidthSpace)
            ++since;
    }
    return result;
}

} // namespace PlainText
