#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaType>
#include <QString>

// Why a report did not get through, as facts: what kind of failure, the
// league's status and its own words. The player's text is made from them in
// one place, and so is the choice between trying again and giving up.
struct ReportFailure
{
    Q_DECLARE_TR_FUNCTIONS(ReportFailure)

public:
    enum Kind {
        NoAddress,    // the program has no league address: waits for one
        Unreachable,  // no connection, or it broke off (detail says how)
        TimedOut,     // no answer in time, or a try that did not end
        Busy,         // 5xx, 408, 429: the league asks for a later try
        AddressWrong, // 401, 403, 404, 405, 410, other 4xx, a redirect not followed
        Refused,      // 400, 409, 413, 422: the league judged the report itself
        BadAnswer,    // an answer too long to be one of the league's
    };

    Kind kind = Unreachable;
    int httpStatus = 0;
    QString statusText; // the league's reason phrase
    QString serverText; // the league's answer reduced to a line of text
    QString detail;     // what went wrong on the way, or where a redirect pointed

    // Only these answers mean the report itself is wrong; sending it again
    // changes nothing until the player asks.
    bool isFinal() const { return kind == Refused || kind == NoAddress; }

    // The player's text, without the time of the next try:
    // "League busy (503 Service Unavailable)",
    // "Refused by the league (400 Bad Request): duplicate match".
    QString text() const;

    // The kind of failure an HTTP answer with this status means (not 2xx).
    static Kind kindOfStatus(int status);
    // The league's answer as one line of plain text: a JSON object's
    // "message" or "error", an HTML page without its tags, or the text
    // itself; at most `limit` characters.
    static QString answerText(const QByteArray &answer, int limit = 160);

    static constexpr char noAddressReason[] = "no league address set";
};

Q_DECLARE_METATYPE(ReportFailure)
