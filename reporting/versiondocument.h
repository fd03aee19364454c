#pragma once

#include <QByteArray>

// Whether the league's version document names a version other than ours.
// Anything that is not the expected document counts as another version.
bool isOtherVersion(const QByteArray &document);
