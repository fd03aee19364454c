/*
 * Sorts failed HTTP answers into kinds and words them for the player. The status alone decides the
 * kind, while the league's answer, be it JSON, HTML or plain text, is reduced to one short line.
 * text() then joins the stored kind, status, answer and detail into a sentence, and reads nothing
 * but those fields.
 */
#include "reportfailure.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// "503 Service Unavailable", or "503" when the league named no reason.
QString statusWords(int status, const QString &phrase)
{
    return phrase.isEmpty() ? QString::number(status)
                            : QStringLiteral("%1 %2").arg(status).arg(phrase);
}

QString capped(QString text, int limit)
{
    // Line breaks and runs of blanks go first, so the limit counts only what is shown. With a
    // limit of 160, a text of 200 characters keeps 159 and gets the ellipsis as its last.
    text = text.simplified();
    if (text.size() > limit)
        text = text.left(qMax(0, limit - 1)).trimmed() + QChar(0x2026);
    return text;
}

QString htmlText(QString page)
{
    // What a browser would not show: the head, scripts and styles.
    static const QRegularExpression hidden(
        QStringLiteral("<(head|script|style)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Hidden elements must go together with their content before the tags do; the tag pattern
    // alone would leave the script and style text standing.
    page.remove(hidden);
    page.remove(comment);
    // A blank instead of nothing keeps words apart: "full<br>later" becomes "full later". capped()
    // folds the surplus blanks.
    page.replace(tag, QStringLiteral(" "));
    page.replace(QLatin1String("&lt;"), QLatin1String("<"));
    page.replace(QLatin1String("&gt;"), QLatin1String(">"));
    page.replace(QLatin1String("&quot;"), QLatin1String("\""));
    page.replace(QLatin1String("&#39;"), QLatin1String("'"));
    page.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded a second time
    // into "<".
    page.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return page;
}

QString jsonText(const QByteArray &answer, bool *isJson)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    *isJson = error.error == QJsonParseError::NoError && !document.isNull();
    // Valid JSON that is no object, such as an array, gives no text but still counts as JSON, so
    // answerText() does not show it raw.
    if (!*isJson || !document.isObject())
        return QString();
    const QJsonObject object = document.object();
    // The first name that yields a string wins, in this order. A nested object is searched one
    // level down: {"error": {"message": "duplicate match"}} gives "duplicate match".
    for (const char *name : {"message", "error", "detail", "reason"}) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isString())
            return value.toString();
        if (value.isObject()) {
            const QJsonValue inner = value.toObject().value(QLatin1String("message"));
            if (inner.isString())
                return inner.toString();
        }
    }
    return QString();
}

} // namespace

ReportFailure::Kind ReportFailure::kindOfStatus(int status)
{
    switch (status) {
    case 400: // the document is malformed
    case 409: // the league has this match already
    case 413: // too large, and will stay so
    case 422: // read, and found wrong
        return Refused;
    // These two lie below 500, so the range check further down would miss them.
    case 408:
    case 429:
        return Busy;
    default:
        break;
    }
    if (status >= 500)
        return Busy;
    // 401, 403, 404, 405, 410 and the rest: a wrong address, or a league
    // closed for maintenance; neither says anything about the report.
    return AddressWrong;
}

QString ReportFailure::answerText(const QByteArray &answer, int limit)
{
    const QByteArray trimmed = answer.trimmed();
    if (trimmed.isEmpty())
        return QString();
    bool isJson = false;
    const QString fromJson = jsonText(trimmed, &isJson);
    // The flag, not the text, decides here: JSON without a known member gives an empty line
    // instead of falling through to the plain text case.
    if (isJson)
        return capped(fromJson, limit);
    const QString text = QString::fromUtf8(trimmed);
    if (text.startsWith(QLatin1Char('<')))
        return capped(htmlText(text), limit);
    return capped(text, limit);
}

QString ReportFailure::text() const
{
    const QString status = statusWords(httpStatus, statusText);
    QString said = serverText;
    // A page that only repeats its status line says nothing more.
    if (said == statusText || said == status)
        said.clear();
    // Joined on after arg() has run, so percent signs in the league's own words are not taken for
    // place markers.
    const QString withSaid = said.isEmpty() ? QString() : QStringLiteral(": ") + said;
    switch (kind) {
    case NoAddress:
        return QString::fromLatin1(noAddressReason);
    case Unreachable:
        return tr("League not reachable (%1)").arg(detail);
    case TimedOut:
        return tr("League not reachable (%1)").arg(detail.isEmpty() ? tr("no answer in time") : detail);
    case Busy:
        // A 500 or 501 is worded as a failure, with the league's words; 502, 503, 504, 408 and 429
        // read as busy, with the status alone.
        if (httpStatus >= 500 && httpStatus != 502 && httpStatus != 503 && httpStatus != 504)
            return tr("League failed (%1)").arg(status) + withSaid;
        return tr("League busy (%1)").arg(status);
    case AddressWrong:
        if (httpStatus >= 300 && httpStatus < 400) {
            //: A redirect the program does not follow with a report.
            return tr("League address wrong (%1): the league's address has moved%2; the "
                      "league's new address is needed")
                .arg(status, detail.isEmpty() ? QString() : tr(" to %1").arg(detail));
        }
        if (httpStatus == 401 || httpStatus == 403)
            return tr("League refuses access (%1)").arg(status) + withSaid;
        return tr("League address wrong or league closed (%1)").arg(status) + withSaid;
    case Refused:
        return tr("Refused by the league (%1)").arg(status) + withSaid;
    case BadAnswer:
        return tr("League answer not understood (%1)").arg(detail);
    }
    // The cases above return for each named kind. Without a default label a compiler can warn when
    // a new kind has no text.
    return detail;
}

