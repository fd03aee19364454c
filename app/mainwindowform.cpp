/*
 * Builds the main window's widgets in code: a match table that fills the central widget, a status
 * bar and a menu bar. setupUi() has to run before the form's pointers are used, as they are null
 * until then. Each widget gets a parent inside the window, so Qt deletes them with it and the form
 * owns nothing.
 */
#include "mainwindowform.h"

#include "matchlist/matchtable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

void MainWindowForm::setupUi(QMainWindow *window)
{
    // A name the caller gave the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(400, 300);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    verticalLayout = new QVBoxLayout(centralWidget);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Replaces the margins of 11 set above, so the table reaches the edges of the central widget.
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    matchTableView = new MatchTable(centralWidget);
    matchTableView->setObjectName(QStringLiteral("matchTableView"));
    matchTableView->setMouseTracking(false);
    matchTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    matchTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    matchTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    matchTableView->setTextElideMode(Qt::ElideRight);
    matchTableView->setShowGrid(false);
    matchTableView->setGridStyle(Qt::NoPen);
    matchTableView->setSortingEnabled(true);
    matchTableView->setCornerButtonEnabled(false);
    matchTableView->horizontalHeader()->setDefaultSectionSize(100);
    matchTableView->horizontalHeader()->setHighlightSections(false);
    // Has to come after setSortingEnabled(true), which turns the sort indicator on: columns can be
    // sorted, but no arrow is drawn.
    matchTableView->horizontalHeader()->setProperty("showSortIndicator", QVariant(false));
    // The last column takes whatever width the others, 100 pixels each by default, leave over.
    matchTableView->horizontalHeader()->setStretchLastSection(true);
    matchTableView->verticalHeader()->setVisible(false);
    matchTableView->verticalHeader()->setHighlightSections(false);
    // Only a lower bound: rows may be made as low as 18 pixels, but this does not set their
    // height.
    matchTableView->verticalHeader()->setMinimumSectionSize(18);
    matchTableView->verticalHeader()->setStretchLastSection(false);
    verticalLayout->addWidget(matchTableView);
    window->setCentralWidget(centralWidget);

    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    window->setStatusBar(statusBar);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(QRect(0, 0, 400, 21));
    window->setMenuBar(menuBar);

    window->setWindowTitle(QCoreApplication::translate("MainWindow", "Fraymark"));
}
