#pragma once

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QUrl>

class InfoWindow;
class Match;
class QNetworkAccessManager;
class QNetworkReply;
class QStandardItem;
class QStandardItemModel;

// The list of recent matches. Owns every registered match, and the names and
// avatar addresses found on Steam for the players' ids.
class MatchTable : public QTableView
{
    Q_OBJECT

public:
    enum Column { IdColumn, ModeColumn, PlayersColumn, MapColumn, DurationColumn, StatusColumn,
                  TimeColumn, ColumnCount };
    enum Role {
        SortRole = Qt::UserRole + 1,  // what a column sorts by
        MapRole,                      // Map cell: the map as the log recorded it
        ResultRole,                   // Match ID cell: Won, Lost or none
    };
    enum Result { NoResult, Won, Lost };

    explicit MatchTable(QWidget *parent = nullptr);
    ~MatchTable() override;

    void setupModel();
    // Where and how Steam profiles are looked up.
    void setSteamService(QNetworkAccessManager *network, const QUrl &baseUrl, int timeoutMs);
    // Once the window closes, lookups answer at once without asking Steam,
    // and those under way give up.
    void setLookupsEnabled(bool enabled);
    // How long an id whose lookup failed is left alone, and how often failed
    // lookups are tried again on their own.
    void setNameRetry(int pauseMs, int intervalMs);

    QMap<QString, Match *> *matches() { return &matchMap; }
    const QMap<QString, QString> &names() const { return steamNames; }
    const QMap<QString, QString> &avatars() const { return steamAvatars; }
    QStandardItemModel *itemModel() const { return model; }
    // Lookups waiting or under way.
    int pendingLookups() const { return lookupQueue.size() + lookupReplies.size(); }
    // The row showing the match, or -1.
    int rowOf(const QString &matchKey) const;
    // While on, added rows are appended as they come, unsorted and unfitted,
    // for a long history; turning it off sorts and fits them once.
    void setBulkLoading(bool on);

    void setStatus(const QString &matchKey, const QString &text);
    // Shows the report state that the match carries (sending, refused with
    // its reason and next try, accepted with its time) in the match's row.
    void showReportState(const Match &match);
    // Opens an info window for the registered match; it follows the names
    // that arrive later.
    InfoWindow *showInfo(const QString &matchKey, QWidget *parent);

    // "Anna, Bo vs Cid, Dee": the names of team 0, then those of the others,
    // each name isolated so that one written right to left stays in its place.
    static QString playersText(const QStringList &firstSide, const QStringList &secondSide);
    static QString isolated(const QString &name);
    // When a match ended: the log's time of day on the day of its
    // registration, or the day before when that time lies after it.
    static QDateTime matchTime(const QString &endedAt, const QDateTime &registeredAt);
    // Status cell text and tooltip for a match's report state, at `now`.
    static QPair<QString, QString> reportStateText(const Match &match, const QDateTime &now);

signals:
    // Players of a registered match got their names after the row was made.
    void namesChanged(const QString &matchKey);
    // A Steam lookup has ended, with or without a name.
    void lookupFinished(const QString &steamId);

public slots:
    void addEntry(Match *match);
    void sendSteamRequest(QString steamId);
    // Asks Steam again, at once, for every id still without a name.
    void retryNames();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fillPlayers(Match *match, QStandardItem *playersCell);
    void startLookups();
    void lookupDone(QNetworkReply *reply);
    void applyProfile(const QString &steamId);
    void retryFailedNames(bool force, const Match *only = nullptr);
    void fitColumns(int row);
    int insertionRow(QStandardItem *sortCell) const;

    QMap<QString, QString> steamNames;
    QMap<QString, QString> steamAvatars;
    QMap<QString, Match *> matchMap;
    QStandardItemModel *model = nullptr;
    // The Match ID cell of each row: a row is found without walking the
    // model, which a long history makes slow.
    QMultiHash<QString, QStandardItem *> idCells;
    bool bulkLoading = false;

    QIcon wonIcon;
    QIcon lostIcon;

    QNetworkAccessManager *network = nullptr;
    QUrl steamUrl;
    int steamTimeoutMs = 10000;
    bool lookupsEnabled = true;
    QStringList lookupQueue;
    QHash<QNetworkReply *, QString> lookupReplies;
    QHash<QString, QDateTime> failedLookups;  // Steam id -> when its lookup last failed
    int retryPauseMs = 60000;
    QTimer retryTimer;
};
