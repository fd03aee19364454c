/*
 * Chains a logging filter that turns debug messages on for categories starting with "ostrel.".
 */
#include "programdebug.h"

#include <QLoggingCategory>

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

void enableProgramDebug(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrncmp(category->categoryName(), "ostrel.", 7) == 0)
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

void keepProgramDebugOn()
{
    // Installed twice, the filter would become its own predecessor and call itself endlessly.
    if (!previousFilter)
        previousFilter = QLoggingCategory::installFilter(enableProgramDebug);
}
