// Writes a Dawn of War II - Retribution game log (and the replay the game
// leaves behind after each match) so the reporter can be driven without the
// game. The whole session is planned first, from the seed alone (plan.cpp),
// and then written line by line (logwriter.cpp); planning first lets an
// unpaced run place its time stamps so that the session ends at the moment
// the program runs. The command line is read in commandline.cpp.

#include "commandline.h"
#include "logwriter.h"

#include <QStringList>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

void onTerminate(int)
{
    _exit(0);
}


} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    GameSim::Options options;
    const int parsed = GameSim::parseArguments(arguments, &options);
    if (parsed == 1) {
        std::fputs(GameSim::usageText, stderr);
        return 0;
    }
    if (parsed != 0)
        return parsed;
    std::signal(SIGTERM, onTerminate);
    return GameSim::writeSession(options);
}
