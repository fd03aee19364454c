#pragma once

#include <QUrl>

class QVariant;

// Where reports go: the address built in, unless the settings file's
// "leagueUrl" or --league-url names another (the command line wins).
// A setting that is no http or https address with a host is passed over.
QUrl leagueAddress(const QUrl &built, const QVariant &setting, const QUrl &commandLine);

// True for an address that reaches no league, such as the placeholder of a
// build made without one (any host under ".invalid").
bool reportsGoNowhere(const QUrl &league);
