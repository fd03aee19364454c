#pragma once

#include <QByteArray>
#include <QWidget>

class PlayerDirectory;
class PlayersFilter;
class PlayersModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Everyone the user played with or against, with the record, the last
// meeting, the race they played most and the user's note and tags;
// sortable, narrowed by words in names, notes and tags. Opening a player
// (double-click or Enter) asks the main list for the matches with them.
class PlayersWindow : public QWidget
{
    Q_OBJECT

public:
    PlayersWindow(PlayerDirectory *directory, QWidget *parent = nullptr);

    // The account whose record is shown (empty: the one with the most matches).
    void setAccount(const QByteArray &steamId);

    PlayersModel *model() const { return players; }
    PlayersFilter *proxy() const { return filter; }
    QTableView *table() const { return view; }
    QLineEdit *filterEdit() const { return text; }

    // Opens the note of the player in the current row.
    void editNote();

signals:
    void playerOpened(const QByteArray &steamId, const QString &name);

private:
    void open(const QModelIndex &index);
    void showCount();

    PlayerDirectory *directory;
    PlayersModel *players;
    PlayersFilter *filter;
    QTableView *view;
    QLineEdit *text;
    QLabel *count;
    QPushButton *noteButton;
};
