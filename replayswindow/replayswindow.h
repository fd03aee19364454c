#pragma once

#include <QWidget>

#include <functional>

class MatchHistory;
class ReplayLibrary;
class ReplayListModel;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The archived replays as a library: every replay with its match, its size
// and its pin, the archive's total, and what the player does with them:
// show one in its folder, save a copy elsewhere, pin or unpin, move to the
// trash. Opens at once and fills in when the archive has been read.
class ReplaysWindow : public QWidget
{
    Q_OBJECT

public:
    // What a test must not really do.
    struct Seams
    {
        std::function<void(const QString &path)> revealFile;
        // Where to save a copy; empty: the player cancelled. Unset: a file dialog.
        std::function<QString(QWidget *parent, const QString &suggested)> chooseTarget;
        // Whether to delete for good, the desktop having no trash. Unset: a box asks.
        std::function<bool(QWidget *parent, const QString &question)> confirmDelete;
        // Tells the player something went wrong. Unset: a box.
        std::function<void(QWidget *parent, const QString &text)> showError;
    };

    ReplaysWindow(ReplayLibrary *library, MatchHistory *history, const Seams &seams,
                  QWidget *parent = nullptr);
    ~ReplaysWindow() override;

    QTableView *table() const { return view; }
    ReplayListModel *model() const { return listModel; }
    // The file names of the selected rows.
    QStringList selectedFiles() const;

    void showInFolder();
    void saveAs();
    void pinSelected(bool pinned);
    void trashSelected();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateSummary();
    void updateButtons();
    void error(const QString &text);
    void deleteForGood(const QStringList &names);

    ReplayLibrary *library;
    Seams seams;
    ReplayListModel *listModel = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    QTableView *view = nullptr;
    QLabel *summary = nullptr;
    QPushButton *showButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *pinButton = nullptr;
    QPushButton *unpinButton = nullptr;
    QPushButton *trashButton = nullptr;
    bool placed = false;
};
