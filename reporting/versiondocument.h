#pragma once

#include <QByteArray>
#include <QString>

// A version document has a few dozen bytes; a body past this is not one.
constexpr qint64 versionDocumentLimit = 256 * 1024;

// The version the league's version document offers when it names one other
// than ours; empty when it names ours or is not a version document at all
// (an HTML page of a captive portal, JSON without the expected member).
QString offeredVersion(const QByteArray &document);

// Whether the document names a version other than ours.
bool isOtherVersion(const QByteArray &document);
