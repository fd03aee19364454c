#pragma once

class MatchTable;
class QMainWindow;
class QMenuBar;
class QStatusBar;
class QVBoxLayout;
class QWidget;

// The main window's widgets, under their object names.
struct MainWindowForm
{
    QWidget *centralWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    MatchTable *matchTableView = nullptr;
    QStatusBar *statusBar = nullptr;
    QMenuBar *menuBar = nullptr;

    void setupUi(QMainWindow *window);
};
