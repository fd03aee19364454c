#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QUrl>

class Match;
class QNetworkAccessManager;
class QNetworkReply;
class QStandardItemModel;

// The list of recent matches. Owns every registered match, and the names and
// avatar addresses found on Steam for the players' ids.
class MatchTable : public QTableView
{
    Q_OBJECT

public:
    enum Column { IdColumn, ModeColumn, PlayersColumn, MapColumn, DurationColumn, StatusColumn,
                  TimeColumn, ColumnCount };

    explicit MatchTable(QWidget *parent = nullptr);
    ~MatchTable() override;

    void setupModel();
    // Where and how Steam profiles are looked up.
    void setSteamService(QNetworkAccessManager *network, const QUrl &baseUrl, int timeoutMs);
    // Once the window closes, lookups answer at once without asking Steam,
    // and one under way gives up.
    void setLookupsEnabled(bool enabled);

    QMap<QString, Match *> *matches() { return &matchMap; }
    const QMap<QString, QString> &names() const { return steamNames; }
    const QMap<QString, QString> &avatars() const { return steamAvatars; }
    QStandardItemModel *itemModel() const { return model; }

    void setStatus(const QString &matchKey, const QString &text);
    // Shows the report state that the match carries (sending, refused with
    // its reason and next try, accepted with its time) in the match's row.
    void showReportState(const Match &match);

    // "Anna, Bo vs Cid, Dee": the names of team 0, then those of the others.
    static QString playersText(const QStringList &firstSide, const QStringList &secondSide);

signals:
    // Players of a registered match got their names after the row was made.
    void namesChanged(const QString &matchKey);

public slots:
    void addEntry(Match *match);
    void sendSteamRequest(QString steamId);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QMap<QString, QString> steamNames;
    QMap<QString, QString> steamAvatars;
    QMap<QString, Match *> matchMap;
    QStandardItemModel *model = nullptr;

    QNetworkAccessManager *network = nullptr;
    QUrl steamUrl;
    int steamTimeoutMs = 10000;
    bool lookupsEnabled = true;
    QPointer<QNetworkReply> lookupReply;
};
