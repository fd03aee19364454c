// The player's tools over a long history, in the real widgets: typing in the
// filter bar over 100,000 stored matches until the list and the status bar's
// text have followed, and opening the statistics window over all of them
// until it is painted.

#include "benchmatches.h"
#include "benchsupport.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "statisticswindow/statisticswindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

void type(QWidget *target, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void settle(QWidget *window)
{
    QApplication::processEvents();
    window->repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QHash<QByteArray, QString> nameTable;
    std::vector<Match> generated = BenchMatches::generate(count, nameTable);
    // Names are kept once per Steam id, as in the program: the filter asks
    // the profiles for them.
    SteamProfiles profiles;
    MatchHistory history(nullptr, nullptr, &profiles);
    for (Match &match : generated) {
        for (Player &player : match.players)
            player.name = nameTable.value(player.steamId);
        history.take(match);
    }
    generated.clear();
    history.flush();
    MatchListModel model(&history);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new MatchTable(&window);
    table->setListModel(&model);
    auto *bar = new FilterBar(table->filterProxy(), &window);
    // The status bar's ratios follow what is shown, as in the main window.
    auto *status = new QLabel(&window);
    QObject::connect(table->filterProxy(), &MatchFilterProxy::shownChanged, status, [&] {
        status->setText(table->filterProxy()->shownStatisticsText());
    });
    layout->addWidget(bar);
    layout->addWidget(table);
    layout->addWidget(status);
    window.resize(1220, 460);
    window.show();
    settle(&window);

    // A player types an opponent's name, one key at a time, and wipes it:
    // in the list as it opens (newest first), then sorted by the players.
    const QString typed = QStringLiteral("grimtooth");
    const int rounds = 3;
    double worstWall = 0;
    double worstCpu = 0;
    int shown = 0;
    for (const int column : {int(MatchListModel::TimeColumn), int(MatchListModel::PlayersColumn)}) {
        if (column != MatchListModel::TimeColumn) {
            const double cpuStart = bench::threadMs();
            table->sortByColumn(column, Qt::AscendingOrder);
            settle(&window);
            std::printf("sorting %d stored matches by %s: %.1f ms cpu\n", count,
                        qPrintable(model.headerData(column, Qt::Horizontal).toString()),
                        bench::threadMs() - cpuStart);
        }
        std::vector<std::vector<double>> wall(size_t(typed.size()));
        std::vector<std::vector<double>> cpu(size_t(typed.size()));
        for (int round = 0; round < rounds; ++round) {
            bar->textEdit()->clear();
            settle(&window);
            for (int key = 0; key < typed.size(); ++key) {
                const double cpuStart = bench::threadMs();
                QElapsedTimer timer;
                timer.start();
                type(bar->textEdit(), typed.at(key));
                settle(&window);
                wall[size_t(key)].push_back(timer.nsecsElapsed() / 1e6);
                cpu[size_t(key)].push_back(bench::threadMs() - cpuStart);
            }
            shown = table->filterProxy()->rowCount();
        }
        std::printf("filter bar over %d stored matches sorted by %s, keystroke to painted list "
                    "(median of %d), wall/cpu ms:",
                    count, qPrintable(model.headerData(column, Qt::Horizontal).toString()), rounds);
        for (size_t key = 0; key < wall.size(); ++key) {
            worstWall = std::max(worstWall, bench::median(wall[key]));
            worstCpu = std::max(worstCpu, bench::median(cpu[key]));
            std::printf(" %.1f/%.1f", bench::median(wall[key]), bench::median(cpu[key]));
        }
        std::printf("; \"%s\" shows %d\n", qPrintable(typed), shown);
    }

    // The statistics window over every match, from the menu to painted.
    bar->clear();
    settle(&window);
    std::vector<double> openWall, openCpu;
    for (int round = 0; round < 5; ++round) {
        const double cpuStart = bench::threadMs();
        QElapsedTimer timer;
        timer.start();
        auto statistics = std::make_unique<StatisticsWindow>(table->filterProxy());
        statistics->show();
        settle(statistics.get());
        openWall.push_back(timer.nsecsElapsed() / 1e6);
        openCpu.push_back(bench::threadMs() - cpuStart);
    }
    const double statisticsWall = bench::median(openWall);
    const double statisticsCpu = bench::median(openCpu);
    std::printf("statistics window over %d matches: median of 5 %.1f ms wall, %.1f ms cpu\n",
                count, statisticsWall, statisticsCpu);

    std::printf("goal: filter bar keystroke to list, %d stored | figure %.1f ms cpu, %.1f ms wall "
                "(slowest keystroke) | goal <= 50 ms | ratio to goal %.2f | %s\n",
                count, worstCpu, worstWall, worstCpu / 50, worstCpu <= 50 ? "met" : "NOT met");
    std::printf("goal: statistics window opens, %d matches | figure %.1f ms cpu, %.1f ms wall | "
                "goal <= 300 ms | ratio to goal %.2f | %s\n",
                count, statisticsCpu, statisticsWall, statisticsCpu / 300,
                statisticsCpu <= 300 ? "met" : "NOT met");
    return 0;
}
