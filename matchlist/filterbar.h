#pragma once

#include "analysis/matchfilter.h"

#include <QByteArray>
#include <QSet>
#include <QWidget>

class MatchFilterProxy;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

// The bar above the match list that narrows it: words (names and maps),
// mode, result, period (or from-to dates), report state and, when more than
// one Steam account played here, the account. Every change is applied to the
// proxy at once. Ctrl+F in the window focuses the words; Escape in the bar
// clears every setting.
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit FilterBar(MatchFilterProxy *proxy, QWidget *parent = nullptr);

    // Ctrl+F anywhere in the window brings the player to the words.
    void addShortcutTo(QWidget *window);
    QSize minimumSizeHint() const override;

    MatchFilter filter() const;
    // Shows the settings of `filter` and applies them.
    void setFilter(const MatchFilter &filter);
    void clear();
    // Keeps only the matches with the player (an empty id: all), named
    // `name` on the bar's button that clears it.
    void setPlayer(const QByteArray &steamId, const QString &name);

    QLineEdit *textEdit() const { return text; }
    QComboBox *modeBox() const { return mode; }
    QComboBox *resultBox() const { return result; }
    QComboBox *periodBox() const { return period; }
    QComboBox *reportBox() const { return report; }
    QComboBox *accountBox() const { return account; }
    QDateEdit *fromEdit() const { return from; }
    QDateEdit *toEdit() const { return to; }
    QToolButton *playerButton() const { return player; }

signals:
    void filterChanged(const MatchFilter &filter);

private:
    void apply();
    void periodPicked();
    void showPlayer(const QByteArray &steamId, const QString &name);
    void learnAccounts(int first, int count);

    MatchFilterProxy *proxy;
    QLineEdit *text;
    QComboBox *mode;
    QComboBox *result;
    QComboBox *period;
    QDateEdit *from;
    QDateEdit *to;
    QComboBox *report;
    QComboBox *account;
    QToolButton *clearButton;
    QToolButton *player;
    QByteArray playerId;
    QSet<QByteArray> accounts;
    bool settingUp = false;
};
